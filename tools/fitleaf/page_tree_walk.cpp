// The page tree, walked from the catalog depth first: one page record per
// page in page order, with the content streams its Contents names (a
// reference to a stream, an array of them, or a reference to such an array).
#include "page_tree_walk.h"

#include "conversion_plan.h"
#include "tool_buffer_guard.h"
#include "tool_output.h"

namespace fitleaf {

namespace {

// Fills a conversion plan with one record per page and one flat list of content stream numbers.
// walk_page_tree finds the root through the trailer's Root and the catalog's Pages, then walk_node
// descends through the Kids in order. Each leaf goes to add_page, which sorts out the forms of
// Contents and has add_part append to the shared list. One walk_state carries the plan, the
// visited marks and the buffer capacities through the recursion. A return of 0 at any depth ends
// the whole walk, and the root's Count is compared only once all the pages are counted.
constexpr uint32_t most_tree_levels = 64;

// Handed on by reference, so the marks and capacities hold for the whole tree and not for one
// branch. The capacities count records, not bytes, and both start at 0.
struct walk_state {
  source_document &document;
  conversion_plan &plan;
  buffer_information &visited;  // one byte per object number
  uint32_t page_capacity;
  uint32_t part_capacity;
};

// Makes room for one record beyond count, doubling from 64: 64, 128, 256. The capacity is raised
// only after the buffer call succeeds. Treat pointers into the buffer as stale after a call that
// grows it.
template <typename record>
int32_t grow_for_one_more(buffer_information &buffer, uint32_t count, uint32_t &capacity) {
  if (count < capacity) return 1;
  const uint32_t new_capacity = capacity == 0 ? 64 : capacity * 2;
  const uint32_t size = new_capacity * static_cast<uint32_t>(sizeof(record));
  const int32_t is_ready =
      buffer.is_initialized ? reallocate_buffer(&buffer, size) : allocate_buffer(&buffer, size);
  if (is_ready == 0) return 0;
  capacity = new_capacity;
  return 1;
}

// Appends the object number of one content stream to the plan's part list. A reference that is not
// in use counts as success but adds nothing, so a page can end with fewer parts than its array has
// elements.
int32_t add_part(walk_state &state, const entity_information &element, uint32_t page_number) {
  if (element.entity_type_code != entity_type_indirect_object_reference) {
    print_output(
        "ERROR - The Contents of page [%u] name something other than a stream in "
        "add_part.\n",
        page_number);
    return 0;
  }
  const uint32_t number = element.type_specific_entity_info.indirect_object_reference.object_number;
  // A part that is not in the file draws nothing, as readers take it.
  if (!is_reference_in_use(state.document,
                           element.type_specific_entity_info.indirect_object_reference)) {
    return 1;
  }
  if (grow_for_one_more<uint32_t>(state.plan.part_buffer, state.plan.number_of_parts,
                                  state.part_capacity) == 0) {
    return 0;
  }
  // Only the number is kept; the generation has done its work in the check above.
  parts_of(state.plan)[state.plan.number_of_parts++] = number;
  return 1;
}

// Splits the array's text into elements and adds them in array order, which is the order the
// content is drawn in. A stream named twice is entered twice, as nothing here looks for
// duplicates.
int32_t add_array_parts(walk_state &state, const entity_information &array, uint32_t page_number) {
  entity_array_information elements{0, {0, "contents_elements", 0, nullptr}};
  quire::entity_array_guard elements_guard(elements);
  if (get_objects_from_array(&array.type_specific_entity_info.array_information.array_buffer,
                             &elements) == 0) {
    return 0;
  }
  const entity_information *p_elements = quire::elements_of(elements);
  for (uint32_t index = 0; index < elements.entity_count; ++index) {
    if (add_part(state, p_elements[index], page_number) == 0) return 0;
  }
  return 1;
}

// Appends the page's record first and reads Contents afterwards, so the parts added on the way
// follow directly after first_part.
int32_t add_page(walk_state &state, uint32_t object_number, const buffer_information &dictionary) {
  if (grow_for_one_more<page_plan>(state.plan.page_buffer, state.plan.number_of_pages,
                                   state.page_capacity) == 0) {
    return 0;
  }
  // Taken after the growth above. The calls below grow only the part buffer, so this reference
  // stays good.
  page_plan &page = pages_of(state.plan)[state.plan.number_of_pages];
  page = page_plan{};
  // Page numbers start at 1 while the records are indexed from 0: the first page has index 0 and
  // number 1.
  page.page_number = state.plan.number_of_pages + 1;
  page.page_object_number = object_number;
  // The pages share one part list, and each page owns the run of number_of_parts entries that
  // starts here.
  page.first_part = state.plan.number_of_parts;
  ++state.plan.number_of_pages;

  entity_information contents{0, "contents_entry_value", 0, {}};
  entity_release_guard contents_guard(contents);
  if (get_dictionary_entry_value(&dictionary, "Contents", &contents) == 0) return 0;
  if (contents.entity_type_code == entity_type_array) {
    page.is_contents_array = 1;
    if (add_array_parts(state, contents, page.page_number) == 0) return 0;
  } else if (contents.entity_type_code == entity_type_indirect_object_reference) {
    const uint32_t number =
        contents.type_specific_entity_info.indirect_object_reference.object_number;
    object_location location{};
    if (!is_reference_in_use(state.document,
                             contents.type_specific_entity_info.indirect_object_reference)) {
      page.is_contents_missing = 1;
    } else {
      // The object is located first because its opening byte tells an array from a stream
      // dictionary, and the two go different ways.
      if (locate_object(state.document, number, &location) == 0) return 0;
      if (*location.p_value == '[') {
        // A reference to an array of streams.
        page.is_contents_array = 1;
        // Resolving puts the array itself in place of the reference in contents, which is what
        // add_array_parts reads.
        if (resolve_entity(state.document, contents) == 0 ||
            add_array_parts(state, contents, page.page_number) == 0) {
          return 0;
        }
      } else if (!location.is_stream) {
        // The reference leads to an object that is neither an array nor a stream. The page is
        // kept, without parts.
        page.is_contents_missing = 1;
      } else if (add_part(state, contents, page.page_number) == 0) {
        return 0;
      }
    }
  } else if (!(contents.entity_type_code == entity_type_object_keyword &&
               contents.type_specific_entity_info.keyword_index == pdf_keyword_null)) {
    // A null Contents gets past both branches without this mark: the page is then simply empty.
    // Values of other kinds are marked.
    page.is_contents_missing = 1;
  }
  // Counted by difference, which leaves out the parts that add_part passed over. With first_part 5
  // and three elements, one of them not in the file, the list ends at 7 and the page has 2 parts.
  pages_of(state.plan)[state.plan.number_of_pages - 1].number_of_parts =
      state.plan.number_of_parts - pages_of(state.plan)[state.plan.number_of_pages - 1].first_part;
  return 1;
}

// Handles one object of the tree and calls itself for each kid. Going through the kids in array
// order is what puts the records in page order.
int32_t walk_node(walk_state &state, uint32_t object_number, uint32_t level) {
  // The range test must come before the lookup in visited. The root is level 0, so level 64 still
  // passes and 65 does not. Marks are never cleared, so an object reached through two different
  // parents is refused just like a loop.
  if (level > most_tree_levels || object_number >= state.document.number_of_entries ||
      state.visited.p_data[object_number] != 0) {
    print_output("ERROR - The page tree refers back to object [%u] in walk_node.\n", object_number);
    return 0;
  }
  // Marked before the descent, so that a kid naming this object or one above it is caught.
  state.visited.p_data[object_number] = 1;
  object_location location{};
  if (locate_object(state.document, object_number, &location) == 0) return 0;
  // A single '<' opens a hexadecimal string, so the second byte is needed too, and the end is
  // checked before it is read.
  if (*location.p_value != '<' || location.p_value + 1 >= location.p_value_end ||
      location.p_value[1] != '<') {
    print_output("ERROR - Page tree object [%u] is not a dictionary in walk_node.\n",
                 object_number);
    return 0;
  }
  const buffer_information dictionary =
      view_of(location.p_value, location.p_value_end, "page_tree_dictionary");
  // The other programs read Type and Kids as direct values.
  entity_information kids{0, "kids_entry_value", 0, {}};
  entity_release_guard kids_guard(kids);
  if (get_dictionary_entry_value(&dictionary, "Kids", &kids) == 0) return 0;
  int32_t is_page = 0;
  int32_t is_node = 0;
  if (check_dictionary_type(&dictionary, "Page", &is_page) == 0 ||
      check_dictionary_type(&dictionary, "Pages", &is_node) == 0) {
    return 0;
  }
  // The other programs read the root as a node; a page there is refused
  // rather than written into a file they would refuse.
  if (is_page && level == 0) {
    print_output("ERROR - The page tree root [%u] is a page, not a page tree node, in walk_node.\n",
                 object_number);
    return 0;
  }
  // A page is a leaf: a Kids entry in it has been read above but is not followed.
  if (is_page) return add_page(state, object_number, dictionary);
  if (!is_node || kids.entity_type_code != entity_type_array) {
    print_output(
        "ERROR - Page tree object [%u] is neither a page nor a page tree node with a Kids array "
        "in walk_node.\n",
        object_number);
    return 0;
  }
  entity_array_information elements{0, {0, "kids_elements", 0, nullptr}};
  quire::entity_array_guard elements_guard(elements);
  if (get_objects_from_array(&kids.type_specific_entity_info.array_information.array_buffer,
                             &elements) == 0) {
    return 0;
  }
  const entity_information *p_elements = quire::elements_of(elements);
  for (uint32_t index = 0; index < elements.entity_count; ++index) {
    if (p_elements[index].entity_type_code != entity_type_indirect_object_reference) {
      print_output(
          "ERROR - object in Kids array is not an indirect object reference in walk_node.\n");
      return 0;
    }
    const uint32_t kid =
        p_elements[index].type_specific_entity_info.indirect_object_reference.object_number;
    // Unlike a missing content stream, a missing kid stops the walk.
    if (!is_reference_in_use(
            state.document,
            p_elements[index].type_specific_entity_info.indirect_object_reference)) {
      print_output(
          "ERROR - The page tree names object [%u], which is not in the file, in walk_node.\n",
          kid);
      return 0;
    }
    if (walk_node(state, kid, level + 1) == 0) return 0;
  }
  return 1;
}

// The catalog's Pages, by reference.
int32_t find_page_tree_root(source_document &document, uint32_t *p_root) {
  entity_information root{0, "root_entry_value", 0, {}};
  entity_release_guard root_guard(root);
  if (get_dictionary_entry_value(&document.trailer_buffer, "Root", &root) == 0) return 0;
  if (root.entity_type_code != entity_type_indirect_object_reference ||
      !is_reference_in_use(document, root.type_specific_entity_info.indirect_object_reference)) {
    print_output("ERROR - The trailer names no catalog in find_page_tree_root.\n");
    return 0;
  }
  // Replaces the reference in root by the object it names, so the type test below sees the catalog
  // itself.
  if (resolve_entity(document, root) == 0) return 0;
  if (root.entity_type_code != entity_type_dictionary) {
    print_output("ERROR - Catalog object is not a dictionary in find_page_tree_root.\n");
    return 0;
  }
  // Refers into root, which root_guard holds until the function returns.
  const buffer_information &catalog =
      root.type_specific_entity_info.dictionary_information.dictionary_buffer;
  int32_t is_catalog = 0;
  if (check_dictionary_type(&catalog, "Catalog", &is_catalog) == 0) return 0;
  if (!is_catalog) {
    print_output("ERROR - catalog dictionary is of incorrect type in find_page_tree_root.\n");
    return 0;
  }
  entity_information pages{0, "pages_entry_value", 0, {}};
  entity_release_guard pages_guard(pages);
  if (get_dictionary_entry_value(&catalog, "Pages", &pages) == 0) return 0;
  if (pages.entity_type_code != entity_type_indirect_object_reference ||
      !is_reference_in_use(document, pages.type_specific_entity_info.indirect_object_reference)) {
    print_output(
        "ERROR - Pages entry of catalog dictionary is not an indirect object reference in "
        "find_page_tree_root.\n");
    return 0;
  }
  *p_root = pages.type_specific_entity_info.indirect_object_reference.object_number;
  return 1;
}

}  // namespace

int32_t walk_page_tree(source_document &document, conversion_plan &plan) {
  uint32_t root = 0;
  if (find_page_tree_root(document, &root) == 0) return 0;
  buffer_information visited;
  name_buffer(visited, "visited_page_tree_objects");
  // walk_node accepts numbers below number_of_entries only; the extra byte keeps the size above 0
  // when there are no entries.
  if (allocate_buffer(&visited, document.number_of_entries + 1) == 0) return 0;
  buffer_release_guard visited_guard(visited);
  // The marks must all be 0 before the walk, or an object would be taken as already seen.
  for (uint32_t index = 0; index <= document.number_of_entries; ++index) visited.p_data[index] = 0;
  walk_state state{document, plan, visited, 0, 0};
  if (walk_node(state, root, 0) == 0) return 0;
  // The other programs check the root's Count, a direct value, against the pages.
  object_location location{};
  if (locate_object(document, root, &location) == 0) return 0;
  const buffer_information dictionary =
      view_of(location.p_value, location.p_value_end, "root_node");
  entity_information count{0, "count_entry_value", 0, {}};
  entity_release_guard count_guard(count);
  if (get_dictionary_entry_value(&dictionary, "Count", &count) == 0) return 0;
  const number_information &number = count.type_specific_entity_info.number_information;
  // The sign is tested before the cast, since -1 would turn into 4294967295. Count covers the
  // leaves of the whole tree: a root with two nodes of 3 and 4 pages needs 7. The Count of inner
  // nodes is not looked at.
  if (count.entity_type_code != entity_type_number || number.number_type_code != 0 ||
      number.integer_value < 0 ||
      static_cast<uint32_t>(number.integer_value) != plan.number_of_pages) {
    print_output(
        "ERROR - The Count of the page tree root is not the number of pages [%u] in "
        "walk_page_tree.\n",
        plan.number_of_pages);
    return 0;
  }
  return 1;
}

}  // namespace fitleaf
