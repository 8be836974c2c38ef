// find_and_replace_stream_data on buffers: which occurrences are replaced,
// the new data, the unchanged flag and the report lines.
//
// Needs tools/seekswap/find_and_replace.cpp compiled into this test program;
// the build does so and defines QUIRE_SEEKSWAP_UNIT_TESTS.
#ifdef QUIRE_SEEKSWAP_UNIT_TESTS

#include "find_and_replace.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

buffer_information named_buffer(const char *name) {
  buffer_information buffer;
  buffer.is_initialized = 0;
  buffer.variable_name = name;
  buffer.size = 0;
  buffer.p_data = nullptr;
  return buffer;
}

// Empty bytes skip the copy, so the buffer stays as named_buffer left it, uninitialised and with
// no data. The copy is checked with EXPECT_EQ because googletest's ASSERT macros need a function
// that returns void.
buffer_information buffer_holding(const std::string &bytes, const char *name) {
  buffer_information buffer = named_buffer(name);
  if (!bytes.empty()) {
    EXPECT_EQ(copy_data_to_buffer(&buffer, 0, bytes.data(), static_cast<uint32_t>(bytes.size())),
              1);
  }
  return buffer;
}

// The check matters because some buffers never get data: an empty replacement, or the destination
// when a deletion leaves nothing.
void release(buffer_information &buffer) {
  if (buffer.is_initialized == 1) free_buffer(&buffer);
}

// The options record as the command line leaves it.
struct options_holder {
  command_line_option option{};
  options_holder(const std::string &search, const std::optional<std::string> &replacement,
                 uint32_t occurrence, uint32_t page = 0) {
    option.selected_page_number = page;
    option.selected_occurrence_number = occurrence;
    option.search_data_buffer_info =
        buffer_holding(search, "p_command_line_option -> search_data_buffer_info");
    // The flag, not the buffer, marks a deletion: a replacement of "" would leave the same
    // uninitialised buffer but set the flag to 0.
    option.is_replace_with_no_data = replacement ? 0 : 1;
    option.replace_data_buffer_info = buffer_holding(
        replacement.value_or(""), "p_command_line_option -> replace_data_buffer_info");
  }
  ~options_holder() {
    release(option.search_data_buffer_info);
    release(option.replace_data_buffer_info);
  }
};

// An empty result means the report had nothing to print. googletest allows one stdout capture at a
// time, so an earlier capture must have been collected before this call.
std::string leak_report() {
  testing::internal::CaptureStdout();
  print_memory_allocation_report();
  return testing::internal::GetCapturedStdout();
}

struct buffer_case {
  const char *name;
  std::string source;
  std::string search;
  std::optional<std::string> replacement;  // none: /rn
  // 0 replaces every occurrence; n replaces the nth, counted from 1 at the start of the data.
  uint32_t occurrence;
  std::optional<std::string> new_data;  // none: destination not initialised
  int32_t is_unchanged;
  std::string reports;
};

class FindAndReplaceStreamData : public testing::TestWithParam<buffer_case> {};

TEST_P(FindAndReplaceStreamData, BuildsTheNewData) {
  const buffer_case &c = GetParam();
  {
    // The inner block ends the life of options before leak_report runs, so its two buffers are
    // freed by then and do not show up as leaks.
    options_holder options(c.search, c.replacement, c.occurrence);
    buffer_information source = buffer_holding(c.source, "uncompressed_stream_data_buffer");
    buffer_information destination = named_buffer("new_uncompressed_strm_data_buff");
    // -1 is neither of the expected values 0 and 1, so a flag that was never written fails the
    // comparison.
    int32_t is_unchanged = -1;
    // Capture starts after the buffers are built and stops right after the call, so the output
    // compared holds just what the call printed.
    testing::internal::CaptureStdout();
    const int32_t result =
        find_and_replace_stream_data(&source, 7, &options.option, &is_unchanged, &destination);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(output, c.reports);
    EXPECT_EQ(is_unchanged, c.is_unchanged);
    if (c.new_data) {
      // Stops here when there is no data, before the next check reads through p_data.
      ASSERT_EQ(destination.is_initialized, 1);
      // The length is given explicitly because the data may hold zero bytes, as in BinaryBytes.
      EXPECT_EQ(std::string(reinterpret_cast<const char *>(destination.p_data), destination.size),
                *c.new_data);
    } else {
      EXPECT_EQ(destination.is_initialized, 0);
    }
    release(source);
    release(destination);
  }
  EXPECT_EQ(leak_report(), "");
}

// The 7 must match the page number that BuildsTheNewData passes in.
std::string line(unsigned occurrence) {
  return "Page 7: replaced occurrence number " + std::to_string(occurrence) + ".\n";
}

