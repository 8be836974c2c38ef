// Where the tokens of page content data begin. A byte sequence found by a
// plain search may stand inside a comment, a literal or hexadecimal string,
// or in the middle of a number or name; only one that begins a token is an
// operator or operand of the page. The scan keeps the lexical state of the
// data from their start and moves forward only, so a page is read once
// however many places are asked about; the tokens are those of the
// framework's tokenizer (content_tokens.h), read one syntax token at a time.
//
// A token begins at the start of the data or after white space or a
// delimiter, outside comments and strings: after "(...)", "<...>", "<<", ">>",
// "[", "]", "{" or "}", and after the end of a comment's line. The bytes of a
// name after its "/" do not begin a token. Literal strings nest by their
// balanced parentheses, and a backslash escapes the byte after it.
#ifndef QUIRE_TOOLS_CONTENT_TOKEN_SCAN_H
#define QUIRE_TOOLS_CONTENT_TOKEN_SCAN_H

#include <cstdint>

#include "content_tokens.h"
#include "quire/quirelib.h"

class content_token_scan {
 public:
  content_token_scan(const unsigned char *p_data, uint32_t size)
      : tokens_(p_data, size), size_(size), next_token_start_(tokens_.start_of_next_token()) {}

  // Moves the scan forward to `position` (an offset in the data, at most
  // their size); a position behind the scan leaves it where it is.
  void advance_to(uint32_t position);

  // Whether the byte at the scan's position begins a token (a comment is
  // none).
  bool is_at_token_start() const { return position_ < size_ && position_ == next_token_start_; }

  uint32_t position() const { return position_; }

 private:
  content_tokenizer tokens_;  // read up to the first token at or after the position
  uint32_t size_;
  uint32_t position_ = 0;
  uint32_t next_token_start_;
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
