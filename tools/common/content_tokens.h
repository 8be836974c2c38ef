// The tokens of a content stream, the framework's one tokenizer of page
// data (widerule reads operators and operands with it, thinrule's search
// asks it where tokens begin): numbers, names, strings, arrays and
// dictionaries (each one operand, read as a whole), other operands (true,
// false, null) and operators. White space and comments lie between tokens;
// the data of an inline image are passed over as a whole.
#ifndef QUIRE_TOOLS_CONTENT_TOKENS_H
#define QUIRE_TOOLS_CONTENT_TOKENS_H

#include <bit>
#include <cstdint>
#include <string_view>

#include "quire_byte_classes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The bytes of numbers, beside the classes of bytes in PDF syntax.
namespace content_bytes {

constexpr bool starts_number(unsigned char byte) {
  return (byte >= '0' && byte <= '9') || byte == '+' || byte == '-' || byte == '.';
}

// White space and the bytes of numbers: what most of a content stream's
// operands are made of, passed over in one tight loop.
inline constexpr auto white_space_or_number_bytes = [] {
  struct table {
    bool is_member[256] = {};
  } result;
  for (unsigned byte = 0; byte < 256; ++byte) {
    const auto value = static_cast<unsigned char>(byte);
    result.is_member[byte] = quire::is_white_space_byte(value) || starts_number(value);
  }
  return result;
}();

inline bool is_white_space_or_number(unsigned char byte) {
  return white_space_or_number_bytes.is_member[byte];
}

}  // namespace content_bytes

enum class token_kind {
  number,
  name,
  string,
  array,
  dictionary,
  other_operand,
  operator_word,
  bracket,  // "[", "]", "<<", ">>", "{" or "}" alone: read_next_syntax_token only
  end
};

struct content_token {
  token_kind kind = token_kind::end;
  uint32_t start = 0;   // offset of the first byte in the data
  uint32_t length = 0;  // bytes, 0 for the end
};

class content_tokenizer {
 public:
  content_tokenizer(const unsigned char *p_data, uint32_t size) : p_data_(p_data), size_(size) {}

  // Reads from `position` on (not past the size).
  content_tokenizer(const unsigned char *p_data, uint32_t size, uint32_t position)
      : p_data_(p_data), size_(size), position_(position) {}

  // The next token after white space and comments. Defined here, so that
  // the scan's loop keeps the token in registers.
  void read_next_token(content_token &token);

  // The next operator token (or the end), passing over the operands before
  // it: the tokens read_next_token would give, without making them.
  void read_next_operator(content_token &token);

  // The next token as the syntax divides the data, for a scan that must see
  // every place where a token begins: unlike read_next_token, the brackets
  // of arrays, dictionaries and procedures are tokens of their own (what
  // they hold is read token by token), and an inline image's data are read
  // as tokens too.
  void read_next_syntax_token(content_token &token);

  // Where the next token begins (the size when none is left), without reading it.
  uint32_t start_of_next_token() {
    skip_white_space_and_comments();
    return position_;
  }
  uint32_t position() const { return position_; }
  // Where the white space and number bytes just before the operator that
  // read_next_operator gave last begin: when that is where the scan for it
  // began, every operand it passed over is a number.
  uint32_t start_of_number_run() const { return number_run_start_; }

  // Called after the operator BI: passes over the image's dictionary, its
  // keyword ID and its data up to the EI that ends them, and returns that EI
  // as an operator token (or the end when the data run to the end).
  content_token skip_inline_image();

  std::string_view text_of(const content_token &token) const {
    return {reinterpret_cast<const char *>(p_data_ + token.start), token.length};
  }

 private:
  void skip_white_space_and_comments();
  uint32_t end_of_regular_run(uint32_t position) const;
  uint32_t end_of_white_space_and_numbers(uint32_t position) const;
  uint32_t end_of_literal_string(uint32_t position) const;
  uint32_t end_of_hexadecimal_string(uint32_t position) const;
  uint32_t end_of_nested(uint32_t position, char opening, char closing) const;

  const unsigned char *p_data_;
  uint32_t size_;
  uint32_t position_ = 0;
  uint32_t number_run_start_ = 0;
};

inline void content_tokenizer::skip_white_space_and_comments() {
  while (position_ < size_) {
    const unsigned char byte = p_data_[position_];
    if (quire::is_white_space_byte(byte)) {
      ++position_;
    } else if (byte == '%') {
      while (position_ < size_ && p_data_[position_] != '\n' && p_data_[position_] != '\r') {
        ++position_;
      }
    } else {
      return;
    }
  }
}

inline uint32_t content_tokenizer::end_of_regular_run(uint32_t position) const {
  while (position < size_ && quire::is_regular_byte(p_data_[position])) ++position;
  return position;
}

