// LZWDecode: variable-width codes of 9 to 12 bits, most significant bit
// first, 256 clearing the table and 257 ending the data. With EarlyChange 1
// (the default) the code width grows one code earlier than the table needs.
#include "filters.h"
#include "tool_output.h"

namespace fitleaf {

namespace {

constexpr uint32_t clear_table_code = 256;
constexpr uint32_t end_of_data_code = 257;
constexpr uint32_t table_size = 4096;

struct lzw_table {
  uint16_t prefix[table_size];
  unsigned char last_byte[table_size];
  unsigned char first_byte[table_size];
  uint16_t length[table_size];
};

// Appends the bytes of `code`, which are written backwards from its last.
int32_t append_code_bytes(const lzw_table &table, uint32_t code, byte_sink &output) {
  unsigned char bytes[table_size];
  uint32_t count = table.length[code];
  for (uint32_t index = count; index-- > 0;) {
    bytes[index] = table.last_byte[code];
    code = table.prefix[code];
  }
  return output.append(bytes, count);
}

}  // namespace

int32_t lzw_decode(const unsigned char *p_data, uint32_t length, int32_t early_change,
                   byte_sink &output) {
  static thread_local lzw_table table;
  for (uint32_t code = 0; code < 256; ++code) {
    table.prefix[code] = 0;
    table.last_byte[code] = static_cast<unsigned char>(code);
    table.first_byte[code] = static_cast<unsigned char>(code);
    table.length[code] = 1;
  }
  uint32_t next_code = 258;
  uint32_t code_width = 9;
  int64_t previous_code = -1;
  uint32_t bit_buffer = 0;
  uint32_t bit_count = 0;
  const uint32_t early = early_change != 0 ? 1 : 0;
  for (uint32_t index = 0; index < length;) {
    while (bit_count < code_width && index < length) {
      bit_buffer = (bit_buffer << 8) | p_data[index++];
      bit_count += 8;
    }
    if (bit_count < code_width) break;
    const uint32_t code = (bit_buffer >> (bit_count - code_width)) & ((1u << code_width) - 1);
    bit_count -= code_width;
    if (code == clear_table_code) {
      next_code = 258;
      code_width = 9;
      previous_code = -1;
      continue;
    }
    if (code == end_of_data_code) return 1;
    if (previous_code < 0) {
      if (code > 255) {
        print_output("ERROR - LZW code [%u] before any table entry in lzw_decode.\n", code);
        return 0;
      }
      if (append_code_bytes(table, code, output) == 0) return 0;
      previous_code = code;
      continue;
    }
    if (code > next_code || (code == next_code && next_code >= table_size)) {
      print_output("ERROR - LZW code [%u] is not in the table in lzw_decode.\n", code);
      return 0;
    }
    const auto previous = static_cast<uint32_t>(previous_code);
    if (next_code < table_size) {
      // A code not yet in the table is the previous string and its own first byte.
      const unsigned char first =
          code == next_code ? table.first_byte[previous] : table.first_byte[code];
      table.prefix[next_code] = static_cast<uint16_t>(previous);
      table.last_byte[next_code] = first;
      table.first_byte[next_code] = table.first_byte[previous];
      table.length[next_code] = static_cast<uint16_t>(table.length[previous] + 1);
      ++next_code;
    }
    if (append_code_bytes(table, code, output) == 0) return 0;
    previous_code = code;
    if (next_code + early >= (1u << code_width) && code_width < 12) ++code_width;
  }
  return 1;
}

}  // namespace fitleaf
