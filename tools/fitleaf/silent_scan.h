// Small scanners that test what stands at a position without printing: the
// cross-reference reading and the scan of a damaged file probe bytes that may
// be anything, and a probe that fails is an answer, not a fault.
#ifndef QUIRE_FITLEAF_SILENT_SCAN_H
#define QUIRE_FITLEAF_SILENT_SCAN_H

#include <cstdint>
#include <cstring>

#include "quire_byte_classes.h"

namespace fitleaf {

using quire::is_delimiter_byte;
using quire::is_regular_byte;
using quire::is_white_space_byte;

constexpr bool is_digit_byte(unsigned char byte) {
  return byte >= '0' && byte <= '9';
}

// Skips white space and comments.
inline const unsigned char *skip_space(const unsigned char *p, const unsigned char *p_end) {
  while (p < p_end) {
    if (is_white_space_byte(*p)) {
      ++p;
    } else if (*p == '%') {
      while (p < p_end && *p != '\n' && *p != '\r') ++p;
    } else {
      break;
    }
  }
  return p;
}

// Unsigned decimal digits, at most 4,294,967,295; false when there are none
// or the value is larger.
inline bool read_unsigned(const unsigned char *&p, const unsigned char *p_end, uint32_t &value) {
  if (p >= p_end || !is_digit_byte(*p)) return false;
  uint64_t result = 0;
  while (p < p_end && is_digit_byte(*p)) {
    result = result * 10 + static_cast<uint64_t>(*p - '0');
    if (result > 0xffffffffu) return false;
    ++p;
  }
  value = static_cast<uint32_t>(result);
  return true;
}

// The word at p, ended by a byte that is not regular (or the end).
inline bool match_word(const unsigned char *p, const unsigned char *p_end, const char *word) {
  const size_t length = std::strlen(word);
  if (static_cast<size_t>(p_end - p) < length || std::memcmp(p, word, length) != 0) return false;
  return p + length == p_end || !is_regular_byte(p[length]);
}

// "N G obj" at p, with white space (or comments) between the parts. When it
// is not there, *p_stop (if given) is where the reading stopped.
inline bool read_object_header(const unsigned char *p, const unsigned char *p_end,
                               uint32_t &object_number, uint32_t &generation,
                               const unsigned char *&p_after,
                               const unsigned char **p_stop = nullptr) {
  const unsigned char *p_gap = p;
  bool is_header = read_unsigned(p, p_end, object_number);
  if (is_header) {
    p_gap = p;
    p = skip_space(p, p_end);
    is_header = p != p_gap && read_unsigned(p, p_end, generation);
  }
  if (is_header) {
    p_gap = p;
    p = skip_space(p, p_end);
    is_header = p != p_gap && match_word(p, p_end, "obj");
  }
  if (!is_header) {
    if (p_stop != nullptr) *p_stop = p;
    return false;
  }
  p_after = p + 3;
  return true;
}

// The first occurrence of the bytes at or after p, or null.
inline const unsigned char *find_bytes(const unsigned char *p, const unsigned char *p_end,
                                       const char *pattern) {
  const size_t length = std::strlen(pattern);
  while (static_cast<size_t>(p_end - p) >= length) {
    const auto *p_candidate =
        static_cast<const unsigned char *>(std::memchr(p, pattern[0], p_end - p - length + 1));
    if (p_candidate == nullptr) return nullptr;
    if (std::memcmp(p_candidate, pattern, length) == 0) return p_candidate;
    p = p_candidate + 1;
  }
  return nullptr;
}

// Whether the text holds a run of digits worth 2,000,000,000 or more, which
// the library's number reader refuses: a probe treats such a dictionary as
// damaged instead of letting the reader print its error.
inline bool has_oversized_number(const unsigned char *p, const unsigned char *p_end) {
  while (p < p_end) {
    const unsigned char byte = *p;
    if (byte == '(' || (byte == '<' && (p + 1 == p_end || p[1] != '<'))) {
      // Strings hold digits that are no numbers.
      const unsigned char closing = byte == '(' ? ')' : '>';
      while (p < p_end && *p != closing) p += *p == '\\' ? 2 : 1;
      ++p;
      continue;
    }
    if (byte == '/' || byte == '%' || (is_regular_byte(byte) && !is_digit_byte(byte))) {
      // Names, comments and words: passed whole.
      ++p;
      while (p < p_end && is_regular_byte(*p)) ++p;
      continue;
    }
    if (!is_digit_byte(byte)) {
      ++p;
      continue;
    }
    uint64_t value = 0;
    while (p < p_end && is_digit_byte(*p)) {
      value = value * 10 + static_cast<uint64_t>(*p - '0');
      if (value >= 2000000000u) return true;
      ++p;
    }
    while (p < p_end && is_regular_byte(*p)) ++p;
  }
  return false;
}

// Passes the literal string whose "(" is at p, over escapes and balanced
// parentheses; null when it does not end in the bytes.
inline const unsigned char *skip_literal_string(const unsigned char *p,
                                                const unsigned char *p_end) {
  uint32_t nesting = 0;
  while (p < p_end) {
    if (*p == '\\') {
      p += 2;
      continue;
    }
    if (*p == '(') ++nesting;
    if (*p == ')' && --nesting == 0) return p + 1;
    ++p;
  }
  return nullptr;
}

// The end of the value at p, or null when the bytes end before it surely
// does: containers are followed to their closing brackets, strings to their
// ends and words to the next delimiter. It only tells a reader how many bytes
// to hold for the library's routines, which read the value itself.
inline const unsigned char *skip_value_text(const unsigned char *p, const unsigned char *p_end) {
  uint32_t depth = 0;
  while (true) {
    p = skip_space(p, p_end);
    if (p >= p_end) return nullptr;
    const unsigned char byte = *p;
    if (byte == '(') {
      p = skip_literal_string(p, p_end);
      if (p == nullptr) return nullptr;
    } else if (byte == '<' || byte == '>') {
      if (p + 1 >= p_end) return nullptr;
      if (p[1] == byte) {
        if (byte == '<') ++depth;
        if (byte == '>' && depth > 0) --depth;
        p += 2;
      } else if (byte == '<') {
        while (p < p_end && *p != '>') ++p;
        if (p >= p_end) return nullptr;
        ++p;
      } else {
        ++p;
      }
    } else if (byte == '[' || byte == ']') {
      if (byte == '[') ++depth;
      if (byte == ']' && depth > 0) --depth;
      ++p;
    } else if (is_delimiter_byte(byte) && byte != '/') {
      ++p;
    } else {
      ++p;
      while (p < p_end && is_regular_byte(*p)) ++p;
      if (p >= p_end) return nullptr;
    }
    if (depth == 0) return p;
  }
}

// Passes a balanced dictionary, "<<" to ">>", over strings and comments; null
// when it does not end in the bytes.
inline const unsigned char *skip_balanced_dictionary(const unsigned char *p,
                                                     const unsigned char *p_end) {
  uint32_t depth = 0;
  while (p < p_end) {
    const unsigned char byte = *p;
    if (byte == '%') {
      p = skip_space(p, p_end);
      continue;
    }
    if (byte == '(') {
      p = skip_literal_string(p, p_end);
      if (p == nullptr) return nullptr;
      continue;
    }
    if (byte == '<' && p + 1 < p_end && p[1] == '<') {
      ++depth;
      p += 2;
      continue;
    }
    if (byte == '>' && p + 1 < p_end && p[1] == '>') {
      p += 2;
      if (depth == 0 || --depth == 0) return p;
      continue;
    }
    if (depth == 0) return nullptr;
    ++p;
  }
  return nullptr;
}

}  // namespace fitleaf

#endif
