// Indirect object references: the strict test used to classify entities and
// the lenient reader.
#include "foundation/failure.h"
#include "parse/character_class.h"
#include "quire/quirelib.h"

namespace {

bool is_separator_start(unsigned char byte) {
  return quire::is_white_space_byte(byte) || byte == '%';
}

enum class number_step { matching, not_matching, failed };

// Steps the cursor over a digit run and the white space or comments after it,
// as the reference test needs them: matching when the text went on like a
// reference, with bytes left after the separator; the cursor is of no use
// otherwise. Failed only when the skip of a comment fails.
inline number_step step_over_number(const buffer_information *p_buffer, const unsigned char *p_end,
                                    const unsigned char *&p_cursor) {
  if (!quire::is_decimal_digit_byte(*p_cursor)) return number_step::not_matching;
  do {
    ++p_cursor;
  } while (p_cursor < p_end && quire::is_decimal_digit_byte(*p_cursor));
  if (p_cursor == p_end || !is_separator_start(*p_cursor)) return number_step::not_matching;
  // Blanks are passed over here; only a comment needs the full skip.
  p_cursor = quire::skip_white_space_bytes(p_cursor, p_end);
  if (p_cursor < p_end && *p_cursor == '%' &&
      !skip_white_space_and_comments(p_buffer, p_cursor, 0, &p_cursor)) {
    return number_step::failed;
  }
  return p_cursor == p_end ? number_step::not_matching : number_step::matching;
}

// Up to nine digits followed by white space: a number below 2 billion that
// the number reader would read the same. Moves the cursor past the digits.
bool read_short_number_before_blank(const unsigned char *p_end, const unsigned char **p_cursor,
                                    uint32_t *p_value) {
  const unsigned char *p_byte = quire::read_short_decimal(*p_cursor, p_end, p_value);
  if (p_byte == *p_cursor || p_byte == p_end || !quire::is_white_space_byte(*p_byte)) return false;
  *p_cursor = p_byte;
  return true;
}

// "N G R" written with white space only between its parts (no comment, no
// sign, no number too long to be read plainly): what the reader below makes
// of it, without its calls. False leaves everything to the reader.
bool read_plain_reference(const buffer_information *p_buffer, const unsigned char *p_position,
                          indirect_object_reference *p_reference,
                          const unsigned char **p_new_position) {
  const unsigned char *p_end = quire::buffer_end(p_buffer);
  const unsigned char *p_cursor = p_position;
  uint32_t object_number = 0;
  uint32_t generation_number = 0;
  if (!read_short_number_before_blank(p_end, &p_cursor, &object_number)) return false;
  p_cursor = quire::skip_white_space_bytes(p_cursor, p_end);
  if (!read_short_number_before_blank(p_end, &p_cursor, &generation_number)) return false;
  p_cursor = quire::skip_white_space_bytes(p_cursor, p_end);
  if (p_cursor == p_end || *p_cursor != 'R') return false;
  p_reference->object_number = object_number;
  p_reference->generation_number = generation_number;
  *p_new_position = p_cursor + 1;
  return true;
}

}  // namespace

extern "C" {

int32_t get_indirect_object_reference(const buffer_information *p_buffer,
                                      const unsigned char *p_position,
                                      indirect_object_reference *p_reference,
                                      const unsigned char **p_new_position) {
  if (!quire::is_start_in_buffer(p_buffer, p_position,
                                 "first character of indirect object reference",
                                 "get_indirect_object_reference")) {
    return 0;
  }
  if (!quire::is_decimal_digit_byte(*p_position)) {
    return quire::report_failure(
        "ERROR - the first character is not a digit in get_indirect_object_reference.\n");
  }
  if (read_plain_reference(p_buffer, p_position, p_reference, p_new_position)) return 1;
  // Each number goes into the record as soon as it is read.
  const unsigned char *p_cursor = p_position;
  if (!get_unsigned_int_from_buffer(p_buffer, p_cursor, &p_reference->object_number, &p_cursor) ||
      !skip_white_space_and_comments(p_buffer, p_cursor, 1, &p_cursor) ||
      !get_unsigned_int_from_buffer(p_buffer, p_cursor, &p_reference->generation_number,
                                    &p_cursor) ||
      !skip_white_space_and_comments(p_buffer, p_cursor, 1, &p_cursor) ||
      !skip_pdf_keyword_in_buffer(p_buffer, pdf_keyword_r, p_cursor, &p_cursor)) {
    return 0;
  }
  *p_new_position = p_cursor;
  return 1;
}

int32_t skip_indirect_object_reference(const buffer_information *p_buffer,
                                       const unsigned char *p_position,
                                       const unsigned char **p_new_position) {
  if (!quire::is_start_in_buffer(p_buffer, p_position,
                                 "first character of indirect object reference",
                                 "skip_indirect_object_reference")) {
    return 0;
  }
  indirect_object_reference reference{};
  return get_indirect_object_reference(p_buffer, p_position, &reference, p_new_position);
}

int32_t is_indirect_object_reference(const buffer_information *p_buffer,
                                     const unsigned char *p_position, int32_t *p_is_reference) {
  if (!quire::is_start_in_buffer(p_buffer, p_position, "first byte of entity",
                                 "is_indirect_object_reference")) {
    return 0;
  }
  // Two digit runs, each followed by white space or comments, then "R" not
  // followed by a regular character.
  const unsigned char *p_end = quire::buffer_end(p_buffer);
  const unsigned char *p_cursor = p_position;
  number_step step = step_over_number(p_buffer, p_end, p_cursor);
  if (step == number_step::matching) step = step_over_number(p_buffer, p_end, p_cursor);
  if (step == number_step::failed) return 0;
  int32_t is_reference = 0;
  if (step == number_step::matching && *p_cursor == 'R') {
    const unsigned char *p_after_r = p_cursor + 1;
    is_reference = p_after_r == p_end || !quire::is_regular_byte(*p_after_r);
  }
  *p_is_reference = is_reference;
  return 1;
}

}  // extern "C"
