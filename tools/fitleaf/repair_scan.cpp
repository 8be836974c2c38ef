// A file whose cross-reference information is damaged is read as common PDF
// readers read it: every "N G obj" in the file names object N (a later one
// wins), the objects of the object streams found are entered where no object
// of the same number stands in the file, and the last trailer that names a
// catalog is the trailer (or the last cross-reference stream that does, or
// failing both a catalog found among the objects).
#include <cstdio>
#include <cstring>

#include "fitleaf_document.h"
#include "silent_scan.h"
#include "tool_buffer_guard.h"
#include "tool_output.h"

namespace fitleaf {

namespace {

// The start of "N G obj" that ends with the "obj" at p_obj, or null.
const unsigned char *find_header_start(const unsigned char *p_first, const unsigned char *p_obj) {
  const unsigned char *p = p_obj;
  for (int part = 0; part < 2; ++part) {
    const unsigned char *p_gap_end = p;
    while (p > p_first && is_white_space_byte(p[-1])) --p;
    if (p == p_gap_end) return nullptr;
    const unsigned char *p_digits_end = p;
    while (p > p_first && is_digit_byte(p[-1])) --p;
    if (p == p_digits_end) return nullptr;
  }
  if (p > p_first && is_regular_byte(p[-1])) return nullptr;
  return p;
}

int32_t scan_object_headers(source_document &document) {
  const buffer_information &file = document.file_buffer;
  const unsigned char *p_end = file.p_data + file.size;
  for (const unsigned char *p = find_bytes(file.p_data, p_end, "obj"); p != nullptr;
       p = find_bytes(p + 3, p_end, "obj")) {
    if (!match_word(p, p_end, "obj")) continue;
    const unsigned char *p_start = find_header_start(file.p_data, p);
    uint32_t number = 0;
    uint32_t generation = 0;
    const unsigned char *p_after = nullptr;
    if (p_start == nullptr || !read_object_header(p_start, p_end, number, generation, p_after) ||
        number == 0 || !is_object_number_allowed(document, number)) {
      continue;
    }
    const object_entry entry{entry_in_file, static_cast<uint32_t>(p_start - file.p_data),
                             generation};
    if (force_entry(document, number, entry) == 0) return 0;
  }
  return 1;
}

// read_done when the dictionary's Root is a reference, read_damaged when not.
read_result names_catalog(const buffer_information &dictionary) {
  entity_information root{0, "root_entry_value", 0, {}};
  if (get_dictionary_entry_value(&dictionary, "Root", &root) == 0) return read_failed;
  const bool is_reference = root.entity_type_code == entity_type_indirect_object_reference;
  free_entity_information(&root);
  return is_reference ? read_done : read_damaged;
}

// The dictionary of the in-file object, when it is one whose text is
// balanced; a silent test first.
bool get_object_dictionary(const source_document &document, const object_entry &entry,
                           buffer_information *p_dictionary_view) {
  const buffer_information &file = document.file_buffer;
  const unsigned char *p_end = file.p_data + file.size;
  uint32_t number = 0;
  uint32_t generation = 0;
  const unsigned char *p_after = nullptr;
  if (!read_object_header(file.p_data + entry.location, p_end, number, generation, p_after)) {
    return false;
  }
  const unsigned char *p_dictionary = skip_space(p_after, p_end);
  const unsigned char *p_dictionary_end = skip_balanced_dictionary(p_dictionary, p_end);
  if (p_dictionary_end == nullptr || has_oversized_number(p_dictionary, p_dictionary_end)) {
    return false;
  }
  *p_dictionary_view = view_of(p_dictionary, p_dictionary_end, "scanned_dictionary");
  return true;
}

// read_done when the dictionary's Type is the name, read_damaged when not.
read_result has_type(const buffer_information &dictionary, const char *type_name) {
  char pattern[32];
  std::snprintf(pattern, sizeof pattern, "/%s", type_name);
  if (find_bytes(dictionary.p_data, dictionary.p_data + dictionary.size, pattern) == nullptr)
    return read_damaged;
  int32_t is_of_type = 0;
  if (check_dictionary_type(&dictionary, type_name, &is_of_type) == 0) return read_failed;
  return is_of_type != 0 ? read_done : read_damaged;
}

// A member of an object stream that is a dictionary of Type Catalog.
read_result is_catalog_in_object_stream(source_document &document, uint32_t number) {
  object_location location{};
  if (locate_object(document, number, &location) == 0) return read_failed;
  if (*location.p_value != '<' || has_oversized_number(location.p_value, location.p_value_end))
    return read_damaged;
  const buffer_information dictionary =
      view_of(location.p_value, location.p_value_end, "scanned_member_dictionary");
  return has_type(dictionary, "Catalog");
}

int32_t find_trailer(source_document &document) {
  const buffer_information &file = document.file_buffer;
  const unsigned char *p_end = file.p_data + file.size;
  buffer_information chosen{};
  bool is_found = false;
  for (const unsigned char *p = find_bytes(file.p_data, p_end, "trailer"); p != nullptr;
       p = find_bytes(p + 7, p_end, "trailer")) {
    const unsigned char *p_dictionary = skip_space(p + 7, p_end);
    const unsigned char *p_dictionary_end = skip_balanced_dictionary(p_dictionary, p_end);
    if (p_dictionary_end == nullptr || has_oversized_number(p_dictionary, p_dictionary_end)) {
      continue;
    }
    const buffer_information trailer = view_of(p_dictionary, p_dictionary_end, "scanned_trailer");
    const read_result result = names_catalog(trailer);
    if (result == read_failed) return 0;
    if (result == read_done) {
      chosen = trailer;
      is_found = true;
    }
  }
  uint32_t chosen_offset = 0;
  uint32_t catalog_number = 0;
  uint32_t catalog_generation = 0;
  for (uint32_t number = 1; !is_found && number < document.number_of_entries; ++number) {
    const object_entry &entry = *entry_of(document, number);
    buffer_information dictionary{};
    if (entry.kind != entry_in_file || !get_object_dictionary(document, entry, &dictionary))
      continue;
    const read_result is_xref = has_type(dictionary, "XRef");
    const read_result is_catalog = has_type(dictionary, "Catalog");
    const read_result has_root = is_xref == read_done ? names_catalog(dictionary) : read_damaged;
    if (is_xref == read_failed || is_catalog == read_failed || has_root == read_failed) return 0;
    if (has_root == read_done && entry.location >= chosen_offset) {
      chosen = dictionary;
      chosen_offset = entry.location;
    } else if (catalog_number == 0 && is_catalog == read_done) {
      catalog_number = number;
      catalog_generation = entry.detail;
    }
  }
  if (is_found || chosen.p_data != nullptr) {
    return copy_data_to_buffer(&document.trailer_buffer, 0, chosen.p_data, chosen.size);
  }
  for (uint32_t number = 1; catalog_number == 0 && number < document.number_of_entries; ++number) {
    if (entry_of(document, number)->kind != entry_in_object_stream) continue;
    const read_result result = is_catalog_in_object_stream(document, number);
    if (result == read_failed) return 0;
    if (result == read_done) catalog_number = number;
  }
  if (catalog_number == 0) {
    print_output("ERROR - No trailer and no catalog found in the damaged file in find_trailer.\n");
    return 0;
  }
  char text[64];
  const int length =
      std::snprintf(text, sizeof text, "<< /Root %u %u R >>", catalog_number, catalog_generation);
  return copy_data_to_buffer(&document.trailer_buffer, 0, text, static_cast<uint32_t>(length));
}

}  // namespace

int32_t repair_by_scanning(source_document &document) {
  if (document.entry_buffer.is_initialized) free_buffer(&document.entry_buffer);
  if (document.trailer_buffer.is_initialized) free_buffer(&document.trailer_buffer);
  document.number_of_entries = 0;
  document.counts = conversion_counts{};
  document.is_repaired = 1;
  return scan_object_headers(document) && enter_object_stream_members(document) &&
         prepare_object_stream_records(document) && find_trailer(document);
}

int32_t enter_object_stream_members(source_document &document) {
  const uint32_t count = document.number_of_entries;
  for (uint32_t number = 1; number < count; ++number) {
    const object_entry entry = *entry_of(document, number);
    buffer_information dictionary{};
    if (entry.kind != entry_in_file || !get_object_dictionary(document, entry, &dictionary)) {
      continue;
    }
    const read_result is_object_stream = has_type(dictionary, "ObjStm");
    if (is_object_stream == read_failed) return 0;
    if (is_object_stream == read_damaged) continue;
    if (enter_members_of_stream(document, number) == 0) return 0;
  }
  return 1;
}

}  // namespace fitleaf
