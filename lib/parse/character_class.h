// The three byte classes of PDF text, as inline tests for the scanners.
#ifndef QUIRE_PARSE_CHARACTER_CLASS_H
#define QUIRE_PARSE_CHARACTER_CLASS_H

#include <cstdint>

namespace quire {

// NUL, TAB, LF, FF, CR and SPACE.
constexpr bool is_white_space_byte(unsigned char byte) {
  return byte == 0 || byte == 9 || byte == 10 || byte == 12 || byte == 13 || byte == 32;
}

constexpr bool is_delimiter_byte(unsigned char byte) {
  switch (byte) {
    case '(':
    case ')':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
    case '/':
    case '%':
      return true;
    default:
      return false;
  }
}

// Every byte that is neither white space nor a delimiter, 128 to 255 included.
constexpr bool is_regular_byte(unsigned char byte) {
  return !is_white_space_byte(byte) && !is_delimiter_byte(byte);
}

constexpr bool is_decimal_digit_byte(unsigned char byte) {
  return byte >= '0' && byte <= '9';
}

// True for "0"-"9", "a"-"f" and "A"-"F", storing the digit's value (0 to 15);
// the value is left alone for any other byte.
constexpr bool is_hex_digit_byte(unsigned char byte, uint32_t *p_value) {
  if (is_decimal_digit_byte(byte)) {
    *p_value = byte - '0';
  } else if (byte >= 'a' && byte <= 'f') {
    *p_value = byte - 'a' + 10;
  } else if (byte >= 'A' && byte <= 'F') {
    *p_value = byte - 'A' + 10;
  } else {
    return false;
  }
  return true;
}

}  // namespace quire

#endif
