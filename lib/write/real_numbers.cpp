// Exact fixed-point reals: a sign, an unsigned 32-bit whole part and nine
// decimal places. Addition and subtraction are exact; halving drops the tenth
// decimal place. No floating point anywhere.
#include <cstdio>

#include "foundation/messages.h"
#include "quire/quirelib.h"

namespace {

// Billionths keep the fraction a plain integer: .5 is held as 500000000. The sum of two valid
// fractions is at most 1999999998, which still fits 32 bits, and the carry, the borrow and the
// halving below all rely on that.
constexpr uint32_t one_whole = 1000000000;  // one in billionths
constexpr uint32_t largest_fractional_value = one_whole - 1;
constexpr uint64_t largest_whole_value = 0xFFFFFFFFu;

// An integer record fails this test, so integers have to go through convert_number_to_real_number
// before any arithmetic. The sign flag and the whole part may hold any value.
constexpr bool is_valid_real(const number_information &number) {
  return number.number_type_code == number_type_real &&
         number.fractional_value <= largest_fractional_value;
}

int32_t report(const char *message) {
  quire::print_message("%s", message);
  return 0;
}

// The values arrive by copy and every caller has finished reading its operands by then, so the
// result of an addition, subtraction or halving may be the same record as an operand.
void set_real(number_information *p_result, int32_t is_negative, uint32_t whole_value,
              uint32_t fractional_value) {
  p_result->number_type_code = number_type_real;
  p_result->is_negative = is_negative;
  p_result->whole_value = whole_value;
  p_result->fractional_value = fractional_value;
}

// Magnitudes of the same sign: the sum, with the carry from the fraction.
int32_t add_magnitudes(const number_information &first, const number_information &second,
                       number_information *p_result) {
  // Widened before adding, since 4294967295 + 1 would wrap to 0 in 32 bits and pass the check.
  const uint64_t whole_sum = static_cast<uint64_t>(first.whole_value) + second.whole_value;
  if (whole_sum > largest_whole_value) {
    return report(
        "ERROR - the sum of the whole values exceeds maximum unsigned int in add_real_numbers.\n");
  }
  auto whole_value = static_cast<uint32_t>(whole_sum);
  uint32_t fractional_value = first.fractional_value + second.fractional_value;
  if (fractional_value > largest_fractional_value) {
    // The whole parts can fit on their own and still leave no room for the carry: 4294967295.5 +
    // .5 is refused here, before the increment could wrap to 0.
    if (whole_value == largest_whole_value) {
      return report(
          "ERROR - the resulting whole value exceeds maximum unsigned int in add_real_numbers.\n");
    }
    ++whole_value;
    fractional_value -= one_whole;
  }
  set_real(p_result, first.is_negative, whole_value, fractional_value);
  return 1;
}

// P minus N, by magnitude, where P is the positive operand and N the negative.
void subtract_magnitudes(const number_information &positive, const number_information &negative,
                         number_information *p_result) {
  const uint32_t p_whole = positive.whole_value;
  const uint32_t n_whole = negative.whole_value;
  const uint32_t p_fraction = positive.fractional_value;
  const uint32_t n_fraction = negative.fractional_value;
  // With equal whole parts the fractions alone decide the sign. Equal fractions take the first
  // branch, so 2.5 and -2.5 give a zero without a sign.
  if (p_whole == n_whole) {
    if (p_fraction >= n_fraction) {
      set_real(p_result, 0, 0, p_fraction - n_fraction);
    } else {
      set_real(p_result, 1, 0, n_fraction - p_fraction);
    }
    return;
  }
  // The larger magnitude minus the smaller, borrowing from the whole part
  // when the larger one's fraction is the smaller fraction.
  const bool is_positive_larger = p_whole > n_whole;
  const number_information &larger = is_positive_larger ? positive : negative;
  const number_information &smaller = is_positive_larger ? negative : positive;
  uint32_t whole_value = larger.whole_value - smaller.whole_value;
  uint32_t fractional_value;
  if (larger.fractional_value >= smaller.fractional_value) {
    fractional_value = larger.fractional_value - smaller.fractional_value;
  } else {
    // The whole parts differ by at least one here, so the borrow cannot go below zero. For 5.25
    // and -2.75 the whole part goes from 3 to 2 and the fraction is 250000000 + 1000000000 -
    // 750000000 = 500000000, giving 2.5.
    --whole_value;
    fractional_value = larger.fractional_value + one_whole - smaller.fractional_value;
  }
  set_real(p_result, is_positive_larger ? 0 : 1, whole_value, fractional_value);
}

}  // namespace

