// The objects the other programs read with their number reader, besides
// every stream dictionary: the catalog, the document information, the page
// tree's nodes and pages, and the resources widerule looks up (the
// resource dictionaries of nodes, pages and forms, their ExtGState, XObject
// and ColorSpace dictionaries and the objects these name). Numbers they
// refuse are fitted in these objects only.
#include <cstring>

#include "conversion_plan.h"
#include "number_fitting.h"
#include "silent_scan.h"
#include "tool_buffer_guard.h"

namespace fitleaf {

namespace {

constexpr uint32_t most_form_levels = 32;
constexpr uint32_t most_tree_levels = 64;

struct read_marks {
  source_document &document;
  buffer_information &marks;  // one byte per object number

  // True when the object is in use and was not marked before.
  bool mark(uint32_t number) {
    if (number >= marks.size || marks.p_data[number] != 0 || !is_object_in_use(document, number))
      return false;
    marks.p_data[number] = 1;
    return true;
  }
};

bool read_unsigned_word(const unsigned char *p, const unsigned char *p_end, uint32_t &value) {
  const unsigned char *p_cursor = p;
  return read_unsigned(p_cursor, p_end, value) && p_cursor == p_end;
}

// Calls `visit` with the object number of every "N G R" in the text.
template <typename visitor>
int32_t for_each_reference(const unsigned char *p, const unsigned char *p_end, visitor visit) {
  const unsigned char *p_words[2] = {nullptr, nullptr};
  const unsigned char *p_word_ends[2] = {nullptr, nullptr};
  while (p < p_end) {
    bool is_word = false;
    const unsigned char *p_next = pass_token(p, p_end, &is_word);
    if (!is_word) {
      if (!is_white_space_byte(*p)) p_words[0] = p_words[1] = nullptr;
      p = p_next;
      continue;
    }
    uint32_t number = 0;
    uint32_t generation = 0;
    if (p_next - p == 1 && *p == 'R' && p_words[0] != nullptr &&
        read_unsigned_word(p_words[0], p_word_ends[0], number) &&
        read_unsigned_word(p_words[1], p_word_ends[1], generation)) {
      if (visit(number) == 0) return 0;
    }
    p_words[0] = p_words[1];
    p_word_ends[0] = p_word_ends[1];
    p_words[1] = p;
    p_word_ends[1] = p_next;
    p = p_next;
  }
  return 1;
}

int32_t mark_resources(read_marks &marks, entity_information &resources, uint32_t level);

// An object a resource dictionary names: a form's own resources are
// followed; an array (a colour space) has the objects it names marked.
int32_t mark_resource_object(read_marks &marks, uint32_t number, uint32_t level) {
  if (!marks.mark(number)) return 1;
  object_location location{};
  if (locate_object(marks.document, number, &location) == 0) return 0;
  if (location.is_stream) {
    if (level >= most_form_levels) return 1;
    const buffer_information dictionary =
        view_of(location.p_value, location.p_value_end, "form_dictionary");
    entity_information resources{0, "form_resources_value", 0, {}};
    entity_release_guard resources_guard(resources);
    return get_dictionary_entry_value(&dictionary, "Resources", &resources) &&
           mark_resources(marks, resources, level + 1);
  }
  if (*location.p_value != '[') return 1;
  return for_each_reference(location.p_value, location.p_value_end, [&](uint32_t member) {
    marks.mark(member);
    return 1;
  });
}

// A resource dictionary (or a reference to one).
int32_t mark_resources(read_marks &marks, entity_information &resources, uint32_t level) {
  if (resources.entity_type_code == entity_type_indirect_object_reference) {
    marks.mark(resources.type_specific_entity_info.indirect_object_reference.object_number);
    if (resolve_entity(marks.document, resources) == 0) return 0;
  }
  if (resources.entity_type_code != entity_type_dictionary) return 1;
  const buffer_information &dictionary =
      resources.type_specific_entity_info.dictionary_information.dictionary_buffer;
  for (const char *key : {"ExtGState", "XObject", "ColorSpace"}) {
    entity_information category{0, "resource_category_value", 0, {}};
    entity_release_guard category_guard(category);
    if (get_dictionary_entry_value(&dictionary, key, &category) == 0) return 0;
    if (category.entity_type_code == entity_type_indirect_object_reference) {
      marks.mark(category.type_specific_entity_info.indirect_object_reference.object_number);
      if (resolve_entity(marks.document, category) == 0) return 0;
    }
    if (category.entity_type_code != entity_type_dictionary) continue;
    const buffer_information &entries =
        category.type_specific_entity_info.dictionary_information.dictionary_buffer;
    if (for_each_reference(entries.p_data, entries.p_data + entries.size, [&](uint32_t number) {
          return mark_resource_object(marks, number, level);
        }) == 0) {
      return 0;
    }
  }
  return 1;
}

// A page tree node or page (the walk of the plan has checked the tree).
int32_t mark_tree_object(read_marks &marks, uint32_t number, uint32_t level) {
  if (level > most_tree_levels || !marks.mark(number)) return 1;
  object_location location{};
  if (locate_object(marks.document, number, &location) == 0) return 0;
  const buffer_information dictionary =
      view_of(location.p_value, location.p_value_end, "page_tree_dictionary");
  entity_information resources{0, "node_resources_value", 0, {}};
  entity_release_guard resources_guard(resources);
  if (get_dictionary_entry_value(&dictionary, "Resources", &resources) == 0 ||
      mark_resources(marks, resources, 0) == 0) {
    return 0;
  }
  entity_information kids{0, "node_kids_value", 0, {}};
  entity_release_guard kids_guard(kids);
  if (get_dictionary_entry_value(&dictionary, "Kids", &kids) == 0) return 0;
  if (kids.entity_type_code != entity_type_array) return 1;
  const buffer_information &array = kids.type_specific_entity_info.array_information.array_buffer;
  return for_each_reference(array.p_data, array.p_data + array.size,
                            [&](uint32_t kid) { return mark_tree_object(marks, kid, level + 1); });
}

// The object a trailer entry names, or 0 when it names none.
int32_t trailer_reference(const source_document &document, const char *key, uint32_t *p_number) {
  *p_number = 0;
  entity_information value{0, "trailer_entry_value", 0, {}};
  entity_release_guard value_guard(value);
  if (get_dictionary_entry_value(&document.trailer_buffer, key, &value) == 0) return 0;
  if (value.entity_type_code == entity_type_indirect_object_reference) {
    *p_number = value.type_specific_entity_info.indirect_object_reference.object_number;
  }
  return 1;
}

}  // namespace

int32_t mark_objects_programs_read(source_document &document, conversion_plan &plan) {
  buffer_information &buffer = plan.read_buffer;
  if (allocate_buffer(&buffer, document.number_of_entries + 1) == 0) return 0;
  std::memset(buffer.p_data, 0, buffer.size);
  read_marks marks{document, buffer};
  uint32_t info = 0;
  uint32_t catalog = 0;
  if (trailer_reference(document, "Info", &info) == 0 ||
      trailer_reference(document, "Root", &catalog) == 0) {
    return 0;
  }
  marks.mark(info);
  if (!marks.mark(catalog)) return 1;
  object_location location{};
  if (locate_object(document, catalog, &location) == 0) return 0;
  const buffer_information dictionary =
      view_of(location.p_value, location.p_value_end, "catalog_dictionary");
  entity_information pages{0, "catalog_pages_value", 0, {}};
  entity_release_guard pages_guard(pages);
  if (get_dictionary_entry_value(&dictionary, "Pages", &pages) == 0) return 0;
  if (pages.entity_type_code != entity_type_indirect_object_reference) return 1;
  return mark_tree_object(
      marks, pages.type_specific_entity_info.indirect_object_reference.object_number, 0);
}

bool is_object_read_by_programs(const conversion_plan &plan, uint32_t number) {
  return number < plan.read_buffer.size && plan.read_buffer.p_data[number] != 0;
}

}  // namespace fitleaf
