// Finding an object's value from the table: in the file after its "N G obj",
// or in a decoded object stream; for a stream, its data, whose end is found
// from Length (direct or by reference) or, when Length does not end at
// "endstream", from the keyword itself.
#include <cstring>

#include "fitleaf_document.h"
#include "number_fitting.h"
#include "silent_scan.h"
#include "tool_buffer_guard.h"
#include "tool_output.h"

namespace fitleaf {

namespace {

// Turns an object number or a file offset into an object_location that gives a value's start and
// end twice: in the text the library reads and in the source. The table entry's kind sends the
// search to the file or to an object stream, and both paths end in read_value_extent. In the file,
// a dictionary followed by "stream" goes on to locate_stream_data, whose Length may call the
// search again one level deeper. The pointers lead into the location's own window or fitted copy,
// or into the object stream's record, so they are used only while that storage stands.
// resolve_entity and read_stream_data work from a finished location.
constexpr uint32_t most_reference_levels = 8;
// The bytes held past where a value seems to end, so that the library's
// reading of it never depends on what the window leaves out.
constexpr uint32_t value_room = 1024;

void print_not_pointing(uint32_t object_number) {
  print_output(
      "ERROR - The cross-reference entry of object [%u] does not point at its definition in "
      "locate_object.\n",
      object_number);
}

// Declared ahead because read_length_entry calls it while it leads back to read_length_entry.
// `depth` is 0 for the object asked for and 1 for an object read only to learn a stream's Length.
int32_t locate_at_depth(source_document &document, uint32_t object_number,
                        object_location *p_location, uint32_t depth);

// Reads the extent of the value at p_value in `text` with the library. When
// the value, which surely ends by p_scan_end, holds numbers the library
// refuses, the library reads a copy with them fitted and the location points
// into that copy; the source extent is kept either way.
int32_t read_value_extent(const buffer_information &text, const unsigned char *p_value,
                          const unsigned char *p_scan_end, object_location *p_location) {
  p_location->p_source_value = p_value;
  unfit_number found{};
  if (!find_unfit_number(p_value, p_scan_end, found)) {
    // Without an unfit number the library reads the source itself, so both extents are the same.
    p_location->p_text = &text;
    p_location->p_value = p_value;
    if (skip_entity_in_buffer(&text, p_value, &p_location->p_value_end) == 0) return 0;
    p_location->p_source_value_end = p_location->p_value_end;
    return 1;
  }
  // Cleared first because locate_in_file can come here again for the same location after its
  // window grows.
  byte_sink &fitted = p_location->fitted_text;
  fitted.clear();
  if (append_fitted_text(p_value, p_scan_end, fitted) == 0) return 0;
  p_location->fitted_view = fitted.view();
  // p_text points at a member of the same location, so it holds only while that location lives and
  // is not reset.
  p_location->p_text = &p_location->fitted_view;
  p_location->p_value = fitted.data();
  if (skip_entity_in_buffer(&p_location->fitted_view, p_location->p_value,
                            &p_location->p_value_end) == 0) {
    return 0;
  }
  // The library's end lies in the copy, so its distance from the start is mapped back. If the
  // fitted value takes 40 bytes and its source 46, p_source_value_end is p_value + 46.
  uint32_t source_length = 0;
  map_fitted_offset(p_value, p_scan_end,
                    static_cast<uint32_t>(p_location->p_value_end - p_location->p_value),
                    &source_length, &p_location->fitted_numbers);
  p_location->p_source_value_end = p_value + source_length;
  return 1;
}

// The Length value, following a reference only from a stream that is not
// itself being read for another stream's Length.
int32_t read_length_entry(source_document &document, const buffer_information &dictionary,
                          uint32_t depth, object_location *p_location, int64_t *p_length) {
  *p_length = -1;
  entity_information length{0, "length_entry_value", 0, {}};
  entity_release_guard length_guard(length);
  if (get_dictionary_entry_value(&dictionary, "Length", &length) == 0) return 0;
  // The flag is set before the number is looked up, so the writer replaces an indirect Length with
  // a direct one even when the reference leads nowhere.
  if (length.entity_type_code == entity_type_indirect_object_reference) {
    p_location->is_length_indirect = 1;
    // Stopping here leaves -1, which makes the caller search for the keyword. A stream whose
    // Length names itself would otherwise recurse without end.
    if (depth > 0) return 1;
    const uint32_t length_object =
        length.type_specific_entity_info.indirect_object_reference.object_number;
    // A reference to an object not in use counts as no Length rather than as a failure.
    if (!is_object_in_use(document, length_object)) return 1;
    object_location length_location{};
    if (locate_at_depth(document, length_object, &length_location, depth + 1) == 0) return 0;
    // The entity that held the reference is released before the same variable takes the number;
    // length_guard then has only the last content to release.
    free_entity_information(&length);
    length.is_initialized = 0;
    const unsigned char *p_after = nullptr;
    if (get_entity_from_buffer(length_location.p_text, length_location.p_value, &length,
                               &p_after) == 0) {
      return 0;
    }
  }
  const number_information &number = length.type_specific_entity_info.number_information;
  // A missing, negative, non-integer or non-number Length leaves *p_length at -1 and still returns
  // 1, so a bad Length is no error by itself.
  if (length.entity_type_code == entity_type_number && number.number_type_code == 0 &&
      number.integer_value >= 0) {
    *p_length = number.integer_value;
  }
  return 1;
}

// Whether `word` stands after white space from `offset` on: 1 or 0 in
// *p_is_there, and *p_word_offset where it stands. 0 after a message.
int32_t find_word_after_space(const source_document &document, uint32_t offset, const char *word,
                              int32_t *p_is_there, uint32_t *p_word_offset) {
  source_window probe("word_probe");
  if (probe.load(document, offset, 64) == 0) return 0;
  // One byte more than the word, so that the byte after it is also asked for: 10 bytes for
  // "endstream".
  const auto room = static_cast<uint32_t>(std::strlen(word) + 1);
  while (true) {
    const unsigned char *p = skip_space(probe.begin(), probe.end());
    if (probe.has_room(p, room)) {
      *p_is_there = match_word(p, probe.end(), word) ? 1 : 0;
      *p_word_offset = probe.offset_of(p);
      return 1;
    }
    // White space longer than the probe makes it grow, and the next round skips from probe.begin()
    // again, so no pointer from before the growth is used.
    if (probe.grow(document) == 0) return 0;
  }
}

// The data of the stream whose "stream" keyword is at p_keyword, in the
// file: from Length when "endstream" follows them, else up to the keyword.
int32_t locate_stream_data(source_document &document, uint32_t object_number, uint32_t depth,
                           const unsigned char *p_keyword, object_location *p_location) {
  const source_window &window = p_location->window;
  const unsigned char *p_end = window.end();
  const buffer_information dictionary =
      view_of(p_location->p_value, p_location->p_value_end, "stream_dictionary");
  int64_t length = -1;
  if (read_length_entry(document, dictionary, depth, p_location, &length) == 0) return 0;
  // Steps over the six letters of "stream", then over CR LF, a lone LF or a lone CR. Nothing more
  // is skipped, since any further byte already belongs to the data.
  const unsigned char *p_data = p_keyword + 6;
  if (p_data < p_end && *p_data == '\r') ++p_data;
  if (p_data < p_end && *p_data == '\n') ++p_data;
  const uint32_t data_offset = window.offset_of(p_data);
  const uint32_t file_size = document.file_size;
  int32_t is_ended_by_length = 0;
  // Comparing with the bytes left, instead of adding to data_offset, avoids a 32-bit overflow and
  // ensures that the casts of length below lose nothing.
  if (length >= 0 && length <= file_size - data_offset) {
    uint32_t endstream_offset = 0;
    if (find_word_after_space(document, data_offset + static_cast<uint32_t>(length), "endstream",
                              &is_ended_by_length, &endstream_offset) == 0) {
      return 0;
    }
  }
  // A Length of 0 is valid when "endstream" follows at once, so the choice rests on the flag and
  // not on the length.
  uint32_t data_end = data_offset + (is_ended_by_length ? static_cast<uint32_t>(length) : 0);
  if (!is_ended_by_length) {
    // The first "endstream" after the start of the data ends it. A negative result is a failure
    // already; 0 means that the keyword was not found.
    const int32_t found = find_in_source(document, data_offset, file_size, "endstream", &data_end);
    if (found < 0) return 0;
    if (found == 0) {
      print_output("ERROR - The stream of object [%u] has no end in locate_object.\n",
                   object_number);
      return 0;
    }
    // The line end before the keyword is not part of the data.
    unsigned char before[2] = {0, 0};
    // At most two bytes are looked at, and fewer when the data is shorter, so the end never moves
    // before data_offset. With data from 1000, the keyword at 1010 and CR LF at 1008 and 1009,
    // data_end goes to 1009, then 1008, and the length is 8.
    uint32_t held = data_end - data_offset < 2 ? data_end - data_offset : 2;
    if (read_source_bytes(document, data_end - held, held, before) == 0) return 0;
    if (held > 0 && before[held - 1] == '\n') {
      --held;
      --data_end;
    }
    if (held > 0 && before[held - 1] == '\r') --data_end;
    // Also set when Length was absent or not followed, not only when it was wrong; the writer then
    // sets a new one.
    p_location->is_length_corrected = 1;
  }
  p_location->is_stream = 1;
  p_location->data_offset = data_offset;
  p_location->data_length = data_end - data_offset;
  return 1;
}

// Loads a window at the entry's offset and grows it until the value and the word after it are
// held. Each growth starts over from the header, because every pointer taken so far belongs to the
// window before it grew.
int32_t locate_in_file(source_document &document, uint32_t object_number, const object_entry &entry,
                       object_location *p_location, uint32_t depth) {
  source_window &window = p_location->window;
  if (entry.location >= document.file_size) {
    print_not_pointing(object_number);
    return 0;
  }
  if (window.load(document, entry.location, first_window_length) == 0) return 0;
  while (true) {
    uint32_t number = 0;
    uint32_t generation = 0;
    const unsigned char *p_after_header = nullptr;
    const int32_t header =
        read_header_in_window(document, window, &number, &generation, &p_after_header);
    if (header < 0) return 0;
    // The number in the header must be the one asked for, so an entry that leads to another
    // object's definition is refused.
    if (header == 0 || number != object_number) {
      print_not_pointing(object_number);
      return 0;
    }
    const unsigned char *p_end = window.end();
    const unsigned char *p_value = skip_space(p_after_header, p_end);
    // The library reads the value in the window: it must hold all of it.
    const unsigned char *p_scanned = skip_value_text(p_value, p_end);
    if (p_scanned == nullptr || !window.has_room(p_scanned, value_room)) {
      // At the end of the file there is nothing left to load, so the value is read with what is
      // held, up to p_end if its end was not found.
      if (!window.reaches_end_of_file()) {
        if (window.grow(document) == 0) return 0;
        continue;
      }
    }
    p_location->generation = generation;
    p_location->is_in_file = 1;
    // A comment sign right after the header counts as white space here. A header that reaches the
    // window's end gives 0.
    p_location->is_header_followed_by_white_space =
        p_after_header < p_end && (is_white_space_byte(*p_after_header) || *p_after_header == '%');
    if (read_value_extent(window.text(), p_value, p_scanned == nullptr ? p_end : p_scanned,
                          p_location) == 0) {
      return 0;
    }
    const unsigned char *p_next = skip_space(p_location->p_source_value_end, p_end);
    // The 16 bytes cover "stream" and the line end after it, at most 8 bytes, so
    // locate_stream_data can step over both within this window.
    if (!window.has_room(p_next, 16)) {
      if (window.grow(document) == 0) return 0;
      continue;
    }
    if (*p_value == '<' && match_word(p_next, p_end, "stream")) {
      return locate_stream_data(document, object_number, depth, p_next, p_location);
    }
    return 1;
  }
}

// For this kind of entry, `location` is the object stream's number and `detail` the object's
// expected index in it. The window is not loaded, and is_in_file stays 0 from the reset.
int32_t locate_in_object_stream(source_document &document, uint32_t object_number,
                                const object_entry &entry, object_location *p_location) {
  const object_stream_record *p_record = nullptr;
  if (get_object_stream(document, entry.location, &p_record) == 0) return 0;
  // The offsets are pairs of object number and offset: index 3 has its number at p_pairs[6] and
  // its offset, counted from first_offset, at p_pairs[7].
  const auto *p_pairs = reinterpret_cast<const uint32_t *>(p_record->offsets_buffer.p_data);
  uint32_t index = entry.detail;
  // The index in the entry is tried first; when it is out of range or names another object, the
  // whole list is searched by number.
  if (index >= p_record->number_of_objects || p_pairs[2 * index] != object_number) {
    for (index = 0; index < p_record->number_of_objects; ++index) {
      if (p_pairs[2 * index] == object_number) break;
    }
  }
  const buffer_information &data = p_record->data_buffer;
  const uint64_t offset = static_cast<uint64_t>(p_record->first_offset) + p_pairs[2 * index + 1];
  if (index >= p_record->number_of_objects || offset >= data.size) {
    print_output("ERROR - Object [%u] is not in object stream [%u] in locate_object.\n",
                 object_number, entry.location);
    return 0;
  }
  p_location->generation = 0;
  const unsigned char *p_data_end = data.p_data + data.size;
  const unsigned char *p_value = skip_space(data.p_data + offset, p_data_end);
  const unsigned char *p_scanned = skip_value_text(p_value, p_data_end);
  return read_value_extent(data, p_value, p_scanned == nullptr ? p_data_end : p_scanned,
                           p_location);
}

int32_t locate_at_depth(source_document &document, uint32_t object_number,
                        object_location *p_location, uint32_t depth) {
  p_location->reset();
  // The entry pointer is used only after the in-use check below has passed.
  const object_entry *p_entry = entry_of(document, object_number);
  if (!is_object_in_use(document, object_number)) {
    print_output("ERROR - Object [%u] is not in use in locate_object.\n", object_number);
    return 0;
  }
  if (p_entry->kind == entry_in_file) {
    return locate_in_file(document, object_number, *p_entry, p_location, depth);
  }
  return locate_in_object_stream(document, object_number, *p_entry, p_location);
}

}  // namespace

int32_t locate_object(source_document &document, uint32_t object_number,
                      object_location *p_location) {
  return locate_at_depth(document, object_number, p_location, 0);
}

// Reads a definition at an offset without asking the table. Returns 1 when it is located, 0 when
// no object header stands there and -1 after a failure, so a caller trying offsets can tell a miss
// from an error.
int32_t locate_definition(source_document &document, uint32_t offset, uint32_t *p_object_number,
                          object_location *p_location) {
  p_location->reset();
  uint32_t generation = 0;
  const unsigned char *p_after_header = nullptr;
  if (offset >= document.file_size) return 0;
  if (p_location->window.load(document, offset, first_window_length) == 0) return -1;
  const int32_t header = read_header_in_window(document, p_location->window, p_object_number,
                                               &generation, &p_after_header);
  if (header != 1) return header;
  // A temporary entry sends the offset down the usual path, which loads the window and reads the
  // header again; the number matches because it came from that header.
  return locate_in_file(document, *p_object_number, object_entry{entry_in_file, offset, generation},
                        p_location, 0) != 0
             ? 1
             : -1;
}

// Makes a location ready for reuse. The window and fitted_view keep their old content, which is
// harmless to read_value_extent because the pointers to them are cleared here and set again with
// the next value.
void object_location::reset() {
  p_text = nullptr;
  p_value = nullptr;
  p_value_end = nullptr;
  p_source_value = nullptr;
  p_source_value_end = nullptr;
  fitted_numbers = 0;
  fitted_text.clear();
  generation = 0;
  is_in_file = 0;
  is_header_followed_by_white_space = 0;
  is_stream = 0;
  data_offset = 0;
  data_length = 0;
  is_length_indirect = 0;
  is_length_corrected = 0;
}

// After success *p_bytes can be read even for empty data: it then points at a static byte and
// p_data is not allocated. Otherwise p_data holds the bytes and is the caller's to free.
int32_t read_stream_data(const source_document &document, const object_location &location,
                         buffer_information *p_data, const unsigned char **p_bytes) {
  static const unsigned char no_data[1] = {0};
  *p_bytes = no_data;
  if (location.data_length == 0) return 1;
  if (allocate_buffer(p_data, location.data_length) == 0) return 0;
  if (read_source_bytes(document, location.data_offset, location.data_length, p_data->p_data) ==
      0) {
    free_buffer(p_data);
    return 0;
  }
  *p_bytes = p_data->p_data;
  return 1;
}

// Replaces a reference in place by the value it leads to, one level a round; a direct value
// returns at once. The limit ends chains that lead back to themselves.
int32_t resolve_entity(source_document &document, entity_information &entity) {
  for (uint32_t level = 0; level < most_reference_levels; ++level) {
    if (entity.entity_type_code != entity_type_indirect_object_reference) return 1;
    // The number is taken out first, because freeing the entity gives up its content.
    const uint32_t number =
        entity.type_specific_entity_info.indirect_object_reference.object_number;
    free_entity_information(&entity);
    entity.is_initialized = 0;
    // A reference to an object not in use reads as null, so a dangling reference is not an error.
    if (!is_object_in_use(document, number)) {
      return init_object_keyword_entity_info(&entity, pdf_keyword_null);
    }
    object_location location{};
    if (locate_object(document, number, &location) == 0) return 0;
    const unsigned char *p_after = nullptr;
    if (get_entity_from_buffer(location.p_text, location.p_value, &entity, &p_after) == 0) return 0;
  }
  print_output("ERROR - References lead to references more than [%u] times in resolve_entity.\n",
               most_reference_levels);
  return 0;
}

int32_t get_resolved_entry(source_document &document, const buffer_information &dictionary,
                           const char *key, entity_information &value) {
  // The value is resolved only after the lookup succeeded, and stays the caller's to release.
  return get_dictionary_entry_value(&dictionary, key, &value) && resolve_entity(document, value);
}

}  // namespace fitleaf
