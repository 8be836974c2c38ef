// Setting one entry of a dictionary text, every other byte kept.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "quire/quirelib.h"
#include "write_test_util.h"

namespace {

using write_test::balanced_count_check;
using write_test::fill;
using write_test::make_buffer_entity;
using write_test::output_of;
using write_test::test_buffer;
using write_test::test_entity;

// Checks how one entry is set in the text of a PDF dictionary, either through
// set_dictionary_entry_value, which reads a source and writes a new buffer, or through
// append_entry_to_dictionary, which adds to a buffer in place. Tables of source and expected text
// go through expect_length_set, which sets Length to 250 and compares status, printed text and
// result. Separate tests cover a value of another kind and the release of the destination on
// failure. Messages are compared in full, so a changed wording fails here.
struct entry_case {
  const char *label;
  std::string_view source;
  std::string_view expected;  // the new dictionary, or the message when `is_refused`
  bool is_refused = false;
  friend void PrintTo(const entry_case &c, std::ostream *os) { *os << c.label; }
};

// Sets Length to 250 as the stream writers do, with an unsigned integer entity.
void expect_length_set(const entry_case &c) {
  // Declared first so that it is destroyed last, after the buffers and the entity below have gone.
  balanced_count_check count_check;
  test_buffer source("p_stream_information -> dictionary_buffer");
  fill(source, c.source);
  test_entity length;
  ASSERT_EQ(init_unsigned_int_entity_info(&length, 250), 1);
  test_buffer result("p_new_stream_information -> dictionary_buffer");
  // The value -1 is neither of the two results expected below, so a status that was not assigned
  // cannot pass.
  int32_t status = -1;
  const std::string output =
      output_of([&] { status = set_dictionary_entry_value(&source, "Length", &length, &result); });
  // This holds for refused sources as well, so it stands before the two outcomes part.
  EXPECT_EQ(source.bytes(), c.source) << "the source is not changed";
  if (c.is_refused) {
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output, c.expected);
    // A refusal has to leave the destination without a block, even where the error is met after
    // part of the dictionary was read.
    EXPECT_EQ(result.is_initialized, 0);
  } else {
    EXPECT_EQ(status, 1);
    EXPECT_EQ(output, "");
    EXPECT_EQ(result.bytes(), c.expected);
  }
}

class SetDictionaryEntryValue : public testing::TestWithParam<entry_case> {};

TEST_P(SetDictionaryEntryValue, SetsLength) {
  expect_length_set(GetParam());
}

// A replaced entry keeps its place and the spacing around it. An added one goes to the end on a
// line of its own, followed by a line feed and the closing brackets. No second line feed is
// written when the text before it already ends in one, as in the fourth case.
INSTANTIATE_TEST_SUITE_P(
    Examples, SetDictionaryEntryValue,
    testing::Values(entry_case{"ReplacedAmongSpaces", "<< /Length 100 /Filter /FlateDecode >>",
                               "<< /Length 250 /Filter /FlateDecode >>"},
                    entry_case{"ReplacedWithoutSpaces", "<</Filter/FlateDecode/Length 100>>",
                               "<</Filter/FlateDecode/Length 250>>"},
                    entry_case{"AddedAfterAValue", "<</Filter /FlateDecode>>",
                               "<</Filter /FlateDecode\n/Length 250\n>>"},
                    entry_case{"AddedAfterALineFeed", "<<\n/Filter /FlateDecode\n>>",
                               "<<\n/Filter /FlateDecode\n/Length 250\n>>"},
                    entry_case{"AddedToAnEmptyDictionary", "<<>>", "<<\n/Length 250\n>>"}),
    [](const testing::TestParamInfo<entry_case> &info) { return info.param.label; });

