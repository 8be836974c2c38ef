// The byte tests of the parser's scanners: the three classes of PDF syntax
// (from the one table of quire_byte_classes.h) and the digits.
#ifndef QUIRE_PARSE_CHARACTER_CLASS_H
#define QUIRE_PARSE_CHARACTER_CLASS_H

#include <cstddef>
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

// Passes over a run of white space: gives the first byte after it (p_end
// at the most).
inline const unsigned char *skip_white_space_bytes(const unsigned char *p,
                                                   const unsigned char *p_end) {
  while (p < p_end && is_white_space_byte(*p)) ++p;
  return p;
}

// Reads up to nine decimal digits, so that their value fits in 32 bits:
// gives the byte after them (p itself when there is none) and their value.
inline const unsigned char *read_short_decimal(const unsigned char *p, const unsigned char *p_end,
                                               uint32_t *p_value) {
  constexpr std::ptrdiff_t most_digits = 9;
  const unsigned char *p_last = p_end - p > most_digits ? p + most_digits : p_end;
  uint32_t value = 0;
  while (p < p_last && is_decimal_digit_byte(*p)) value = value * 10 + (*p++ - '0');
  *p_value = value;
  return p;
}

}  // namespace quire

#endif
