/*
 * Sorts the matches of a plain byte search by whether a token begins there: the library's search
 * proposes a place, the scan reads tokens up to it, and the place counts only if the next token
 * starts exactly on it. The scan keeps its position between calls and cannot go back, so searches
 * that share one must run forward through the data.
 */
#include "content_token_scan.h"

void content_token_scan::advance_to(uint32_t position) {
  if (position > size_) position = size_;
  if (position <= position_) return;
  position_ = position;
  // A token that begins before the position may run past it.
  while (next_token_start_ < position_) {
    content_token token;
    tokens_.read_next_syntax_token(token);
    // In "(a q) q", advancing to 3 moves this from 0 to 6, so the q inside the string begins no
    // token. With no token left it is the size, which ends the loop.
    next_token_start_ = tokens_.start_of_next_token();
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
    scan.advance_to(static_cast<uint32_t>(p_match - p_buffer->p_data));
    if (scan.is_at_token_start()) {
      *p_is_found = 1;
      *p_match_position = p_match;
      return 1;
    }
    p_search = p_match + 1;
  }
}
