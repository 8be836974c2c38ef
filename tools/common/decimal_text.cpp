// Decimal option values such as the nnn of "/pnnn".
#include <cstdint>

#include "tool_framework.h"

namespace {

// The white space that C's decimal conversion skips (in the "C" locale).
bool is_c_space(char character) {
  return character == ' ' || (character >= '\t' && character <= '\r');
}

}  // namespace

// Gives what atoi gives wherever that is defined; beyond the range of int32_t
// the value stays at INT32_MAX or INT32_MIN however many digits follow.
int32_t read_decimal_int32(const char *text) {
  const char *position = text;
  while (is_c_space(*position)) ++position;
  const bool is_negative = *position == '-';
  if (*position == '-' || *position == '+') ++position;
  // Accumulated as a magnitude, which may reach 2147483648 for INT32_MIN.
  constexpr int64_t magnitude_limit = int64_t{INT32_MAX} + 1;
  int64_t magnitude = 0;
  for (; *position >= '0' && *position <= '9'; ++position) {
    magnitude = magnitude * 10 + (*position - '0');
    if (magnitude > magnitude_limit) magnitude = magnitude_limit;
  }
  if (is_negative) return static_cast<int32_t>(-magnitude);
  return magnitude > INT32_MAX ? INT32_MAX : static_cast<int32_t>(magnitude);
}
