// The byte tests of the parser's scanners: the three classes of PDF syntax
// (from the one table of quire_byte_classes.h) and the digits.
#ifndef QUIRE_PARSE_CHARACTER_CLASS_H
#define QUIRE_PARSE_CHARACTER_CLASS_H

#include <cstdint>

#include "quire_byte_classes.h"

namespace quire {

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
