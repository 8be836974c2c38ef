// Finding the numbers the other programs' reader refuses and writing each
// as the nearest one it accepts: the decimals rounded to nine places (half
// away from zero), leading zeros of the whole part left out, and a whole
// part still too large held at the largest one accepted.
#include "number_fitting.h"

#include <cstdio>
#include <cstring>

#include "silent_scan.h"

namespace fitleaf {

namespace {

constexpr uint32_t most_whole_digits = 10;
constexpr uint32_t fraction_digits = 9;
constexpr uint64_t largest_whole_value = 1999999999;
constexpr uint32_t billion = 1000000000;

// Removes the trailing zeros of a nine-digit fraction text.
void trim_fraction(char *p_digits) {
  // Stopping at length 1 leaves at least one digit. The text is cut in place: "250000000" becomes
  // "25".
  size_t length = std::strlen(p_digits);
  while (length > 1 && p_digits[length - 1] == '0') p_digits[--length] = '\0';
}

}  // namespace

// Reads *p before any bounds check, so the caller must ensure p < p_end. White space and
// delimiters also count as tokens here, with *p_is_word left false.
const unsigned char *pass_token(const unsigned char *p, const unsigned char *p_end,
                                bool *p_is_word) {
  *p_is_word = false;
  const unsigned char byte = *p;
  if (byte == '%') {
    while (p < p_end && *p != '\r' && *p != '\n') ++p;
    return p;
  }
  if (byte == '(') {
    // A string that never closes takes the rest of the text, so digits inside it are not taken for
    // numbers.
    const unsigned char *p_after = skip_literal_string(p, p_end);
    return p_after != nullptr ? p_after : p_end;
  }
  // Tested before the single "<"; otherwise a dictionary would be passed over as a hex string up
  // to its first ">" and its numbers missed.
  if (byte == '<' && p + 1 < p_end && p[1] == '<') return p + 2;
  if (byte == '<') {
    while (p < p_end && *p != '>') ++p;
    return p < p_end ? p + 1 : p_end;
  }
  if (byte == '/') {
    ++p;
    while (p < p_end && is_regular_byte(*p)) ++p;
    return p;
  }
  if (!is_regular_byte(byte)) return p + 1;
  *p_is_word = true;
  while (p < p_end && is_regular_byte(*p)) ++p;
  return p;
}

// Splits the token into sign, whole digits and decimals, decides whether it is refused, then
// rebuilds it from integers, so no floating-point rounding enters.
bool fit_number_token(const unsigned char *p_begin, const unsigned char *p_end,
                      unfit_number &fitted) {
  const unsigned char *p = p_begin;
  const bool is_negative = p < p_end && *p == '-';
  if (p < p_end && (*p == '+' || *p == '-')) ++p;
  const unsigned char *p_whole = p;
  while (p < p_end && is_digit_byte(*p)) ++p;
  const auto whole_count = static_cast<uint32_t>(p - p_whole);
  const bool is_real = p < p_end && *p == '.';
  const unsigned char *p_fraction = is_real ? p + 1 : p;
  if (is_real) ++p;
  while (p < p_end && is_digit_byte(*p)) ++p;
  const auto fraction_count = static_cast<uint32_t>(p - p_fraction);
  // Leftover bytes, as in "12a" or "1.2.3", or no digit at all, as in "-" or ".", mean the token
  // is no number.
  if (p != p_end || whole_count + fraction_count == 0) return false;
  // Leading zeros count here: "00000000001" is refused for its eleven digits and later becomes
  // "1". With ten digits the first one decides: "1999999999" passes, "2000000000" does not.
  const bool is_whole_refused =
      whole_count > most_whole_digits || (whole_count == most_whole_digits && *p_whole >= '2');
  if (!is_whole_refused && fraction_count <= fraction_digits) return false;

  // Leading zeros say nothing; more than ten digits after them are too many.
  const unsigned char *p_significant = p_whole;
  while (p_significant < p_whole + whole_count && *p_significant == '0') ++p_significant;
  const auto significant_count = static_cast<uint32_t>(p_whole + whole_count - p_significant);
  uint64_t whole = 0;
  // Skipping the loop for more than ten significant digits keeps `whole` from overflowing, however
  // long the token is.
  bool is_too_large = significant_count > most_whole_digits;
  for (uint32_t index = 0; !is_too_large && index < significant_count; ++index) {
    whole = whole * 10 + static_cast<uint64_t>(p_significant[index] - '0');
  }
  uint32_t fraction = 0;
  // Short fractions are padded with zeros to billionths, so ".5" gives 500000000.
  for (uint32_t index = 0; index < fraction_digits; ++index) {
    const uint32_t digit = index < fraction_count ? p_fraction[index] - '0' : 0;
    fraction = fraction * 10 + digit;
  }
  // The tenth decimal alone decides the rounding. 0.9999999996 rounds up to a full billion, which
  // carries into the whole part and gives "1.0".
  if (fraction_count > fraction_digits && p_fraction[fraction_digits] >= '5' &&
      ++fraction == billion) {
    fraction = 0;
    ++whole;
  }
  // Checked after the carry, because rounding 1999999999.9999999996 reaches 2000000000 and must be
  // held at 1999999999.999999999.
  if (is_too_large || whole > largest_whole_value) {
    whole = largest_whole_value;
    fraction = is_real ? billion - 1 : 0;
  }
  // A value that rounds to zero loses its sign: -0.0000000001 becomes "0.0".
  const char *sign = is_negative && (whole != 0 || fraction != 0) ? "-" : "";
  const auto whole_text = static_cast<unsigned long long>(whole);
  int length = 0;
  if (!is_real) {
    length = std::snprintf(fitted.text, sizeof fitted.text, "%s%llu", sign, whole_text);
  } else if (fraction == 0) {
    length = std::snprintf(fitted.text, sizeof fitted.text, "%s%llu.0", sign, whole_text);
  } else {
    char digits[16];
    // The zero padding keeps the decimal places: 50000000 prints as "050000000" and is trimmed to
    // "05", giving ".05" when the whole part is zero.
    std::snprintf(digits, sizeof digits, "%09u", fraction);
    trim_fraction(digits);
    length = whole == 0 ? std::snprintf(fitted.text, sizeof fitted.text, "%s.%s", sign, digits)
                        : std::snprintf(fitted.text, sizeof fitted.text, "%s%llu.%s", sign,
                                        whole_text, digits);
  }
  fitted.p_begin = p_begin;
  fitted.p_end = p_end;
  fitted.length = static_cast<uint32_t>(length);
  return true;
}

// Only words are tried as numbers, so digits in strings, names and comments stay untouched.
bool find_unfit_number(const unsigned char *p, const unsigned char *p_end, unfit_number &found) {
  while (p < p_end) {
    bool is_word = false;
    const unsigned char *p_next = pass_token(p, p_end, &is_word);
    if (is_word && fit_number_token(p, p_next, found)) return true;
    p = p_next;
  }
  return false;
}

int32_t append_fitted_text(const unsigned char *p, const unsigned char *p_end, byte_sink &out) {
  unfit_number found{};
  while (find_unfit_number(p, p_end, found)) {
    if (out.append(p, static_cast<uint32_t>(found.p_begin - p)) == 0 ||
        out.append(found.text, found.length) == 0) {
      return 0;
    }
    p = found.p_end;
  }
  // The tail after the last refused number, or the whole text when there was none.
  return out.append(p, static_cast<uint32_t>(p_end - p));
}

// Walks the refused numbers in the same order as append_fitted_text, summing the length changes.
// For "1.0000000001 5", fitted to "1.0 5", growth is -9, so fitted offset 4 maps to source offset
// 13 with one number before it.
void map_fitted_offset(const unsigned char *p, const unsigned char *p_end, uint32_t fitted_offset,
                       uint32_t *p_source_offset, uint32_t *p_numbers_before) {
  const unsigned char *p_start = p;
  int64_t growth = 0;  // fitted length less source length, so far
  uint32_t numbers = 0;
  unfit_number found{};
  while (find_unfit_number(p, p_end, found)) {
    const int64_t fitted_begin = (found.p_begin - p_start) + growth;
    // A number starting exactly at the offset is not counted, so the offset maps to that number's
    // first source byte.
    if (fitted_begin >= fitted_offset) break;
    growth += static_cast<int64_t>(found.length) - (found.p_end - found.p_begin);
    ++numbers;
    p = found.p_end;
  }
  *p_source_offset = static_cast<uint32_t>(static_cast<int64_t>(fitted_offset) - growth);
  *p_numbers_before = numbers;
}

}  // namespace fitleaf
