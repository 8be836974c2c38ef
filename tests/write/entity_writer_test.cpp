// Writing entities as PDF text: compact numbers, names, references, keywords
// and the stored bytes of arrays, strings and dictionaries.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "quire/quirelib.h"
#include "write_test_util.h"

namespace {

using write_test::balanced_count_check;
using write_test::fill;
using write_test::integer;
using write_test::make_buffer_entity;
using write_test::make_keyword;
using write_test::make_number;
using write_test::make_reference;
using write_test::output_of;
using write_test::real;
using write_test::test_buffer;
using write_test::test_entity;

// Appends to a target that holds "<<" and gives what was appended, checking
// the message printed and that every temporary buffer was released.
template <typename Append>
std::string appended_by(Append append, int32_t expected_result,
                        const std::string &expected_output) {
  // Declared before target so that it outlives it: locals are destroyed in reverse order, so the
  // target's destructor has already run when this object's destructor runs.
  balanced_count_check count_check;
  // The buffer code quotes this name in its messages, which is why the messages expected further
  // down contain p_new_dictionary_buffer.
  test_buffer target("p_new_dictionary_buffer");
  // Starting with two bytes already stored shows that an append goes behind existing content
  // instead of overwriting it.
  fill(target, "<<");
  // The append functions are expected to give 0 or 1, so -1 can only remain when the callback
  // stored nothing.
  int32_t result = -1;
  const std::string output = output_of([&] { result = append(&target); });
  EXPECT_EQ(result, expected_result);
  EXPECT_EQ(output, expected_output);
  const std::string text(target.bytes());
  // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
  // function that gives a string.
  EXPECT_EQ(text.substr(0, 2), "<<");
  // substr(2) throws std::out_of_range when the target holds fewer than two bytes, so a lost
  // prefix ends the test here instead of giving a misleading text.
  return text.substr(2);
}

// One row of the table below. The label becomes the last part of the test name, so it must be
// unique and hold only letters, digits or underscores.
struct number_case {
  const char *label;
  number_information number;
  int32_t flags;
  const char *expected;
  // GoogleTest finds this function through the argument type. Without it a failing row would be
  // shown as a dump of the raw bytes of the struct.
  friend void PrintTo(const number_case &c, std::ostream *os) { *os << c.label; }
};

// The plain TEST cases below can use the same suite name because the parameterized suite is
// registered with a prefix, as Cases/AppendNumberToBuffer.
class AppendNumberToBuffer : public testing::TestWithParam<number_case> {};

TEST_P(AppendNumberToBuffer, WritesTheCompactForm) {
  const number_case &c = GetParam();
  // Capturing by reference is enough here, since appended_by runs the callback before it returns.
  EXPECT_EQ(appended_by(
                [&](buffer_information *p_target) {
                  return append_number_to_buffer(p_target, &c.number, c.flags);
                },
                1, ""),
            c.expected);
}

// A fraction counts billionths and is written with nine digits before its trailing zeros go:
// 120000000 after 501 gives "501.12", and 1 after 2 gives "2.000000001". Zeros of the whole part
// must stay, as in "100". A zero whole part is left out when a fraction follows (".378"), and a
// zero value loses its minus sign. With both flags the space comes before the line feed. The
// smallest integer is spelled -2147483647 - 1 because the literal 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppendNumberToBuffer,
    testing::Values(
        number_case{"ZeroWithSpace", integer(0), QUIRE_SPACE_BEFORE, " 0"},
        number_case{"ZeroWithSpaceAndLineFeed", integer(0),
                    QUIRE_SPACE_BEFORE | QUIRE_LINE_FEED_BEFORE, " \n0"},
        number_case{"IntegerWithLineFeed", integer(1234), QUIRE_LINE_FEED_BEFORE, "\n1234"},
        number_case{"NegativeInteger", integer(-17), 0, "-17"},
        number_case{"SmallestInteger", integer(-2147483647 - 1), 0, "-2147483648"},
        number_case{"FractionOnly", real(0, 0, 378000000), 0, ".378"},
        number_case{"NegativeFractionOnly", real(1, 0, 129000000), 0, "-.129"},
        number_case{"SmallestFraction", real(0, 0, 1), 0, ".000000001"},
        number_case{"WholeAndFraction", real(0, 501, 120000000), 0, "501.12"},
        number_case{"HalfWithWhole", real(0, 12, 500000000), 0, "12.5"},
        number_case{"NegativeWholeAndFraction", real(1, 1, 500000000), 0, "-1.5"},
        number_case{"LastDecimalPlace", real(0, 2, 1), 0, "2.000000001"},
        number_case{"WholeOnly", real(0, 12, 0), 0, "12"},
        number_case{"NegativeWholeOnly", real(1, 5, 0), 0, "-5"},
        number_case{"WholeWithTrailingZeros", real(0, 100, 0), 0, "100"},
        number_case{"Zero", real(0, 0, 0), 0, "0"},
        number_case{"NegativeZero", real(1, 0, 0), QUIRE_SPACE_BEFORE, " 0"},
        number_case{"Largest", real(1, 4294967295u, 999999999), 0, "-4294967295.999999999"}),
    [](const testing::TestParamInfo<number_case> &info) { return info.param.label; });

