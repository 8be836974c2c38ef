// Reading names, with their "#" escapes decoded on request.
#include "foundation/failure.h"
#include "parse/character_class.h"
#include "quire/quirelib.h"
#include "quire_records.h"

using quire::report_failure;

namespace {

// Turns each "#" and two hexadecimal digits of the NUL-terminated name in the
// buffer into the byte they stand for, and shrinks the buffer to fit.
int32_t decode_name_escapes(buffer_information *p_name_buffer) {
  unsigned char *p_name = p_name_buffer->p_data;
  // Decoding works in place. Each step reads one byte or three and writes one, so the write index
  // never passes the read index and no unread byte is overwritten. For "A#42C" the result is
  // "ABC", with the read index ending at 5 and the write index at 3.
  uint32_t read_index = 0;
  uint32_t write_index = 0;
  bool is_escape_decoded = false;
  while (p_name[read_index] != '\0') {
    if (p_name[read_index] != '#') {
      p_name[write_index++] = p_name[read_index++];
      continue;
    }
    uint32_t high_digit = 0;
    uint32_t low_digit = 0;
    // The terminator is no digit, so an escape cut short stops here.
    if (!quire::is_hex_digit_byte(p_name[read_index + 1], &high_digit)) {
      return report_failure(
          "ERROR - expected first hexadecimal digit of character code in name in "
          "get_name_from_buffer.\n");
    }
    // Reading two bytes ahead stays inside the text: the first digit was accepted, so it was not
    // the terminator, and this byte is at worst the terminator itself.
    if (!quire::is_hex_digit_byte(p_name[read_index + 2], &low_digit)) {
      return report_failure(
          "ERROR - expected second hexadecimal digit of character code in name in "
          "get_name_from_buffer.\n");
    }
    const uint32_t code = 16 * high_digit + low_digit;
    // A zero byte would end the NUL-terminated name early and hide whatever follows it, so "#00"
    // is refused.
    if (code == 0) {
      return report_failure(
          "ERROR - hexadecimal code is for a null character in get_name_from_buffer.\n");
    }
    // A decoded byte is not looked at again: "#23" gives 16 * 2 + 3 = 35, which is "#", and the
    // read index has already moved past it.
    p_name[write_index++] = static_cast<unsigned char>(code);
    read_index += 3;
    is_escape_decoded = true;
  }
  // Without an escape both indexes ran in step, so the text and its size are already right and no
  // reallocation is needed.
  if (is_escape_decoded) {
    p_name[write_index] = '\0';
    if (!reallocate_buffer(p_name_buffer, write_index + 1)) return 0;
  }
  return 1;
}

}  // namespace

extern "C" {

// Reads the name after the "/", which is not part of the result. The new position is in the source
// text, so it is the same whether or not the escapes are decoded.
int32_t get_name_from_buffer(const buffer_information *p_buffer, const unsigned char *p_position,
                             int32_t is_decoding, buffer_information *p_name_buffer,
                             const unsigned char **p_new_position) {
  if (!quire::is_start_in_buffer(p_buffer, p_position, "address of name", "get_name_from_buffer")) {
    return 0;
  }
  if (*p_position != '/') {
    return report_failure("ERROR - the name is not prefaced by / in get_name_from_buffer.\n");
  }
  const unsigned char *p_first_character = p_position + 1;
  const unsigned char *p_after_name = p_first_character;
  // The "/" may be the last byte of the buffer, so the bound is tested before the next byte is
  // read.
  if (p_first_character < quire::buffer_end(p_buffer) &&
      quire::is_regular_byte(*p_first_character)) {
    if (!get_regular_string_from_buffer(p_buffer, p_first_character, p_name_buffer,
                                        &p_after_name)) {
      return 0;
    }
  } else {
    // The empty name: "/" followed by white space, a delimiter or the end.
    if (!allocate_buffer(p_name_buffer, 1)) return 0;
    p_name_buffer->p_data[0] = '\0';
  }
  quire::buffer_guard name_guard(*p_name_buffer);
  if (is_decoding != 0 && !decode_name_escapes(p_name_buffer)) return 0;
  // Reached only when decoding has succeeded or was not asked for, because from here on the name
  // buffer belongs to the caller.
  name_guard.keep();
  *p_new_position = p_after_name;
  return 1;
}

// Asks for decoding although the text is thrown away, so a name with a malformed escape cannot be
// skipped either.
int32_t skip_name_in_buffer(const buffer_information *p_buffer, const unsigned char *p_position,
                            const unsigned char **p_new_position) {
  if (!quire::is_start_in_buffer(p_buffer, p_position, "address of name", "skip_name_in_buffer")) {
    return 0;
  }
  buffer_information name_buffer{0, "name_buffer", 0, nullptr};
  if (!get_name_from_buffer(p_buffer, p_position, 1, &name_buffer, p_new_position)) return 0;
  free_buffer(&name_buffer);
  return 1;
}

// Only the low eight bits of the character take part in the test.
int32_t convert_hex_digit_to_decimal(int32_t character, uint32_t *p_value) {
  if (!quire::is_hex_digit_byte(static_cast<unsigned char>(character & 0xFF), p_value)) {
    return report_failure(
        "ERROR - the given character is not a hexadecimal digit in "
        "convert_hex_digit_to_decimal.\n");
  }
  return 1;
}

}  // extern "C"
