// Numbers: integers and exact reals with their digit limits, the unsigned
// integer reader and integer records.
#include <string>

#include "parse_test_support.h"

namespace {

using parse_test::output_of;
using parse_test::text;

// Checks how number text becomes a record and where the limits lie. get_number_from_buffer does
// the parsing, and the skipping function and get_unsigned_int_from_buffer report its messages for
// text it refuses; the unsigned reader adds its own refusal of reals and negative values. Outputs
// are preset to 77 or null before a call, so the tests can tell a written value from one left
// alone. init_unsigned_int_number_info takes no text: it builds an integer record from a value and
// has a higher limit than the reader.
class numbers : public parse_test::leak_checked_test {};

// is_real decides which fields are compared; the helpers below set the others to 0, and those
// zeros are not checked.
struct number_case {
  std::string input;
  bool is_real;
  int32_t integer_value;  // integers
  int32_t is_negative;    // reals
  uint32_t whole_value;
  uint32_t fractional_value;
  long end;
};

number_case integer(std::string input, int32_t value, long end) {
  return {std::move(input), false, value, 0, 0, 0, end};
}

// The fraction is given in billionths, so .05 is written as 50000000 and 0.000000001 as 1.
number_case real(std::string input, int32_t is_negative, uint32_t whole, uint32_t fraction,
                 long end) {
  return {std::move(input), true, 0, is_negative, whole, fraction, end};
}

// The reader takes the longest number it can and ignores what follows: "12abc" ends at 2 and
// "1.5.2" at 3, before the second point. Digits may be absent on one side of the point, as in ".5"
// and "5.". A real keeps its sign even when it is zero, so "-0.0" is marked negative, while the
// integer "-0" is plain 0.
TEST_F(numbers, ReadsIntegersAndRealsExactly) {
  const number_case cases[] = {
      integer("0", 0, 1),
      integer("-17", -17, 3),
      integer("+17", 17, 3),
      integer("-0", 0, 2),
      integer("1999999999", 1999999999, 10),
      integer("-1999999999", -1999999999, 11),
      integer("0999999999", 999999999, 10),
      integer("12 0 R", 12, 2),
      integer("12abc", 12, 2),
      real("3.14", 0, 3, 140000000, 4),
      real(".5", 0, 0, 500000000, 2),
      real("-.5", 1, 0, 500000000, 3),
      real("5.", 0, 5, 0, 2),
      real("5. ", 0, 5, 0, 2),
      real(".05", 0, 0, 50000000, 3),
      real("0.123456789", 0, 0, 123456789, 11),
      real("0.000000001", 0, 0, 1, 11),
      real("-0.0", 1, 0, 0, 4),
      real("1.5.2", 0, 1, 500000000, 3),
      real("1999999999.999999999", 0, 1999999999, 999999999, 20),
  };
  for (const number_case &each : cases) {
    const text source(each.input);
    // Filled with 77 so that the checks on an integer can show that the whole and fractional parts
    // were not touched.
    number_information number{77, {77}, 77, 77};
    const unsigned char *p_new = nullptr;
    ASSERT_EQ(get_number_from_buffer(source.buffer(), source.at(0), &number, &p_new), 1)
        << each.input;
    EXPECT_EQ(source.offset_of(p_new), each.end) << each.input;
    if (each.is_real) {
      EXPECT_EQ(number.number_type_code, static_cast<uint32_t>(number_type_real)) << each.input;
      EXPECT_EQ(number.is_negative, each.is_negative) << each.input;
      EXPECT_EQ(number.whole_value, each.whole_value) << each.input;
      EXPECT_EQ(number.fractional_value, each.fractional_value) << each.input;
    } else {
      EXPECT_EQ(number.number_type_code, static_cast<uint32_t>(number_type_integer)) << each.input;
      EXPECT_EQ(number.integer_value, each.integer_value) << each.input;
      // An integer leaves the members of the real layout alone.
      EXPECT_EQ(number.whole_value, 77u) << each.input;
      EXPECT_EQ(number.fractional_value, 77u) << each.input;
    }
  }
}

TEST_F(numbers, RefusesTextOutsideTheLimits) {
  // The limit applies to the digits before the sign is considered, so -2000000000 is refused like
  // 2000000000, while 1999999999 passes with either sign. Ten digits may exceed 4294967295, the
  // largest 32-bit value, so counting digits is not enough: "9999999999" must be caught here too.
  const char *const too_large =
      "ERROR - whole value of number is greater than or equal to 2 billion which is too large in "
      "get_number_from_buffer.\n";
  // A point needs at least one digit beside it. The sign does not change this, and neither does a
  // following byte, as in "./".
  const char *const no_digits = "ERROR - no digits found in get_number_from_buffer.\n";
  // Digits are counted as written, zeros included: "00000000001" has eleven and is refused
  // although its value is 1, and the final zero of "0.1234567890" is one fractional digit over the
  // nine allowed.
  const struct {
    const char *input;
    const char *message;
  } cases[] = {
      {"2000000000", too_large},
      {"-2000000000", too_large},
      {"9999999999", too_large},
      {"00000000001", "ERROR - whole value has too many digits in get_number_from_buffer.\n"},
      {"0.1234567890", "ERROR - fractional value has too many digits in get_number_from_buffer.\n"},
      {".", no_digits},
      {"-.", no_digits},
      {"+.", no_digits},
      {"./", no_digits},
      {"-", "ERROR - end of buffer reached after sign of number in get_number_from_buffer.\n"},
      {"-x", "ERROR - digit or decimal point expected in get_number_from_buffer.\n"},
      {"--1", "ERROR - digit or decimal point expected in get_number_from_buffer.\n"},
      {"abc", "ERROR - digit or decimal point expected in get_number_from_buffer.\n"},
  };
  for (const auto &each : cases) {
    const text source(each.input);
    number_information number{77, {77}, 77, 77};
    const unsigned char *p_new = nullptr;
    const std::string output = output_of([&] {
      EXPECT_EQ(get_number_from_buffer(source.buffer(), source.at(0), &number, &p_new), 0);
    });
    EXPECT_EQ(output, each.message) << each.input;
    // A refused number leaves the record and the position alone, so a caller still holds its
    // previous values.
    EXPECT_EQ(number.number_type_code, 77u) << each.input;
    EXPECT_EQ(number.integer_value, 77) << each.input;
    EXPECT_EQ(p_new, nullptr) << each.input;
  }
}

// Skipping applies the same rules and messages as reading: "-12.5" takes five bytes and stops
// before the bracket.
TEST_F(numbers, SkipsANumber) {
  const text source("-12.5]");
  const unsigned char *p_new = nullptr;
  ASSERT_EQ(skip_number_in_buffer(source.buffer(), source.at(0), &p_new), 1);
  EXPECT_EQ(p_new, source.at(5));
  const text bad("x");
  EXPECT_EQ(
      output_of([&] { EXPECT_EQ(skip_number_in_buffer(bad.buffer(), bad.at(0), &p_new), 0); }),
      "ERROR - digit or decimal point expected in get_number_from_buffer.\n");
}

// A sign is allowed as long as the value is not negative: "-0" gives 0 and "+42" gives 42 with the
// sign counted in the end offset. Leading zeros are dropped from the value but not from the
// length, so "0012" is 12 and ends at 4.
TEST_F(numbers, ReadsUnsignedIntegers) {
  const struct {
    const char *input;
    uint32_t value;
    long end;
  } cases[] = {{"0", 0, 1},
               {"-0", 0, 2},
               {"+42 0 R", 42, 3},
               {"1999999999", 1999999999, 10},
               {"123456789 0 R", 123456789, 9},
               {"1234567890/N", 1234567890, 10},
               {"7]", 7, 1},
               {"0012", 12, 4}};
  for (const auto &each : cases) {
    const text source(each.input);
    uint32_t value = 77;
    const unsigned char *p_new = nullptr;
    ASSERT_EQ(get_unsigned_int_from_buffer(source.buffer(), source.at(0), &value, &p_new), 1)
        << each.input;
    EXPECT_EQ(value, each.value);
    EXPECT_EQ(source.offset_of(p_new), each.end);
  }
}

// The form counts, not the value: "1.0" is refused as a real although it is whole. 2000000000
// would fit in a uint32_t, but the number reader's lower limit applies first.
TEST_F(numbers, RefusesRealsAndNegativeNumbersAsUnsignedIntegers) {
  const struct {
    const char *input;
    const char *message;
  } cases[] = {
      {"1.0", "ERROR - the given number is not an integer in get_unsigned_int_from_buffer.\n"},
      {"-1", "ERROR - the given number is a negative integer in get_unsigned_int_from_buffer.\n"},
      {"x", "ERROR - digit or decimal point expected in get_number_from_buffer.\n"},
      {"123456789.5",
       "ERROR - the given number is not an integer in get_unsigned_int_from_buffer.\n"},
      {"12345678901", "ERROR - whole value has too many digits in get_number_from_buffer.\n"},
      {"2000000000",
       "ERROR - whole value of number is greater than or equal to 2 billion which is too large "
       "in get_number_from_buffer.\n"},
  };
  for (const auto &each : cases) {
    const text source(each.input);
    uint32_t value = 77;
    const unsigned char *p_new = nullptr;
    const std::string output = output_of([&] {
      EXPECT_EQ(get_unsigned_int_from_buffer(source.buffer(), source.at(0), &value, &p_new), 0);
    });
    EXPECT_EQ(output, each.message) << each.input;
    EXPECT_EQ(value, 77u);
    EXPECT_EQ(p_new, nullptr);
  }
}

// The bound here is the largest int32_t, 2147483647, which is above the 1999999999 that the text
// reader accepts. One more cannot be held in integer_value and is refused.
TEST_F(numbers, MakesIntegerRecordsUpToTheLargestInteger) {
  number_information number{77, {77}, 77, 77};
  ASSERT_EQ(init_unsigned_int_number_info(&number, 2147483647u), 1);
  EXPECT_EQ(number.number_type_code, static_cast<uint32_t>(number_type_integer));
  EXPECT_EQ(number.integer_value, 2147483647);

  // A second record is needed because the first has just been overwritten; its 77s show that a
  // refusal writes nothing.
  number_information untouched{77, {77}, 77, 77};
  EXPECT_EQ(
      output_of([&] { EXPECT_EQ(init_unsigned_int_number_info(&untouched, 2147483648u), 0); }),
      "ERROR - unsigned integer is greater than maximum integer in "
      "init_unsigned_int_number_info.\n");
  EXPECT_EQ(untouched.number_type_code, 77u);
  EXPECT_EQ(untouched.integer_value, 77);
}

}  // namespace
