// The exported byte-class tests. Only the low 8 bits of the argument count.
#include "parse/character_class.h"
#include "quire/quirelib.h"

namespace {

unsigned char low_byte(int32_t character) {
  return static_cast<unsigned char>(character & 0xFF);
}

}  // namespace

extern "C" {

int32_t is_pdf_white_space_character(int32_t character) {
  return quire::is_white_space_byte(low_byte(character)) ? 1 : 0;
}

int32_t is_pdf_delimiter_character(int32_t character) {
  return quire::is_delimiter_byte(low_byte(character)) ? 1 : 0;
}

int32_t is_pdf_regular_character(int32_t character) {
  return quire::is_regular_byte(low_byte(character)) ? 1 : 0;
}

}  // extern "C"
