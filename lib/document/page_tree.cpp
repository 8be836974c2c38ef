// The page tree walk: from the catalog's Pages entry, depth first, one record
// per page with the offset and length of its single content stream object.
#include <cstring>

#include "document/document_support.h"
#include "foundation/messages.h"
#include "quire/quirelib.h"
#include "quire_records.h"

using quire::report_failure;

namespace {

// Deeper trees than this are refused; real documents use a handful of levels.
constexpr uint32_t largest_page_tree_depth = 256;

// What one walk has seen so far. Every visit fetches one object, and an honest
// tree visits each object in use at most once, so more visits than objects in
// use can only come from a subtree listed again and again.
struct walk_limits {
  // Raised by check_walk_limits before each fetch. All levels of the recursion share the one
  // counter through a pointer.
  uint32_t number_of_visits;
  // Counted once before the walk starts and not changed afterwards.
  uint32_t number_of_objects_in_use;
};

// The chain of page tree nodes above the object being visited.
struct ancestor_link {
  indirect_object_reference reference;
  // Null for the root. The links are locals of the walk_page_tree calls still in progress, so a
  // parent outlives the visits to its kids.
  const ancestor_link *p_parent;
  // The root has depth 1, and each level below adds 1.
  uint32_t depth;
};

// An object number listed in two subsections is counted twice, so the result is an upper bound on
// the distinct objects in use.
uint32_t count_objects_in_use(const xref_section_information &section) {
  uint32_t count = 0;
  const xref_subsection_information *p_subsections = quire::subsections_of(section);
  for (uint32_t i = 0; i < section.number_of_subsections; ++i) {
    const xref_entry_information *p_entries = quire::entries_of(p_subsections[i]);
    for (uint32_t j = 0; j < p_subsections[i].number_of_entries; ++j) {
      if (p_entries[j].entry_type_code == xref_entry_in_use) ++count;
    }
  }
  return count;
}

bool is_same_reference(const indirect_object_reference &a, const indirect_object_reference &b) {
  return a.object_number == b.object_number && a.generation_number == b.generation_number;
}

// Runs before the object is fetched, so a refused reference costs no read. The three tests stop
// cycles, excessive depth and repeated subtrees, in that order.
int32_t check_walk_limits(const indirect_object_reference &reference, const ancestor_link *p_parent,
                          walk_limits *p_limits) {
  // If node 3 lists node 5 and node 5 lists 3 again, the chain at that moment is 5, 3 and the
  // second link matches. Siblings are not on the chain, so an object listed twice under different
  // parents passes this test and only adds to the visit count.
  for (const ancestor_link *p_link = p_parent; p_link != nullptr; p_link = p_link->p_parent) {
    if (is_same_reference(p_link->reference, reference)) {
      quire::print_message(
          "ERROR - page tree object [%u %u R] is one of its own ancestors in "
          "process_page_tree_object.\n",
          reference.object_number, reference.generation_number);
      return 0;
    }
  }
  // The parent's depth is tested: a parent at 255 may have kids at level 256, while a parent at
  // 256 may have none. This bounds the recursion of walk_page_tree as well as the loop above.
  if (p_parent != nullptr && p_parent->depth >= largest_page_tree_depth) {
    quire::print_message(
        "ERROR - page tree is more than [%u] levels deep in process_page_tree_object.\n",
        largest_page_tree_depth);
    return 0;
  }
  // The visit is counted first and compared afterwards. With 4 objects in use the fourth visit
  // passes and the fifth is refused.
  if (++p_limits->number_of_visits > p_limits->number_of_objects_in_use) {
    quire::print_message(
        "ERROR - page tree walk visits more objects than the [%u] objects in use in "
        "process_page_tree_object.\n",
        p_limits->number_of_objects_in_use);
    return 0;
  }
  return 1;
}

// Appends one record. While the walk runs the buffer grows by doubling, so
// that a tree of many pages costs linear time (exact growth by one record
// would copy the whole list for every page); the walk's caller trims it to
// exactly the records it holds when the walk ends.
int32_t append_page_record(page_objects_information *p_pages,
                           const page_object_information &record) {
  buffer_information &buffer = p_pages->page_object_information_buffer;
  // The 64-bit type keeps both the + 1 here and the doubling below from wrapping.
  const uint64_t needed_records = uint64_t{p_pages->number_of_page_objects} + 1;
  uint32_t bytes = 0;
  // On success bytes is the size of the list including the new record, which may be less than the
  // size of the buffer.
  if (!quire::document::checked_record_bytes(needed_records, sizeof(page_object_information),
                                             &bytes)) {
    return report_failure("ERROR - too many page objects in process_page_tree_object.\n");
  }
  // The first record gets a buffer of exactly its own size. After that, needing 2 records makes
  // room for 4, needing 5 makes room for 10, and needing 11 makes room for 22.
  if (buffer.is_initialized == 0) {
    if (!allocate_buffer(&buffer, bytes)) return 0;
  } else if (buffer.size < bytes) {
    uint32_t doubled_bytes = 0;
    // When the doubled size is refused, the list can still grow by the one record it needs, so
    // only the exact size decides whether there are too many pages.
    if (!quire::document::checked_record_bytes(needed_records * 2, sizeof(page_object_information),
                                               &doubled_bytes)) {
      doubled_bytes = bytes;
    }
    if (!reallocate_buffer(&buffer, doubled_bytes)) return 0;
  }
  // The place is worked out from bytes and not from buffer.size, because the buffer may have spare
  // room at its end. The count goes up only after the copy, so a failed allocation above leaves it
  // unchanged.
  std::memcpy(buffer.p_data + bytes - sizeof record, &record, sizeof record);
  ++p_pages->number_of_page_objects;
  return 1;
}

// Gives the page list back its exact size: one record per page.
int32_t trim_page_records(page_objects_information *p_pages) {
  // The product fits in 32 bits, because append_page_record checked the same size before it raised
  // the count to this value.
  buffer_information &buffer = p_pages->page_object_information_buffer;
  const uint32_t bytes =
      p_pages->number_of_page_objects * static_cast<uint32_t>(sizeof(page_object_information));
  // An untouched buffer means that no page was appended. An exact fit, as after a single page,
  // needs no reallocation either.
  if (buffer.is_initialized == 0 || buffer.size == bytes || bytes == 0) return 1;
  return reallocate_buffer(&buffer, bytes);
}

// A record is appended only when the Contents entry has been fully resolved, so a page that fails
// here leaves no partial record in the list.
int32_t process_page(const buffer_information &dictionary,
                     const xref_and_trailer_information *p_xref_and_trailer,
                     const indirect_object_reference &reference,
                     page_objects_information *p_pages) {
  entity_information contents_entry_value{0, "contents_entry_value", 0, {}};
  if (!get_dictionary_entry_value(&dictionary, "Contents", &contents_entry_value)) return 0;
  quire::entity_guard contents_guard(contents_entry_value);

  // The zeroed record leaves the stream's reference, offset and length at 0 for a page without a
  // content stream.
  page_object_information record{};
  // Page numbers start at 1 and follow the order in which the walk meets the pages: the third page
  // is met with 2 records in the list and gets number 3.
  record.page_number = p_pages->number_of_page_objects + 1;
  record.page_object_reference = reference;
  switch (contents_entry_value.entity_type_code) {
    case entity_type_object_keyword:
      // A null value means a page without content, which is valid; no other keyword is accepted.
      if (contents_entry_value.type_specific_entity_info.keyword_index != pdf_keyword_null) {
        return report_failure(
            "ERROR - Contents entry of page object is an object keyword that is not null in "
            "process_page_tree_object.\n");
      }
      record.has_content_stream = 0;
      break;
    case entity_type_indirect_object_reference:
      record.has_content_stream = 1;
      record.content_stream_object_reference =
          contents_entry_value.type_specific_entity_info.indirect_object_reference;
      // The offset places the stream object in the file, and the length runs to the next object in
      // use or the table. It covers the whole object definition, not just the data of the stream.
      if (!get_object_offset(p_xref_and_trailer, &record.content_stream_object_reference,
                             &record.content_stream_object_offset) ||
          !get_indirect_object_def_length(p_xref_and_trailer,
                                          &record.content_stream_object_reference,
                                          &record.content_stream_object_length)) {
        return 0;
      }
      break;
    case entity_type_array:
      return report_failure(
          "ERROR - Contents entry of page object is an array (which is not supported by this "
          "program) in process_page_tree_object.\n");
    default:
      return report_failure(
          "ERROR - Contents entry of page object is not an indirect object reference, object "
          "keyword or array in process_page_tree_object.\n");
  }
  // The record is copied into the list, so the local one may go out of scope.
  return append_page_record(p_pages, record);
}

// Declared ahead because process_page_tree_node and walk_page_tree call each other.
int32_t walk_page_tree(file_information *p_file_information,
                       const xref_and_trailer_information *p_xref_and_trailer,
                       const indirect_object_reference &reference,
                       page_objects_information *p_pages, const ancestor_link *p_parent,
                       walk_limits *p_limits);

// Here self is the link of the node whose dictionary is given. Its kids get it as their parent,
// which puts this node on the chain that check_walk_limits searches.
int32_t process_page_tree_node(const buffer_information &dictionary,
                               file_information *p_file_information,
                               const xref_and_trailer_information *p_xref_and_trailer,
                               const ancestor_link &self, page_objects_information *p_pages,
                               walk_limits *p_limits) {
  entity_information kids_entry_value{0, "kids_entry_value", 0, {}};
  if (!get_dictionary_entry_value(&dictionary, "Kids", &kids_entry_value)) return 0;
  quire::entity_guard kids_guard(kids_entry_value);
  if (kids_entry_value.entity_type_code != entity_type_array) {
    return report_failure(
        "ERROR - Kids entry of page tree node is not an array in process_page_tree_object.\n");
  }
  // This holder has no guard and is freed by hand after the loop, so the loop must end through
  // result and not by a return.
  entity_array_information kids{
      0, {0, "p_entity_array_information -> entity_information_buffer", 0, nullptr}};
  if (!get_objects_from_array(
          &kids_entry_value.type_specific_entity_info.array_information.array_buffer, &kids)) {
    return 0;
  }
  const entity_information *p_kids = quire::elements_of(kids);
  int32_t result = 1;
  // Kids are walked in array order, which makes the list follow the page order of the document. An
  // empty array succeeds and adds no pages.
  for (uint32_t index = 0; index < kids.entity_count && result; ++index) {
    if (p_kids[index].entity_type_code != entity_type_indirect_object_reference) {
      result = report_failure(
          "ERROR - object in Kids array is not an indirect object reference in "
          "process_page_tree_object.\n");
      break;
    }
    // A failure anywhere below comes back as 0 and ends the loop, so later siblings are not
    // visited.
    result = walk_page_tree(p_file_information, p_xref_and_trailer,
                            p_kids[index].type_specific_entity_info.indirect_object_reference,
                            p_pages, &self, p_limits);
  }
  // Reached after a complete loop and after a failed one.
  free_entity_array_information(&kids);
  return result;
}

// Visits one object: a Page becomes a record, and a Pages node sends the walk on to its kids. Any
// other type is an error.
int32_t walk_page_tree(file_information *p_file_information,
                       const xref_and_trailer_information *p_xref_and_trailer,
                       const indirect_object_reference &reference,
                       page_objects_information *p_pages, const ancestor_link *p_parent,
                       walk_limits *p_limits) {
  if (!check_walk_limits(reference, p_parent, p_limits)) return 0;
  entity_information page_tree_object_dictionary{0, "page_tree_object_dictionary", 0, {}};
  if (!get_indirect_object(p_file_information, p_xref_and_trailer, &reference,
                           &page_tree_object_dictionary)) {
    return 0;
  }
  // The dictionary used below lies inside this entity, so the guard has to last until all kids are
  // done. Each open level therefore keeps its own dictionary in memory, and the depth limit bounds
  // how many there are.
  quire::entity_guard dictionary_guard(page_tree_object_dictionary);
  if (page_tree_object_dictionary.entity_type_code != entity_type_dictionary) {
    return report_failure(
        "ERROR - Page tree object is not a dictionary in process_page_tree_object.\n");
  }
  const buffer_information &dictionary = page_tree_object_dictionary.type_specific_entity_info
                                             .dictionary_information.dictionary_buffer;
  int32_t is_of_type = 0;
  // The return value tells whether the check could be made, and is_of_type holds its answer. The
  // two must be tested separately.
  if (!check_dictionary_type(&dictionary, "Page", &is_of_type)) return 0;
  if (is_of_type) {
    return process_page(dictionary, p_xref_and_trailer, reference, p_pages);
  }
  if (!check_dictionary_type(&dictionary, "Pages", &is_of_type)) return 0;
  if (!is_of_type) {
    return report_failure(
        "ERROR - page tree object is not a page object or page tree node in "
        "process_page_tree_object.\n");
  }
  // The link lives on the stack for the length of the call below. A root with no parent gets depth
  // 1, and a kid of a node at depth 4 gets 5.
  const ancestor_link self{reference, p_parent, p_parent == nullptr ? 1 : p_parent->depth + 1};
  return process_page_tree_node(dictionary, p_file_information, p_xref_and_trailer, self, p_pages,
                                p_limits);
}

}  // namespace

