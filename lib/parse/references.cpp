// Indirect object references: the strict test used to classify entities and
// the lenient reader.
#include "foundation/failure.h"
#include "parse/character_class.h"
#include "quire/quirelib.h"

namespace {

bool is_separator_start(unsigned char byte) {
  return quire::is_white_space_byte(byte) || byte == '%';
}

// Steps the cursor over a digit run and the white space or comments after it,
// as the reference test needs them. is_matching tells whether the text went
// on like a reference, with bytes left after the separator; the cursor moves
// only then. Gives 0 only when the skip itself fails.
int32_t step_over_number(const buffer_information *p_buffer, const unsigned char **p_cursor,
                         bool *p_is_matching) {
  const unsigned char *p_end = quire::buffer_end(p_buffer);
  const unsigned char *p_byte = *p_cursor;
  *p_is_matching = false;
  if (!quire::is_decimal_digit_byte(*p_byte)) return 1;
  while (p_byte < p_end && quire::is_decimal_digit_byte(*p_byte)) ++p_byte;
  if (p_byte == p_end || !is_separator_start(*p_byte)) return 1;
  // Blanks are passed over here; only a comment needs the full skip.
  while (p_byte < p_end && quire::is_white_space_byte(*p_byte)) ++p_byte;
  if (p_byte < p_end && *p_byte == '%' &&
      !skip_white_space_and_comments(p_buffer, p_byte, 0, &p_byte)) {
    return 0;
  }
  if (p_byte == p_end) return 1;
  *p_cursor = p_byte;
  *p_is_matching = true;
  return 1;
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
  const unsigned char *p_cursor = p_position;
  bool is_matching = false;
  if (!step_over_number(p_buffer, &p_cursor, &is_matching)) return 0;
  if (is_matching && !step_over_number(p_buffer, &p_cursor, &is_matching)) return 0;
  int32_t is_reference = 0;
  if (is_matching && *p_cursor == 'R') {
    const unsigned char *p_after_r = p_cursor + 1;
    is_reference = p_after_r == quire::buffer_end(p_buffer) || !quire::is_regular_byte(*p_after_r);
  }
  *p_is_reference = is_reference;
  return 1;
}

}  // extern "C"
