// The byte classes, white space and comment skipping, expected characters and
// regular runs.
#include <string>

#include "parse_test_support.h"

namespace {

using parse_test::output_of;
using parse_test::text;

// Checks the lowest layer of the parser: which class a byte belongs to, and the routines that move
// a position past white space, comments, one expected character or a run of regular characters.
// Each routine takes a buffer and a start position and hands back the new position through an out
// pointer. The tests compare that position as an offset into the input, where an offset equal to
// the input's size means the end was reached. On failure they expect a result of 0, one exact
// message and an out pointer that was not written.
class character_classes : public parse_test::leak_checked_test {};

TEST_F(character_classes, ClassifiesEveryByteValue) {
  // The length is given because the first byte is NUL, which would otherwise end the string at
  // once.
  const std::string white_space("\0\t\n\f\r ", 6);
  const std::string delimiters = "()<>[]{}/%";
  for (int32_t byte = 0; byte < 256; ++byte) {
    const bool is_white = white_space.find(static_cast<char>(byte)) != std::string::npos;
    const bool is_delimiter = delimiters.find(static_cast<char>(byte)) != std::string::npos;
    EXPECT_EQ(is_pdf_white_space_character(byte), is_white ? 1 : 0) << byte;
    EXPECT_EQ(is_pdf_delimiter_character(byte), is_delimiter ? 1 : 0) << byte;
    // Regular means neither white space nor delimiter, so each of the 256 values falls into
    // exactly one of the three classes.
    EXPECT_EQ(is_pdf_regular_character(byte), is_white || is_delimiter ? 0 : 1) << byte;
  }
}

TEST_F(character_classes, LooksOnlyAtTheLowEightBits) {
  // 0x100 + ' ' is 0x120, whose low eight bits are 0x20, the space. In the same way -1 counts as
  // 255, so a byte above 127 that was widened from a signed char is still classed correctly.
  EXPECT_EQ(is_pdf_white_space_character(0x100 + ' '), 1);
  EXPECT_EQ(is_pdf_delimiter_character(0x7F00 + '['), 1);
  EXPECT_EQ(is_pdf_regular_character(-1), 1);  // 255
}

// One call of a skipping routine. The start is an offset into the input, and is_required says
// whether finding nothing to skip is an error or a success that leaves the position where it was.
struct skip_case {
  const char *name;
  std::string input;
  size_t start;
  int32_t is_required;
  int32_t expected_result;
  size_t expected_offset;  // when the result is 1
  const char *expected_output;
};

// Scans one skip_case with the given skipping routine.
template <typename Skip>
void check_skip(const skip_case &each, Skip skip) {
  const text source(each.input);
  const unsigned char *p_new = nullptr;
  // Starts at -1, which no case expects, so a result that was never assigned cannot pass.
  int32_t result = -1;
  const std::string output = output_of(
      [&] { result = skip(source.buffer(), source.at(each.start), each.is_required, &p_new); });
  EXPECT_EQ(result, each.expected_result) << each.name;
  EXPECT_EQ(output, each.expected_output) << each.name;
  if (each.expected_result == 1) {
    EXPECT_EQ(source.offset_of(p_new), static_cast<long>(each.expected_offset)) << each.name;
  } else {
    // The pointer was null before the call, so this shows that a failed skip does not write it.
    EXPECT_EQ(p_new, nullptr) << each.name;
  }
}

TEST_F(character_classes, SkipsWhiteSpace) {
  // The first input holds a NUL and so needs its length: six white space bytes and the x, which
  // stops the skip at offset 6. A percent sign stops it too, since comments are left to another
  // routine.
  const skip_case cases[] = {
      {"run of all six", std::string(" \t\r\n\f\0x", 7), 0, 1, 1, 6, ""},
      {"nothing to skip", "x", 0, 0, 1, 0, ""},
      {"required but absent", "x", 0, 1, 0, 0,
       "ERROR - the first byte to be examined is not a white space character in "
       "skip_white_space_in_buffer.\n"},
      {"to the end", "a  ", 1, 1, 1, 3, ""},
      {"stops at a comment", " %c", 0, 0, 1, 1, ""},
  };
  for (const skip_case &each : cases) check_skip(each, skip_white_space_in_buffer);
}

TEST_F(character_classes, SkipsAComment) {
  // The comment routine has no is_required parameter, so this wrapper drops the value to fit the
  // call made in check_skip.
  const auto skip = [](const buffer_information *p_buffer, const unsigned char *p_position, int32_t,
                       const unsigned char **p_new) {
    return skip_comment_in_buffer(p_buffer, p_position, p_new);
  };
  // A comment ends before its line end, which is left for the white space routine: in %a followed
  // by CR and LF the new offset is 2, at the CR. NUL is white space elsewhere but does not end a
  // comment.
  const skip_case cases[] = {
      {"up to the line feed", "%abc\nx", 0, 0, 1, 4, ""},
      {"up to the carriage return", "%a\r\n", 0, 0, 1, 2, ""},
      {"NUL belongs to it", std::string("%a\0b\n", 5), 0, 0, 1, 4, ""},
      {"to the end", "x% end", 1, 0, 1, 6, ""},
      {"no percent sign", "abc", 0, 0, 0, 0,
       "ERROR - percent sign expected but not found in skip_comment_in_buffer.\n"},
  };
  for (const skip_case &each : cases) check_skip(each, skip);
}

TEST_F(character_classes, SkipsWhiteSpaceAndComments) {
  // White space and comments are skipped in turn until neither follows. In the second case two
  // comments, their line feeds, the spaces and a tab take nine bytes, so the position lands on <<
  // at offset 9. Either kind alone satisfies is_required.
  const skip_case cases[] = {
      {"comment then object", "% comment\r\n1 0 obj", 0, 1, 1, 11, ""},
      {"mixed runs", " %a\n %b\n\t<<", 0, 1, 1, 9, ""},
      {"neither, not required", "abc", 0, 0, 1, 0, ""},
      {"neither, required", "abc", 0, 1, 0, 0,
       "ERROR - the first byte to be examined is not a white space or comment in "
       "skip_white_space_and_comments.\n"},
      {"comment at the end", "x %tail", 1, 1, 1, 7, ""},
      {"white space at the end", "x \n", 1, 0, 1, 3, ""},
      {"percent inside a string is not looked for", "(%)", 0, 0, 1, 0, ""},
  };
  for (const skip_case &each : cases) check_skip(each, skip_white_space_and_comments);
}

TEST_F(character_classes, SkipsAnExpectedCharacter) {
  const text source("[]");
  const unsigned char *p_new = nullptr;
  EXPECT_EQ(skip_expected_character_in_buff(source.buffer(), source.at(0), '[', &p_new), 1);
  EXPECT_EQ(p_new, source.at(1));
  // Only the low eight bits of the expected character count, as in the class tests. The bracket is
  // the last byte, so the new position is the end of the buffer.
  EXPECT_EQ(skip_expected_character_in_buff(source.buffer(), source.at(1), 0x100 + ']', &p_new), 1);
  EXPECT_EQ(p_new, source.end());

  // Cleared because it still holds the position from the call above; otherwise the null check
  // below would prove nothing.
  p_new = nullptr;
  const std::string output = output_of([&] {
    EXPECT_EQ(skip_expected_character_in_buff(source.buffer(), source.at(0), ']', &p_new), 0);
  });
  EXPECT_EQ(output,
            "ERROR - the expected character was not found in skip_expected_character_in_buff.\n");
  EXPECT_EQ(p_new, nullptr);
}

TEST_F(character_classes, ReadsARegularRunAsText) {
  const struct {
    std::string input;
    // Runs end at white space, at a delimiter or at the end of the buffer, as for tail. Bytes
    // above 127 are regular and stay in the run.
    std::string run;
  } cases[] = {
      {"Type/Page", "Type"},       {"abc{def", "abc"}, {"12 0 R", "12"},
      {"\x80\xFFz)", "\x80\xFFz"}, {"tail", "tail"},
  };
  for (const auto &each : cases) {
    const text source(each.input);
    buffer_information run = parse_test::empty_buffer("run");
    const unsigned char *p_new = nullptr;
    ASSERT_EQ(get_regular_string_from_buffer(source.buffer(), source.at(0), &run, &p_new), 1);
    // The copy has a NUL added and its size counts it, while the new position does not: Type gives
    // size 5 but offset 4.
    EXPECT_EQ(run.size, each.run.size() + 1);
    EXPECT_EQ(parse_test::bytes_of(run), each.run + '\0');
    EXPECT_EQ(source.offset_of(p_new), static_cast<long>(each.run.size()));
    free_buffer(&run);
  }
}

TEST_F(character_classes, RefusesARunThatDoesNotStartRegular) {
  // One input starts with white space and two with delimiters. The start is checked before the out
  // buffer is allocated, so nothing needs to be freed here.
  for (const char *input : {"/Type", " x", "(a)"}) {
    const text source(input);
    buffer_information run = parse_test::empty_buffer("run");
    const unsigned char *p_new = nullptr;
    const std::string output = output_of([&] {
      EXPECT_EQ(get_regular_string_from_buffer(source.buffer(), source.at(0), &run, &p_new), 0);
    });
    EXPECT_EQ(output,
              "ERROR - the first character is not regular in get_regular_string_from_buffer.\n");
    EXPECT_EQ(run.is_initialized, 0);
    EXPECT_EQ(p_new, nullptr);
  }
}

// The block belongs to the out buffer's owner, so it is left as it was.
TEST_F(character_classes, KeepsAnOutBufferThatWasAlreadyInitialised) {
  const text source("abc");
  buffer_information run = parse_test::empty_buffer("run");
  // Four bytes are just enough for abc and its NUL, so the refusal comes from the initialized flag
  // and not from a lack of room.
  ASSERT_EQ(allocate_buffer(&run, 4), 1);
  const unsigned char *p_new = nullptr;
  const std::string output = output_of([&] {
    EXPECT_EQ(get_regular_string_from_buffer(source.buffer(), source.at(0), &run, &p_new), 0);
  });
  // The message is the allocation routine's own, and the reader adds none after it.
  EXPECT_EQ(output,
            "ERROR - Unable to allocate buffer.\nThe variable run has already been initialized.");
  EXPECT_EQ(run.is_initialized, 1);
  EXPECT_EQ(run.size, 4u);
  free_buffer(&run);
}

}  // namespace
