// Object streams: the records of every object stream that the table names are
// made once (so that they never move), and each stream is decoded when an
// object in it is first wanted: N pairs of object number and offset, then the
// objects from First on.
#include "byte_sink.h"
#include "filters.h"
#include "fitleaf_document.h"
#include "silent_scan.h"
#include "tool_buffer_guard.h"
#include "tool_output.h"

namespace fitleaf {

namespace {

object_stream_record *records_of(source_document &document) {
  return reinterpret_cast<object_stream_record *>(document.object_stream_buffer.p_data);
}

// Reads the N pairs into an array of 32-bit numbers: the object number at 2 * index and its
// offset, counted from First, at 2 * index + 1. N comes from the file, so it is held against First
// before it sizes the allocation; a First of 12 admits at most 5 pairs.
int32_t read_pairs(object_stream_record &record, const unsigned char *p_data, uint32_t length) {
  // Each pair takes at least four bytes ("1 0 "), all before First.
  if (record.first_offset > length || record.number_of_objects > record.first_offset / 3 + 1) {
    print_output("ERROR - The header of object stream [%u] is damaged in read_pairs.\n",
                 record.object_number);
    return 0;
  }
  // One pair more than N keeps the size above zero for an empty stream and gives
  // locate_in_object_stream room to read the pair at index N.
  if (allocate_buffer(&record.offsets_buffer, (record.number_of_objects + 1) * 8) == 0) return 0;
  auto *p_pairs = reinterpret_cast<uint32_t *>(record.offsets_buffer.p_data);
  const unsigned char *p = p_data;
  // Reading stops at First, so digits of the first object are not taken for a pair.
  const unsigned char *p_end = p_data + record.first_offset;
  for (uint32_t index = 0; index < record.number_of_objects; ++index) {
    p = skip_space(p, p_end);
    if (!read_unsigned(p, p_end, p_pairs[2 * index])) break;
    p = skip_space(p, p_end);
    if (!read_unsigned(p, p_end, p_pairs[2 * index + 1])) break;
    // Success is reported from inside the loop. Leaving it with N above 0 means that a number
    // could not be read.
    if (index + 1 == record.number_of_objects) return 1;
  }
  if (record.number_of_objects == 0) return 1;
  print_output("ERROR - The header of object stream [%u] is damaged in read_pairs.\n",
               record.object_number);
  return 0;
}

// Fills a record with N, First, the pairs and the decoded data. Locating the stream can itself
// need an object stream, for instance for its Length, which is why get_object_stream marks a
// record before calling this.
int32_t decode_object_stream(source_document &document, object_stream_record &record) {
  object_location location{};
  if (locate_object(document, record.object_number, &location) == 0) return 0;
  // A stream has to be an object of its own in the file; it cannot lie inside another object
  // stream.
  if (!location.is_stream || !location.is_in_file) {
    print_output("ERROR - Object stream [%u] is not a stream in decode_object_stream.\n",
                 record.object_number);
    return 0;
  }
  // A view into the location's window, so the location has to live until decoding is done.
  const buffer_information dictionary =
      view_of(location.p_value, location.p_value_end, "object_stream_dictionary");
  if (get_unsigned_int_dict_entry_val(&dictionary, "N", &record.number_of_objects) == 0 ||
      get_unsigned_int_dict_entry_val(&dictionary, "First", &record.first_offset) == 0) {
    return 0;
  }
  byte_sink decoded("object_stream_data");
  if (decode_located_stream(document, location, decoded, nullptr) == 0 ||
      read_pairs(record, decoded.data(), decoded.used()) == 0) {
    return 0;
  }
  // The record takes over the data only once the pairs have been read; until then the sink owns
  // them.
  return decoded.hand_over(&record.data_buffer);
}

}  // namespace

int32_t prepare_object_stream_records(source_document &document) {
  // Count the distinct streams first, marking each in a table by number.
  buffer_information marks;
  name_buffer(marks, "object_stream_marks");
  if (allocate_buffer(&marks, document.number_of_entries + 1) == 0) return 0;
  buffer_release_guard marks_guard(marks);
  for (uint32_t number = 0; number <= document.number_of_entries; ++number)
    marks.p_data[number] = 0;
  uint32_t count = 0;
  for (uint32_t number = 0; number < document.number_of_entries; ++number) {
    const object_entry &entry = entries_of(document)[number];
    if (entry.kind != entry_in_object_stream) continue;
    // An entry naming a stream outside the table is made free. This also keeps the index into the
    // marks within their size.
    if (entry.location >= document.number_of_entries) {
      entries_of(document)[number].kind = entry_free;
      continue;
    }
    // Counts each stream once: entries in streams 12, 12 and 40 give 2.
    if (marks.p_data[entry.location] == 0) ++count;
    marks.p_data[entry.location] = 1;
  }
  // Allocated once for all records. Locations and callers keep pointers to them, so this array
  // must not be enlarged later.
  if (allocate_buffer(&document.object_stream_buffer,
                      (count + 1) * static_cast<uint32_t>(sizeof(object_stream_record))) == 0) {
    return 0;
  }
  for (uint32_t number = 0; number < document.number_of_entries; ++number) {
    if (marks.p_data[number] == 0) continue;
    object_stream_record &record = records_of(document)[document.number_of_object_streams++];
    // State 0 means not yet decoded; the buffers stay empty until an object in the stream is
    // wanted.
    record = object_stream_record{number, 0, 0, 0, {}, {}};
    name_buffer(record.data_buffer, "p_object_stream_record -> data_buffer");
    name_buffer(record.offsets_buffer, "p_object_stream_record -> offsets_buffer");
  }
  return 1;
}

// Decodes the stream into a record of its own, which the guards free on return, so it does not
// need the records of the table. The members are offered as entries while the table is being
// built.
int32_t enter_members_of_stream(source_document &document, uint32_t stream_number) {
  object_stream_record record{stream_number, 0, 0, 0, {}, {}};
  name_buffer(record.data_buffer, "object_stream_record .data_buffer");
  name_buffer(record.offsets_buffer, "object_stream_record .offsets_buffer");
  buffer_release_guard data_guard(record.data_buffer);
  buffer_release_guard offsets_guard(record.offsets_buffer);
  if (decode_object_stream(document, record) == 0) return 0;
  const auto *p_pairs = reinterpret_cast<const uint32_t *>(record.offsets_buffer.p_data);
  for (uint32_t index = 0; index < record.number_of_objects; ++index) {
    // Object 0 is the head of the free list and cannot be a member; such a pair, or one with a
    // number not allowed, is passed over without failing the stream.
    if (p_pairs[2 * index] == 0 || !is_object_number_allowed(document, p_pairs[2 * index]))
      continue;
    // The index is kept as the entry's detail, which is where locate_in_object_stream looks first.
    if (offer_entry(document, p_pairs[2 * index],
                    object_entry{entry_in_object_stream, stream_number, index}) == 0) {
      return 0;
    }
  }
  return 1;
}

int32_t get_object_stream(source_document &document, uint32_t stream_number,
                          const object_stream_record **p_record) {
  for (uint32_t index = 0; index < document.number_of_object_streams; ++index) {
    object_stream_record &record = records_of(document)[index];
    if (record.object_number != stream_number) continue;
    // State 1 is met again when decoding the stream has led back to it, which would otherwise
    // recurse without end. A failed decoding also leaves state 1, so the stream is not tried
    // again.
    if (record.state == 1) {
      print_output("ERROR - Object stream [%u] needs itself to be read in get_object_stream.\n",
                   stream_number);
      return 0;
    }
    if (record.state == 0) {
      record.state = 1;
      if (decode_object_stream(document, record) == 0) return 0;
      record.state = 2;
    }
    *p_record = &record;
    return 1;
  }
  print_output("ERROR - Object stream [%u] is not known in get_object_stream.\n", stream_number);
  return 0;
}

}  // namespace fitleaf
