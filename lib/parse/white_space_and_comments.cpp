// Skipping white space, comments and single expected characters.
#include "foundation/failure.h"
#include "parse/character_class.h"
#include "quire/quirelib.h"

using quire::report_failure;

extern "C" {

// Moves a position past white space, comments or one expected character, and reports the place
// where it stopped. Each function first requires its start to be a byte of the buffer, then checks
// what stands there, and stores the new position only on success. The combined skipper alternates
// between blanks and comments until it meets neither. A result may be one past the last byte,
// which these functions refuse as a start, so callers must test for the end before going on.
int32_t skip_white_space_in_buffer(const buffer_information *p_buffer,
                                   const unsigned char *p_position, int32_t is_required,
                                   const unsigned char **p_new_position) {
  if (!quire::is_start_in_buffer(p_buffer, p_position, "address of first byte to be examined",
                                 "skip_white_space_in_buffer")) {
    return 0;
  }
  // When white space is not required, a start on some other byte succeeds and the position comes
  // back unchanged.
  if (is_required != 0 && !quire::is_white_space_byte(*p_position)) {
    return report_failure(
        "ERROR - the first byte to be examined is not a white space character in "
        "skip_white_space_in_buffer.\n");
  }
  const unsigned char *p_end = quire::buffer_end(p_buffer);
  *p_new_position = quire::skip_white_space_bytes(p_position, p_end);
  return 1;
}

int32_t skip_comment_in_buffer(const buffer_information *p_buffer, const unsigned char *p_position,
                               const unsigned char **p_new_position) {
  if (!quire::is_start_in_buffer(p_buffer, p_position, "address of comment",
                                 "skip_comment_in_buffer")) {
    return 0;
  }
  // The caller must stand exactly on the percent sign; blanks before it are not passed over.
  if (*p_position != '%') {
    return report_failure(
        "ERROR - percent sign expected but not found in skip_comment_in_buffer.\n");
  }
  // The comment runs up to, not over, the line end; every other byte,
  // NUL included, belongs to it.
  const unsigned char *p_end = quire::buffer_end(p_buffer);
  while (p_position < p_end && *p_position != '\r' && *p_position != '\n') ++p_position;
  *p_new_position = p_position;
  return 1;
}

int32_t skip_white_space_and_comments(const buffer_information *p_buffer,
                                      const unsigned char *p_position, int32_t is_required,
                                      const unsigned char **p_new_position) {
  if (!quire::is_start_in_buffer(p_buffer, p_position, "address of first byte to be examined",
                                 "skip_white_space_and_comments")) {
    return 0;
  }
  // A comment alone meets the requirement, so "12%x" followed by a line end separates two numbers
  // as well as a blank does.
  if (is_required != 0 && !quire::is_white_space_byte(*p_position) && *p_position != '%') {
    return report_failure(
        "ERROR - the first byte to be examined is not a white space or comment in "
        "skip_white_space_and_comments.\n");
  }
  const unsigned char *p_end = quire::buffer_end(p_buffer);
  // A comment stops at its line end, which the next round takes as white space. For " %a", a line
  // feed and "7", the rounds pass the blank, the comment and the line feed, then stop on the 7.
  // Reaching the end of the buffer is a success too.
  while (p_position < p_end) {
    if (quire::is_white_space_byte(*p_position)) {
      // Without skip_white_space_in_buffer's checks, which cannot fail
      // inside the buffer: most runs are one blank.
      p_position = quire::skip_white_space_bytes(p_position, p_end);
    } else if (*p_position == '%') {
      // The start is passed by value, so the same variable can safely receive the new position.
      if (!skip_comment_in_buffer(p_buffer, p_position, &p_position)) {
        return report_failure("ERROR - Unable to skip comment in skip_white_space_and_comments.\n");
      }
    } else {
      break;
    }
  }
  *p_new_position = p_position;
  return 1;
}

int32_t skip_expected_character_in_buff(const buffer_information *p_buffer,
                                        const unsigned char *p_position, int32_t expected_character,
                                        const unsigned char **p_new_position) {
  if (!quire::is_start_in_buffer(p_buffer, p_position, "address of character",
                                 "skip_expected_character_in_buff")) {
    return 0;
  }
  // Only the low eight bits of the expected value count, and the cast makes the comparison
  // unsigned, so bytes from 0x80 up match whether the caller's value was sign-extended or not.
  if (*p_position != static_cast<unsigned char>(expected_character & 0xFF)) {
    return report_failure(
        "ERROR - the expected character was not found in skip_expected_character_in_buff.\n");
  }
  *p_new_position = p_position + 1;
  return 1;
}

}  // extern "C"
