// Buffers: allocation, growth, copies, appends, searching and the leak report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

#include "foundation_test_util.h"
#include "quire/quirelib.h"

namespace {

using foundation_test::balanced_count_check;
using foundation_test::live_block_count;
using foundation_test::output_of;
using foundation_test::test_buffer;

// The record must not own a block yet and the bytes must not be empty, because copy_data_to_buffer
// refuses both. A failed ASSERT returns from this helper only, and the calling test goes on.
void fill(test_buffer &buffer, std::string_view bytes) {
  ASSERT_EQ(copy_data_to_buffer(&buffer, 0, bytes.data(), static_cast<uint32_t>(bytes.size())), 1);
}

TEST(AllocateBuffer, CountsEachBlockAndSizesItExactly) {
  balanced_count_check count_check;
  const long count_before = live_block_count();
  // Size 0 is a real case: it still has to yield a block with a non-null address that is counted
  // and freed like the others. The counts are compared with the value taken before the loop, so
  // each round must return to it.
  for (uint32_t size : {0u, 1u, 65536u}) {
    test_buffer buffer("buffer");
    std::string output = output_of([&] { EXPECT_EQ(allocate_buffer(&buffer, size), 1); });
    EXPECT_EQ(output, "");
    EXPECT_EQ(buffer.is_initialized, 1);
    EXPECT_EQ(buffer.size, size);
    EXPECT_NE(buffer.p_data, nullptr);
    EXPECT_EQ(live_block_count(), count_before + 1);
    output = output_of([&] { EXPECT_EQ(free_buffer(&buffer), 1); });
    EXPECT_EQ(output, "");
    EXPECT_EQ(buffer.is_initialized, 0);
    EXPECT_EQ(live_block_count(), count_before);
  }
}

// Overwriting the pointer of a record that owns a block would lose that block. The call must
// therefore fail, name the variable in its message and leave address, bytes and count as they
// were.
TEST(AllocateBuffer, RefusesARecordThatOwnsABlockAndKeepsTheBlock) {
  balanced_count_check count_check;
  test_buffer buffer("p_stream -> stream_data_buffer");
  fill(buffer, "abc");
  unsigned char *p_old_block = buffer.p_data;
  const long count_before = live_block_count();
  const std::string output = output_of([&] { EXPECT_EQ(allocate_buffer(&buffer, 10), 0); });
  EXPECT_EQ(output,
            "ERROR - Unable to allocate buffer.\n"
            "The variable p_stream -> stream_data_buffer has already been initialized.");
  EXPECT_EQ(buffer.p_data, p_old_block);
  EXPECT_EQ(buffer.bytes(), "abc");
  EXPECT_EQ(live_block_count(), count_before);
}

// The block may move while it is resized, but it stays one block, so the live count must not
// change in either direction.
TEST(ReallocateBuffer, GrowsAndShrinksKeepingTheLeadingBytes) {
  balanced_count_check count_check;
  test_buffer buffer("buffer");
  fill(buffer, "abcdef");
  const long count_before = live_block_count();
  ASSERT_EQ(reallocate_buffer(&buffer, 100000), 1);
  EXPECT_EQ(buffer.size, 100000u);
  // Compares just the six bytes that were there before growing; the test expects nothing of the
  // other 99994.
  EXPECT_EQ(std::string_view(reinterpret_cast<char *>(buffer.p_data), 6), "abcdef");
  ASSERT_EQ(reallocate_buffer(&buffer, 2), 1);
  EXPECT_EQ(buffer.bytes(), "ab");
  EXPECT_EQ(live_block_count(), count_before);
}

// The C library's realloc may free the block and return null when asked for zero bytes, which
// could be taken for a failure. The record must come out still initialised with size 0, so that
// the later free_buffer is the one that releases it, without an error message.
TEST(ReallocateBuffer, ToZeroBytesLeavesARecordThatCanBeFreed) {
  balanced_count_check count_check;
  test_buffer buffer("buffer");
  fill(buffer, "abc");
  ASSERT_EQ(reallocate_buffer(&buffer, 0), 1);
  EXPECT_EQ(buffer.is_initialized, 1);
  EXPECT_EQ(buffer.size, 0u);
  EXPECT_EQ(output_of([&] { free_buffer(&buffer); }), "");
}

TEST(ReallocateBuffer, RefusesARecordWithoutABlock) {
  balanced_count_check count_check;
  test_buffer buffer("data_file_name_buffer_info");
  const std::string output = output_of([&] { EXPECT_EQ(reallocate_buffer(&buffer, 10), 0); });
  EXPECT_EQ(output,
            "ERROR - Unable to reallocate buffer.\n"
            "The variable data_file_name_buffer_info has not been initialized.");
  EXPECT_EQ(buffer.is_initialized, 0);
}

// The second free prints an error and yet returns 1, so a caller cannot detect a double free from
// the result. It must not lower the live count a second time either, or the count would hide a
// real leak elsewhere.
TEST(FreeBuffer, OfARecordWithoutABlockReportsItAndStillSucceeds) {
  balanced_count_check count_check;
  test_buffer buffer("file_copy_buffer");
  fill(buffer, "x");
  EXPECT_EQ(output_of([&] { EXPECT_EQ(free_buffer(&buffer), 1); }), "");
  const long count_after_first_free = live_block_count();
  const std::string output = output_of([&] { EXPECT_EQ(free_buffer(&buffer), 1); });
  EXPECT_EQ(
      output,
      "ERROR - Unable to free buffer.\nThe variable file_copy_buffer has not been initialized.");
  EXPECT_EQ(live_block_count(), count_after_first_free);
}

// One call of copy_data_to_buffer on a fresh record. The expected output also selects the branch
// of the test: an empty text means that the copy must succeed, any other text that it must be
// refused.
struct copy_case {
  const char *label;
  // GoogleTest finds this function through the parameter's type and prints the label in place of
  // the raw bytes of the struct. The other case structs do the same.
  friend void PrintTo(const copy_case &c, std::ostream *os) { *os << c.label; }
  uint32_t offset;
  uint32_t length;
  const char *expected_output;  // empty when the copy succeeds
};

class CopyDataToBuffer : public testing::TestWithParam<copy_case> {};

TEST_P(CopyDataToBuffer, SizesTheBufferOrRefuses) {
  const copy_case &c = GetParam();
  balanced_count_check count_check;
  static const char source[] = "hello";
  test_buffer buffer("buffer");
  // Starts at a value that is neither success (1) nor refusal (0), so that a result which was not
  // assigned shows up.
  int32_t result = -1;
  // The length may exceed the source only in the refused cases, which read nothing.
  const std::string output =
      output_of([&] { result = copy_data_to_buffer(&buffer, c.offset, source, c.length); });
  EXPECT_EQ(output, c.expected_output);
  if (std::string_view(c.expected_output).empty()) {
    ASSERT_EQ(result, 1);
    EXPECT_EQ(buffer.size, c.offset + c.length);
    // Compares from the offset on. For AtOffset, offset 3 and length 2 give a size of 5 with "he"
    // at bytes 3 and 4; bytes 0 to 2 were not supplied by the caller and are not compared.
    EXPECT_EQ(std::string_view(reinterpret_cast<char *>(buffer.p_data) + c.offset, c.length),
              std::string_view(source, c.length));
  } else {
    EXPECT_EQ(result, 0);
    // A refused copy must not leave a block behind in the record.
    EXPECT_EQ(buffer.is_initialized, 0);
  }
}

// The limit applies to offset plus length. 0xFFFFFFFF + 1 wraps to 0 in 32 bits, and it must be
// reported as too large, not as a destination of size zero; both orders of the two values are
// tried. OffsetOnly copies nothing but still makes a buffer of 4 bytes, so a length of zero is
// refused only when the offset is zero too.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyDataToBuffer,
    testing::Values(
        copy_case{"Whole", 0, 5, ""}, copy_case{"AtOffset", 3, 2, ""},
        copy_case{"OffsetOnly", 4, 0, ""},
        copy_case{"SizeZero", 0, 0,
                  "ERROR - Destination buffer would be of size zero in copy_data_to_buffer.\n"},
        copy_case{"TooLargeByOffset", 0xFFFFFFFFu, 1,
                  "ERROR - Source data is too large in copy_data_to_buffer.\n"},
        copy_case{"TooLargeByLength", 1, 0xFFFFFFFFu,
                  "ERROR - Source data is too large in copy_data_to_buffer.\n"}),
    [](const testing::TestParamInfo<copy_case> &info) { return info.param.label; });