inline void content_tokenizer::read_next_token(content_token &token) {
  skip_white_space_and_comments();
  const uint32_t start = position_;
  if (start >= size_) {
    token = content_token{token_kind::end, start, 0};
    return;
  }
  const unsigned char byte = p_data_[start];
  uint32_t end = start + 1;
  token_kind kind = token_kind::other_operand;
  // Numbers first: most operands are numbers.
  if (content_bytes::starts_number(byte)) {
    kind = token_kind::number;
    end = end_of_regular_run(start + 1);
  } else if (byte == '/') {
    kind = token_kind::name;
    end = end_of_regular_run(start + 1);
  } else if (byte == '(') {
    kind = token_kind::string;
    end = end_of_literal_string(start);
  } else if (byte == '<' && start + 1 < size_ && p_data_[start + 1] == '<') {
    kind = token_kind::dictionary;
    end = end_of_nested(start, '<', '>');
  } else if (byte == '<') {
    kind = token_kind::string;
    end = end_of_hexadecimal_string(start);
  } else if (byte == '[') {
    kind = token_kind::array;
    // The empty array of a solid dash ("[] 0 d") without a call.
    const bool is_empty = start + 1 < size_ && p_data_[start + 1] == ']';
    end = is_empty ? start + 2 : end_of_nested(start, '[', ']');
  } else if (quire::is_delimiter_byte(byte)) {
    // A stray ")", ">", "]", "{" or "}": an operand of no meaning here.
    kind = token_kind::other_operand;
  } else {
    end = end_of_regular_run(start);
    const std::string_view word(reinterpret_cast<const char *>(p_data_ + start), end - start);
    if ((byte == 't' || byte == 'f' || byte == 'n') &&
        (word == "true" || word == "false" || word == "null")) {
      kind = token_kind::other_operand;
    } else {
      kind = token_kind::operator_word;
    }
  }
  position_ = end;
  token = content_token{kind, start, end - start};
}

// Sixteen bytes at a time where the processor can: operands run to tens of
// bytes between the operators. The sixteen bytes are tested for the bytes
// content streams are made of (space, line ends, the number bytes); a tab,
// form feed or null byte, which are white space too, ends such a test and
// is passed over after it.
inline uint32_t content_tokenizer::end_of_white_space_and_numbers(uint32_t position) const {
#if defined(__SSE2__)
  const __m128i minus = _mm_set1_epi8('-');
  const __m128i minus_to_nine = _mm_set1_epi8('9' - '-');
  while (size_ - position >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p_data_ + position));
    // '-' to '9' holds the number bytes but '+', and also '/', which is not one.
    const __m128i offset = _mm_sub_epi8(bytes, minus);
    const __m128i is_in_range = _mm_cmpeq_epi8(_mm_min_epu8(offset, minus_to_nine), offset);
    const __m128i is_number =
        _mm_or_si128(_mm_andnot_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('/')), is_in_range),
                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8('+')));
    const __m128i is_common_white_space =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                  _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))),
                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')));
    const auto members =
        static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(is_number, is_common_white_space)));
    if (members == 0xFFFF) {
      position += 16;
      continue;
    }
    position += static_cast<uint32_t>(std::countr_one(members));
    if (!quire::is_white_space_byte(p_data_[position])) return position;
    ++position;
  }
#endif
  while (position < size_ && content_bytes::is_white_space_or_number(p_data_[position])) {
    ++position;
  }
  return position;
}

inline void content_tokenizer::read_next_operator(content_token &token) {
  while (true) {
    const uint32_t run_start = position_;
    position_ = end_of_white_space_and_numbers(position_);
    if (position_ >= size_) {
      token = content_token{token_kind::end, size_, 0};
      return;
    }
    const uint32_t start = position_;
    const unsigned char byte = p_data_[start];
    if (quire::is_regular_byte(byte)) {
      // A regular byte right after a number byte of the run goes on a token
      // that began with that number byte: a number ("12abc" is one).
      // (Bytes of the run above the space are number bytes.)
      const bool is_in_number = start > run_start && p_data_[start - 1] > ' ';
      position_ = end_of_regular_run(start);
      if (is_in_number) continue;
      const std::string_view word(reinterpret_cast<const char *>(p_data_ + start),
                                  position_ - start);
      if (word.size() >= 4 && (byte == 't' || byte == 'f' || byte == 'n') &&
          (word == "true" || word == "false" || word == "null")) {
        continue;
      }
      number_run_start_ = run_start;
      token = content_token{token_kind::operator_word, start, position_ - start};
      return;
    }
    if (byte == '%') {
      skip_white_space_and_comments();
    } else {
      // An operand that begins with a delimiter, read as read_next_token reads it.
      read_next_token(token);
    }
  }
}

#endif
