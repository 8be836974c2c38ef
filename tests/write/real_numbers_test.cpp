// Exact fixed-point reals: conversion, validation, addition, subtraction and
// halving.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "quire/quirelib.h"
#include "write_test_util.h"

namespace {

using write_test::integer;
using write_test::output_of;
using write_test::real;

// Reals are compared member by member, sign flag included.
void expect_real(const number_information &actual, const number_information &expected) {
  // 1 is the type code of a real. It is checked because a result left as an integer could still
  // have matching parts.
  EXPECT_EQ(actual.number_type_code, 1u);
  // Compares the stored flag and not just the sign: -3 and 1 both mean negative but don't count as
  // equal here.
  EXPECT_EQ(actual.is_negative, expected.is_negative);
  EXPECT_EQ(actual.whole_value, expected.whole_value);
  EXPECT_EQ(actual.fractional_value, expected.fractional_value);
}

// Lets one table type and one test body serve both functions.
enum class operation { add, subtract };

// One row for either operation. An empty message means that the call must succeed and give the
// expected value; any other message means that it must fail, and the expected value is then
// ignored.
struct arithmetic_case {
  const char *label;
  operation op;
  number_information first;
  number_information second;
  number_information expected;
  const char *expected_message;  // empty on success
  friend void PrintTo(const arithmetic_case &c, std::ostream *os) { *os << c.label; }
};

// Instantiated twice below, as Sums and as Differences, so each row there runs through the same
// test body.
class AddAndSubtractRealNumbers : public testing::TestWithParam<arithmetic_case> {};

TEST_P(AddAndSubtractRealNumbers, AreExact) {
  const arithmetic_case &c = GetParam();
  // The result starts with a value that no row expects, so a call that reports success without
  // storing anything is caught. With a zeroed start, the rows that give positive zero could not
  // show this in their whole and fractional values.
  number_information result = real(0, 77, 77);
  // Neither 0 nor 1, so a status that was never assigned fails both branches below.
  int32_t status = -1;
  const std::string output = output_of([&] {
    status = c.op == operation::add ? add_real_numbers(&c.first, &c.second, &result)
                                    : subtract_real_numbers(&c.first, &c.second, &result);
  });
  // The left side is a std::string, so this compares the characters and not the pointers.
  EXPECT_EQ(output, c.expected_message);
  if (std::string(c.expected_message).empty()) {
    EXPECT_EQ(status, 1);
    expect_real(result, c.expected);
  } else {
    // What a failed call leaves in the result is deliberately left open: only the status and the
    // message are checked.
    EXPECT_EQ(status, 0);
  }
}

// Short names that keep the rows of the tables readable.
constexpr operation add = operation::add;
constexpr operation subtract = operation::subtract;
// Fills the expected member in rows that must fail, where it is never compared.
const number_information no_result{};

// Carry traces 1.6 + 2.7: the fractions give 1300000000, so 1000000000 is taken off and 300000000
// stays, and the wholes give 1 + 2 + 1 = 4. The whole value can overflow in two places, each with
// its own message: in the sum of the wholes, or only when the carry is added, as in 4294967295.5 +
// 0.5. Any flag other than 0 means negative, and the first number's flag is kept, so -3 and 5 give
// -3. Opposites give positive zero, but two negative zeros stay negative.
INSTANTIATE_TEST_SUITE_P(
    Sums, AddAndSubtractRealNumbers,
    testing::Values(
        arithmetic_case{"Carry", add, real(0, 1, 600000000), real(0, 2, 700000000),
                        real(0, 4, 300000000), ""},
        arithmetic_case{"FractionsToAHalf", add, real(0, 0, 378000000), real(0, 0, 122000000),
                        real(0, 0, 500000000), ""},
        arithmetic_case{"CarryToAWhole", add, real(0, 0, 500000000), real(0, 0, 500000000),
                        real(0, 1, 0), ""},
        arithmetic_case{"BothNegative", add, real(1, 1, 250000000), real(1, 2, 750000000),
                        real(1, 4, 0), ""},
        arithmetic_case{"NegativeFlagsOtherThanOne", add, real(-3, 1, 0), real(5, 0, 0),
                        real(-3, 1, 0), ""},
        arithmetic_case{"NegativeZeros", add, real(1, 0, 0), real(1, 0, 0), real(1, 0, 0), ""},
        arithmetic_case{"OppositesGivePositiveZero", add, real(1, 0, 500000000),
                        real(0, 0, 500000000), real(0, 0, 0), ""},
        arithmetic_case{"LargestWhole", add, real(0, 4294967294u, 999999999), real(0, 1, 0),
                        real(0, 4294967295u, 999999999), ""},
        arithmetic_case{"WholeSumTooLarge", add, real(0, 4294967295u, 0), real(0, 1, 0), no_result,
                        "ERROR - the sum of the whole values exceeds maximum unsigned int in "
                        "add_real_numbers.\n"},
        arithmetic_case{"CarryTooLarge", add, real(0, 4294967295u, 500000000),
                        real(0, 0, 500000000), no_result,
                        "ERROR - the resulting whole value exceeds maximum unsigned int in "
                        "add_real_numbers.\n"},
        arithmetic_case{"IntegerFirst", add, integer(1), real(0, 1, 0), no_result,
                        "ERROR - the first given number is not a valid real number in "
                        "add_real_numbers.\n"},
        arithmetic_case{"FractionTooLargeSecond", add, real(0, 1, 0), real(0, 0, 1000000000),
                        no_result,
                        "ERROR - the second given number is not a valid real number in "
                        "add_real_numbers.\n"}),
    [](const testing::TestParamInfo<arithmetic_case> &info) { return info.param.label; });

// Borrow traces 3.2 - 1.5: 200000000 is less than 500000000, so one whole is borrowed, giving
// 1200000000 - 500000000 = 700000000 and 3 - 1 - 1 = 1. Some messages name add_real_numbers
// because subtraction hands its work to addition; only an invalid second number is reported under
// the name of the subtraction. Taking 1 from -4294967295 adds the two amounts, so it overflows
// like a sum.
INSTANTIATE_TEST_SUITE_P(
    Differences, AddAndSubtractRealNumbers,
    testing::Values(
        arithmetic_case{"BelowZero", subtract, real(0, 1, 200000000), real(0, 3, 500000000),
                        real(1, 2, 300000000), ""},
        arithmetic_case{"Borrow", subtract, real(0, 3, 200000000), real(0, 1, 500000000),
                        real(0, 1, 700000000), ""},
        arithmetic_case{"NegativeWithBorrow", subtract, real(0, 1, 500000000),
                        real(0, 3, 200000000), real(1, 1, 700000000), ""},
        arithmetic_case{"EqualGivesPositiveZero", subtract, real(0, 1, 500000000),
                        real(0, 1, 500000000), real(0, 0, 0), ""},
        arithmetic_case{"EqualWholesLargerFraction", subtract, real(0, 2, 700000000),
                        real(0, 2, 200000000), real(0, 0, 500000000), ""},
        arithmetic_case{"EqualWholesSmallerFraction", subtract, real(0, 2, 200000000),
                        real(0, 2, 700000000), real(1, 0, 500000000), ""},
        arithmetic_case{"NegativeMinusNegative", subtract, real(1, 1, 0), real(1, 3, 0),
                        real(0, 2, 0), ""},
        arithmetic_case{"LargestMinusLargest", subtract, real(0, 4294967295u, 0),
                        real(0, 4294967295u, 0), real(0, 0, 0), ""},
        arithmetic_case{"ZeroMinusLargest", subtract, real(0, 0, 0),
                        real(0, 4294967295u, 999999999), real(1, 4294967295u, 999999999), ""},
        arithmetic_case{"NegativeMinusPositiveTooLarge", subtract, real(1, 4294967295u, 0),
                        real(0, 1, 0), no_result,
                        "ERROR - the sum of the whole values exceeds maximum unsigned int in "
                        "add_real_numbers.\n"},
        arithmetic_case{"InvalidSecond", subtract, real(0, 1, 0), integer(1), no_result,
                        "ERROR - the second given number is not a valid real number in "
                        "subtract_real_numbers.\n"},
        arithmetic_case{"InvalidFirst", subtract, real(0, 0, 1000000000), real(0, 1, 0), no_result,
                        "ERROR - the first given number is not a valid real number in "
                        "add_real_numbers.\n"}),
    [](const testing::TestParamInfo<arithmetic_case> &info) { return info.param.label; });

// There is no message member because each row must succeed; refusals have a test of their own
// below.
struct halving_case {
  const char *label;
  number_information value;
  number_information expected;
  friend void PrintTo(const halving_case &c, std::ostream *os) { *os << c.label; }
};

class DivideRealNumberBy2 : public testing::TestWithParam<halving_case> {};

TEST_P(DivideRealNumberBy2, TruncatesInTheNinthPlace) {
  const halving_case &c = GetParam();
  number_information result{};
  // The inner EXPECT checks the status while output_of collects the printed text, so both are
  // covered by one call.
  EXPECT_EQ(output_of([&] { EXPECT_EQ(divide_real_number_by_2(&c.value, &result), 1); }), "");
  expect_real(result, c.expected);
}

// An odd whole passes its remainder on as 500000000 billionths: 3 gives 1 and .5. The last place
// is cut off, not rounded, so 1.000000001 gives .500000000. For the largest value, 4294967295
// gives 2147483647 with remainder 1, and 499999999 + 500000000 = 999999999 still fits nine places.
// A negative number that is cut down to zero loses its sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, DivideRealNumberBy2,
    testing::Values(
        halving_case{"OddWhole", real(0, 3, 0), real(0, 1, 500000000)},
        halving_case{"FractionOnly", real(0, 0, 750000000), real(0, 0, 375000000)},
        halving_case{"OddFractionTruncated", real(0, 1, 1), real(0, 0, 500000000)},
        halving_case{"SmallestNegativeBecomesPositiveZero", real(1, 0, 1), real(0, 0, 0)},
        halving_case{"Negative", real(1, 3, 0), real(1, 1, 500000000)},
        halving_case{"EvenWhole", real(0, 4, 200000000), real(0, 2, 100000000)},
        halving_case{"Largest", real(0, 4294967295u, 999999999), real(0, 2147483647u, 999999999)}),
    [](const testing::TestParamInfo<halving_case> &info) { return info.param.label; });

