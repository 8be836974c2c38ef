/*
 * Turns integer hundredths into the shortest decimal text, with no floating point involved.
 */
#include "content_text.h"

#include <charconv>

void ContentText::number(std::int64_t hundredths) {
  if (hundredths < 0) {
    text_ += '-';
    hundredths = -hundredths;
  }
  char digits[24];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, hundredths / 100);
  (void)error;
  text_.append(digits, end);
  int fraction = static_cast<int>(hundredths % 100);
  if (fraction != 0) {
    text_ += '.';
    // The tenths digit is needed even when it is 0: 305 is 3.05.
    text_ += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) text_ += static_cast<char>('0' + fraction % 10);
  }
}