// Copying is meant for a fresh record: it allocates and does not replace. The refusal comes with
// the message of allocate_buffer, and the old bytes stay.
TEST(CopyDataToBuffer, IntoAnInitialisedRecordKeepsItsBlock) {
  balanced_count_check count_check;
  test_buffer buffer("uppercase_string_1_buffer");
  fill(buffer, "old");
  const long count_before = live_block_count();
  const std::string output =
      output_of([&] { EXPECT_EQ(copy_data_to_buffer(&buffer, 0, "new data", 8), 0); });
  EXPECT_EQ(output,
            "ERROR - Unable to allocate buffer.\n"
            "The variable uppercase_string_1_buffer has already been initialized.");
  EXPECT_EQ(buffer.bytes(), "old");
  EXPECT_EQ(live_block_count(), count_before);
}

// The texts are string views because some hold a zero byte in the middle, where a plain C string
// would end.
struct append_case {
  const char *label;
  friend void PrintTo(const append_case &c, std::ostream *os) { *os << c.label; }
  uint32_t offset;
  std::string_view data;
  std::string_view expected_bytes;  // of the buffer that first held "abcd\0"
};

class AppendDataToBuffer : public testing::TestWithParam<append_case> {};

TEST_P(AppendDataToBuffer, WritesAtTheOffsetGrowingOnlyWhenNeeded) {
  const append_case &c = GetParam();
  balanced_count_check count_check;
  test_buffer buffer("buffer");
  // The length of 5 takes in the terminator, so offset 4 is the terminator and offset 5 is the end
  // of the buffer.
  fill(buffer, std::string_view("abcd", 5));
  const long count_before = live_block_count();
  const std::string output = output_of([&] {
    EXPECT_EQ(append_data_to_buffer(&buffer, c.offset, c.data.data(),
                                    static_cast<uint32_t>(c.data.size())),
              1);
  });
  EXPECT_EQ(output, "");
  EXPECT_EQ(buffer.bytes(), c.expected_bytes);
  EXPECT_EQ(live_block_count(), count_before);
}