TEST(AppendNumberToBuffer, RefusesWhatItCannotWrite) {
  // One more than 999999999, the largest fraction that nine decimal places can express.
  const number_information too_large_fraction = real(0, 0, 1000000000);
  // The separator is appended before the fraction is checked, so a refused call still leaves a
  // space in the target. A caller can't take a result of 0 to mean that the target is unchanged.
  EXPECT_EQ(appended_by(
                [&](buffer_information *p_target) {
                  return append_number_to_buffer(p_target, &too_large_fraction, QUIRE_SPACE_BEFORE);
                },
                0, "ERROR - the fractional value is too large in append_number_to_buffer.\n"),
            " ");
  // Starts from a valid integer and changes only the type code, so the refusal can have no other
  // cause.
  number_information unknown_type = integer(1);
  unknown_type.number_type_code = 2;
  // With no separator flags the refused call leaves nothing behind the prefix.
  EXPECT_EQ(appended_by(
                [&](buffer_information *p_target) {
                  return append_number_to_buffer(p_target, &unknown_type, 0);
                },
                0, "ERROR - invalid number type code in append_number_to_buffer.\n"),
            "");
}

// appended_by can't be used here because it fills the target first, and this case needs a buffer
// that never received any data.
TEST(AppendNumberToBuffer, ToATargetWithoutABlockFails) {
  balanced_count_check count_check;
  test_buffer target("p_new_dictionary_buffer");
  const number_information number = integer(5);
  const std::string output =
      output_of([&] { EXPECT_EQ(append_number_to_buffer(&target, &number, 0), 0); });
  // The text comes from the buffer layer, not from the number writer, and its second line ends
  // without a line feed. The comparison is exact, so adding one there would fail here.
  EXPECT_EQ(output,
            "ERROR - Unable to append data to buffer.\n"
            "The variable p_new_dictionary_buffer has not been initialized.");
  // The failed append must not allocate a block on its own or mark the target as initialized.
  EXPECT_EQ(target.is_initialized, 0);
}

TEST(AppendPdfKeywordToBuffer, WritesTheKeywordOfTheIndex) {
  // Builds a callback for appended_by. The inner lambda captures by value because index and flags
  // are parameters of the outer one and are gone once it has returned.
  const auto keyword = [](uint32_t index, int32_t flags) {
    return [=](buffer_information *p_target) {
      return append_pdf_keyword_to_buffer(p_target, index, flags);
    };
  };
  EXPECT_EQ(appended_by(keyword(pdf_keyword_s, QUIRE_LINE_FEED_BEFORE), 1, ""), "\nS");
  EXPECT_EQ(appended_by(keyword(pdf_keyword_startxref, 0), 1, ""), "startxref");
  EXPECT_EQ(appended_by(keyword(pdf_keyword_null, QUIRE_SPACE_BEFORE), 1, ""), " null");
  // An index that is refused still gets its separator first, the same order as for a refused
  // number.
  EXPECT_EQ(appended_by(keyword(15, QUIRE_SPACE_BEFORE), 0,
                        "ERROR - invalid pdf keyword index in append_pdf_keyword_to_buffer.\n"),
            " ");
}

TEST(AppendIndirectObjRefToBuff, WritesNumbersAndR) {
  const auto reference = [](uint32_t object_number, uint32_t generation_number, int32_t flags) {
    return [=](buffer_information *p_target) {
      // The record lives inside the callback, so the pointer passed on stays valid for the whole
      // call.
      const indirect_object_reference value{object_number, generation_number};
      return append_indirect_obj_ref_to_buff(p_target, &value, flags);
    };
  };
  EXPECT_EQ(appended_by(reference(12, 0, 0), 1, ""), "12 0 R");
  EXPECT_EQ(appended_by(reference(4294967295u, 65535, QUIRE_SPACE_BEFORE), 1, ""),
            " 4294967295 65535 R");
  // Two 32-bit numbers can't give a longer reference than this: 10 digits, a space, 10 digits, a
  // space and the R make 23 characters.
  EXPECT_EQ(appended_by(reference(4294967295u, 4294967295u, 0), 1, ""), "4294967295 4294967295 R");
}

TEST(AppendNameToBuffer, WritesTheNameWithItsSeparators) {
  // Only the pointer is captured, which is enough for string literals because they live as long as
  // the program.
  const auto name = [](const char *text, int32_t flags) {
    return
        [=](buffer_information *p_target) { return append_name_to_buffer(p_target, text, flags); };
  };
  EXPECT_EQ(appended_by(name("Length", 0), 1, ""), "/Length");
  // Names have their own set of flags, with one for a space behind the name. The order is space,
  // line feed, slash, name, space.
  EXPECT_EQ(appended_by(name("Length", QUIRE_NAME_SPACE_BEFORE | QUIRE_NAME_SPACE_AFTER |
                                           QUIRE_NAME_LINE_FEED_BEFORE),
                        1, ""),
            " \n/Length ");
  EXPECT_EQ(appended_by(name("Length", QUIRE_NAME_SPACE_AFTER), 1, ""), "/Length ");
  // The space inside the name is written as it is, with no escape such as #20.
  EXPECT_EQ(appended_by(name("A B", QUIRE_NAME_LINE_FEED_BEFORE), 1, ""), "\n/A B");
  // An empty name is accepted and gives the slash alone.
  EXPECT_EQ(appended_by(name("", 0), 1, ""), "/");
}

