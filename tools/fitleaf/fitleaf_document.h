// fitleaf's picture of the input file: the open file, one table entry per object
// number gathered from every cross-reference section (or from a scan of the
// file when they are damaged), the newest trailer, the decoded object streams
// and the counts of what the conversion changes.
#ifndef QUIRE_FITLEAF_DOCUMENT_H
#define QUIRE_FITLEAF_DOCUMENT_H

#include <cstdint>

#include "byte_sink.h"
#include "quire/quirelib.h"
#include "source_file.h"

namespace fitleaf {

// The most object numbers a file may use; more is refused rather than
// allocated.
inline constexpr uint32_t most_object_numbers = 8388608;

enum entry_kind : uint32_t {
  entry_unset = 0,             // no section has spoken about the number yet
  entry_free = 1,              // a section marked it free
  entry_in_file = 2,           // location: offset of "N G obj"; detail: generation
  entry_in_object_stream = 3,  // location: object stream number; detail: index in it
};

struct object_entry {
  uint32_t kind;
  uint32_t location;
  uint32_t detail;
};

// One object stream, decoded once when an object in it is first wanted.
struct object_stream_record {
  uint32_t object_number;
  uint32_t state;  // 0: not decoded yet; 1: being decoded; 2: decoded
  uint32_t number_of_objects;
  uint32_t first_offset;
  buffer_information data_buffer;     // the decoded stream data
  buffer_information offsets_buffer;  // number_of_objects pairs: object number, offset
};

// What the conversion changes, one count per kind of change.
struct conversion_counts {
  uint32_t classic_sections;
  uint32_t xref_streams;
  uint32_t objects_from_object_streams;
  uint32_t object_streams;
  uint32_t linearization_dictionaries;
  uint32_t hint_streams;
  uint32_t indirect_lengths;
  uint32_t corrected_lengths;
  uint32_t joined_arrays;
  uint32_t shared_copies;
  uint32_t decoded_streams;
  uint32_t rewritten_headers;
  uint32_t dropped_trailer_entries;
  uint32_t rewritten_tables;
  uint32_t rewritten_identifiers;
  uint32_t missing_contents;
  uint32_t objects_with_unfit_numbers;  // objects the programs read that hold refused numbers
  uint32_t fitted_numbers;              // the numbers written fitted
};

struct source_document {
  file_information *p_file;  // the input, read by position
  uint32_t file_size;
  buffer_information entry_buffer;  // object_entry records, by object number
  uint32_t number_of_entries;
  buffer_information trailer_buffer;        // the newest trailer dictionary, "<<" to ">>"
  buffer_information object_stream_buffer;  // object_stream_record records
  uint32_t number_of_object_streams;
  int32_t is_repaired;                   // the objects were found by scanning the file
  int32_t is_linearized;                 // a linearization dictionary or the textual check
  uint32_t linearization_object_number;  // 0 when there is none
  uint32_t hint_stream_offset;           // offset of the primary hint stream, 0 when none
  conversion_counts counts;
};

// Marks every buffer of the record not initialised, with its name.
void init_source_document(source_document &document);
void free_source_document(source_document &document);

inline object_entry *entries_of(source_document &document) {
  return reinterpret_cast<object_entry *>(document.entry_buffer.p_data);
}

// Whether an object number is within what the file can hold (and this
// program handles); readers treat a larger one as a damaged table.
bool is_object_number_allowed(const source_document &document, uint64_t object_number);
// The entry of `object_number`, or null when the table does not reach it.
const object_entry *entry_of(const source_document &document, uint32_t object_number);
// Sets the entry when no newer section has set it; grows the table. 0 after a
// message when the number is beyond most_object_numbers.
int32_t offer_entry(source_document &document, uint32_t object_number, const object_entry &entry);
// Sets the entry whatever it held (the scan of a damaged file: later wins).
int32_t force_entry(source_document &document, uint32_t object_number, const object_entry &entry);

// A buffer record that points into bytes owned elsewhere; never freed.
inline buffer_information view_of(const unsigned char *p_first, const unsigned char *p_end,
                                  const char *variable_name) {
  return buffer_information{1, variable_name, static_cast<uint32_t>(p_end - p_first),
                            const_cast<unsigned char *>(p_first)};
}

// ---------------------------------------------------------------------------
// Reading objects
// ---------------------------------------------------------------------------

// Where an object's value stands: in the file (its bytes from "N G obj" on
// held in the location's own window) or in a decoded object stream. A
// stream's data stay in the file: their offset and length. A value holding
// numbers the other programs' reader refuses is read from a copy with those
// numbers fitted (`fitted_text`); its own bytes stay at p_source_value.
struct object_location {
  object_location() = default;
  object_location(const object_location &) = delete;
  object_location &operator=(const object_location &) = delete;
  // Forgets what it found; the window keeps its block for the next object.
  void reset();