// The first matching key ends the search, so a second Length keeps its 2. Key and value are
// written afresh with one space between them, which drops an escape in the key and a comment
// before the value. What follows the value is copied on, even past the closing brackets, whereas
// adding an entry ends the result at the new brackets. Skipped values may hold brackets of their
// own or an escaped parenthesis, and neither may end the dictionary early.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, SetDictionaryEntryValue,
    testing::Values(
        entry_case{"OnlyTheFirstOfTwo", "<</Length 1/Length 2>>", "<</Length 250/Length 2>>"},
        entry_case{"ReferenceReplaced", "<</Length 12 0 R/Filter/FlateDecode>>",
                   "<</Length 250/Filter/FlateDecode>>"},
        entry_case{"EscapedKeyMatchesAndLosesItsEscape", "<</Len#67th 100>>", "<</Length 250>>"},
        entry_case{"KeyOfOtherCaseDoesNotMatch", "<</length 100>>",
                   "<</length 100\n/Length 250\n>>"},
        entry_case{"GapBeforeTheValueBecomesOneSpace", "<</Length % old\r\n 100 >>",
                   "<</Length 250 >>"},
        entry_case{"ValuesOfEveryKindAreSkipped",
                   "<</A [1 (x) <</B 2>>] /C (s\\)) /D <4E> /E true /F -.5 /Length 1>>",
                   "<</A [1 (x) <</B 2>>] /C (s\\)) /D <4E> /E true /F -.5 /Length 250>>"},
        entry_case{"CommentsBetweenEntriesAreKept", "<< % first\n/A 1 % second\n>>",
                   "<< % first\n/A 1 % second\n/Length 250\n>>"},
        entry_case{"BytesAfterTheDictionaryKeptWhenReplacing", "<</Length 1>> \n",
                   "<</Length 250>> \n"},
        entry_case{"BytesAfterTheDictionaryDroppedWhenAdding", "<</A 1>> \n",
                   "<</A 1\n/Length 250\n>>"}),
    [](const testing::TestParamInfo<entry_case> &info) { return info.param.label; });

// The messages tell at which step the reading stopped: at the opening brackets, at a key, at a
// value or at the end of the buffer. A source that ends after the matched value has its own
// message, so replacing an entry also needs the closing brackets. In the case of a key without a
// value, the closing brackets are what is read as the value.
INSTANTIATE_TEST_SUITE_P(
    Refusals, SetDictionaryEntryValue,
    testing::Values(
        entry_case{"Empty", "",
                   "ERROR - address of double brackets is after buffer in "
                   "skip_dict_brackets_in_buffer.\n",
                   true},
        entry_case{"NoOpeningBrackets", "/Length 1>>",
                   "ERROR - first bracket character not found in skip_dict_brackets_in_buffer.\n",
                   true},
        entry_case{"OnlyOpeningBrackets", "<<",
                   "ERROR - end of buffer reached before end of dictionary in "
                   "set_dictionary_entry_value.\n",
                   true},
        entry_case{"EndsInWhiteSpace", "<< /A 1 ",
                   "ERROR - end of buffer reached before end of dictionary in "
                   "set_dictionary_entry_value.\n",
                   true},
        entry_case{"EndsAfterAValue", "<< /A 1",
                   "ERROR - end of buffer reached before end of dictionary in "
                   "set_dictionary_entry_value.\n",
                   true},
        entry_case{"EndsAfterTheMatchedValue", "<</Length 100",
                   "ERROR - end of buffer reached after value before end of dictionary in "
                   "set_dictionary_entry_value.\n",
                   true},
        entry_case{"NonObjectKeywordValue", "<< /A obj >>",
                   "ERROR - unexpected non-object keyword found in dictionary in "
                   "set_dictionary_entry_value.\n",
                   true},
        entry_case{"KeyWithoutValue", "<< /A >>",
                   "ERROR - Unable to determine entity type in get_entity_type.\n", true},
        entry_case{"KeyThatIsNotAName", "<< 1 2 >>",
                   "ERROR - the name is not prefaced by / in get_name_from_buffer.\n", true},
        entry_case{"KeyWithNullEscape", "<</A#00 1>>",
                   "ERROR - hexadecimal code is for a null character in get_name_from_buffer.\n",
                   true}),
    [](const testing::TestParamInfo<entry_case> &info) { return info.param.label; });

