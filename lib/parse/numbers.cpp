// Reading PDF numbers exactly: integers, and reals as sign, whole part and
// nine decimal places. No floating point is involved.
#include "foundation/failure.h"
#include "parse/character_class.h"
#include "quire/quirelib.h"
#include "quire_records.h"

using quire::report_failure;

namespace {

// Turns the text of a PDF number into a record, working on bytes with integer arithmetic only. The
// main reader checks an optional sign, the whole digits and an optional fraction in that order,
// and writes its results only once all of them have passed. Skipping a number is the same read
// with the value thrown away. The unsigned reader tries a short digit run by itself first and
// falls back to the main reader for signs, decimal points and longer runs.
constexpr uint32_t most_whole_digits = 10;
constexpr uint32_t fraction_digits = 9;

// The decimal value of digit characters; at most ten of them, the first
// below "2" when there are ten, so the value fits in 32 bits.
uint32_t value_of_digits(const unsigned char *p_digits, uint32_t count) {
  uint32_t value = 0;
  // Each step shifts the earlier digits up one decimal place, so "407" goes 4, 40, 407. A count of
  // zero gives 0, which is how ".5" gets its whole part.
  for (uint32_t index = 0; index < count; ++index) value = value * 10 + (p_digits[index] - '0');
  return value;
}

}  // namespace