// The new size is the larger of the old size and offset plus length. OverTheTerminator ends at 4 +
// 3 = 7 and grows the buffer from 5 to 7; InsideKeepsTheSize ends at 1 + 2 = 3 and leaves it at 5.
// With no data the offset does not matter: 1000 + 0 must neither grow the buffer nor fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppendDataToBuffer,
    testing::Values(append_case{"OverTheTerminator", 4, "efg", "abcdefg"},
                    append_case{"AtTheEnd", 5, "e", std::string_view("abcd\0e", 6)},
                    append_case{"InsideKeepsTheSize", 1, "XY", std::string_view("aXYd", 5)},
                    append_case{"ExactlyToTheEnd", 3, "XY", std::string_view("abcXY", 5)},
                    append_case{"NothingAtAnyOffset", 1000, "", std::string_view("abcd", 5)}),
    [](const testing::TestParamInfo<append_case> &info) { return info.param.label; });

// The first append starts on the old terminator at index 4 and leaves 7 bytes without one. The
// second takes one byte from an empty literal, which is its terminator, and puts it at index 7.
// Between the two calls the buffer must not be read as a C string.
TEST(AppendDataToBuffer, ExtendsATextAndTerminatesItAgain) {
  balanced_count_check count_check;
  test_buffer buffer("buffer");
  fill(buffer, std::string_view("abcd", 5));
  ASSERT_EQ(append_data_to_buffer(&buffer, buffer.size - 1, "efg", 3), 1);
  ASSERT_EQ(append_data_to_buffer(&buffer, buffer.size, "", 1), 1);
  EXPECT_EQ(buffer.text(), "abcdefg");
}