TEST(AppendEntityToBuffer, WritesEachTypeOfEntity) {
  // The entity is built before appended_by starts its count check and destroyed after that check
  // has ended, so its own buffer is neither allocated nor released within the checked span. Each
  // case expects success and no message.
  const auto entity_text = [](auto make, int32_t flags) {
    test_entity entity;
    make(entity);
    return appended_by(
        [&](buffer_information *p_target) {
          return append_entity_to_buffer(p_target, &entity, flags);
        },
        1, "");
  };
  // Keyword entities hold just an index: 8 gives "null" here and 11 gives "w" below.
  EXPECT_EQ(entity_text([](test_entity &e) { make_keyword(e, entity_type_object_keyword, 8); },
                        QUIRE_SPACE_BEFORE),
            " null");
  EXPECT_EQ(
      entity_text([](test_entity &e) { make_keyword(e, entity_type_non_object_keyword, 11); }, 0),
      "w");
  EXPECT_EQ(entity_text([](test_entity &e) { make_reference(e, 5, 0); }, QUIRE_SPACE_BEFORE),
            " 5 0 R");
  EXPECT_EQ(entity_text([](test_entity &e) { make_number(e, real(1, 0, 378000000)); },
                        QUIRE_LINE_FEED_BEFORE),
            "\n-.378");
  // The stored name ends with a terminator that make_buffer_entity adds, and the expected text
  // shows that this byte isn't written. The slash comes from the writer.
  EXPECT_EQ(entity_text([](test_entity &e) { make_buffer_entity(e, entity_type_name, "Type"); },
                        QUIRE_SPACE_BEFORE),
            " /Type");
  EXPECT_EQ(
      entity_text([](test_entity &e) { make_buffer_entity(e, entity_type_array, "[0 0 612 792]"); },
                  0),
      "[0 0 612 792]");
  EXPECT_EQ(
      entity_text(
          [](test_entity &e) { make_buffer_entity(e, entity_type_literal_string, "(a\\)b)"); }, 0),
      "(a\\)b)");
  EXPECT_EQ(
      entity_text(
          [](test_entity &e) { make_buffer_entity(e, entity_type_hexadecimal_string, "<4E 6F>"); },
          0),
      "<4E 6F>");
  // Stored bytes are not reformatted: the comment, the CR LF pair and the spacing inside the
  // dictionary all survive.
  EXPECT_EQ(entity_text(
                [](test_entity &e) {
                  make_buffer_entity(e, entity_type_dictionary, "<< /A 1 % note\r\n/B [2] >>");
                },
                QUIRE_SPACE_BEFORE | QUIRE_LINE_FEED_BEFORE),
            " \n<< /A 1 % note\r\n/B [2] >>");
}

TEST(AppendEntityToBuffer, RefusesAnUnknownTypeAfterItsSeparators) {
  test_entity entity;
  make_keyword(entity, entity_type_object_keyword, 8);
  // The entity is first made valid so that the type code is all that is wrong with it.
  entity.entity_type_code = 9;
  EXPECT_EQ(appended_by(
                [&](buffer_information *p_target) {
                  return append_entity_to_buffer(p_target, &entity, QUIRE_SPACE_BEFORE);
                },
                0, "ERROR - invalid entity type code in append_entity_to_buffer.\n"),
            " ");
  // Keeps the destructor of test_entity from passing the unknown type code to
  // free_entity_information. Nothing leaks, because a keyword entity owns no buffer.
  entity.is_initialized = 0;
}

TEST(TrimTrailingZerosInString, RemovesEveryTrailingZero) {
  // The function knows nothing of a decimal point: "100" becomes "1" and "000" becomes empty.
  // Callers must therefore hand it only text whose trailing zeros carry no value, such as the
  // digits of a fraction.
  for (const auto &[text, expected] :
       {std::pair{"1.500", "1.5"}, std::pair{"100", "1"}, std::pair{"000", ""}, std::pair{"0", ""},
        std::pair{"1.5", "1.5"}, std::pair{"", ""}, std::pair{".000000010", ".00000001"}}) {
    // The function edits its argument in place, so each literal is copied to writable memory
    // first. 32 bytes are ample for the longest row, 10 characters and a terminator.
    char copy[32];
    std::snprintf(copy, sizeof copy, "%s", text);
    EXPECT_EQ(trim_trailing_zeros_in_string(copy), 1);
    EXPECT_STREQ(copy, expected) << "from [" << text << "]";
  }
}

}  // namespace
