// seekswap's page edit, run end to end on fixture files: what is found, what
// the new content streams hold, the report lines and the rewritten file.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "pdf_builder.h"
#include "seekswap_run.h"

namespace seekswap_test {
namespace {

const std::string progress = "Searching PDF file in.pdf...\n\n";

std::vector<std::string> with_file_names(std::vector<std::string> options) {
  options.push_back("in.pdf");
  options.push_back("out.pdf");
  return options;
}

// One page edited with the options: the expected new data and report lines.
struct single_page_case {
  const char *name;
  std::string data;
  std::vector<std::string> options;
  std::string new_data;
  std::string reports;
};

class SeekswapSinglePage : public testing::TestWithParam<single_page_case> {};

TEST_P(SeekswapSinglePage, WritesTheEditedStream) {
  const single_page_case &page_case = GetParam();
  const fixture_pdf fixture = build_fixture({flate_page(page_case.data)});
  const run_outcome outcome = run_seekswap(with_file_names(page_case.options),
                                           {{"in.pdf", fixture.bytes}, {"find.dat", "0.12 w"}});
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.messages, progress + page_case.reports);
  ASSERT_TRUE(outcome.is_output_written);
  expect_rewritten(outcome.output_pdf, fixture.bytes,
                   {{fixture.stream_numbers[0], page_case.new_data}});
  EXPECT_EQ(qpdf_check_status(outcome.output_pdf), 0);
}

std::string report(unsigned page, unsigned occurrence) {
  return "Page " + std::to_string(page) + ": replaced occurrence number " +
         std::to_string(occurrence) + ".\n";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SeekswapSinglePage,
    testing::Values(
        single_page_case{"SecondOccurrenceOnly",
                         "q 0.12 w 10 10 m 20 20 l S 0 g 0.12 w 5 5 m 6 6 l S Q",
                         {"/fs0.12 w", "/rs0.72 w", "/o2"},
                         "q 0.12 w 10 10 m 20 20 l S 0 g 0.72 w 5 5 m 6 6 l S Q",
                         report(1, 2)},
        single_page_case{"EveryOccurrence",
                         "0.12 w 0.12 w0.12 w",
                         {"/fs0.12 w", "/rs0.72 w"},
                         "0.72 w 0.72 w0.72 w",
                         report(1, 1) + report(1, 2) + report(1, 3)},
        single_page_case{
            "NonOverlappingPairs", "aaaa", {"/fsaa", "/rsb"}, "bb", report(1, 1) + report(1, 2)},
        single_page_case{"OddRunOfCandidates", "aaa", {"/fsaa", "/rsb"}, "ba", report(1, 1)},
        // The inserted w is not searched again.
        single_page_case{"ReplacementHoldsTheSearchData",
                         "1 w 2 w",
                         {"/fsw", "/rsww"},
                         "1 ww 2 ww",
                         report(1, 1) + report(1, 2)},
        single_page_case{"Deletion",
                         "0 0 m 0.12 w 1 1 l S",
                         {"/fs0.12 w ", "/rn"},
                         "0 0 m 1 1 l S",
                         report(1, 1)},
        // Nothing but occurrences: the new stream is the deflated form of no data.
        single_page_case{"DeletionOfAllTheData",
                         "xyxyxy",
                         {"/fsxy", "/rn"},
                         "",
                         report(1, 1) + report(1, 2) + report(1, 3)},
        // Quotation marks that reach the program are data like any other byte.
        single_page_case{"QuotationMarksAreData",
                         "BT (\"a\" a) Tj ET",
                         {"/fs\"a\"", "/rsb"},
                         "BT (b a) Tj ET",
                         report(1, 1)},
        single_page_case{"FindFileAndReplacementString",
                         "1 1 m 0.12 w S",
                         {"/fffind.dat", "/rs0.5 w"},
                         "1 1 m 0.5 w S",
                         report(1, 1)}),
    [](const testing::TestParamInfo<single_page_case> &info) { return info.param.name; });

// The first example of the help text on a three-page file whose content
// streams lie in the file in the order page 2, page 3, page 1: one report
// line per occurrence, in file order.
TEST(SeekswapExample, ReportsEveryOccurrenceInFileOrder) {
  const std::vector<std::string> data = {
      "0.12 w 0 0 m 10 10 l S 0.12 w 5 0 m 5 10 l S",
      "q 0.12 w 1 1 m 2 2 l S Q",
      "0 0 m 3 3 l S 0.12 w 4 4 m 0.12 w S 0.12 w",
  };
  const fixture_pdf fixture =
      build_fixture({flate_page(data[0]), flate_page(data[1]), flate_page(data[2])}, {1, 2, 0});
  // The quotation marks of /fs"0.12 w" are gone by the time the program
  // sees the parameter.
  const run_outcome outcome =
      run_seekswap(with_file_names({"/fs0.12 w", "/rs0.72 w"}), {{"in.pdf", fixture.bytes}});
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.messages, progress + report(2, 1) + report(3, 1) + report(3, 2) + report(3, 3) +
                                  report(1, 1) + report(1, 2));
  ASSERT_TRUE(outcome.is_output_written);
  expect_rewritten(outcome.output_pdf, fixture.bytes,
                   {{fixture.stream_numbers[0], "0.72 w 0 0 m 10 10 l S 0.72 w 5 0 m 5 10 l S"},
                    {fixture.stream_numbers[1], "q 0.72 w 1 1 m 2 2 l S Q"},
                    {fixture.stream_numbers[2], "0 0 m 3 3 l S 0.72 w 4 4 m 0.72 w S 0.72 w"}});
  EXPECT_EQ(qpdf_check_status(outcome.output_pdf), 0);
}

