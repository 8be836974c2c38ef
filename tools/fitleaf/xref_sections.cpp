// The cross-reference sections, newest first: from the offset after the last
// "startxref" back through each trailer's Prev. A classic section is "xref",
// subsections of entry lines and "trailer" with its dictionary; a hybrid
// section names a cross-reference stream in XRefStm, whose entries come after
// the section's entries in use and before its free ones. The newest entry of
// each object wins. Any section that cannot be read, a Prev that comes back,
// or an entry that does not point at its object means the file is damaged.
#include <cstring>

#include "fitleaf_document.h"
#include "silent_scan.h"
#include "tool_buffer_guard.h"
#include "tool_output.h"

namespace fitleaf {

namespace {

constexpr uint32_t most_sections = 256;
constexpr uint32_t startxref_search_length = 1024;
// The bytes of a classic section read at first (about 3,000 entries), and
// of an object header.
constexpr uint32_t section_window_length = 65536;
constexpr uint32_t header_probe_length = 64;
// The bytes past where a reading stopped that tell a damaged section from
// one that goes on past the window.
constexpr uint32_t stop_room = 32;

// The offset after the last "startxref" near the end of the file. 0 after a
// message; *p_is_found tells whether there is one.
int32_t find_startxref(const source_document &document, bool *p_is_found, uint32_t *p_offset) {
  *p_is_found = false;
  const uint32_t length =
      document.file_size > startxref_search_length ? startxref_search_length : document.file_size;
  source_window tail("file_tail");
  if (tail.load(document, document.file_size - length, length) == 0) return 0;
  const unsigned char *p_end = tail.end();
  if (length < 9) return 1;
  for (const unsigned char *p = p_end - 9; p >= tail.begin(); --p) {
    if (std::memcmp(p, "startxref", 9) != 0) continue;
    const unsigned char *p_number = skip_space(p + 9, p_end);
    *p_is_found = read_unsigned(p_number, p_end, *p_offset);
    return 1;
  }
  return 1;
}

read_result stop_at(const unsigned char *p, const unsigned char **p_after, read_result result) {
  *p_after = p;
  return result;
}

// One pass over the entry lines of a classic section: the entries in use,
// or the free ones. *p_after is the position after the last subsection, or
// where the reading stopped in a damaged one.
read_result read_classic_entries(source_document &document, const unsigned char *p,
                                 const unsigned char *p_end, bool is_in_use_pass,
                                 const unsigned char **p_after, uint32_t *p_subsections,
                                 uint32_t *p_first_number, uint32_t *p_entries) {
  p = skip_space(p + 4, p_end);
  *p_subsections = 0;
  *p_entries = 0;
  while (p < p_end && is_digit_byte(*p)) {
    uint32_t first = 0;
    uint32_t count = 0;
    if (!read_unsigned(p, p_end, first)) return stop_at(p, p_after, read_damaged);
    p = skip_space(p, p_end);
    if (!read_unsigned(p, p_end, count)) return stop_at(p, p_after, read_damaged);
    if (*p_subsections == 0) *p_first_number = first;
    ++*p_subsections;
    *p_entries += count;
    for (uint32_t step = 0; step < count; ++step) {
      uint32_t offset = 0;
      uint32_t generation = 0;
      p = skip_space(p, p_end);
      if (!read_unsigned(p, p_end, offset)) return stop_at(p, p_after, read_damaged);
      p = skip_space(p, p_end);
      if (!read_unsigned(p, p_end, generation)) return stop_at(p, p_after, read_damaged);
      p = skip_space(p, p_end);
      const bool is_in_use = match_word(p, p_end, "n");
      if (!is_in_use && !match_word(p, p_end, "f")) return stop_at(p, p_after, read_damaged);
      ++p;
      const uint64_t number = static_cast<uint64_t>(first) + step;
      if (!is_object_number_allowed(document, number)) return stop_at(p, p_after, read_damaged);
      if (is_in_use != is_in_use_pass) continue;
      const object_entry entry = is_in_use ? object_entry{entry_in_file, offset, generation}
                                           : object_entry{entry_free, offset, generation};
      // An entry in use at offset 0 is how some writers mark a free one.
      if (is_in_use && offset == 0) continue;
      if (offer_entry(document, static_cast<uint32_t>(number), entry) == 0)
        return stop_at(p, p_after, read_failed);
    }
    p = skip_space(p, p_end);
  }
  *p_after = p;
  return read_done;
}

// The keys of a classic trailer that the written trailer does not carry.
read_result count_other_trailer_keys(const buffer_information &trailer, uint32_t *p_count) {
  static constexpr const char *kept_keys[] = {"Size", "Root",    "Info",   "ID",
                                              "Prev", "XRefStm", "Encrypt"};
  uint32_t count = 0;
  const unsigned char *p_end = trailer.p_data + trailer.size;
  const unsigned char *p = skip_space(trailer.p_data + 2, p_end);
  while (p < p_end && *p == '/') {
    buffer_information key{0, "trailer_key", 0, nullptr};
    if (get_name_from_buffer(&trailer, p, 1, &key, &p) == 0) return read_failed;
    bool is_kept = false;
    for (const char *kept : kept_keys) {
      is_kept = is_kept || std::strcmp(reinterpret_cast<const char *>(key.p_data), kept) == 0;
    }
    free_buffer(&key);
    if (!is_kept) ++count;
    p = skip_space(p, p_end);
    if (skip_entity_in_buffer(&trailer, p, &p) == 0) return read_failed;
    p = skip_space(p, p_end);
  }
  *p_count += count;
  return read_done;
}

// The entries in use of the classic section at the window's offset and its
// trailer dictionary (a view into the window), the window grown while they
// could go on past what it holds.
read_result read_entries_and_trailer(source_document &document, source_window &window,
                                     buffer_information *p_trailer, uint32_t *p_subsections,
                                     uint32_t *p_first_number, uint32_t *p_entries) {
  while (true) {
    const unsigned char *p_end = window.end();
    const unsigned char *p_stop = nullptr;
    const read_result result = read_classic_entries(document, window.begin(), p_end, true, &p_stop,
                                                    p_subsections, p_first_number, p_entries);
    if (result == read_failed) return result;
    bool is_cut = !window.has_room(p_stop, stop_room);
    if (result == read_done && !is_cut) {
      if (!match_word(p_stop, p_end, "trailer")) return read_damaged;
      const unsigned char *p_dictionary = skip_space(p_stop + 7, p_end);
      const unsigned char *p_dictionary_end = skip_balanced_dictionary(p_dictionary, p_end);
      if (p_dictionary_end != nullptr) {
        if (has_oversized_number(p_dictionary, p_dictionary_end)) return read_damaged;
        *p_trailer = view_of(p_dictionary, p_dictionary_end, "trailer_dictionary");
        return read_done;
      }
      // A dictionary that has begun may end past the window.
      is_cut = p_end - p_dictionary < 2 || (p_dictionary[0] == '<' && p_dictionary[1] == '<');
    }
    if (!is_cut || window.reaches_end_of_file()) return read_damaged;
    if (window.grow(document) == 0) return read_failed;
  }
}

// A classic section at the window's offset; its trailer in *p_trailer.
read_result read_classic_section(source_document &document, source_window &window,
                                 buffer_information *p_trailer, bool is_newest) {
  uint32_t subsections = 0;
  uint32_t first_number = 0;
  uint32_t entries = 0;
  read_result result =
      read_entries_and_trailer(document, window, p_trailer, &subsections, &first_number, &entries);
  if (result != read_done) return result;
  if (is_newest) {
    uint32_t size = 0;
    result = read_unsigned_entry(*p_trailer, "Size", &size);
    if (result == read_failed) return result;
    if (subsections != 1 || first_number != 0 || result != read_done || size != entries) {
      ++document.counts.rewritten_tables;
    }
  }
  if (count_other_trailer_keys(*p_trailer, &document.counts.dropped_trailer_entries) != read_done)
    return read_failed;
  uint32_t stream_offset = 0;
  result = read_unsigned_entry(*p_trailer, "XRefStm", &stream_offset);
  if (result == read_failed) return result;
  if (result == read_done) {
    object_location stream_location;
    buffer_information stream_dictionary{};
    result =
        read_xref_stream_entries(document, stream_offset, &stream_location, &stream_dictionary);
    if (result != read_done) return result;
    ++document.counts.xref_streams;
  }
  const unsigned char *p_after = nullptr;
  return read_classic_entries(document, window.begin(), window.end(), false, &p_after, &subsections,
                              &first_number, &entries);
}

// Every in-file entry must point at "N G obj" of its own number. -1 after a
// message.
int32_t are_entries_pointing_at_objects(const source_document &document) {
  source_window window("probed_object_header");
  for (uint32_t number = 1; number < document.number_of_entries; ++number) {
    const object_entry &entry = *entry_of(document, number);
    if (entry.kind != entry_in_file) continue;
    if (entry.location >= document.file_size) return 0;
    if (window.load(document, entry.location, header_probe_length) == 0) return -1;
    uint32_t found_number = 0;
    uint32_t generation = 0;
    const unsigned char *p_after = nullptr;
    const int32_t header =
        read_header_in_window(document, window, &found_number, &generation, &p_after);
    if (header != 1) return header;
    if (found_number != number) return 0;
  }
  return 1;
}

bool is_offset_visited(const uint32_t *p_visited, uint32_t count, uint32_t offset) {
  for (uint32_t index = 0; index < count; ++index) {
    if (p_visited[index] == offset) return true;
  }
  return false;
}

}  // namespace

int32_t read_cross_reference_sections(source_document &document) {
  uint32_t offset = 0;
  bool is_found = false;
  if (find_startxref(document, &is_found, &offset) == 0) return read_failed;
  if (!is_found) return read_damaged;
  uint32_t visited[most_sections];
  uint32_t section_count = 0;
  while (true) {
    if (section_count == most_sections || is_offset_visited(visited, section_count, offset) ||
        offset >= document.file_size) {
      return read_damaged;
    }
    visited[section_count++] = offset;
    const bool is_newest = section_count == 1;
    buffer_information trailer{};
    // The section's text: a classic section in a window of its own, a
    // stream in the window of its location.
    source_window window("cross_reference_section");
    object_location stream_location;
    if (window.load(document, offset, section_window_length) == 0) return read_failed;
    read_result result = read_damaged;
    if (match_word(window.begin(), window.end(), "xref")) {
      result = read_classic_section(document, window, &trailer, is_newest);
      if (result == read_done) ++document.counts.classic_sections;
    } else {
      result = read_xref_stream_entries(document, offset, &stream_location, &trailer);
      if (result == read_done) ++document.counts.xref_streams;
    }
    if (result != read_done) return result;
    if (is_newest &&
        copy_data_to_buffer(&document.trailer_buffer, 0, trailer.p_data, trailer.size) == 0) {
      return read_failed;
    }
    result = read_unsigned_entry(trailer, "Prev", &offset);
    if (result == read_failed) return result;
    if (result == read_damaged) break;
  }
  const int32_t is_pointing = are_entries_pointing_at_objects(document);
  if (is_pointing < 0) return read_failed;
  return is_pointing == 1 ? read_done : read_damaged;
}

}  // namespace fitleaf
