/*
 * Tells whether a byte sequence found by a plain search in page content data begins a token.
 * find_token_sequence searches for the raw bytes, moves the scan up to each hit with advance_to,
 * asks is_at_token_start, and searches on when the answer is no. advance_to passes the bytes one
 * by one to consume, which changes the lexical state and the literal depth. These and the position
 * outlast the call, so later searches with the same scan continue where it stands.
 */
#include "content_token_scan.h"

#include "content_byte_classes.h"

namespace {

using content_bytes::is_delimiter;
using content_bytes::is_white_space;

bool is_line_end(unsigned char byte) {
  return byte == '\r' || byte == '\n';
}

}  // namespace

void content_token_scan::advance_to(uint32_t position) {
  // Cutting the position to the size keeps the loop below within the data; at the end
  // is_at_token_start answers false.
  if (position > size_) position = size_;
  while (position_ < position) consume(p_data_[position_++]);
}

bool content_token_scan::is_at_token_start() const {
  if (position_ >= size_) return false;
  const unsigned char byte = p_data_[position_];
  if (is_white_space(byte) || byte == '%') return false;
  // A delimiter ends the token before it and begins one of its own.
  switch (state_) {
    case lexical_state::between_tokens:
      return true;
    case lexical_state::after_greater_than:
      return byte != '>';  // the second byte of ">>"
    // In "12/F1" the "/" begins a token right after the "2", but the "F" continues the name.
    case lexical_state::inside_token:
      return is_delimiter(byte);
    // Inside comments and strings nothing begins, nor right after "<", where a second "<" only
    // completes "<<".
    default:
      return false;
  }
}

void content_token_scan::consume(unsigned char byte) {
  switch (state_) {
    case lexical_state::inside_comment:
      if (is_line_end(byte)) state_ = lexical_state::between_tokens;
      return;
    case lexical_state::inside_literal:
      if (byte == '\\') {
        state_ = lexical_state::after_escape;
      } else if (byte == '(') {
        // For "(a(b)c)" the depth goes 1, 2, 1, 0, and only the last ")" ends the string.
        ++literal_depth_;
      } else if (byte == ')' && --literal_depth_ == 0) {
        state_ = lexical_state::between_tokens;
      }
      return;
    case lexical_state::after_escape:
      // Only one byte is skipped, so an escaped parenthesis leaves the depth alone; further digits
      // of an octal escape pass as ordinary string bytes.
      state_ = lexical_state::inside_literal;
      return;
    case lexical_state::after_less_than:
      if (byte == '<') {
        state_ = lexical_state::between_tokens;  // "<<"
        return;
      }
      state_ = lexical_state::inside_hex_string;
      // The byte after "<" may already be the closing ">", as in the empty string "<>", so it must
      // be tested here too.
      [[fallthrough]];
    case lexical_state::inside_hex_string:
      if (byte == '>') state_ = lexical_state::between_tokens;
      return;
    case lexical_state::after_greater_than:
      if (byte == '>') {
        state_ = lexical_state::between_tokens;  // ">>"
        return;
      }
      // A single ">" has ended, and this byte is classified below as if it stood between tokens.
      break;
    case lexical_state::between_tokens:
    case lexical_state::inside_token:
      break;
  }
  if (is_white_space(byte)) {
    state_ = lexical_state::between_tokens;
  } else if (byte == '%') {
    state_ = lexical_state::inside_comment;
  } else if (byte == '(') {
    state_ = lexical_state::inside_literal;
    literal_depth_ = 1;
  } else if (byte == '<') {
    state_ = lexical_state::after_less_than;
  } else if (byte == '>') {
    state_ = lexical_state::after_greater_than;
  } else if (byte == '/') {
    state_ = lexical_state::inside_token;  // a name: its bytes belong to it
  } else if (is_delimiter(byte)) {
    state_ = lexical_state::between_tokens;  // "[", "]", "{", "}", ")"
  } else {
    state_ = lexical_state::inside_token;
  }
}

int32_t find_token_sequence(content_token_scan &scan, const buffer_information *p_buffer,
                            const unsigned char *p_first_byte, const void *p_pattern,
                            uint32_t pattern_length, int32_t *p_is_found,
                            const unsigned char **p_match_position) {
  const unsigned char *p_end = p_buffer->p_data + p_buffer->size;
  const unsigned char *p_search = p_first_byte;
  for (;;) {
    int32_t is_found = 0;
    const unsigned char *p_match = nullptr;
    // Past an occurrence that begins no token, the data may have ended.
    if (p_search != p_first_byte && p_search >= p_end) {
      *p_is_found = 0;
      return 1;
    }
    if (is_matching_data_in_buffer(p_buffer, p_search, p_pattern, pattern_length, &is_found,
                                   &p_match) == 0) {
      return 0;
    }
    if (is_found == 0) {
      *p_is_found = 0;
      return 1;
    }
    // The scan cannot go back: a match behind its position would be judged by the scan's own
    // place, so p_first_byte must not lie behind it.
    scan.advance_to(static_cast<uint32_t>(p_match - p_buffer->p_data));
    if (scan.is_at_token_start()) {
      *p_is_found = 1;
      *p_match_position = p_match;
      return 1;
    }
    // Going on by one byte, not by the pattern's length, also finds an occurrence that overlaps
    // the rejected one.
    p_search = p_match + 1;
  }
}
