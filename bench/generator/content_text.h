// Text of a page content stream being built: operators and numbers written the
// way a PostScript-to-PDF converter writes them (at most two decimals, no
// trailing zeros).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class ContentText {
 public:
  // A number given in hundredths: 50112 is written 501.12, 65040 is 650.4, 600 is 6.
  void number(std::int64_t hundredths);
  // The number followed by one space.
  void operand(std::int64_t hundredths) {
    number(hundredths);
    text_ += ' ';
  }
  void append(std::string_view bytes) { text_ += bytes; }
  void pad_to(std::size_t size) {
    if (text_.size() < size) text_.append(size - text_.size(), ' ');
  }
  std::size_t size() const { return text_.size(); }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};