// In "aaaaa" the search for "aa" matches at 0, resumes at 2 and matches again, and the last a is
// left over: "bba" with two reports. Asking for occurrence 3 therefore changes nothing. SameBytes
// expects an unchanged flag of 0 although the bytes are equal, so the flag follows replacements
// made, not a comparison. BinaryBytes replaces ff 00 at offset 1 of 00 ff 00 ff by 00, which gives
// 00 00 ff.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindAndReplaceStreamData,
    testing::Values(
        buffer_case{"AllOccurrences", "x1 w x2 w x", "x", "yy", 0, "yy1 w yy2 w yy", 0,
                    line(1) + line(2) + line(3)},
        buffer_case{"FirstOnly", "x1 x2 x3", "x", "Y", 1, "Y1 x2 x3", 0, line(1)},
        buffer_case{"SecondOnly", "x1 x2 x3", "x", "Y", 2, "x1 Y2 x3", 0, line(2)},
        buffer_case{"LastOnly", "x1 x2 x3", "x", "Y", 3, "x1 x2 Y3", 0, line(3)},
        buffer_case{"PastTheLast", "x1 x2 x3", "x", "Y", 4, "x1 x2 x3", 1, ""},
        buffer_case{"NoMatch", "abc", "d", "e", 0, "abc", 1, ""},
        buffer_case{"SearchLongerThanSource", "ab", "abc", "e", 0, "ab", 1, ""},
        buffer_case{"MatchIsTheWholeSource", "abc", "abc", "Z", 0, "Z", 0, line(1)},
        buffer_case{"OverlappingCandidates", "aaaaa", "aa", "b", 0, "bba", 0, line(1) + line(2)},
        // The second candidate overlaps the first match: only two are counted.
        buffer_case{"OverlapsAreNotCounted", "aaaaa", "aa", "b", 3, "aaaaa", 1, ""},
        buffer_case{"ReplacementHoldsTheSearchData", "waw", "w", "ww", 0, "wwaww", 0,
                    line(1) + line(2)},
        buffer_case{"SameBytes", "a b a", "a", "a", 0, "a b a", 0, line(1) + line(2)},
        buffer_case{"Deletion", "a-b-c", "-", std::nullopt, 0, "abc", 0, line(1) + line(2)},
        buffer_case{"DeletionOfOne", "a-b-c", "-", std::nullopt, 2, "a-bc", 0, line(2)},
        buffer_case{"DeletionOfEverything", "ababab", "ab", std::nullopt, 0, std::nullopt, 0,
                    line(1) + line(2) + line(3)},
        buffer_case{"DeletionWithoutMatch", "abc", "x", std::nullopt, 0, "abc", 1, ""},
        buffer_case{"MatchAtTheVeryEnd", "0 0 m 0.12 w", "0.12 w", "0.72 w", 0, "0 0 m 0.72 w", 0,
                    line(1)},
        buffer_case{"BinaryBytes", std::string("\0\xff\0\xff", 4), std::string("\xff\0", 2),
                    std::string("\0", 1), 0, std::string("\0\0\xff", 3), 0, line(1)}),
    [](const testing::TestParamInfo<buffer_case> &info) { return info.param.name; });

// The source has no data, so the call must return 0 with an error line. Neither source nor
// destination is ever given memory here, and options frees its own buffers.
TEST(FindAndReplaceStreamDataErrors, RefusesEmptySource) {
  options_holder options("a", "b", 0);
  buffer_information source = named_buffer("uncompressed_stream_data_buffer");
  buffer_information destination = named_buffer("new_uncompressed_strm_data_buff");
  int32_t is_unchanged = -1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(find_and_replace_stream_data(&source, 1, &options.option, &is_unchanged, &destination),
            0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ERROR - Input buffer has zero size in find_and_replace_stream_data.\n");
  // Still the starting value: the refusal comes before either output is touched.
  EXPECT_EQ(is_unchanged, -1);
  EXPECT_EQ(destination.is_initialized, 0);
}

TEST(PrintReplacementReport, PrintsOneLine) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(print_replacement_report(59, 2), 1);
  // The largest 32-bit unsigned value must print in full; a signed conversion would show -1.
  // Occurrence 0 is printed as given.
  EXPECT_EQ(print_replacement_report(4294967295u, 0), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Page 59: replaced occurrence number 2.\n"
            "Page 4294967295: replaced occurrence number 0.\n");
  EXPECT_EQ(leak_report(), "");
}

}  // namespace

#endif  // QUIRE_SEEKSWAP_UNIT_TESTS