TEST(AppendDataToBuffer, RefusesARecordWithoutABlock) {
  balanced_count_check count_check;
  test_buffer buffer("p_new_stream_information -> stream_data_buffer");
  const std::string output =
      output_of([&] { EXPECT_EQ(append_data_to_buffer(&buffer, 0, "x", 1), 0); });
  EXPECT_EQ(output,
            "ERROR - Unable to append data to buffer.\n"
            "The variable p_new_stream_information -> stream_data_buffer has not been "
            "initialized.");
  EXPECT_EQ(buffer.is_initialized, 0);
}

// 0xFFFFFFFF + 1 wraps to 0 in 32 bits. An end of 0 would seem to fit into the 3 bytes held, and
// the write would go far outside the block, so the sum has to be checked before it is used.
TEST(AppendDataToBuffer, RefusesAnEndBeyondThirtyTwoBitsAndKeepsTheBuffer) {
  balanced_count_check count_check;
  test_buffer buffer("buffer");
  fill(buffer, "abc");
  const std::string output =
      output_of([&] { EXPECT_EQ(append_data_to_buffer(&buffer, 0xFFFFFFFFu, "x", 1), 0); });
  EXPECT_EQ(output, "ERROR - Source data is too large in append_data_to_buffer.\n");
  EXPECT_EQ(buffer.bytes(), "abc");
}

// The copy allocates the destination and the append grows it, from 2 to 13 bytes here, so the
// order of the two calls matters: appending to a record without a block is refused. The source
// keeps its bytes.
TEST(BufferToBuffer, CopiesAndAppendsWholeBuffers) {
  balanced_count_check count_check;
  test_buffer first("first");
  test_buffer second("second");
  test_buffer copy("copy");
  fill(first, "<<");
  fill(second, "/Length 5>>");
  ASSERT_EQ(copy_buffer_to_buffer(&copy, &first), 1);
  ASSERT_EQ(append_buffer_to_buffer(&copy, &second), 1);
  EXPECT_EQ(copy.bytes(), "<</Length 5>>");
  EXPECT_EQ(first.bytes(), "<<");
  // Copying into a record that owns a block fails like copy_data_to_buffer.
  const std::string output = output_of([&] { EXPECT_EQ(copy_buffer_to_buffer(&copy, &first), 0); });
  EXPECT_EQ(output,
            "ERROR - Unable to allocate buffer.\nThe variable copy has already been initialized.");
  EXPECT_EQ(copy.bytes(), "<</Length 5>>");
}

// The capacity is the size of the whole destination array with room for the terminator, so a
// capacity of 6 holds five characters.
struct string_append_case {
  const char *label;
  friend void PrintTo(const string_append_case &c, std::ostream *os) { *os << c.label; }
  const char *destination;
  const char *source;
  uint32_t capacity;
  int32_t expected_result;
  const char *expected_text;
  const char *expected_output;
};

class AppendStringToString : public testing::TestWithParam<string_append_case> {};

TEST_P(AppendStringToString, AppendsWhatFitsAndReportsTheRest) {
  const string_append_case &c = GetParam();
  char array[16];
  // The filler makes a write past the permitted range visible. The strcpy that follows replaces as
  // many bytes as the destination text and its terminator need.
  std::memset(array, 'Z', sizeof array);
  std::strcpy(array, c.destination);
  int32_t result = -1;
  const std::string output =
      output_of([&] { result = append_string_to_string(array, c.source, c.capacity); });
  EXPECT_EQ(result, c.expected_result);
  EXPECT_STREQ(array, c.expected_text);
  EXPECT_EQ(output, c.expected_output);
  // Nothing is written at or past the capacity.
  for (uint32_t index = std::max(c.capacity, static_cast<uint32_t>(std::strlen(c.destination)) + 1);
       index < sizeof array; ++index) {
    // The check starts after whatever the test itself wrote, even if that lies past the capacity.
    // For CapacityZero, "abc" and its terminator fill bytes 0 to 3, so it starts at 4 and not at
    // 0.
    EXPECT_EQ(array[index], 'Z') << "byte " << index;
  }
}

