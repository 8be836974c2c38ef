// The three classes of bytes in PDF syntax, as one table for the scanners of
// page content data: they look at every byte of every page, so they test a
// table instead of calling the library per byte.
#ifndef QUIRE_TOOLS_CONTENT_BYTE_CLASSES_H
#define QUIRE_TOOLS_CONTENT_BYTE_CLASSES_H

#include <initializer_list>

namespace content_bytes {

enum byte_class : unsigned char { regular_byte, white_space_byte, delimiter_byte };

inline constexpr auto byte_classes = [] {
  struct table {
    byte_class classes[256] = {};
  } result;
  for (unsigned char byte : {' ', '\n', '\r', '\t', '\f', '\0'}) {
    result.classes[byte] = white_space_byte;
  }
  for (unsigned char byte : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'}) {
    result.classes[byte] = delimiter_byte;
  }
  return result;
}();

inline bool is_white_space(unsigned char byte) {
  return byte_classes.classes[byte] == white_space_byte;
}
inline bool is_delimiter(unsigned char byte) {
  return byte_classes.classes[byte] == delimiter_byte;
}
inline bool is_regular(unsigned char byte) {
  return byte_classes.classes[byte] == regular_byte;
}

}  // namespace content_bytes

#endif
