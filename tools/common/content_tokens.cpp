// Reading a content stream token by token.
#include "content_tokens.h"

using quire::is_regular_byte;
using quire::is_white_space_byte;

// The position must be that of the opening parenthesis, which brings the depth to 1 before a
// closing one can lower it. For "(a(b)c)" the depth runs 1, 2, 1, 0 and the result is 7, just past
// the end. An unclosed string runs to the end of the data.
uint32_t content_tokenizer::end_of_literal_string(uint32_t position) const {
  uint32_t depth = 0;
  while (position < size_) {
    const unsigned char byte = p_data_[position++];
    if (byte == '\\') {
      // The check keeps a backslash that is the last byte from moving the position past the size.
      if (position < size_) ++position;
    } else if (byte == '(') {
      ++depth;
    } else if (byte == ')') {
      if (--depth == 0) return position;
    }
  }
  return size_;
}

uint32_t content_tokenizer::end_of_hexadecimal_string(uint32_t position) const {
  while (position < size_ && p_data_[position] != '>') ++position;
  return position < size_ ? position + 1 : size_;
}

// An array or dictionary with what it holds, strings included, as one token.
uint32_t content_tokenizer::end_of_nested(uint32_t position, char opening, char closing) const {
  // Only the caller's own kind of bracket is counted, starting with the one at the position.
  // Strings and comments are passed over first, so "[ (]) ]" ends at its last byte and not inside
  // the string.
  uint32_t depth = 0;
  while (position < size_) {
    const unsigned char byte = p_data_[position];
    if (byte == '(') {
      position = end_of_literal_string(position);
      continue;
    }
    if (byte == '%') {
      while (position < size_ && p_data_[position] != '\n' && p_data_[position] != '\r') {
        ++position;
      }
      continue;
    }
    if (opening == '<') {
      // Dictionaries: "<<" and ">>" nest; a single "<" starts a hexadecimal string.
      if (byte == '<' && position + 1 < size_ && p_data_[position + 1] == '<') {
        ++depth;
        position += 2;
        continue;
      }
      // In "<</A<4E>>>" the first ">" is used up here by the string, which leaves the last two to
      // close the dictionary.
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

void content_tokenizer::read_next_syntax_token(content_token &token) {
  skip_white_space_and_comments();
  const uint32_t start = position_;
  const bool is_double = start + 1 < size_ && p_data_[start + 1] == p_data_[start];
  if (start < size_ &&
      (p_data_[start] == '[' || p_data_[start] == ']' || p_data_[start] == '{' ||
       p_data_[start] == '}' || ((p_data_[start] == '<' || p_data_[start] == '>') && is_double))) {
    const uint32_t length = p_data_[start] == '<' || p_data_[start] == '>' ? 2 : 1;
    position_ = start + length;
    token = content_token{token_kind::bracket, start, length};
    return;
  }
  // Neither "[" nor "<<" can reach this call, so it never takes a whole array or dictionary as one
  // token. At the end of the data it gives the end token.
  read_next_token(token);
}

content_token content_tokenizer::skip_inline_image() {
  // The image dictionary's keys and values, up to the keyword ID.
  while (true) {
    content_token token;
    // Strings and arrays come back as single tokens, so an ID inside one is not taken for the
    // keyword.
    read_next_token(token);
    if (token.kind == token_kind::end) return token;
    if (token.kind == token_kind::operator_word && text_of(token) == "ID") break;
  }
  // One white-space byte ends ID; the data follow. They end at an EI that
  // stands between white space and white space, a delimiter or the end.
  if (position_ < size_) ++position_;
  for (uint32_t position = position_; position + 1 < size_; ++position) {
    if (p_data_[position] != 'E' || p_data_[position + 1] != 'I') continue;
    // For image data of no bytes, the byte before EI is the one that ended ID, so "ID EI" is
    // accepted.
    if (position > 0 && !is_white_space_byte(p_data_[position - 1])) continue;
    const uint32_t after = position + 2;
    if (after < size_ && is_regular_byte(p_data_[after])) continue;
    content_token token;
    token.kind = token_kind::operator_word;
    token.start = position;
    token.length = 2;
    // The next read goes on right after the EI.
    position_ = after;
    return token;
  }
  position_ = size_;
  // A new token is of kind end with length 0, so only its start needs setting.
  content_token token;
  token.start = size_;
  return token;
}