extern "C" {

int32_t get_number_from_buffer(const buffer_information *p_buffer, const unsigned char *p_position,
                               number_information *p_number_information,
                               const unsigned char **p_new_position) {
  if (!quire::is_start_in_buffer(p_buffer, p_position, "address of number",
                                 "get_number_from_buffer")) {
    return 0;
  }
  const unsigned char *p_end = quire::buffer_end(p_buffer);
  const unsigned char *p_cursor = p_position;

  bool is_negative = false;
  // At most one sign is taken. In "+-5" the second sign is neither a digit nor a point, so the
  // number is refused further down.
  if (*p_cursor == '+' || *p_cursor == '-') {
    is_negative = *p_cursor == '-';
    ++p_cursor;
    if (p_cursor >= p_end) {
      return report_failure(
          "ERROR - end of buffer reached after sign of number in get_number_from_buffer.\n");
    }
  }

  unsigned char whole_digits[most_whole_digits + 1] = {};
  uint32_t whole_digit_count = 0;
  if (quire::is_decimal_digit_byte(*p_cursor)) {
    while (p_cursor < p_end && quire::is_decimal_digit_byte(*p_cursor)) {
      // Leading zeros count towards the limit, so the eleven digits "00000000001" fail although
      // their value is 1.
      if (whole_digit_count == most_whole_digits) {
        return report_failure(
            "ERROR - whole value has too many digits in get_number_from_buffer.\n");
      }
      whole_digits[whole_digit_count++] = *p_cursor++;
    }
    // With ten digits the first one settles the range: "1999999999" passes, "2000000000" fails,
    // and "0000000005" passes as 5. This keeps both the sum and the later signed cast from
    // overflowing.
    if (whole_digit_count == most_whole_digits && whole_digits[0] >= '2') {
      return report_failure(
          "ERROR - whole value of number is greater than or equal to 2 billion which is too large "
          "in get_number_from_buffer.\n");
    }
  } else if (*p_cursor != '.') {
    return report_failure("ERROR - digit or decimal point expected in get_number_from_buffer.\n");
  }

  // The end test must come first, because a number such as "7" may finish on the buffer's last
  // byte. A bare trailing point is enough for a real: "4." has whole part 4 and fraction 0.
  const bool is_real = p_cursor < p_end && *p_cursor == '.';
  // Padded on the right with zeros to exactly nine digits.
  unsigned char fraction[fraction_digits + 1] = {'0', '0', '0', '0', '0', '0', '0', '0', '0'};
  uint32_t fraction_digit_count = 0;
  if (is_real) {
    ++p_cursor;
    while (p_cursor < p_end && quire::is_decimal_digit_byte(*p_cursor)) {
      // A tenth decimal place is an error, not rounded or dropped, even when it is a zero.
      if (fraction_digit_count == fraction_digits) {
        return report_failure(
            "ERROR - fractional value has too many digits in get_number_from_buffer.\n");
      }
      // Digits overwrite the padding from the left, so ".05" becomes "050000000" and is stored as
      // 50000000 billionths.
      fraction[fraction_digit_count++] = *p_cursor++;
    }
  }
  // Catches a lone "." or "-.", which passes the checks above without giving any digit.
  if (whole_digit_count == 0 && fraction_digit_count == 0) {
    return report_failure("ERROR - no digits found in get_number_from_buffer.\n");
  }

  // Nothing has been written for the caller before this point, so a failed read leaves the record
  // and the new position as they were.
  const uint32_t whole_value = value_of_digits(whole_digits, whole_digit_count);
  if (is_real) {
    p_number_information->number_type_code = number_type_real;
    // The sign is kept apart from the digits because "-0.5" has whole part 0, which could not
    // carry it.
    p_number_information->is_negative = is_negative ? 1 : 0;
    p_number_information->whole_value = whole_value;
    p_number_information->fractional_value = value_of_digits(fraction, fraction_digits);
  } else {
    // The whole value is below 2 billion, so it and its negation fit.
    const auto magnitude = static_cast<int32_t>(whole_value);
    p_number_information->number_type_code = number_type_integer;
    p_number_information->integer_value = is_negative ? -magnitude : magnitude;
  }
  *p_new_position = p_cursor;
  return 1;
}

int32_t skip_number_in_buffer(const buffer_information *p_buffer, const unsigned char *p_position,
                              const unsigned char **p_new_position) {
  if (!quire::is_start_in_buffer(p_buffer, p_position, "address of number",
                                 "skip_number_in_buffer")) {
    return 0;
  }
  number_information number{};
  return get_number_from_buffer(p_buffer, p_position, &number, p_new_position);
}

int32_t get_unsigned_int_from_buffer(const buffer_information *p_buffer,
                                     const unsigned char *p_position, uint32_t *p_value,
                                     const unsigned char **p_new_position) {
  if (!quire::is_start_in_buffer(p_buffer, p_position, "address of unsigned int",
                                 "get_unsigned_int_from_buffer")) {
    return 0;
  }
  // Up to nine digits not followed by a decimal point are an integer below
  // 2 billion, as the number reader would find; anything else goes to it.
  const unsigned char *p_end = quire::buffer_end(p_buffer);
  uint32_t value = 0;
  const unsigned char *p_digit = quire::read_short_decimal(p_position, p_end, &value);
  // The digit test sends a run that goes on past the short read to the full reader, and the point
  // test does the same for "12.0", which must be refused as a real.
  if (p_digit != p_position &&
      (p_digit == p_end || (!quire::is_decimal_digit_byte(*p_digit) && *p_digit != '.'))) {
    *p_value = value;
    *p_new_position = p_digit;
    return 1;
  }
  number_information number{};
  // A local end position keeps the caller's untouched when the number reads well but is then
  // refused for its type or sign.
  const unsigned char *p_after_number = nullptr;
  if (!get_number_from_buffer(p_buffer, p_position, &number, &p_after_number)) return 0;
  if (number.number_type_code != number_type_integer) {
    return report_failure(
        "ERROR - the given number is not an integer in get_unsigned_int_from_buffer.\n");
  }
  // "-0" gets through, since its integer value is plain 0.
  if (number.integer_value < 0) {
    return report_failure(
        "ERROR - the given number is a negative integer in get_unsigned_int_from_buffer.\n");
  }
  *p_value = static_cast<uint32_t>(number.integer_value);
  *p_new_position = p_after_number;
  return 1;
}

int32_t init_unsigned_int_number_info(number_information *p_number_information, uint32_t value) {
  // Tested before the cast to a signed type, and before the record is touched.
  if (value > quire::largest_integer_value) {
    return report_failure(
        "ERROR - unsigned integer is greater than maximum integer in "
        "init_unsigned_int_number_info.\n");
  }
  p_number_information->number_type_code = number_type_integer;
  p_number_information->integer_value = static_cast<int32_t>(value);
  return 1;
}

}  // extern "C"
