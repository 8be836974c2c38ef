// The three classes of bytes in PDF syntax, as one table: the library's
// parser, the framework's tokenizer of content streams and fitleaf's probes
// all test bytes against it, and the scanners that look at every byte of a
// page test a table instead of calling the library per byte. Header only, not
// installed.
#ifndef QUIRE_INTERNAL_QUIRE_BYTE_CLASSES_H
#define QUIRE_INTERNAL_QUIRE_BYTE_CLASSES_H

#include <initializer_list>

namespace quire {

enum class byte_class : unsigned char { regular, white_space, delimiter };

inline constexpr auto byte_class_table = [] {
  struct table {
    byte_class classes[256] = {};
  } result;
  // NUL, TAB, LF, FF, CR and SPACE.
  for (unsigned char byte : {0, 9, 10, 12, 13, 32}) result.classes[byte] = byte_class::white_space;
  for (unsigned char byte : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'}) {
    result.classes[byte] = byte_class::delimiter;
  }
  return result;
}();

constexpr bool is_white_space_byte(unsigned char byte) {
  return byte_class_table.classes[byte] == byte_class::white_space;
}

constexpr bool is_delimiter_byte(unsigned char byte) {
  return byte_class_table.classes[byte] == byte_class::delimiter;
}

// Every byte that is neither white space nor a delimiter, 128 to 255 included.
constexpr bool is_regular_byte(unsigned char byte) {
  return byte_class_table.classes[byte] == byte_class::regular;
}

}  // namespace quire

#endif
