// The value of a number token of a content stream.
#include "number_token.h"

#include "scale_arithmetic.h"

// Reading stops at the first byte that does not fit, so an empty text gives 0 and "-.5" gives
// -500000000.
int64_t number_token_value(std::string_view text) {
  constexpr int64_t whole_limit = int64_t{4000000000};
  size_t index = 0;
  bool is_negative = false;
  while (index < text.size() && (text[index] == '+' || text[index] == '-')) {
    // Each minus flips the sign: "--5" reads as 5.
    is_negative = is_negative != (text[index] == '-');
    ++index;
  }
  int64_t whole = 0;
  for (; index < text.size() && text[index] >= '0' && text[index] <= '9'; ++index) {
    whole = whole * 10 + (text[index] - '0');
    // Held at every digit, so whole * 10 cannot overflow and whole * billion stays near 4e18,
    // inside int64_t.
    if (whole > whole_limit) whole = whole_limit;
  }
  int64_t fraction = 0;
  int64_t place = billion / 10;
  if (index < text.size() && text[index] == '.') {
    for (++index; index < text.size() && text[index] >= '0' && text[index] <= '9'; ++index) {
      fraction += (text[index] - '0') * place;
      // After nine digits place is 0.
      place /= 10;
    }
  }
  const int64_t value = whole * billion + fraction;
  return is_negative ? -value : value;
}
