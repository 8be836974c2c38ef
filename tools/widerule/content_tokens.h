// The tokens of a content stream: numbers, names, strings, arrays and
// dictionaries (each one operand, read as a whole), other operands (true,
// false, null) and operators. White space and comments lie between tokens;
// the data of an inline image are passed over as a whole.
#ifndef QUIRE_WIDERULE_CONTENT_TOKENS_H
#define QUIRE_WIDERULE_CONTENT_TOKENS_H

#include <cstdint>
#include <string_view>

enum class token_kind {
  number,
  name,
  string,
  array,
  dictionary,
  other_operand,
  operator_word,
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

  // The next token after white space and comments.
  content_token next_token();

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
  uint32_t end_of_literal_string(uint32_t position) const;
  uint32_t end_of_hexadecimal_string(uint32_t position) const;
  uint32_t end_of_nested(uint32_t position, char opening, char closing) const;

  const unsigned char *p_data_;
  uint32_t size_;
  uint32_t position_ = 0;
};

// A number token's value in billionths: digits past the ninth decimal place
// are dropped, and values past the int64 range are held near its ends.
int64_t number_token_value(std::string_view text);

#endif