TEST(DivideRealNumberBy2, RefusesAnInvalidReal) {
  // The first value is refused for its type and the second for its fraction. An integer has to go
  // through convert_number_to_real_number before it can be halved.
  for (const number_information &value : {integer(3), real(0, 1, 1000000000)}) {
    number_information result{};
    EXPECT_EQ(output_of([&] { EXPECT_EQ(divide_real_number_by_2(&value, &result), 0); }),
              "ERROR - the given number is not a valid real number in divide_real_number_by_2.\n");
  }
}

TEST(ConvertNumberToRealNumber, MakesIntegersRealAndCopiesReals) {
  // Each row pairs a number with its real form. The smallest integer matters most: its amount,
  // 2147483648, fits uint32_t but not int32_t, so it can't be found by simply negating the signed
  // value.
  const struct {
    number_information number;
    number_information expected;
  } cases[] = {
      {integer(-7), real(1, 7, 0)},
      {integer(0), real(0, 0, 0)},
      {integer(2147483647), real(0, 2147483647u, 0)},
      {integer(-2147483647 - 1), real(1, 2147483648u, 0)},
      {real(1, 2, 5), real(1, 2, 5)},
      {real(0, 0, 1000000000), real(0, 0, 1000000000)},  // copied unchecked
  };
  for (const auto &c : cases) {
    number_information result{};
    EXPECT_EQ(output_of([&] { EXPECT_EQ(convert_number_to_real_number(&c.number, &result), 1); }),
              "");
    expect_real(result, c.expected);
  }
  number_information unknown = integer(1);
  // Neither an integer nor a real, so the conversion has no rule for it and must refuse.
  unknown.number_type_code = 2;
  // Filled with recognizable values beforehand, to show afterwards that a refused conversion
  // writes nothing to its result.
  number_information untouched = real(0, 9, 9);
  EXPECT_EQ(output_of([&] { EXPECT_EQ(convert_number_to_real_number(&unknown, &untouched), 0); }),
            "ERROR - invalid number type code in convert_number_to_real_number.\n");
  expect_real(untouched, real(0, 9, 9));
}