TEST(SetDictionaryEntryValue, WritesAnyKindOfValue) {
  balanced_count_check count_check;
  test_buffer source("source");
  fill(source, "<</Length 5>>");
  test_entity filter;
  // The name is given without its slash, like the key in the call below. The writer puts the slash
  // before both.
  make_buffer_entity(filter, entity_type_name, "FlateDecode");
  test_buffer result("result");
  ASSERT_EQ(set_dictionary_entry_value(&source, "Filter", &filter, &result), 1);
  EXPECT_EQ(result.bytes(), "<</Length 5\n/Filter /FlateDecode\n>>");
}

TEST(SetDictionaryEntryValue, ReleasesTheDestinationOnFailure) {
  balanced_count_check count_check;
  test_buffer source("source");
  fill(source, "<</Length 5>>");
  test_entity length;
  ASSERT_EQ(init_unsigned_int_entity_info(&length, 7), 1);
  // A destination that already owns a block is refused and released.
  test_buffer result("result");
  // After this the result owns a block, which the next call has to refuse as a destination.
  fill(result, "old");
  EXPECT_EQ(
      output_of(
          [&] { EXPECT_EQ(set_dictionary_entry_value(&source, "Length", &length, &result), 0); }),
      "ERROR - Unable to allocate buffer.\nThe variable result has already been initialized.");
  // The old block is gone, so the same variable can serve as an empty destination for the second
  // failure below.
  EXPECT_EQ(result.is_initialized, 0);
  // A value that cannot be written fails after the destination was allocated.
  length.type_specific_entity_info.number_information.number_type_code = 7;
  EXPECT_EQ(output_of([&] {
              EXPECT_EQ(set_dictionary_entry_value(&source, "Length", &length, &result), 0);
            }),
            "ERROR - invalid number type code in append_number_to_buffer.\n");
  EXPECT_EQ(result.is_initialized, 0);
}

struct append_entry_case {
  const char *label;
  std::string_view dictionary;
  // Bits that can be combined with |, or 0 for the bare entry.
  int32_t options;
  std::string_view expected;
  friend void PrintTo(const append_entry_case &c, std::ostream *os) { *os << c.label; }
};

class AppendEntryToDictionary : public testing::TestWithParam<append_entry_case> {};

// The buffer is added to as it stands and is not read as a dictionary, so a text with only its
// opening brackets will do.
TEST_P(AppendEntryToDictionary, AppendsKeySpaceAndValue) {
  const append_entry_case &c = GetParam();
  balanced_count_check count_check;
  test_buffer dictionary("p_dictionary_buffer");
  fill(dictionary, c.dictionary);
  test_entity length;
  ASSERT_EQ(init_unsigned_int_entity_info(&length, 250), 1);
  EXPECT_EQ(output_of([&] {
              EXPECT_EQ(append_entry_to_dictionary(&dictionary, "Length", &length, c.options), 1);
            }),
            "");
  EXPECT_EQ(dictionary.bytes(), c.expected);
}

// With QUIRE_ENTRY_ON_NEW_LINE a line feed is added unless the text already ends in one; a space
// at the end does not count, so "<< /A 1 " keeps its space and gets the line feed after it.
// Closing writes a line feed and the brackets after the value. With 0 the key follows directly,
// which PDF allows because the slash starts a new token.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppendEntryToDictionary,
    testing::Values(
        append_entry_case{"Plain", "<<", 0, "<</Length 250"},
        append_entry_case{"OnANewLine", "<< /A 1", QUIRE_ENTRY_ON_NEW_LINE, "<< /A 1\n/Length 250"},
        append_entry_case{"AlreadyOnANewLine", "<<\n", QUIRE_ENTRY_ON_NEW_LINE, "<<\n/Length 250"},
        append_entry_case{"Closing", "<<", QUIRE_ENTRY_CLOSE_DICTIONARY, "<</Length 250\n>>"},
        append_entry_case{"OnANewLineAndClosing", "<< /A 1 ",
                          QUIRE_ENTRY_ON_NEW_LINE | QUIRE_ENTRY_CLOSE_DICTIONARY,
                          "<< /A 1 \n/Length 250\n>>"}),
    [](const testing::TestParamInfo<append_entry_case> &info) { return info.param.label; });

}  // namespace
