// A file whose cross-reference information is damaged is read as common PDF
// readers read it: every "N G obj" in the file names object N (a later one
// wins), the objects of the object streams found are entered where no object
// of the same number stands in the file, and the last trailer that names a
// catalog is the trailer (or the last cross-reference stream that does, or
// failing both a catalog found among the objects).
#include <cstdio>
#include <cstring>

#include "byte_sink.h"
#include "fitleaf_document.h"
#include "silent_scan.h"
#include "tool_buffer_guard.h"
#include "tool_output.h"

namespace fitleaf {

namespace {

// The bytes before each chunk that a chunk's scan holds for the headers that
// begin there.
constexpr uint32_t header_look_back = 256;

// The start of "N G obj" that ends with the "obj" at p_obj, or null. *p_is_cut
// is set when the answer depends on bytes before p_first.
const unsigned char *find_header_start(const unsigned char *p_first, const unsigned char *p_obj,
                                       bool *p_is_cut) {
  const unsigned char *p = p_obj;
  *p_is_cut = false;
  for (int part = 0; part < 2; ++part) {
    const unsigned char *p_gap_end = p;
    while (p > p_first && is_white_space_byte(p[-1])) --p;
    *p_is_cut = p == p_first;
    if (p == p_gap_end) return nullptr;
    const unsigned char *p_digits_end = p;
    while (p > p_first && is_digit_byte(p[-1])) --p;
    *p_is_cut = p == p_first;
    if (p == p_digits_end) return nullptr;
  }
  if (p > p_first && is_regular_byte(p[-1])) return nullptr;
  return p;
}

// Enters the header that ends with the "obj" at p_obj, if one does; `window`
// holds the bytes before it, or more of them are read.
int32_t enter_header_at(source_document &document, const source_window &window,
                        const unsigned char *p_obj) {
  const unsigned char *p_first = window.begin();
  const unsigned char *p_end = window.end();
  bool is_cut = false;
  const unsigned char *p_start = find_header_start(p_first, p_obj, &is_cut);
  uint32_t start_offset = p_start == nullptr ? 0 : window.offset_of(p_start);
  const unsigned char *p_after = nullptr;
  uint32_t number = 0;
  uint32_t generation = 0;
  bool is_header = false;
  if (is_cut && window.offset() != 0) {
    // White space or digits run back to the window's start: read further back.
    const uint32_t obj_offset = window.offset_of(p_obj);
    source_window wider("scanned_header_text");
    uint32_t back = obj_offset - window.offset();
    do {
      back = back > obj_offset / 4 ? obj_offset : back * 4;
      const uint32_t from = obj_offset - back;
      if (wider.load(document, from, back + 4) == 0) return 0;
      p_start = find_header_start(wider.begin(), wider.begin() + back, &is_cut);
    } while (is_cut && wider.offset() != 0);
    is_header =
        p_start != nullptr && read_object_header(p_start, wider.end(), number, generation, p_after);
    start_offset = p_start == nullptr ? 0 : wider.offset_of(p_start);
  } else {
    is_header =
        p_start != nullptr && read_object_header(p_start, p_end, number, generation, p_after);
  }
  if (!is_header || number == 0 || !is_object_number_allowed(document, number)) return 1;
  return force_entry(document, number, object_entry{entry_in_file, start_offset, generation});
}

int32_t scan_object_headers(source_document &document) {
  source_window window("scanned_chunk");
  for (uint32_t chunk = 0; chunk < document.file_size; chunk += source_chunk_length) {
    const uint32_t from = chunk > header_look_back ? chunk - header_look_back : 0;
    // The chunk, the bytes before it, and after it those of an "obj" that
    // begins in it with the byte that follows.
    if (window.load(document, from, chunk - from + source_chunk_length + 4) == 0) return 0;
    const unsigned char *p_chunk = window.begin() + (chunk - from);
    const unsigned char *p_end = window.end();
    const uint32_t chunk_length = document.file_size - chunk < source_chunk_length
                                      ? document.file_size - chunk
                                      : source_chunk_length;
    const unsigned char *p_chunk_end = p_chunk + chunk_length;
    for (const unsigned char *p = find_bytes(p_chunk, p_end, "obj");
         p != nullptr && p < p_chunk_end; p = find_bytes(p + 3, p_end, "obj")) {
      if (!match_word(p, p_end, "obj")) continue;
      if (enter_header_at(document, window, p) == 0) return 0;
    }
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
// balanced (a view into `window`); a silent test first. -1 after a message.
int32_t get_object_dictionary(const source_document &document, const object_entry &entry,
                              source_window &window, buffer_information *p_dictionary_view) {
  if (window.load(document, entry.location, first_window_length) == 0) return -1;
  const unsigned char *p_dictionary = nullptr;
  const unsigned char *p_dictionary_end = nullptr;
  const int32_t found =
      find_dictionary_after_header(document, window, 0, &p_dictionary, &p_dictionary_end);
  if (found != 1) return found;
  if (has_oversized_number(p_dictionary, p_dictionary_end)) return 0;
  *p_dictionary_view = view_of(p_dictionary, p_dictionary_end, "scanned_dictionary");
  return 1;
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

// The last trailer in the file that names a catalog, into `chosen`: 1 when
// there is one, 0 when not, -1 after a message.
int32_t find_last_trailer(source_document &document, byte_sink &chosen) {
  int32_t is_found = 0;
  source_window window("scanned_trailer");
  uint32_t from = 0;
  uint32_t offset = 0;
  while (true) {
    const int32_t found = find_in_source(document, from, document.file_size, "trailer", &offset);
    if (found <= 0) return found < 0 ? -1 : is_found;
    from = offset + 7;
    if (window.load(document, offset, first_window_length) == 0) return -1;
    const unsigned char *p_dictionary = nullptr;
    const unsigned char *p_dictionary_end = nullptr;
    const int32_t is_dictionary =
        find_dictionary_in_window(document, window, 7, 0, &p_dictionary, &p_dictionary_end);
    if (is_dictionary < 0) return -1;
    if (is_dictionary == 0 || has_oversized_number(p_dictionary, p_dictionary_end)) continue;
    const buffer_information trailer = view_of(p_dictionary, p_dictionary_end, "scanned_trailer");
    const read_result result = names_catalog(trailer);
    if (result == read_failed) return -1;
    if (result == read_done) {
      chosen.clear();
      if (chosen.append(trailer.p_data, trailer.size) == 0) return -1;
      is_found = 1;
    }
  }
}

int32_t find_trailer(source_document &document) {
  byte_sink chosen("chosen_trailer");
  const int32_t is_trailer_found = find_last_trailer(document, chosen);
  if (is_trailer_found < 0) return 0;
  bool is_found = is_trailer_found == 1;
  uint32_t chosen_offset = 0;
  uint32_t catalog_number = 0;
  uint32_t catalog_generation = 0;
  source_window window("scanned_object");
  for (uint32_t number = 1; !is_found && number < document.number_of_entries; ++number) {
    const object_entry &entry = *entry_of(document, number);
    if (entry.kind != entry_in_file) continue;
    buffer_information dictionary{};
    const int32_t is_dictionary = get_object_dictionary(document, entry, window, &dictionary);
    if (is_dictionary < 0) return 0;
    if (is_dictionary == 0) continue;
    const read_result is_xref = has_type(dictionary, "XRef");
    const read_result is_catalog = has_type(dictionary, "Catalog");
    const read_result has_root = is_xref == read_done ? names_catalog(dictionary) : read_damaged;
    if (is_xref == read_failed || is_catalog == read_failed || has_root == read_failed) return 0;
    if (has_root == read_done && entry.location >= chosen_offset) {
      chosen.clear();
      if (chosen.append(dictionary.p_data, dictionary.size) == 0) return 0;
      chosen_offset = entry.location;
    } else if (catalog_number == 0 && is_catalog == read_done) {
      catalog_number = number;
      catalog_generation = entry.detail;
    }
  }
  if (chosen.used() != 0) {
    return copy_data_to_buffer(&document.trailer_buffer, 0, chosen.data(), chosen.used());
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
  source_window window("scanned_object");
  for (uint32_t number = 1; number < count; ++number) {
    const object_entry entry = *entry_of(document, number);
    buffer_information dictionary{};
    if (entry.kind != entry_in_file) continue;
    const int32_t is_dictionary = get_object_dictionary(document, entry, window, &dictionary);
    if (is_dictionary < 0) return 0;
    if (is_dictionary == 0) continue;
    const read_result is_object_stream = has_type(dictionary, "ObjStm");
    if (is_object_stream == read_failed) return 0;
    if (is_object_stream == read_damaged) continue;
    if (enter_members_of_stream(document, number) == 0) return 0;
  }
  return 1;
}

}  // namespace fitleaf
