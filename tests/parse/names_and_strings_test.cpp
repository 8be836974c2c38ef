// Names with their escapes, hexadecimal digits, and literal and hexadecimal
// strings kept byte for byte.
#include <string>

#include "parse_test_support.h"

namespace {

using parse_test::output_of;
using parse_test::text;

// Reads names and strings out of source text and compares the stored bytes with the input. Names
// are changed on the way: the slash is dropped, escapes are decoded on request and a terminator is
// added. Literal and hexadecimal strings are copied as they stand, delimiters included, so one
// pair of helpers can check both readers. The skipping functions apply the same rules and report
// the same messages. An out buffer has to be empty when a reader gets it, and has to be freed
// after a success.
class names_and_strings : public parse_test::leak_checked_test {};

TEST_F(names_and_strings, ReadsNames) {
  // A decoded character never ends the name: in /#2F#28x the slash and parenthesis come from
  // escapes and become part of it. With decoding off, #20 stays as three characters, and even #00
  // is accepted. White space or a delimiter right after the slash gives an empty name, and bytes
  // of 0x80 and above are regular.
  const struct {
    std::string input;
    int32_t is_decoding;
    std::string name;  // without the terminator
    long end;
  } cases[] = {
      {"/Type", 1, "Type", 5},
      {"/Type/Page", 1, "Type", 5},
      {"/ x", 1, "", 1},
      {"/(a)", 1, "", 1},
      {"//A", 1, "", 1},
      {"/", 1, "", 1},
      {"/A#20B", 1, "A B", 6},
      {"/A#20B", 0, "A#20B", 6},
      {"/A#4a", 1, "AJ", 5},
      {"/A#4A", 1, "AJ", 5},
      {"/#2F#28x", 1, "/(x", 8},
      {"/A#00", 0, "A#00", 5},
      {"/\x80\xFF", 1, "\x80\xFF", 3},
  };
  for (const auto &each : cases) {
    const text source(each.input);
    buffer_information name = parse_test::empty_buffer("name");
    const unsigned char *p_new = nullptr;
    ASSERT_EQ(get_name_from_buffer(source.buffer(), source.at(0), each.is_decoding, &name, &p_new),
              1)
        << each.input;
    // The terminator is part of the stored size, so an empty name still holds one byte.
    EXPECT_EQ(parse_test::bytes_of(name), each.name + '\0') << each.input;
    // The position counts source bytes, so /A#20B ends at 6 whether it is stored as three
    // characters or five.
    EXPECT_EQ(source.offset_of(p_new), each.end) << each.input;
    free_buffer(&name);
  }
}

TEST_F(names_and_strings, RefusesBadNamesAndReleasesTheirBuffer) {
  const char *const first_digit =
      "ERROR - expected first hexadecimal digit of character code in name in "
      "get_name_from_buffer.\n";
  const char *const second_digit =
      "ERROR - expected second hexadecimal digit of character code in name in "
      "get_name_from_buffer.\n";
  // Running out of input and meeting a wrong character give the same message for a digit. #00 is
  // well formed but refused when decoding, as it would put a terminator inside the name.
  const struct {
    const char *input;
    const char *message;
  } cases[] = {
      {"Type", "ERROR - the name is not prefaced by / in get_name_from_buffer.\n"},
      {"/A#2", second_digit},
      {"/A#2 ", second_digit},
      {"/A#", first_digit},
      {"/A#g0", first_digit},
      {"/A#0g", second_digit},
      {"/A#00", "ERROR - hexadecimal code is for a null character in get_name_from_buffer.\n"},
  };
  for (const auto &each : cases) {
    const text source(each.input);
    buffer_information name = parse_test::empty_buffer("name");
    const unsigned char *p_new = nullptr;
    const std::string output = output_of([&] {
      EXPECT_EQ(get_name_from_buffer(source.buffer(), source.at(0), 1, &name, &p_new), 0);
    });
    EXPECT_EQ(output, each.message) << each.input;
    EXPECT_EQ(name.is_initialized, 0) << each.input;
    EXPECT_EQ(p_new, nullptr) << each.input;
  }
}

TEST_F(names_and_strings, SkipsANameInTheDecodingMode) {
  const text source("/A#41/B");
  const unsigned char *p_new = nullptr;
  // The skip ends at 5, after the five source bytes of /A#41, not after the two characters they
  // decode to.
  ASSERT_EQ(skip_name_in_buffer(source.buffer(), source.at(0), &p_new), 1);
  EXPECT_EQ(p_new, source.at(5));
  // Skipping checks escapes as well, so a name cannot be passed over when decoding it would fail.
  const text bad("/A#0");
  EXPECT_EQ(output_of([&] { EXPECT_EQ(skip_name_in_buffer(bad.buffer(), bad.at(0), &p_new), 0); }),
            "ERROR - expected second hexadecimal digit of character code in name in "
            "get_name_from_buffer.\n");
}

TEST_F(names_and_strings, ConvertsHexadecimalDigits) {
  const std::string digits = "0123456789abcdefABCDEF";
  for (size_t index = 0; index < digits.size(); ++index) {
    uint32_t value = 99;
    ASSERT_EQ(convert_hex_digit_to_decimal(digits[index], &value), 1);
    // Indices 0 to 15 are the digit values themselves. The capitals start at index 16, and taking
    // off 6 gives 10 for A and 15 for F.
    EXPECT_EQ(value, index < 16 ? index : index - 6) << digits[index];
  }
  // The letters g and G lie just past the valid ranges and the slash just before 0. The int32_t
  // braces give the character constants the same type as the numbers, which the list needs to be
  // deduced.
  for (int32_t character : {int32_t{'g'}, int32_t{'G'}, int32_t{'/'}, int32_t{' '}, 0, 0x80}) {
    uint32_t value = 99;
    EXPECT_EQ(output_of([&] { EXPECT_EQ(convert_hex_digit_to_decimal(character, &value), 0); }),
              "ERROR - the given character is not a hexadecimal digit in "
              "convert_hex_digit_to_decimal.\n");
    EXPECT_EQ(value, 99u);
  }
}

// Reads a string with the reader and checks the stored bytes and the new position.
template <typename Reader>
void expect_string(Reader reader, const std::string &input, const std::string &stored) {
  const text source(input);
  buffer_information string = parse_test::empty_buffer("string");
  const unsigned char *p_new = nullptr;
  ASSERT_EQ(reader(source.buffer(), source.at(0), &string, &p_new), 1) << input;
  EXPECT_EQ(parse_test::bytes_of(string), stored) << input;
  // This holds because reading starts at offset 0 and nothing is added or dropped; names could not
  // use this helper.
  EXPECT_EQ(source.offset_of(p_new), static_cast<long>(stored.size())) << input;
  free_buffer(&string);
}

// Counterpart for refused input: the one message has to match exactly, the buffer has to come back
// released and the position untouched.
template <typename Reader>
void expect_string_refused(Reader reader, const std::string &input, const std::string &message) {
  const text source(input);
  buffer_information string = parse_test::empty_buffer("string");
  const unsigned char *p_new = nullptr;
  const std::string output =
      output_of([&] { EXPECT_EQ(reader(source.buffer(), source.at(0), &string, &p_new), 0); });
  EXPECT_EQ(output, message) << input;
  EXPECT_EQ(string.is_initialized, 0) << input;
  EXPECT_EQ(p_new, nullptr) << input;
}

TEST_F(names_and_strings, KeepsLiteralStringsByteForByte) {
  // A backslash takes the next character with it. In (a\)b) the first parenthesis is therefore not
  // the end, but in (a\\)b) the second backslash is the one escaped and the string closes there.
  // An escaped opening parenthesis does not add a level. Escapes are stored undecoded, line ends
  // are not converted, and % starts no comment.
  const struct {
    std::string input;
    std::string stored;
  } cases[] = {
      {"(abc)", "(abc)"},     {"(a(b)c) rest", "(a(b)c)"},
      {"(a\\)b)", "(a\\)b)"}, {"(a\\\\)b)", "(a\\\\)"},
      {"(a\\(b)", "(a\\(b)"}, {"(\\n\\101\r\n%x)", "(\\n\\101\r\n%x)"},
      {"()", "()"},
  };
  for (const auto &each : cases)
    expect_string(get_literal_string_from_buffer, each.input, each.stored);
}

TEST_F(names_and_strings, RefusesUnendedLiteralStrings) {
  const char *const unended =
      "ERROR - end of buffer reached before end of literal string in "
      "get_literal_string_from_buffer.\n";
  expect_string_refused(get_literal_string_from_buffer, "(abc", unended);
  // The closing parenthesis ends the inner level, so the outer one is still open when the input
  // stops.
  expect_string_refused(get_literal_string_from_buffer, "(a(b)", unended);
  // The closing parenthesis is escaped and so belongs to the content.
  expect_string_refused(get_literal_string_from_buffer, "(a\\)", unended);
  // The input stops right after the backslash, which has its own message because the escape has no
  // second character.
  expect_string_refused(get_literal_string_from_buffer, "(a\\",
                        "ERROR - end of buffer reached before end of escape sequence in "
                        "get_literal_string_from_buffer.\n");
  expect_string_refused(get_literal_string_from_buffer, "abc)",
                        "ERROR - the first character is not an open parentheses in "
                        "get_literal_string_from_buffer.\n");
}

TEST_F(names_and_strings, KeepsHexadecimalStringsUpToTheFirstClosingBracket) {
  expect_string(get_hex_string_from_buffer, "<4E6F>", "<4E6F>");
  expect_string(get_hex_string_from_buffer, "<>", "<>");
  // Unlike parentheses, angle brackets do not nest: the first > ends the string and c> is left
  // over.
  expect_string(get_hex_string_from_buffer, "<a<b>c>", "<a<b>");
  // Characters that are not hexadecimal digits are kept without complaint, so whoever decodes the
  // string later has to deal with them.
  expect_string(get_hex_string_from_buffer, "< 4 zz\n5>", "< 4 zz\n5>");
  // The second bracket is taken as content, so what is reported is the missing end and not a
  // dictionary.
  expect_string_refused(get_hex_string_from_buffer, "<<",
                        "ERROR - end of buffer reached before end of hexadecimal string in "
                        "get_hex_string_from_buffer.\n");
  expect_string_refused(get_hex_string_from_buffer, "<",
                        "ERROR - end of buffer reached before end of hexadecimal string in "
                        "get_hex_string_from_buffer.\n");
  expect_string_refused(get_hex_string_from_buffer, "(4E)",
                        "ERROR - the first character is not an open angle bracket in "
                        "get_hex_string_from_buffer.\n");
}

TEST_F(names_and_strings, SkipsStrings) {
  const text source("(a(b)c)<41>x");
  const unsigned char *p_new = nullptr;
  ASSERT_EQ(skip_literal_string_in_buffer(source.buffer(), source.at(0), &p_new), 1);
  EXPECT_EQ(p_new, source.at(7));
  // Starts where the literal string ended, at 7, and moves the same pointer on to 11, past the
  // four bytes of <41>.
  ASSERT_EQ(skip_hex_string_in_buffer(source.buffer(), p_new, &p_new), 1);
  EXPECT_EQ(p_new, source.at(11));
  const text bad("(a");
  EXPECT_EQ(output_of([&] { skip_literal_string_in_buffer(bad.buffer(), bad.at(0), &p_new); }),
            "ERROR - end of buffer reached before end of literal string in "
            "get_literal_string_from_buffer.\n");
  const text bad_hex("<a");
  EXPECT_EQ(output_of([&] { skip_hex_string_in_buffer(bad_hex.buffer(), bad_hex.at(0), &p_new); }),
            "ERROR - end of buffer reached before end of hexadecimal string in "
            "get_hex_string_from_buffer.\n");
}

}  // namespace