  source_window window{"object_location .window"};
  const buffer_information *p_text = nullptr;         // the bytes that hold the value
  const unsigned char *p_value = nullptr;             // first byte of the value
  const unsigned char *p_value_end = nullptr;         // after the value
  const unsigned char *p_source_value = nullptr;      // the value as the input holds it
  const unsigned char *p_source_value_end = nullptr;  // after it
  uint32_t fitted_numbers = 0;                        // the numbers fitted in the value read
  byte_sink fitted_text{"object_location .fitted_text"};
  buffer_information fitted_view{};
  uint32_t generation = 0;
  int32_t is_in_file = 0;
  int32_t is_header_followed_by_white_space = 0;
  int32_t is_stream = 0;
  uint32_t data_offset = 0;  // streams: where the data begin in the file
  uint32_t data_length = 0;
  int32_t is_length_indirect = 0;
  int32_t is_length_corrected = 0;
};

// A stream's data, read from the file: held in `p_data` (not initialised)
// when there are any; *p_bytes is then its bytes, else a pointer to no bytes.
int32_t read_stream_data(const source_document &document, const object_location &location,
                         buffer_information *p_data, const unsigned char **p_bytes);

// 1 when the table names an object in use for the number.
bool is_object_in_use(const source_document &document, uint32_t object_number);
// Whether the reference names an object in use of its generation, as the
// other programs require (objects from object streams have generation 0).
bool is_reference_in_use(const source_document &document,
                         const indirect_object_reference &reference);
// Finds the object and its extent (for a stream, its data). 0 after a message.
int32_t locate_object(source_document &document, uint32_t object_number,
                      object_location *p_location);
// The object whose "N G obj" stands at `offset`, whatever the table says: 0
// (silently) when no header stands there, -1 after a message when the object
// is damaged, else 1.
int32_t locate_definition(source_document &document, uint32_t offset, uint32_t *p_object_number,
                          object_location *p_location);
// Replaces a reference by the value it names (a few levels at most); a
// reference to an object not in use becomes null, as readers take it.
int32_t resolve_entity(source_document &document, entity_information &entity);
// The value of `key` in the dictionary, with a reference followed.
int32_t get_resolved_entry(source_document &document, const buffer_information &dictionary,
                           const char *key, entity_information &value);

// ---------------------------------------------------------------------------
// Cross-reference information
// ---------------------------------------------------------------------------

// Reads every section from startxref back through Prev. 1 when the table
// and trailer were read and every entry points at its object; 0 (silently)
// when they are damaged and the file must be scanned; -1 after a message for
// a fault that a scan cannot mend.
int32_t read_cross_reference_sections(source_document &document);
// What a reading step found: the structure it looked for, a damaged one
// (silently: the file is then scanned), or a fault that a scan cannot mend
// (a failed allocation, after its message).
enum read_result : int32_t { read_failed = -1, read_damaged = 0, read_done = 1 };

// The entries of the cross-reference stream whose "N G obj" stands at
// `offset`, offered to the table; its dictionary is set in *p_dictionary (a
// view into the window of *p_location, which holds the stream's text).
read_result read_xref_stream_entries(source_document &document, uint32_t offset,
                                     object_location *p_location, buffer_information *p_dictionary);
// An unsigned integer entry of a dictionary: read_damaged when it is absent
// or no such number.
read_result read_unsigned_entry(const buffer_information &dictionary, const char *key,
                                uint32_t *p_value);
// Finds every "N G obj" in the file and the newest trailer. 0 after a message.
int32_t repair_by_scanning(source_document &document);
// Enters the objects of every object stream found by the scan, where no
// object of the same number stands in the file.
int32_t enter_object_stream_members(source_document &document);

// Decodes the object stream `stream_number` (in the file) and offers its
// objects to the table.
int32_t enter_members_of_stream(source_document &document, uint32_t stream_number);
// Makes one record for every object stream the table names (after the
// table is complete; the records never move afterwards).
int32_t prepare_object_stream_records(source_document &document);
// The decoded object stream `stream_number`, decoded on first use.
int32_t get_object_stream(source_document &document, uint32_t stream_number,
                          const object_stream_record **p_record);

}  // namespace fitleaf

#endif
