// Reading a content stream token by token.
#include "content_tokens.h"

#include "scale_arithmetic.h"

using content_bytes::is_delimiter;
using content_bytes::is_regular;
using content_bytes::is_white_space;

// `position` must be at the opening parenthesis: that byte raises depth to 1, and the matching one
// brings it back to 0. For "(a(b)c)" at offset 0 the result is 7, the offset after the last byte.
uint32_t content_tokenizer::end_of_literal_string(uint32_t position) const {
  uint32_t depth = 0;
  while (position < size_) {
    const unsigned char byte = p_data_[position++];
    if (byte == '\\') {
      // The escaped byte is skipped unseen, so "\(" and "\)" leave depth alone. The test keeps a
      // backslash at the very end from moving past the size.
      if (position < size_) ++position;
    } else if (byte == '(') {
      ++depth;
    } else if (byte == ')') {
      if (--depth == 0) return position;
    }
  }
  // An unclosed string takes the rest of the data, so the next token read is the end.
  return size_;
}

uint32_t content_tokenizer::end_of_hexadecimal_string(uint32_t position) const {
  while (position < size_ && p_data_[position] != '>') ++position;
  return position < size_ ? position + 1 : size_;
}

// An array or dictionary with what it holds, strings included, as one token.
uint32_t content_tokenizer::end_of_nested(uint32_t position, char opening, char closing) const {
  // Only the token's own kind of bracket is counted; the other kind passes as ordinary bytes.
  uint32_t depth = 0;
  while (position < size_) {
    const unsigned char byte = p_data_[position];
    if (byte == '(') {
      // Skipped whole, so brackets inside a string do not count: "[(])1]" ends at 6, not at 3.
      position = end_of_literal_string(position);
      continue;
    }
    if (byte == '%') {
      while (position < size_ && p_data_[position] != '\n' && p_data_[position] != '\r') {
        ++position;
      }
      // The line end is left for the next turn, which passes it as an ordinary byte.
      continue;
    }
    if (opening == '<') {
      // Dictionaries: "<<" and ">>" nest; a single "<" starts a hexadecimal string.
      if (byte == '<' && position + 1 < size_ && p_data_[position + 1] == '<') {
        ++depth;
        position += 2;
        continue;
      }
      // In "<</A<41>>>" this takes the first ">" as the string's end, leaving ">>" to close the
      // dictionary at 10. Otherwise the first two would pair and end it at 9.
      if (byte == '<') {
        position = end_of_hexadecimal_string(position);
        continue;
      }
      if (byte == '>' && position + 1 < size_ && p_data_[position + 1] == '>') {
        position += 2;
        if (--depth == 0) return position;
        continue;
      }
    } else if (byte == static_cast<unsigned char>(opening)) {
      ++depth;
    } else if (byte == static_cast<unsigned char>(closing)) {
      ++position;
      if (--depth == 0) return position;
      continue;
    }
    ++position;
  }
  return size_;
}

content_token content_tokenizer::skip_inline_image() {
  // The image dictionary's keys and values, up to the keyword ID.
  while (true) {
    // Reading whole tokens keeps an "ID" inside a name or string from being taken for the keyword.
    content_token token;
    read_next_token(token);
    if (token.kind == token_kind::end) return token;
    if (token.kind == token_kind::operator_word && text_of(token) == "ID") break;
  }
  // One white-space byte ends ID; the data follow. They end at an EI that
  // stands between white space and white space, a delimiter or the end.
  if (position_ < size_) ++position_;
  // The search starts at the first data byte, so empty data work too: the byte before EI is then
  // the one that ended ID.
  for (uint32_t position = position_; position + 1 < size_; ++position) {
    if (p_data_[position] != 'E' || p_data_[position + 1] != 'I') continue;
    if (position > 0 && !is_white_space(p_data_[position - 1])) continue;
    const uint32_t after = position + 2;
    if (after < size_ && is_regular(p_data_[after])) continue;
    content_token token;
    token.kind = token_kind::operator_word;
    token.start = position;
    token.length = 2;
    position_ = after;
    return token;
  }
  // Without a closing EI the rest of the data is used up, and the token keeps its default kind,
  // the end.
  position_ = size_;
  content_token token;
  token.start = size_;
  return token;
}

int64_t number_token_value(std::string_view text) {
  constexpr int64_t whole_limit = int64_t{4000000000};
  size_t index = 0;
  bool is_negative = false;
  while (index < text.size() && (text[index] == '+' || text[index] == '-')) {
    // Each minus flips the sign and a plus leaves it, so "--5" gives 5 and "+-5" gives -5.
    is_negative = is_negative != (text[index] == '-');
    ++index;
  }
  int64_t whole = 0;
  for (; index < text.size() && text[index] >= '0' && text[index] <= '9'; ++index) {
    whole = whole * 10 + (text[index] - '0');
    // Capping after every digit keeps the next multiplication by ten, and the later one by a
    // billion, inside int64: 4000000000 billion is 4e18.
    if (whole > whole_limit) whole = whole_limit;
  }
  int64_t fraction = 0;
  int64_t place = billion / 10;
  if (index < text.size() && text[index] == '.') {
    for (++index; index < text.size() && text[index] >= '0' && text[index] <= '9'; ++index) {
      fraction += (text[index] - '0') * place;
      // After nine digits place is 0, so further digits add nothing; the value is cut off, not
      // rounded.
      place /= 10;
    }
  }
  // "-12.5" gives whole 12 and fraction 500000000, hence -12500000000. Text without digits gives
  // 0, and bytes after the number are ignored.
  const int64_t value = whole * billion + fraction;
  return is_negative ? -value : value;
}
