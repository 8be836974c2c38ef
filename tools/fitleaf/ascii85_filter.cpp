// ASCII85Decode: groups of five characters "!" to "u" give four bytes, "z"
// gives four zero bytes, white space is ignored and "~>" ends the data. A
// last group of two to four characters gives one to three bytes.
#include "filters.h"
#include "silent_scan.h"
#include "tool_output.h"

namespace fitleaf {

namespace {

int32_t append_group(const uint32_t (&digits)[5], uint32_t count, byte_sink &output) {
  uint64_t value = 0;
  for (uint32_t index = 0; index < 5; ++index)
    value = value * 85 + (index < count ? digits[index] : 84);
  if (value > 0xffffffffu) {
    print_output("ERROR - ASCII85 group larger than four bytes in ascii85_decode.\n");
    return 0;
  }
  const unsigned char bytes[4] = {
      static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
      static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
  return output.append(bytes, count - 1);
}

}  // namespace

int32_t ascii85_decode(const unsigned char *p_data, uint32_t length, byte_sink &output) {
  uint32_t digits[5] = {};
  uint32_t count = 0;
  for (uint32_t index = 0; index < length; ++index) {
    const unsigned char byte = p_data[index];
    if (is_white_space_byte(byte)) continue;
    if (byte == '~') break;
    if (byte == 'z' && count == 0) {
      const unsigned char zeros[4] = {};
      if (output.append(zeros, 4) == 0) return 0;
      continue;
    }
    if (byte < '!' || byte > 'u') {
      print_output("ERROR - Character [%u] is not ASCII85 data in ascii85_decode.\n", byte);
      return 0;
    }
    digits[count++] = byte - '!';
    if (count == 5) {
      if (append_group(digits, 5, output) == 0) return 0;
      count = 0;
    }
  }
  if (count == 1) {
    print_output("ERROR - ASCII85 data end with a single character in ascii85_decode.\n");
    return 0;
  }
  return count == 0 ? 1 : append_group(digits, count, output);
}

// ASCIIHexDecode: pairs of hexadecimal digits, white space ignored, ">" ends
// the data; an odd last digit is followed by 0.
int32_t ascii_hex_decode(const unsigned char *p_data, uint32_t length, byte_sink &output) {
  int32_t high_digit = -1;
  for (uint32_t index = 0; index < length; ++index) {
    const unsigned char byte = p_data[index];
    if (is_white_space_byte(byte)) continue;
    if (byte == '>') break;
    uint32_t value = 0;
    if (convert_hex_digit_to_decimal(byte, &value) == 0) return 0;
    if (high_digit < 0) {
      high_digit = static_cast<int32_t>(value);
    } else {
      if (output.append_byte(static_cast<unsigned char>(high_digit * 16 + value)) == 0) return 0;
      high_digit = -1;
    }
  }
  return high_digit < 0 ? 1 : output.append_byte(static_cast<unsigned char>(high_digit * 16));
}

}  // namespace fitleaf
