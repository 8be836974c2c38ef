// File names: extensions, upper case and comparison without regard to case.
#include <gtest/gtest.h>

#include <string>

#include "foundation_test_util.h"
#include "quire/quirelib.h"

namespace {

using foundation_test::balanced_count_check;
using foundation_test::live_block_count;
using foundation_test::output_of;
using foundation_test::test_buffer;

struct name_case {
  const char *name;
  const char *expected;
};

// Runs a routine that fills a text buffer and checks its text and the count.
template <typename Routine>
void expect_text(Routine routine, const name_case &c) {
  // Declared before the result record, so it is destroyed after it: the record frees its block
  // first, and only then is the live-block count compared with the one at the start.
  balanced_count_check count_check;
  test_buffer result("data_file_name_buffer_info");
  const std::string output = output_of([&] { EXPECT_EQ(routine(c.name, &result), 1); });
  EXPECT_EQ(output, "");
  EXPECT_EQ(result.text(), c.expected) << "for [" << c.name << "]";
  // The size counts the terminator, so "in" gives 3 and an empty result still gives 1, never an
  // empty block.
  EXPECT_EQ(result.size, std::string(c.expected).size() + 1) << "buffers are sized exactly";
}

TEST(RemoveExtensionFromFileName, RemovesOnlyARealExtension) {
  // A dot counts only in the last path component, so the one in "my.dir/file" stays. Both slashes
  // and the drive colon end a component. With several dots only the last part goes: "a.b.c" gives
  // "a.b".
  for (const name_case &c : {
           name_case{"in.pdf", "in"},
           name_case{"c:\\test\\input.pdf", "c:\\test\\input"},
           name_case{"dir/input.pdf", "dir/input"},
           name_case{"a.b.c", "a.b"},
           name_case{"c:\\my.dir\\file", "c:\\my.dir\\file"},
           name_case{"my.dir/file", "my.dir/file"},
           name_case{"file.", "file"},
           name_case{".pdf", ""},
           name_case{"c:name", "c:name"},
           name_case{"in", "in"},
           name_case{"", ""},
       }) {
    expect_text(remove_extension_from_file_name, c);
  }
}

TEST(GetFileNameExtension, GivesTheTextAfterTheDot) {
  // A missing extension and a bare final dot both succeed with an empty text, so callers cannot
  // tell "out" from "out." by this result.
  for (const name_case &c : {
           name_case{"out.DAT", "DAT"},
           name_case{"out", ""},
           name_case{"c:\\my.dir\\out", ""},
           name_case{"out.", ""},
           name_case{".dat", "dat"},
           name_case{"a.b.c", "c"},
           name_case{"c:dat", ""},
           name_case{"", ""},
       }) {
    expect_text(get_file_name_extension, c);
  }
}

TEST(ConvertStringToUppercase, ChangesOnlyAsciiLetters) {
  // The characters @, [, ` and { sit directly beside A to Z and a to z in ASCII, so a range that
  // is off by one would change them. Bytes above 127 must pass through unchanged.
  for (const name_case &c : {
           name_case{"in.pdf", "IN.PDF"},
           name_case{"c:\\Dir\\x_1-z.Dat", "C:\\DIR\\X_1-Z.DAT"},
           name_case{"\xe4\xf6\xfc@[`{", "\xe4\xf6\xfc@[`{"},
           name_case{"", ""},
       }) {
    expect_text(convert_string_to_uppercase, c);
  }
}

// Each filling routine releases a destination that already owned a block.
TEST(FileNameRoutines, ReleaseADestinationThatOwnsABlock) {
  using routine = int32_t (*)(const char *, buffer_information *);
  for (const routine fill :
       {routine{remove_extension_from_file_name}, routine{get_file_name_extension},
        routine{convert_string_to_uppercase}}) {
    balanced_count_check count_check;
    test_buffer result("uppercase_string_1_buffer");
    ASSERT_EQ(copy_data_to_buffer(&result, 0, "old", 4), 1);
    // Taken while the old block is alive. One less afterwards means that the old block was freed
    // and no new one was left behind.
    const long count_with_block = live_block_count();
    EXPECT_EQ(output_of([&] { EXPECT_EQ(fill("in.pdf", &result), 0); }),
              "ERROR - Unable to allocate buffer.\nThe variable uppercase_string_1_buffer has "
              "already been initialized.");
    EXPECT_EQ(result.is_initialized, 0);
    EXPECT_EQ(live_block_count(), count_with_block - 1);
  }
}

struct comparison_case {
  const char *text_1;
  const char *text_2;
  int32_t expected_equal;
};

TEST(CompareStringsCaseInsensitiv, IgnoresOnlyTheCaseOfAsciiLetters) {
  // The trailing space is tried on either side, so a comparison that stops at the end of one text
  // fails. 0xe4 and 0xc4 differ by 0x20, just as a and A do, yet must stay unequal.
  for (const comparison_case &c : {
           comparison_case{"IN.PDF", "in.pdf", 1},
           comparison_case{"in.pdf", "in.pdf", 1},
           comparison_case{"in.pdf", "in.pdf ", 0},
           comparison_case{"in.pdf ", "in.pdf", 0},
           comparison_case{"in.pdf", "in.pdx", 0},
           comparison_case{"\xe4.pdf", "\xe4.PDF", 1},
           comparison_case{"\xe4.pdf", "\xc4.pdf", 0},
           comparison_case{"", "", 1},
           comparison_case{"", "a", 0},
       }) {
    balanced_count_check count_check;
    // Neither 0 nor 1, so a call that returns 1 without storing an answer fails the check below.
    int32_t is_equal = -1;
    const std::string output = output_of(
        [&] { EXPECT_EQ(compare_strings_case_insensitiv(c.text_1, c.text_2, &is_equal), 1); });
    EXPECT_EQ(output, "");
    EXPECT_EQ(is_equal, c.expected_equal) << "[" << c.text_1 << "] and [" << c.text_2 << "]";
  }
}

}  // namespace