// TooLong has room for two more characters: "de" is appended, the result is 0, and the message
// shows the full source but the destination as already cut to "abcde". EmptySource fits exactly,
// with three characters and the terminator in 4 bytes. With a capacity of 0 the destination must
// stay untouched.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppendStringToString,
    testing::Values(string_append_case{"Fits", "abc", "de", 6, 1, "abcde", ""},
                    string_append_case{"FitsIntoEmpty", "", "abcde", 6, 1, "abcde", ""},
                    string_append_case{"EmptySource", "abc", "", 4, 1, "abc", ""},
                    string_append_case{"TooLong", "abc", "def", 6, 0, "abcde",
                                       "ERROR - Unable to append string [def] to string [abcde] in "
                                       "append_string_to_string.\n"},
                    string_append_case{"CapacityZero", "abc", "d", 0, 0, "abc",
                                       "ERROR - Unable to append string [d] to string [abc] in "
                                       "append_string_to_string.\n"}),
    [](const testing::TestParamInfo<string_append_case> &info) { return info.param.label; });

// The match index counts from the start of the buffer, not from the start of the search, and is
// looked at only when a match is expected.
struct search_case {
  const char *label;
  friend void PrintTo(const search_case &c, std::ostream *os) { *os << c.label; }
  uint32_t start_index;  // into "abcabc"
  std::string_view pattern;
  int32_t expected_found;
  uint32_t expected_match_index;
};

class IsMatchingDataInBuffer : public testing::TestWithParam<search_case> {};

TEST_P(IsMatchingDataInBuffer, FindsTheFirstMatchAtOrAfterTheStart) {
  const search_case &c = GetParam();
  balanced_count_check count_check;
  test_buffer buffer("buffer");
  fill(buffer, "abcabc");
  int32_t is_found = -1;
  // An address outside the buffer, so a match position written by mistake in a search without a
  // match can be told from the initial value.
  const unsigned char sentinel = 0;
  const unsigned char *p_match = &sentinel;
  const std::string output = output_of([&] {
    // The result is 1 whether or not the pattern occurs; finding nothing is reported through
    // is_found and is not an error.
    EXPECT_EQ(
        is_matching_data_in_buffer(&buffer, buffer.p_data + c.start_index, c.pattern.data(),
                                   static_cast<uint32_t>(c.pattern.size()), &is_found, &p_match),
        1);
  });
  EXPECT_EQ(output, "");
  EXPECT_EQ(is_found, c.expected_found);
  if (c.expected_found == 1) {
    EXPECT_EQ(p_match, buffer.p_data + c.expected_match_index);
  } else {
    EXPECT_EQ(p_match, &sentinel) << "the match position is written only when found";
  }
}

// FromThirdByte skips the match at index 1 and finds the one at 4. OneByteLeft has one byte for a
// pattern of two, so the search must stop without reading past the block. An empty pattern counts
// as not found.
INSTANTIATE_TEST_SUITE_P(Cases, IsMatchingDataInBuffer,
                         testing::Values(search_case{"FromFirstByte", 0, "bc", 1, 1},
                                         search_case{"FromThirdByte", 2, "bc", 1, 4},
                                         search_case{"OneByteLeft", 5, "bc", 0, 0},
                                         search_case{"LastByte", 5, "c", 1, 5},
                                         search_case{"WholeBuffer", 0, "abcabc", 1, 0},
                                         search_case{"Absent", 0, "ca b", 0, 0},
                                         search_case{"LongerThanBuffer", 0, "abcabca", 0, 0},
                                         search_case{"EmptyPattern", 0, "", 0, 0}),
                         [](const testing::TestParamInfo<search_case> &info) {
                           return info.param.label;
                         });

TEST(IsMatchingDataInBuffer, RefusesAStartOutsideTheBlock) {
  // A record over the middle of an array, so that a start before it is a real address.
  unsigned char bytes[] = "xxabcabcxx";
  // Covers indices 2 to 7 of the array, "abcabc". These records point into a local array, so they
  // must not be passed to free_buffer.
  buffer_information buffer{1, "buffer", 6, bytes + 2};
  // With size 0 there is no first byte to search, so even a start equal to p_data counts as after
  // the buffer.
  buffer_information empty{1, "empty", 0, bytes + 2};
  int32_t is_found = -1;
  const unsigned char *p_match = nullptr;
  const auto search = [&](const buffer_information &searched, const unsigned char *p_start) {
    return output_of([&] {
      EXPECT_EQ(is_matching_data_in_buffer(&searched, p_start, "a", 1, &is_found, &p_match), 0);
    });
  };
  const std::string before =
      "ERROR - first byte to be searched is before buffer in is_matching_data_in_buffer.\n";
  const std::string after =
      "ERROR - first byte to be searched is after buffer in is_matching_data_in_buffer.\n";
  EXPECT_EQ(search(buffer, bytes + 1), before);
  // Index 8 is 2 + 6, the first address past the block, so the end itself is already outside.
  EXPECT_EQ(search(buffer, bytes + 8), after);
  EXPECT_EQ(search(empty, bytes + 2), after);
  // A refused search leaves both results as the caller set them.
  EXPECT_EQ(is_found, -1);
  EXPECT_EQ(p_match, nullptr);
}