TEST(IsValidRealNumber, AcceptsRealsWithNineDecimalPlacesOnly) {
  // Covers both sides of the limit for the fraction, the largest whole value, and an integer,
  // which is not valid as a real whatever its value.
  const struct {
    number_information number;
    int32_t expected_valid;
  } cases[] = {
      {real(0, 0, 999999999), 1},
      {real(1, 4294967295u, 0), 1},
      {real(0, 0, 1000000000), 0},
      {integer(5), 0},
  };
  for (const auto &c : cases) {
    // The verdict comes back through this variable, while the return value tells whether the check
    // itself ran. An invalid number therefore still gives a return value of 1.
    int32_t is_valid = -1;
    EXPECT_EQ(output_of([&] { EXPECT_EQ(is_valid_real_number(&c.number, &is_valid), 1); }), "");
    EXPECT_EQ(is_valid, c.expected_valid);
  }
}

TEST(InitializeRealNumberInfo, StoresThePartsUnchecked) {
  number_information width{};
  // Stands for .378, as the fraction counts billionths.
  EXPECT_EQ(initialize_real_number_info(&width, 0, 0, 378000000), 1);
  EXPECT_EQ(width.number_type_code, 1u);
  EXPECT_EQ(width.is_negative, 0);
  EXPECT_EQ(width.whole_value, 0u);
  EXPECT_EQ(width.fractional_value, 378000000u);
  // Neither the flag 5 nor a fraction above 999999999 is refused or adjusted. Code that takes its
  // parts from elsewhere must call is_valid_real_number itself, and the tests above rely on this
  // to build invalid reals.
  EXPECT_EQ(initialize_real_number_info(&width, 5, 1, 4000000000u), 1);
  EXPECT_EQ(width.is_negative, 5);
  EXPECT_EQ(width.fractional_value, 4000000000u);
}

}  // namespace
