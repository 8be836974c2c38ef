// Inflating and deflating whole stream data with zlib, each into one output
// buffer of the fixed limit, then shrunk to the result.
#include <zlib.h>

#include "document/document_support.h"
#include "foundation/messages.h"
#include "foundation/room.h"
#include "quire/quirelib.h"

using quire::report_failure;

namespace {

constexpr uint32_t flate_data_limit = QUIRE_FLATE_DATA_LIMIT;
constexpr int best_compression_level = 9;

// Shrinks the buffer to the result when it is smaller than the whole block.
int32_t fit_buffer_to_result(buffer_information *p_buffer, uLongf result_size) {
  if (result_size < p_buffer->size &&
      !reallocate_buffer(p_buffer, static_cast<uint32_t>(result_size))) {
    free_buffer(p_buffer);
    return 0;
  }
  return 1;
}

}  // namespace

extern "C" {

int32_t uncompress_data(const buffer_information *p_compressed_data,
                        int32_t *p_is_uncompressed_data_empty,
                        buffer_information *p_uncompressed_data) {
  if (!allocate_buffer(p_uncompressed_data, flate_data_limit)) return 0;
  uLongf result_size = flate_data_limit;
  int code = uncompress(p_uncompressed_data->p_data, &result_size, p_compressed_data->p_data,
                        p_compressed_data->size);
  if (code == Z_MEM_ERROR && quire::ask_program_for_room()) {
    result_size = flate_data_limit;
    code = uncompress(p_uncompressed_data->p_data, &result_size, p_compressed_data->p_data,
                      p_compressed_data->size);
  }
  if (code != Z_OK) {
    quire::print_message("ERROR - Unable to uncompress stream data. Error Code=[%d]\n", code);
    free_buffer(p_uncompressed_data);
    return 0;
  }
  if (result_size > flate_data_limit) {
    free_buffer(p_uncompressed_data);
    return report_failure("ERROR - Uncompressed data is too large in uncompress_data.\n");
  }
  if (result_size == 0) {
    free_buffer(p_uncompressed_data);
    *p_is_uncompressed_data_empty = 1;
    return 1;
  }
  if (!fit_buffer_to_result(p_uncompressed_data, result_size)) return 0;
  *p_is_uncompressed_data_empty = 0;
  return 1;
}

int32_t compress_data(const buffer_information *p_uncompressed_data,
                      int32_t is_uncompressed_data_empty, buffer_information *p_compressed_data) {
  if (!allocate_buffer(p_compressed_data, flate_data_limit)) return 0;
  // Empty data is deflated from no bytes at all; the input buffer is not touched.
  static const Bytef no_data[1] = {0};
  const Bytef *p_source = no_data;
  uLong source_size = 0;
  if (is_uncompressed_data_empty == 0) {
    p_source = p_uncompressed_data->p_data;
    source_size = p_uncompressed_data->size;
  }
  uLongf result_size = flate_data_limit;
  int code = compress2(p_compressed_data->p_data, &result_size, p_source, source_size,
                       best_compression_level);
  // zlib's own memory ran out: the program may hold some it can give back.
  if (code == Z_MEM_ERROR && quire::ask_program_for_room()) {
    result_size = flate_data_limit;
    code = compress2(p_compressed_data->p_data, &result_size, p_source, source_size,
                     best_compression_level);
  }
  if (code != Z_OK) {
    quire::print_message("ERROR - Unable to compress stream data. Error Code=[%d]\n", code);
    free_buffer(p_compressed_data);
    return 0;
  }
  if (result_size > flate_data_limit) {
    free_buffer(p_compressed_data);
    return report_failure("ERROR - Compressed data is too large in compress_data.\n");
  }
  return fit_buffer_to_result(p_compressed_data, result_size);
}

}  // extern "C"