// The report works on the count of the whole process, so this test needs it to be exactly 0 at the
// start, where the others compare with an earlier count. Three allocations less two frees give the
// 1 in the warning.
TEST(PrintMemoryAllocationReport, WarnsWhileBlocksAreLive) {
  const long count_before = live_block_count();
  ASSERT_EQ(count_before, 0) << "an earlier test leaked";
  test_buffer first("first");
  test_buffer second("second");
  test_buffer third("third");
  fill(first, "1");
  fill(second, "2");
  fill(third, "3");
  free_buffer(&first);
  free_buffer(&second);
  int32_t result = 0;
  EXPECT_EQ(output_of([&] { result = print_memory_allocation_report(); }),
            "WARNING - Possible memory leak. num_buffer_allocs_minus_frees = [1]\n");
  // A possible leak is a warning and not a failure, so the result is 1 with and without live
  // blocks.
  EXPECT_EQ(result, 1);
  free_buffer(&third);
  EXPECT_EQ(output_of([&] { result = print_memory_allocation_report(); }), "");
  EXPECT_EQ(result, 1);
}

}  // namespace

// A source inside the destination's own block must be read before growing
// moves the block, or at its place in the moved block.
TEST(AppendDataToBuffer, TakesASourceFromInsideTheDestinationsBlock) {
  // OverlappingInside copies "abcd" from index 0 to index 2 of "abcdef" and must give "ababcd"; a
  // plain forward byte loop would read bytes it had just written and give "ababab".
  // OverlappingPastTheEnd does both at once: it ends at 3 + 5 = 8, so the buffer grows from 6
  // bytes while source and target overlap.
  balanced_count_check count_check;
  const struct {
    const char *label;
    std::string_view start;
    uint32_t source_offset;
    uint32_t length;
    uint32_t offset;  // where the bytes go
    std::string_view result;
  } cases[] = {
      {"WholeBufferAtItsEnd", "abcd", 0, 4, 4, "abcdabcd"},
      {"TailAtTheEnd", "abcd", 2, 2, 4, "abcdcd"},
      {"OverlappingInside", "abcdef", 0, 4, 2, "ababcd"},
      {"OverlappingPastTheEnd", "abcdef", 1, 5, 3, "abcbcdef"},
  };
  for (const auto &each : cases) {
    test_buffer buffer("buffer");
    fill(buffer, each.start);
    // The source address is computed before the call and points into the old block, so it no
    // longer holds once growing has moved the block.
    ASSERT_EQ(append_data_to_buffer(&buffer, each.offset, buffer.p_data + each.source_offset,
                                    each.length),
              1)
        << each.label;
    EXPECT_EQ(buffer.bytes(), each.result) << each.label;
  }
}

// Source and destination are the same record, so its size changes during the call. The length to
// append has to be the one from before the growth.
TEST(BufferToBuffer, AppendsABufferToItself) {
  balanced_count_check count_check;
  test_buffer buffer("buffer");
  fill(buffer, "0123456789");
  for (int doubling = 0; doubling < 12; ++doubling) {
    ASSERT_EQ(append_buffer_to_buffer(&buffer, &buffer), 1);
  }
  // Twelve doublings of 10 bytes give 10 * 4096 = 40960.
  ASSERT_EQ(buffer.size, 10u << 12);
  std::string expected;
  for (int copy = 0; copy < (1 << 12); ++copy) expected += "0123456789";
  EXPECT_EQ(buffer.bytes(), expected);
}