extern "C" {

// Follows the trailer's catalog reference to the catalog and takes its Pages entry.
// *p_root_reference is written only on success.
int32_t get_page_tree_root_object_info(file_information *p_file_information,
                                       const xref_and_trailer_information *p_xref_and_trailer,
                                       indirect_object_reference *p_root_reference) {
  entity_information catalog_dictionary{0, "catalog_dictionary", 0, {}};
  if (!get_indirect_object(p_file_information, p_xref_and_trailer,
                           &p_xref_and_trailer->trailer_information.trailer_dictionary_information
                                .catalog_object_reference,
                           &catalog_dictionary)) {
    return 0;
  }
  quire::entity_guard catalog_guard(catalog_dictionary);
  if (catalog_dictionary.entity_type_code != entity_type_dictionary) {
    return report_failure(
        "ERROR - Catalog object is not a dictionary in get_page_tree_root_object_info.\n");
  }
  const buffer_information &dictionary =
      catalog_dictionary.type_specific_entity_info.dictionary_information.dictionary_buffer;
  int32_t is_catalog = 0;
  if (!check_dictionary_type(&dictionary, "Catalog", &is_catalog)) return 0;
  if (!is_catalog) {
    return report_failure(
        "ERROR - catalog dictionary is of incorrect type in get_page_tree_root_object_info.\n");
  }
  entity_information pages_entry_value{0, "pages_entry_value", 0, {}};
  if (!get_dictionary_entry_value(&dictionary, "Pages", &pages_entry_value)) return 0;
  quire::entity_guard pages_guard(pages_entry_value);
  // The walk fetches nodes and tells them apart by reference, so a dictionary written directly
  // into the catalog cannot serve as the root.
  if (pages_entry_value.entity_type_code != entity_type_indirect_object_reference) {
    return report_failure(
        "ERROR - Pages entry of catalog dictionary is not an indirect object reference in "
        "get_page_tree_root_object_info.\n");
  }
  *p_root_reference = pages_entry_value.type_specific_entity_info.indirect_object_reference;
  return 1;
}

// The caller must have set the page count and the buffer's is_initialized field beforehand,
// because append_page_record relies on both from the first page on.
int32_t process_page_tree_object(file_information *p_file_information,
                                 const xref_and_trailer_information *p_xref_and_trailer,
                                 const indirect_object_reference *p_reference,
                                 page_objects_information *p_page_objects_information) {
  // The objects are counted afresh for each walk, with one pass over the table.
  walk_limits limits{0, count_objects_in_use(p_xref_and_trailer->xref_section_information)};
  // The null parent marks the root, so the ancestor and depth tests have nothing to check on the
  // first visit.
  const int32_t is_walked = walk_page_tree(p_file_information, p_xref_and_trailer, *p_reference,
                                           p_page_objects_information, nullptr, &limits);
  // Pages appended before a failure stay in the list, at their exact size too.
  const int32_t is_trimmed = trim_page_records(p_page_objects_information);
  // The trim has already run whatever the walk returned, and a failure of either one fails the
  // call.
  return is_walked && is_trimmed;
}

// Fetches the root node once more and reads its own Count entry. The Count entries of lower nodes
// are not looked at.
int32_t get_expected_page_count(file_information *p_file_information,
                                const xref_and_trailer_information *p_xref_and_trailer,
                                const indirect_object_reference *p_root_reference,
                                uint32_t *p_expected_page_count) {
  entity_information page_tree_node_dictionary{0, "page_tree_node_dictionary", 0, {}};
  if (!get_indirect_object(p_file_information, p_xref_and_trailer, p_root_reference,
                           &page_tree_node_dictionary)) {
    return 0;
  }
  quire::entity_guard node_guard(page_tree_node_dictionary);
  if (page_tree_node_dictionary.entity_type_code != entity_type_dictionary) {
    return report_failure(
        "ERROR - Page tree node is not a dictionary in get_expected_page_count.\n");
  }
  const buffer_information &dictionary =
      page_tree_node_dictionary.type_specific_entity_info.dictionary_information.dictionary_buffer;
  int32_t is_node = 0;
  // A root that is a single Page object passes the walk but is refused here, since only a Pages
  // node is accepted.
  if (!check_dictionary_type(&dictionary, "Pages", &is_node)) return 0;
  if (!is_node) {
    return report_failure("ERROR - object is not a page tree node in get_expected_page_count.\n");
  }
  return get_unsigned_int_dict_entry_val(&dictionary, "Count", p_expected_page_count);
}

// Finds the root, walks the tree and then holds the result against the count the document states.
// On success the caller owns the record buffer, if any page was found.
int32_t get_page_objects_information(file_information *p_file_information,
                                     const xref_and_trailer_information *p_xref_and_trailer,
                                     page_objects_information *p_page_objects_information) {
  indirect_object_reference root_reference{0, 0};
  if (!get_page_tree_root_object_info(p_file_information, p_xref_and_trailer, &root_reference)) {
    return 0;
  }
  // The list is reset before the walk because appending reads both the count and is_initialized.
  // An earlier buffer is not freed here, so the caller must not pass a list that still owns one.
  p_page_objects_information->number_of_page_objects = 0;
  buffer_information &buffer = p_page_objects_information->page_object_information_buffer;
  buffer = {0, "p_page_objects_information -> page_object_information_buffer", 0, nullptr};
  uint32_t expected_page_count = 0;
  // The stated count is read only after a successful walk, because && skips the second call on
  // failure.
  int32_t result = process_page_tree_object(p_file_information, p_xref_and_trailer, &root_reference,
                                            p_page_objects_information) &&
                   get_expected_page_count(p_file_information, p_xref_and_trailer, &root_reference,
                                           &expected_page_count);
  // If the root states 12 pages and the walk found 11, the whole call fails and no partial list is
  // handed on.
  if (result && p_page_objects_information->number_of_page_objects != expected_page_count) {
    result = report_failure("ERROR - page count is incorrect in get_page_objects_information.\n");
  }
  // The test covers failures that come before the first page was appended, when there is no buffer
  // to free.
  if (!result && buffer.is_initialized == 1) free_buffer(&buffer);
  return result;
}

}  // extern "C"