// Pages that the edit leaves alone keep their objects, byte for byte, while
// the others are rewritten around them.
TEST(SeekswapUnchangedPages, StayAsTheyWereBesideEditedOnes) {
  const fixture_pdf fixture = build_fixture({
      page_stream{"", " /Filter /FlateDecode"},     // no data at all
      page_stream{quire_test::flate_compress("")},  // inflates to nothing
      std::nullopt,                                 // no content stream
      flate_page("no match here"),                  // nothing found
      flate_page("BT (seek) Tj ET"),                // edited
  });
  const run_outcome outcome =
      run_seekswap(with_file_names({"/fsseek", "/rsswap"}), {{"in.pdf", fixture.bytes}});
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.messages, progress + report(5, 1));
  ASSERT_TRUE(outcome.is_output_written);
  expect_rewritten(outcome.output_pdf, fixture.bytes,
                   {{fixture.stream_numbers[4], "BT (swap) Tj ET"}});
  EXPECT_EQ(qpdf_check_status(outcome.output_pdf), 0);
}

// When no page changes, the output is a byte copy of the input.
struct byte_copy_case {
  const char *name;
  std::vector<std::string> options;
};

class SeekswapByteCopy : public testing::TestWithParam<byte_copy_case> {};

TEST_P(SeekswapByteCopy, CopiesTheInputWhenNothingChanges) {
  const fixture_pdf fixture = build_fixture({
      flate_page("a 0.12 w b 0.12 w c 0.12 w"),
      page_stream{"", " /Filter /FlateDecode"},
      page_stream{quire_test::flate_compress("")},
      std::nullopt,
  });
  const run_outcome outcome =
      run_seekswap(with_file_names(GetParam().options), {{"in.pdf", fixture.bytes}});
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.messages, progress + "No pages have been modified.\n");
  ASSERT_TRUE(outcome.is_output_written);
  EXPECT_EQ(outcome.output_pdf, fixture.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SeekswapByteCopy,
    testing::Values(byte_copy_case{"OccurrencePastTheLast", {"/fs0.12 w", "/rs0.72 w", "/o5"}},
                    byte_copy_case{"NoMatch", {"/fs0.13 w", "/rn"}},
                    byte_copy_case{"SearchLongerThanTheData",
                                   {"/fsa 0.12 w b 0.12 w c 0.12 w d", "/rn"}},
                    byte_copy_case{"PageWithoutData", {"/fs0.12 w", "/rn", "/p2"}},
                    byte_copy_case{"PageWithoutContents", {"/fs0.12 w", "/rn", "/p4"}},
                    byte_copy_case{"NoSuchPage", {"/fs0.12 w", "/rn", "/p7"}}),
    [](const testing::TestParamInfo<byte_copy_case> &info) { return info.param.name; });

