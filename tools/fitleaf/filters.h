// The stream filters that fitleaf decodes: FlateDecode (with the PNG
// predictors), LZWDecode (with EarlyChange), ASCII85Decode, ASCIIHexDecode,
// RunLengthDecode, and a chain of them as a stream dictionary names it. Each
// decoder appends to a byte_sink and fails with a message on bad data.
#ifndef QUIRE_FITLEAF_FILTERS_H
#define QUIRE_FITLEAF_FILTERS_H

#include <atomic>
#include <cstdint>

#include "byte_sink.h"
#include "fitleaf_document.h"

namespace fitleaf {

int32_t flate_decode(const unsigned char *p_data, uint32_t length, byte_sink &output);
// What the counting inflates below return when zlib could not get the
// memory it inflates with: the data may be sound, so the count is not taken
// as missing.
constexpr int32_t inflate_out_of_memory = -2;
// ... when asked to stop before the end ...
constexpr int32_t inflate_stopped = -3;
// ... and when it failed with a message (a block of its own not allocated).
constexpr int32_t inflate_failed_with_message = -4;

// The blocks counting reads and inflates into, of inflate_block_size bytes
// each, and the flag that asks it to stop.
constexpr uint32_t inflate_block_size = 65536;
struct inflate_blocks {
  unsigned char *p_input;
  unsigned char *p_output;
  const std::atomic<bool> *p_is_stopping;
};

// The number of bytes the zlib data inflate to, without keeping them; 0
// (silently) for data that do not inflate, inflate_out_of_memory,
// inflate_failed_with_message.
int32_t count_inflated_bytes(const unsigned char *p_data, uint32_t length, uint64_t *p_count);
// The same for data in the input file, read in blocks as it goes (on any
// thread outside Windows); no message and no buffer of the library. 1 with
// *p_count set, 0 for data that do not inflate, -1 when a read failed,
// inflate_out_of_memory, inflate_stopped.
int32_t count_inflated_source(const source_document &document, uint32_t offset, uint32_t length,
                              inflate_blocks blocks, uint64_t *p_count);
int32_t lzw_decode(const unsigned char *p_data, uint32_t length, int32_t early_change,
                   byte_sink &output);
int32_t ascii85_decode(const unsigned char *p_data, uint32_t length, byte_sink &output);
int32_t ascii_hex_decode(const unsigned char *p_data, uint32_t length, byte_sink &output);
int32_t run_length_decode(const unsigned char *p_data, uint32_t length, byte_sink &output);

struct predictor_parameters {
  uint32_t predictor;  // 1: none; 2: TIFF; 10 to 15: PNG
  uint32_t colors;
  uint32_t bits_per_component;
  uint32_t columns;
};
// Undoes the PNG predictors (each row with its own type byte) or none.
int32_t undo_predictor(const predictor_parameters &parameters, const unsigned char *p_data,
                       uint32_t length, byte_sink &output);

// The text naming a stream's filters for the report ("LZWDecode",
// "ASCII85Decode FlateDecode", "no filter").
struct filter_description {
  char text[128];
};

// Decodes the stream data through the filters its dictionary names.
int32_t decode_stream_data(source_document &document, const buffer_information &dictionary,
                           const unsigned char *p_data, uint32_t length, byte_sink &output,
                           filter_description *p_description);
// Decodes the data of the located stream (read from the file) through the
// filters its dictionary names.
int32_t decode_located_stream(source_document &document, const object_location &location,
                              byte_sink &output, filter_description *p_description);
// Whether the dictionary names FlateDecode alone, without a predictor: data
// the other programs read as they are. Also the description of the filters.
int32_t is_plain_flate_stream(source_document &document, const buffer_information &dictionary,
                              int32_t *p_is_plain_flate, filter_description *p_description);

}  // namespace fitleaf

#endif