extern "C" {

// Stores the parts unchecked; a fraction above 999999999 is turned away only when the arithmetic
// routines validate their operands.
int32_t initialize_real_number_info(number_information *p_real, int32_t is_negative,
                                    uint32_t whole_value, uint32_t fractional_value) {
  set_real(p_real, is_negative, whole_value, fractional_value);
  return 1;
}

// An integer becomes a sign and a magnitude with no fraction: -7 gives a set sign flag and 7. A
// real is copied as it is, without a range check.
int32_t convert_number_to_real_number(const number_information *p_number,
                                      number_information *p_real) {
  switch (p_number->number_type_code) {
    case number_type_integer: {
      const int32_t value = p_number->integer_value;
      // 0 - value in unsigned arithmetic is defined for -2147483648 too.
      const uint32_t magnitude =
          value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
      set_real(p_real, value < 0 ? 1 : 0, magnitude, 0);
      return 1;
    }
    case number_type_real:
      *p_real = *p_number;
      return 1;
    default:
      return report("ERROR - invalid number type code in convert_number_to_real_number.\n");
  }
}

// The return value is 1 either way; the answer is in *p_is_valid.
int32_t is_valid_real_number(const number_information *p_real, int32_t *p_is_valid) {
  *p_is_valid = is_valid_real(*p_real) ? 1 : 0;
  return 1;
}

// Every failure returns before the result is written, so *p_result then keeps its old contents.
int32_t add_real_numbers(const number_information *p_first, const number_information *p_second,
                         number_information *p_result) {
  if (!is_valid_real(*p_first)) {
    return report(
        "ERROR - the first given number is not a valid real number in add_real_numbers.\n");
  }
  if (!is_valid_real(*p_second)) {
    return report(
        "ERROR - the second given number is not a valid real number in add_real_numbers.\n");
  }
  const bool is_first_negative = p_first->is_negative != 0;
  const bool is_second_negative = p_second->is_negative != 0;
  if (is_first_negative == is_second_negative) return add_magnitudes(*p_first, *p_second, p_result);
  // The positive operand goes first whatever the order of the arguments: -2.5 + 1 passes 1 and
  // -2.5 and gives -1.5. Opposite signs cannot overflow, so there is no failure to pass on.
  if (is_first_negative) {
    subtract_magnitudes(*p_second, *p_first, p_result);
  } else {
    subtract_magnitudes(*p_first, *p_second, p_result);
  }
  return 1;
}

int32_t subtract_real_numbers(const number_information *p_first, const number_information *p_second,
                              number_information *p_result) {
  if (!is_valid_real(*p_second)) {
    return report(
        "ERROR - the second given number is not a valid real number in subtract_real_numbers.\n");
  }
  // Subtracting is adding the negated second number, done on a copy because the operand is const.
  // The first number is validated inside add_real_numbers, whose messages therefore name that
  // routine.
  number_information negated_second = *p_second;
  negated_second.is_negative = p_second->is_negative == 0 ? 1 : 0;
  return add_real_numbers(p_first, &negated_second, p_result);
}

int32_t divide_real_number_by_2(const number_information *p_real, number_information *p_result) {
  if (!is_valid_real(*p_real)) {
    return report(
        "ERROR - the given number is not a valid real number in divide_real_number_by_2.\n");
  }
  const uint32_t whole_value = p_real->whole_value;
  const uint32_t fractional_value = p_real->fractional_value;
  // An odd whole part hands one whole down into the fraction; an odd fraction
  // loses its last billionth, so the result is truncated towards zero.
  const uint32_t even_fraction = fractional_value & ~1u;
  // For 3.000000005 the even fraction is 4, plus one whole 1000000004, which halves to 500000002;
  // with 3 / 2 = 1 the result is 1.500000002.
  const uint32_t fraction_to_halve =
      (whole_value & 1u) == 0 ? even_fraction : even_fraction + one_whole;
  const uint32_t half_whole = whole_value / 2;
  const uint32_t half_fraction = fraction_to_halve / 2;
  // Halving -.000000001 leaves nothing, and the sign is dropped so that no negative zero comes
  // out.
  const int32_t is_negative = half_whole == 0 && half_fraction == 0 ? 0 : p_real->is_negative;
  set_real(p_result, is_negative, half_whole, half_fraction);
  return 1;
}

}  // extern "C"
