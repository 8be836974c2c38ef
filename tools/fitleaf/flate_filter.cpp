// FlateDecode without the 4 MiB limit of the library's inflate: object
// streams, cross-reference streams and the content of joined pages may be
// larger. zlib inflates in blocks into a growing sink, or only counts.
#include <zlib.h>

#include "filters.h"
#include "tool_buffer_guard.h"
#include "tool_output.h"

namespace fitleaf {

namespace {

constexpr uint32_t block_size = inflate_block_size;

// Runs inflate over the data; `p_output` null only counts.
int32_t inflate_data(const unsigned char *p_data, uint32_t length, byte_sink *p_output,
                     uint64_t *p_count, bool is_silent) {
  z_stream stream{};
  const int start_code = inflateInit(&stream);
  if (start_code != Z_OK) {
    if (!is_silent) print_output("ERROR - Unable to start inflating in flate_decode.\n");
    return start_code == Z_MEM_ERROR ? inflate_out_of_memory : 0;
  }
  // On the heap: the main thread's stack may not grow where memory is short.
  buffer_information block_buffer;
  name_buffer(block_buffer, "inflate_block");
  if (allocate_buffer(&block_buffer, block_size) == 0) {
    inflateEnd(&stream);
    return is_silent ? inflate_failed_with_message : 0;
  }
  buffer_release_guard block_guard(block_buffer);
  unsigned char *block = block_buffer.p_data;
  stream.next_in = const_cast<unsigned char *>(p_data);
  stream.avail_in = length;
  uint64_t count = 0;
  int code = Z_OK;
  while (code != Z_STREAM_END) {
    stream.next_out = block;
    stream.avail_out = block_size;
    code = inflate(&stream, Z_NO_FLUSH);
    const uint32_t produced = block_size - stream.avail_out;
    count += produced;
    if (p_output != nullptr && produced != 0 && p_output->append(block, produced) == 0) {
      inflateEnd(&stream);
      return 0;
    }
    if (code == Z_STREAM_END) break;
    // Data that stop before the end of the zlib stream are taken as far as
    // they go, as readers do; anything else is damaged data.
    if (code == Z_BUF_ERROR && stream.avail_in == 0) break;
    if (code != Z_OK) {
      inflateEnd(&stream);
      if (is_silent && code == Z_MEM_ERROR) return inflate_out_of_memory;
      if (!is_silent) {
        print_output("ERROR - Unable to inflate stream data. Error Code=[%d] in flate_decode.\n",
                     code);
      }
      return 0;
    }
    if (p_output == nullptr && count > 0xffffffffu) break;
  }
  inflateEnd(&stream);
  if (p_count != nullptr) *p_count = count;
  return 1;
}

}  // namespace

int32_t count_inflated_source(const source_document &document, uint32_t offset, uint32_t length,
                              inflate_blocks blocks, uint64_t *p_count) {
  z_stream stream{};
  const int start_code = inflateInit(&stream);
  if (start_code != Z_OK) return start_code == Z_MEM_ERROR ? inflate_out_of_memory : 0;
  unsigned char *input = blocks.p_input;
  unsigned char *block = blocks.p_output;
  uint32_t remaining = length;
  uint64_t count = 0;
  int32_t result = 1;
  bool is_ended = false;
  while (!is_ended) {
    if (blocks.p_is_stopping != nullptr && blocks.p_is_stopping->load()) {
      result = inflate_stopped;
      break;
    }
    // Each block is filled as inflating the data whole would fill it, so
    // that the count, also where it stops past 4 GiB, is the same.
    stream.next_out = block;
    stream.avail_out = block_size;
    while (stream.avail_out != 0) {
      if (stream.avail_in == 0 && remaining != 0) {
        const uint32_t part = remaining < block_size ? remaining : block_size;
        if (!read_source_bytes_silently(document, offset + (length - remaining), part, input)) {
          result = -1;
          is_ended = true;
          break;
        }
        remaining -= part;
        stream.next_in = input;
        stream.avail_in = part;
      }
      const int code = inflate(&stream, Z_NO_FLUSH);
      if (code == Z_STREAM_END || (code == Z_BUF_ERROR && stream.avail_in == 0 && remaining == 0)) {
        is_ended = true;
        break;
      }
      if (code != Z_OK && code != Z_BUF_ERROR) {
        result = code == Z_MEM_ERROR ? inflate_out_of_memory : 0;
        is_ended = true;
        break;
      }
    }
    count += block_size - stream.avail_out;
    if (count > 0xffffffffu) break;
  }
  inflateEnd(&stream);
  if (result == 1) *p_count = count;
  return result;
}

int32_t flate_decode(const unsigned char *p_data, uint32_t length, byte_sink &output) {
  return inflate_data(p_data, length, &output, nullptr, false);
}

int32_t count_inflated_bytes(const unsigned char *p_data, uint32_t length, uint64_t *p_count) {
  return inflate_data(p_data, length, nullptr, p_count, true);
}

}  // namespace fitleaf
