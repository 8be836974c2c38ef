// Cross-reference streams: rows of the widths in W, for the object numbers
// that Index names in pairs of first number and count (0 and Size when it is
// absent). A row's first field is its type (1 when W gives it no bytes): 0
// free, 1 in the file at an offset, 2 in an object stream at an index.
#include "byte_sink.h"
#include "filters.h"
#include "fitleaf_document.h"
#include "silent_scan.h"
#include "tool_buffer_guard.h"

namespace fitleaf {

namespace {

// A field may be up to eight bytes wide, though read_field still refuses a value past 32 bits, so
// wide fields pass only when their leading bytes are zero.
constexpr uint32_t most_field_bytes = 8;
// Room for 1024 pairs of first number and count; a longer Index makes the section damaged.
constexpr uint32_t most_index_numbers = 2048;

// The integers of an array entry, at most `capacity`; *p_count of them.
read_result read_integer_array(const buffer_information &dictionary, const char *key,
                               uint32_t *p_values, uint32_t capacity, uint32_t *p_count,
                               bool *p_is_present) {
  *p_count = 0;
  entity_information value{0, "xref_stream_array_entry", 0, {}};
  entity_release_guard value_guard(value);
  if (get_dictionary_entry_value(&dictionary, key, &value) == 0) return read_failed;
  *p_is_present = value.entity_type_code == entity_type_array;
  // Without an array the count stays 0 and the result is still read_done, so the caller decides
  // what that means: for W the section is damaged, for Index the range 0 to Size applies.
  if (!*p_is_present) return read_done;
  entity_array_information elements{0, {0, "xref_stream_array_elements", 0, nullptr}};
  quire::entity_array_guard elements_guard(elements);
  if (get_objects_from_array(&value.type_specific_entity_info.array_information.array_buffer,
                             &elements) == 0) {
    return read_failed;
  }
  // Tested before the first store, so p_values is never written past its capacity. A W of four
  // numbers is refused here.
  if (elements.entity_count > capacity) return read_damaged;
  const entity_information *p_elements = quire::elements_of(elements);
  for (uint32_t index = 0; index < elements.entity_count; ++index) {
    const number_information &number =
        p_elements[index].type_specific_entity_info.number_information;
    if (p_elements[index].entity_type_code != entity_type_number || number.number_type_code != 0 ||
        number.integer_value < 0) {
      return read_damaged;
    }
    p_values[index] = static_cast<uint32_t>(number.integer_value);
  }
  *p_count = elements.entity_count;
  return read_done;
}

// A field of `width` bytes, most significant first; false past 32 bits.
bool read_field(const unsigned char *p_row, uint32_t width, uint32_t *p_value) {
  // 64 bits leave room for the shift: value is at most 0xffffffff before it, so the result fits in
  // 40 bits. The bytes 01 02 03 give 66051; 00 00 00 01 00 give 256, while 01 00 00 00 00 are
  // refused. A width of 0 gives 0.
  uint64_t value = 0;
  for (uint32_t index = 0; index < width; ++index) {
    value = (value << 8) | p_row[index];
    if (value > 0xffffffffu) return false;
  }
  *p_value = static_cast<uint32_t>(value);
  return true;
}

// Rows lie end to end with no gap between the Index pairs. With widths 1 2 1 and Index 0 1 5 2, a
// row takes 4 bytes: bytes 0 to 3 are object 0, 4 to 7 object 5 and 8 to 11 object 6. Bytes after
// the last row are ignored.
read_result offer_rows(source_document &document, const byte_sink &rows,
                       const uint32_t (&widths)[3], const uint32_t *p_index, uint32_t index_count) {
  const uint32_t row_width = widths[0] + widths[1] + widths[2];
  uint64_t row_start = 0;
  for (uint32_t pair = 0; pair + 1 < index_count; pair += 2) {
    for (uint32_t step = 0; step < p_index[pair + 1]; ++step) {
      // Checked before each row is read, so a count larger than the data can fill ends as damaged.
      // row_start has 64 bits, which keeps the sum from wrapping.
      if (row_start + row_width > rows.used()) return read_damaged;
      const unsigned char *p_row = rows.data() + row_start;
      row_start += row_width;
      uint32_t fields[3] = {1, 0, 0};
      // A type field of no bytes must be skipped, as read_field would store 0 over the default 1
      // and turn each entry into a free one.
      if (widths[0] != 0 && !read_field(p_row, widths[0], &fields[0])) return read_damaged;
      if (!read_field(p_row + widths[0], widths[1], &fields[1]) ||
          !read_field(p_row + widths[0] + widths[1], widths[2], &fields[2])) {
        return read_damaged;
      }
      // Added in 64 bits so that a first number near the 32-bit limit cannot wrap round to a low
      // object number. The cast below comes only after the number is allowed.
      const uint64_t object_number = static_cast<uint64_t>(p_index[pair]) + step;
      if (!is_object_number_allowed(document, object_number)) return read_damaged;
      object_entry entry{entry_free, 0, 0};
      if (fields[0] == 1) entry = object_entry{entry_in_file, fields[1], fields[2]};
      if (fields[0] == 2) entry = object_entry{entry_in_object_stream, fields[1], fields[2]};
      // Other types are reserved and read as null objects.
      if (fields[0] > 2) continue;
      if (offer_entry(document, static_cast<uint32_t>(object_number), entry) == 0) {
        return read_failed;
      }
    }
  }
  return read_done;
}

// Whether a stream object whose dictionary the library can read stands at
// the offset: tested without a message. -1 after a message.
int32_t is_readable_stream_at(const source_document &document, uint32_t offset) {
  source_window window("probed_stream_object");
  // XRefStm reaches this point without a range check by its caller, so an offset past the end is
  // answered here as no stream.
  if (offset >= document.file_size) return 0;
  if (window.load(document, offset, first_window_length) == 0) return -1;
  const unsigned char *p = nullptr;
  const unsigned char *p_dictionary_end = nullptr;
  const int32_t found = find_dictionary_after_header(document, window, 7, &p, &p_dictionary_end);
  if (found != 1) return found;
  return !has_oversized_number(p, p_dictionary_end) &&
                 match_word(skip_space(p_dictionary_end, window.end()), window.end(), "stream")
             ? 1
             : 0;
}

}  // namespace

// *p_value is set only with read_done. Callers read read_damaged differently: for Prev it ends the
// chain of sections, for XRefStm it means no stream to read, and for a needed Size it makes the
// section damaged.
read_result read_unsigned_entry(const buffer_information &dictionary, const char *key,
                                uint32_t *p_value) {
  entity_information value{0, "unsigned_entry_value", 0, {}};
  if (get_dictionary_entry_value(&dictionary, key, &value) == 0) return read_failed;
  entity_release_guard value_guard(value);
  const number_information &number = value.type_specific_entity_info.number_information;
  if (value.entity_type_code != entity_type_number || number.number_type_code != 0 ||
      number.integer_value < 0) {
    return read_damaged;
  }
  *p_value = static_cast<uint32_t>(number.integer_value);
  return read_done;
}

read_result read_xref_stream_entries(source_document &document, uint32_t offset,
                                     object_location *p_location,
                                     buffer_information *p_dictionary) {
  // The probe comes first because it can tell damage from failure: once it has passed, an
  // unsuccessful locate_definition counts as read_failed.
  const int32_t is_readable = is_readable_stream_at(document, offset);
  if (is_readable != 1) return is_readable < 0 ? read_failed : read_damaged;
  uint32_t object_number = 0;
  object_location &location = *p_location;
  if (locate_definition(document, offset, &object_number, &location) != 1) return read_failed;
  // A view into the bytes that *p_location refers to, so the caller must keep that location for as
  // long as it uses the dictionary.
  const buffer_information dictionary =
      view_of(location.p_value, location.p_value_end, "xref_stream_dictionary");
  int32_t is_xref = 0;
  if (check_dictionary_type(&dictionary, "XRef", &is_xref) == 0) return read_failed;
  if (is_xref == 0) return read_damaged;
  uint32_t widths[3] = {};
  uint32_t width_count = 0;
  bool is_present = false;
  read_result result = read_integer_array(dictionary, "W", widths, 3, &width_count, &is_present);
  if (result != read_done) return result;
  // Each width is bounded before the sum is taken, so the sum is at most 24. A sum of 0 must be
  // refused: rows of no bytes would always fit the data, and only the counts in Index would end
  // the loop in offer_rows.
  if (width_count != 3 || widths[0] > most_field_bytes || widths[1] > most_field_bytes ||
      widths[2] > most_field_bytes || widths[0] + widths[1] + widths[2] == 0) {
    return read_damaged;
  }
  // Kept off the stack and reused by later calls on the same thread, so only the first index_count
  // values belong to this call.
  static thread_local uint32_t index_numbers[most_index_numbers];
  uint32_t index_count = 0;
  result = read_integer_array(dictionary, "Index", index_numbers, most_index_numbers, &index_count,
                              &is_present);
  if (result != read_done) return result;
  // One pair stands in for the absent Index: a Size of 12 covers objects 0 to 11.
  if (!is_present) {
    uint32_t size = 0;
    result = read_unsigned_entry(dictionary, "Size", &size);
    if (result != read_done) return result;
    index_numbers[0] = 0;
    index_numbers[1] = size;
    index_count = 2;
  }
  // Data that do not decode are a fault of their own, reported by the decoder.
  byte_sink rows("xref_stream_rows");
  if (decode_located_stream(document, location, rows, nullptr) == 0) {
    return read_failed;
  }
  result = offer_rows(document, rows, widths, index_numbers, index_count);
  // Handed over only on success; after any other result the caller's record is left as it was.
  if (result == read_done) *p_dictionary = dictionary;
  return result;
}

}  // namespace fitleaf
