// Indirect references (the strict test and the lenient reader), dictionary
// brackets and the lookup of a key in a table.
#include <string>

#include "parse_test_support.h"

namespace {

using parse_test::output_of;
using parse_test::text;

// Covers the small readers that larger ones build on: the yes-or-no test for a reference, the
// reader and skipper of references, the skipper of dictionary brackets, and the reader that turns
// a key into its index in a table. The strict test and the lenient reader disagree on purpose-made
// inputs, so passing one does not imply passing the other. Readers set the new position on success
// and leave it alone on failure, which is why the tests preset it to null before checking a
// refusal.
class references_and_keys : public parse_test::leak_checked_test {};

// The call returns 1 and prints nothing whichever way it decides; the answer is in the output
// argument. White space or a comment must separate the parts, and R must be followed by a
// delimiter or the end of the buffer, so "12 0 Rx" is no reference. Digits are not counted:
// "123456789012 0 R" passes here, though the number reader would refuse so long a value.
TEST_F(references_and_keys, TestsStrictlyForAReference) {
  const struct {
    const char *input;
    int32_t is_reference;
  } cases[] = {
      {"12 0 R", 1},        {"12 0 R/Name", 1},     {"12 0 R]", 1}, {"12%c\n0 R", 1},
      {"12\n0 %x\rR>>", 1}, {"12 %x\n%y\n 0 R", 1}, {"12 0 %x", 0}, {"123456789012 0 R", 1},
      {"12 0 Rx", 0},       {"12 0 obj", 0},        {"12 0", 0},    {"12 0 ", 0},
      {"+12 0 R", 0},       {"12.0 0 R", 0},        {"12/0 R", 0},  {"12", 0},
      {"12 ", 0},           {"12 x 0 R", 0},        {"/A", 0},      {"12 0 R\x80", 0},
  };
  for (const auto &each : cases) {
    const text source(each.input);
    // Preset to -1, so an answer that was never written matches neither 0 nor 1.
    int32_t is_reference = -1;
    const std::string output = output_of([&] {
      EXPECT_EQ(is_indirect_object_reference(source.buffer(), source.at(0), &is_reference), 1);
    });
    EXPECT_EQ(output, "") << each.input;
    EXPECT_EQ(is_reference, each.is_reference) << each.input;
  }
}

// More is accepted here than by the strict test: "7 +1 R" has a signed generation number, and "7 1
// Rx" is read up to offset 5 without a look at the x. Runs of white space and comments count as
// one separator, and a carriage return ends a comment.
TEST_F(references_and_keys, ReadsAReferenceLeniently) {
  const struct {
    const char *input;
    uint32_t object_number;
    uint32_t generation_number;
    long end;
  } cases[] = {
      {"12 0 R", 12, 0, 6},
      {"5 65535 R>>", 5, 65535, 9},
      {"7 +1 R", 7, 1, 6},
      {"7 1 Rx", 7, 1, 5},
      {"7%c\n1\tR", 7, 1, 7},
      {"123456789 \r\n 0\n\nR", 123456789, 0, 17},
      {"1234567890 0 R", 1234567890, 0, 14},
      {"12 0 %c\rR", 12, 0, 9},
  };
  for (const auto &each : cases) {
    const text source(each.input);
    indirect_object_reference reference{99, 99};
    const unsigned char *p_new = nullptr;
    ASSERT_EQ(get_indirect_object_reference(source.buffer(), source.at(0), &reference, &p_new), 1)
        << each.input;
    EXPECT_EQ(reference.object_number, each.object_number);
    EXPECT_EQ(reference.generation_number, each.generation_number);
    EXPECT_EQ(source.offset_of(p_new), each.end);
  }
}

// The messages come from whichever step fails: the check for a leading digit, the unsigned reader,
// the white space skipper or the keyword skipper. "12 0R" fails because a separator is required
// before R as well, and "12 0 " because the keyword would start past the end.
TEST_F(references_and_keys, RefusesWhatIsNoReference) {
  const struct {
    const char *input;
    const char *message;
  } cases[] = {
      {"x 0 R", "ERROR - the first character is not a digit in get_indirect_object_reference.\n"},
      {"12 0R",
       "ERROR - the first byte to be examined is not a white space or comment in "
       "skip_white_space_and_comments.\n"},
      {"12 0 S", "ERROR - keyword not found in skip_pdf_keyword_in_buffer.\n"},
      {"12 -1 R",
       "ERROR - the given number is a negative integer in get_unsigned_int_from_buffer.\n"},
      {"12 0 ", "ERROR - address of keyword is after buffer in skip_pdf_keyword_in_buffer.\n"},
      {"12 0.5 R", "ERROR - the given number is not an integer in get_unsigned_int_from_buffer.\n"},
      {"12345678901 0 R", "ERROR - whole value has too many digits in get_number_from_buffer.\n"},
  };
  for (const auto &each : cases) {
    const text source(each.input);
    indirect_object_reference reference{99, 99};
    const unsigned char *p_new = nullptr;
    const std::string output = output_of([&] {
      EXPECT_EQ(get_indirect_object_reference(source.buffer(), source.at(0), &reference, &p_new),
                0);
    });
    EXPECT_EQ(output, each.message) << each.input;
    // Nothing is checked about the reference's own fields here, so a caller should not rely on
    // their values after a failure.
    EXPECT_EQ(p_new, nullptr);
  }
  const text source("3 4 x");
  const unsigned char *p_new = nullptr;
  EXPECT_EQ(
      output_of([&] { skip_indirect_object_reference(source.buffer(), source.at(0), &p_new); }),
      "ERROR - keyword not found in skip_pdf_keyword_in_buffer.\n");
  const text good("3 4 R");
  ASSERT_EQ(skip_indirect_object_reference(good.buffer(), good.at(0), &p_new), 1);
  EXPECT_EQ(p_new, good.end());
}

// The third argument selects the pair: 0 for "<<" and 1 for ">>". Other codes are refused, as 2 is
// even before a valid "<<".
TEST_F(references_and_keys, SkipsDictionaryBrackets) {
  const text source("<<>>");
  const unsigned char *p_new = nullptr;
  ASSERT_EQ(skip_dict_brackets_in_buffer(source.buffer(), source.at(0), 0, &p_new), 1);
  EXPECT_EQ(p_new, source.at(2));
  ASSERT_EQ(skip_dict_brackets_in_buffer(source.buffer(), source.at(2), 1, &p_new), 1);
  EXPECT_EQ(p_new, source.end());

  const struct {
    const char *input;
    uint32_t code;
    const char *message;
  } cases[] = {
      {"> >", 1, "ERROR - second bracket character not found in skip_dict_brackets_in_buffer.\n"},
      {">", 1,
       "ERROR - end of buffer reached before second bracket in skip_dict_brackets_in_buffer.\n"},
      {">>", 0, "ERROR - first bracket character not found in skip_dict_brackets_in_buffer.\n"},
      {"<<", 2, "ERROR - invalid dictionary bracket type code in skip_dict_brackets_in_buffer.\n"},
  };
  for (const auto &each : cases) {
    const text bad(each.input);
    // Reset for each case, because the successful calls above left a position in it that would
    // hide whether a failing call wrote one.
    p_new = nullptr;
    const std::string output = output_of([&] {
      EXPECT_EQ(skip_dict_brackets_in_buffer(bad.buffer(), bad.at(0), each.code, &p_new), 0);
    });
    EXPECT_EQ(output, each.message) << each.input;
    EXPECT_EQ(p_new, nullptr);
  }
}

// The name is decoded before it is compared, so "/R#6f#6ft" matches Root, yet the end offset
// counts the raw bytes and is 9. The comparison respects case, as "/root" shows.
TEST_F(references_and_keys, FindsAKeyInATable) {
  // The order matters, since the result is the position in this table: Root is 2 and ID is 5.
  const char *const trailer_keys[] = {"Size", "Prev", "Root", "Encrypt", "Info", "ID"};
  const struct {
    const char *input;
    // The number of table entries to search; with 0, even "/Size", the first entry, is not found.
    uint32_t key_count;
    int32_t result;
    uint32_t index;
    const char *message;
    long end;  // when found
  } cases[] = {
      {"/Root 1 0 R", 6, 1, 2, "", 5},
      {"/R#6f#6ft", 6, 1, 2, "", 9},
      {"/ID[", 6, 1, 5, "", 3},
      {"/root", 6, 0, 99, "ERROR - matching key not found in get_dictionary_key_from_buffer.\n", 0},
      {"/Size", 0, 0, 99, "ERROR - matching key not found in get_dictionary_key_from_buffer.\n", 0},
      {"Size", 6, 0, 99, "ERROR - the name is not prefaced by / in get_name_from_buffer.\n", 0},
  };
  for (const auto &each : cases) {
    const text source(each.input);
    // Not 0, because 0 is the valid index of Size.
    uint32_t index = 99;
    const unsigned char *p_new = nullptr;
    const std::string output = output_of([&] {
      EXPECT_EQ(get_dictionary_key_from_buffer(source.buffer(), source.at(0), trailer_keys,
                                               each.key_count, &index, &p_new),
                each.result);
    });
    EXPECT_EQ(output, each.message) << each.input;
    EXPECT_EQ(index, each.index) << each.input;
    if (each.result == 1) {
      EXPECT_EQ(source.offset_of(p_new), each.end) << each.input;
    } else {
      EXPECT_EQ(p_new, nullptr) << each.input;
    }
  }
}

}  // namespace
