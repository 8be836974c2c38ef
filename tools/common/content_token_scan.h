// Where the tokens of page content data begin. A byte sequence found by a
// plain search may stand inside a comment, a literal or hexadecimal string,
// or in the middle of a number or name; only one that begins a token is an
// operator or operand of the page. The scan keeps the lexical state of the
// data from their start and moves forward only, so a page is read once
// however many places are asked about.
//
// A token begins at the start of the data or after white space or a
// delimiter, outside comments and strings: after "(...)", "<...>", "<<", ">>",
// "[", "]", "{" or "}", and after the end of a comment's line. The bytes of a
// name after its "/" do not begin a token. Literal strings nest by their
// balanced parentheses, and a backslash escapes the byte after it.
#ifndef QUIRE_TOOLS_CONTENT_TOKEN_SCAN_H
#define QUIRE_TOOLS_CONTENT_TOKEN_SCAN_H

#include <cstdint>

#include "quire/quirelib.h"

class content_token_scan {
 public:
  content_token_scan(const unsigned char *p_data, uint32_t size) : p_data_(p_data), size_(size) {}

  // Moves the scan forward to `position` (an offset in the data, at most
  // their size); a position behind the scan leaves it where it is.
  void advance_to(uint32_t position);

  // Whether the byte at the scan's position begins a token (a comment is
  // none).
  bool is_at_token_start() const;

  uint32_t position() const { return position_; }

 private:
  enum class lexical_state {
    between_tokens,      // after white space, a delimiter or at the start
    inside_token,        // after a byte of a number, operator or name
    after_less_than,     // after "<": a hexadecimal string or "<<"
    after_greater_than,  // after a ">" that may begin ">>"
    inside_hex_string,   // after "<" and a byte that is not "<"
    inside_literal,      // inside "(...)"
    after_escape,        // inside "(...)", after a backslash
    inside_comment,      // from "%" to the end of its line
  };

  void consume(unsigned char byte);

  const unsigned char *p_data_;
  uint32_t size_;
  uint32_t position_ = 0;
  lexical_state state_ = lexical_state::between_tokens;
  uint32_t literal_depth_ = 0;
};

// The first occurrence, at or after `p_first_byte`, of the pattern's bytes
// that begins a token of the data `scan` reads (held in `p_buffer`); the scan
// moves to it. Occurrences that begin no token are passed over. Returns 1 with
// *p_is_found (and *p_match_position when found), or 0 after the message of
// is_matching_data_in_buffer.
int32_t find_token_sequence(content_token_scan &scan, const buffer_information *p_buffer,
                            const unsigned char *p_first_byte, const void *p_pattern,
                            uint32_t pattern_length, int32_t *p_is_found,
                            const unsigned char **p_match_position);

#endif