namespace {

// Every reader of a name or string refuses an out buffer that already owns a
// block and leaves that block to its owner, as it was.
TEST_F(names_and_strings, LeavesAnOutBufferThatOwnsABlockAsItWas) {
  using reader = int32_t (*)(const text &, buffer_information *);
  // Lambdas that capture nothing convert to the plain function pointer type, which lets readers
  // with different parameters, such as the decoding flag for names, share one table.
  const struct {
    const char *label;
    const char *input;
    reader read;
  } cases[] = {
      {"name", "/Type",
       [](const text &source, buffer_information *p_out) {
         const unsigned char *p_new = nullptr;
         return get_name_from_buffer(source.buffer(), source.at(0), 1, p_out, &p_new);
       }},
      {"empty name", "/ ",
       [](const text &source, buffer_information *p_out) {
         // A name with no characters is a separate case, because the terminator still has to be
         // stored and so the refusal must apply here too.
         const unsigned char *p_new = nullptr;
         return get_name_from_buffer(source.buffer(), source.at(0), 1, p_out, &p_new);
       }},
      {"regular string", "abc",
       [](const text &source, buffer_information *p_out) {
         const unsigned char *p_new = nullptr;
         return get_regular_string_from_buffer(source.buffer(), source.at(0), p_out, &p_new);
       }},
      {"literal string", "(abc)",
       [](const text &source, buffer_information *p_out) {
         const unsigned char *p_new = nullptr;
         return get_literal_string_from_buffer(source.buffer(), source.at(0), p_out, &p_new);
       }},
      {"hexadecimal string", "<41>",
       [](const text &source, buffer_information *p_out) {
         const unsigned char *p_new = nullptr;
         return get_hex_string_from_buffer(source.buffer(), source.at(0), p_out, &p_new);
       }},
  };
  for (const auto &each : cases) {
    const text source(each.input);
    buffer_information out = parse_test::empty_buffer("out");
    // Gives the buffer a block of its own before the reader sees it; the four bytes carry no
    // terminator.
    ASSERT_EQ(copy_data_to_buffer(&out, 0, "kept", 4), 1);
    // Remembered so that a block replaced by another with equal contents would also be noticed.
    unsigned char *p_block = out.p_data;
    const std::string output = output_of([&] { EXPECT_EQ(each.read(source, &out), 0); });
    // The message includes the variable name given to the buffer and ends without a newline,
    // unlike the other messages in this file.
    EXPECT_EQ(output,
              "ERROR - Unable to allocate buffer.\nThe variable out has already been initialized.")
        << each.label;
    EXPECT_EQ(out.is_initialized, 1) << each.label;
    EXPECT_EQ(out.p_data, p_block) << each.label;
    EXPECT_EQ(parse_test::bytes_of(out), "kept") << each.label;
    // Since the reader refused the buffer, the block still belongs to the test and is freed here.
    free_buffer(&out);
  }
}

}  // namespace