// Data files may hold any bytes: the search and replacement data are used
// exactly as read.
TEST(SeekswapDataFiles, UsesTheFilesBytesAsTheyAre) {
  const std::string search_bytes("(\"\\\0x)", 6);
  const std::string replacement_bytes("(\0\0 \"yz\")", 10);
  const std::string data = std::string("BT ") + search_bytes + " Tj ET";
  const fixture_pdf fixture = build_fixture({flate_page(data)});
  const run_outcome outcome = run_seekswap(with_file_names({"/ffsearch.dat", "/rfreplace.dat"}),
                                           {{"in.pdf", fixture.bytes},
                                            {"search.dat", search_bytes},
                                            {"replace.dat", replacement_bytes}});
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.messages, progress + report(1, 1));
  ASSERT_TRUE(outcome.is_output_written);
  expect_rewritten(
      outcome.output_pdf, fixture.bytes,
      {{fixture.stream_numbers[0], std::string("BT ") + replacement_bytes + " Tj ET"}});
}

// A content stream that is not filtered with FlateDecode alone ends the run.
struct filter_case {
  const char *name;
  std::string extra_entries;
  std::string message;
};

class SeekswapUnsupportedFilter : public testing::TestWithParam<filter_case> {};

TEST_P(SeekswapUnsupportedFilter, EndsTheRunWithTheMessage) {
  const filter_case &filter = GetParam();
  const fixture_pdf fixture = build_fixture({
      flate_page("0.12 w"),
      page_stream{quire_test::flate_compress("0.12 w"), filter.extra_entries},
  });
  const std::string older_output = "an older output\n";
  const run_outcome outcome = run_seekswap(with_file_names({"/fs0.12 w", "/rs0.72 w"}),
                                           {{"in.pdf", fixture.bytes}, {"out.pdf", older_output}});
  EXPECT_EQ(outcome.exit_status, 1);
  // Page 1 was edited before page 2 stopped the run.
  EXPECT_EQ(outcome.messages, progress + report(1, 1) + filter.message);
  // What was written before the failure never takes the older output's place.
  ASSERT_TRUE(outcome.is_output_written);
  EXPECT_EQ(outcome.output_pdf, older_output);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SeekswapUnsupportedFilter,
    testing::Values(
        filter_case{"NoFilter", "",
                    "ERROR - Filter entry of stream dictionary is not a name or array in "
                    "is_stream_filter_flate_decode.\n"},
        filter_case{"OtherFilter", " /Filter /LZWDecode",
                    "ERROR - Filter entry of stream dictionary is not equal to FlateDecode (and "
                    "is not supported by this program) in edit_stream_object_for_page.\n"},
        filter_case{"FilterArray", " /Filter [/FlateDecode]",
                    "ERROR - Filter entry of stream dictionary is an array (which is not "
                    "supported by this program) in is_stream_filter_flate_decode.\n"}),
    [](const testing::TestParamInfo<filter_case> &info) { return info.param.name; });

// Replacing drawing operators by the same bytes rewrites the page, and a
// reader draws it exactly as before.
TEST(SeekswapRendering, SameBytesReplacementRendersIdentically) {
  const std::string data =
      "q 1 0 0 rg 20 20 120 60 re f 0 0 1 RG 0.12 w 10 150 m 190 150 l S "
      "0.12 w 10 170 m 190 190 l S Q";
  const fixture_pdf fixture = build_fixture({flate_page(data)});
  const run_outcome outcome =
      run_seekswap(with_file_names({"/fs0.12 w", "/rs0.12 w"}), {{"in.pdf", fixture.bytes}});
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.messages, progress + report(1, 1) + report(1, 2));
  ASSERT_TRUE(outcome.is_output_written);
  EXPECT_NE(outcome.output_pdf, fixture.bytes);
  EXPECT_EQ(qpdf_check_status(outcome.output_pdf), 0);
  EXPECT_EQ(render_first_page(outcome.output_pdf), render_first_page(fixture.bytes));
}

}  // namespace
}  // namespace seekswap_test
