// Reading literal and hexadecimal strings. Both are kept byte for byte as
// written, delimiters and escapes included; their values are never decoded.
#include <cstring>

#include "foundation/failure.h"
#include "quire/quirelib.h"

using quire::report_failure;

namespace {

// Copies the bytes from p_first to p_last inclusive into a new buffer.
int32_t copy_text(const unsigned char *p_first, const unsigned char *p_last,
                  buffer_information *p_destination) {
  // Both ends are included, hence the + 1: a one-byte text has p_first equal to p_last. The length
  // counts no terminator.
  return copy_data_to_buffer(p_destination, 0, p_first,
                             static_cast<uint32_t>(p_last - p_first + 1));
}

}  // namespace

extern "C" {

// Finds the closing parenthesis by counting nesting depth, then copies the whole text in one go.
// In "(a(b)c)" the depth goes 1, 2, 1, and the last ")" is met at depth 1 and ends the string.
// Nothing is allocated until the end is found.
int32_t get_literal_string_from_buffer(const buffer_information *p_buffer,
                                       const unsigned char *p_position,
                                       buffer_information *p_string_buffer,
                                       const unsigned char **p_new_position) {
  if (!quire::is_start_in_buffer(p_buffer, p_position, "first byte of literal string",
                                 "get_literal_string_from_buffer")) {
    return 0;
  }
  if (*p_position != '(') {
    return report_failure(
        "ERROR - the first character is not an open parentheses in "
        "get_literal_string_from_buffer.\n");
  }
  const unsigned char *p_end = quire::buffer_end(p_buffer);
  const unsigned char *p_cursor = p_position;
  // The loop starts on the opening parenthesis itself, which raises the depth to 1. The depth
  // therefore stays at 1 or more afterwards, and the decrement below cannot wrap.
  uint32_t depth = 0;
  while (true) {
    if (p_cursor >= p_end) {
      return report_failure(
          "ERROR - end of buffer reached before end of literal string in "
          "get_literal_string_from_buffer.\n");
    }
    const unsigned char byte = *p_cursor;
    if (byte == '(') {
      ++depth;
    } else if (byte == ')') {
      // Leaves the cursor on the closing parenthesis, so the copy includes it and the new position
      // is one byte beyond it.
      if (depth == 1) break;  // the closing parenthesis
      --depth;
    } else if (byte == '\\') {
      // Steps onto the escaped byte, which needs its own bound check because the backslash may be
      // the last byte of the buffer. In "(a\)b)" the first ")" is passed over and the second one
      // closes the string.
      ++p_cursor;
      if (p_cursor >= p_end) {
        return report_failure(
            "ERROR - end of buffer reached before end of escape sequence in "
            "get_literal_string_from_buffer.\n");
      }
      // Escaped parentheses and backslashes do not count for the nesting;
      // any other escaped byte is scanned on as an ordinary byte.
      if (*p_cursor != '(' && *p_cursor != ')' && *p_cursor != '\\') continue;
    }
    ++p_cursor;
  }
  if (!copy_text(p_position, p_cursor, p_string_buffer)) return 0;
  *p_new_position = p_cursor + 1;
  return 1;
}

// Goes through a temporary copy that is freed at once, so the rules for nesting and escapes stay
// in one place. It can fail for want of memory as well as for bad text.
int32_t skip_literal_string_in_buffer(const buffer_information *p_buffer,
                                      const unsigned char *p_position,
                                      const unsigned char **p_new_position) {
  if (!quire::is_start_in_buffer(p_buffer, p_position, "address of literal string",
                                 "skip_literal_string_in_buffer")) {
    return 0;
  }
  buffer_information literal_string_buffer{0, "literal_string_buffer", 0, nullptr};
  if (!get_literal_string_from_buffer(p_buffer, p_position, &literal_string_buffer,
                                      p_new_position)) {
    return 0;
  }
  free_buffer(&literal_string_buffer);
  return 1;
}

// Takes everything from "<" through the first ">". Only the first byte is checked, and a
// dictionary opens with that byte too, so callers must have told the two apart beforehand.
int32_t get_hex_string_from_buffer(const buffer_information *p_buffer,
                                   const unsigned char *p_position,
                                   buffer_information *p_string_buffer,
                                   const unsigned char **p_new_position) {
  if (!quire::is_start_in_buffer(p_buffer, p_position, "first byte of hexadecimal string",
                                 "get_hex_string_from_buffer")) {
    return 0;
  }
  if (*p_position != '<') {
    return report_failure(
        "ERROR - the first character is not an open angle bracket in "
        "get_hex_string_from_buffer.\n");
  }
  // Nothing between the brackets is validated: the string ends at the first ">".
  const unsigned char *p_after_open = p_position + 1;
  // When "<" is the last byte this is 0, so memchr finds nothing and the missing end is reported.
  const auto remaining = static_cast<size_t>(quire::buffer_end(p_buffer) - p_after_open);
  const auto *p_close =
      static_cast<const unsigned char *>(std::memchr(p_after_open, '>', remaining));
  if (p_close == nullptr) {
    return report_failure(
        "ERROR - end of buffer reached before end of hexadecimal string in "
        "get_hex_string_from_buffer.\n");
  }
  if (!copy_text(p_position, p_close, p_string_buffer)) return 0;
  *p_new_position = p_close + 1;
  return 1;
}

// Works like skip_literal_string_in_buffer: it reads into a temporary buffer and frees it, and the
// caller's position moves only on success.
int32_t skip_hex_string_in_buffer(const buffer_information *p_buffer,
                                  const unsigned char *p_position,
                                  const unsigned char **p_new_position) {
  if (!quire::is_start_in_buffer(p_buffer, p_position, "address of hexadecimal string",
                                 "skip_hex_string_in_buffer")) {
    return 0;
  }
  buffer_information hexadecimal_string_buffer{0, "hexadecimal_string_buffer", 0, nullptr};
  if (!get_hex_string_from_buffer(p_buffer, p_position, &hexadecimal_string_buffer,
                                  p_new_position)) {
    return 0;
  }
  free_buffer(&hexadecimal_string_buffer);
  return 1;
}

}  // extern "C"
