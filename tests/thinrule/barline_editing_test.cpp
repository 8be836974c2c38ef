// thinrule run end to end on small scores: the rewritten content streams byte
// for byte, the report lines, and the runs that must end with a message.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "pdf_builder.h"
#include "thinrule_run.h"

namespace {

using thinrule_test::banner;
using thinrule_test::page_content;
using thinrule_test::page_list;
using thinrule_test::run_on_pages;
using thinrule_test::searching_line;

// Stands in for the report lines when no barline was edited, so it comes straight after the
// searching line in the expected output.
const std::string nothing_modified = "No final barlines have been modified.\n";

// Content around the barline, with operators that the recognition never sees.
const std::string before = "q 1 0 0 1 36 36 cm\n0 G\n";
// The 5 w stroke here is not preceded by 1 J 1 j, so it has to come through byte for byte while
// the thin line before it is rewritten.
const std::string after = "5 w 503 700 m 503 650 l S\nQ\n";

// The thin line of a final barline as written with OwnPS=0.
const std::string thin_line = "1 J 1 j 0.12 w\n501.12 700.08 m\n501.12 650.4 l\nS\n";
// The same with the default options.
const std::string edited_thin_line = "0 J 0 j .378 w\n500.991 700.08 m\n500.991 650.4 l\nS\n";

// A three-page score: page 1 without barlines, page 2 without a content
// stream, page 3 holding the data of the case.
page_list score_with_page_3(const std::string &page_3) {
  // Because page 2 has no stream, page 3's content is the second stream object of the PDF;
  // page_content allows for that when it works out the object number.
  return {std::string("BT /F1 12 Tf 72 720 Td (Score) Tj ET\n"), std::nullopt, page_3};
}

// The page is fixed at 3 because the edit cases place their barlines there. report("1", ".12 to
// .378. Offset: -.129.") gives one whole line with its line end. Numbers are expected without a
// leading zero.
std::string report(const std::string &barline_number, const std::string &rest) {
  return "Page 3, final barline number " + barline_number + ": Changed width " + rest + "\n";
}

// One run with the score of score_with_page_3: the options, page 3 before and after, and the
// report that belongs to the edit.
struct edit_case {
  const char *name;
  // Options alone; run_on_pdf appends the two file names after them.
  std::vector<std::string> args;
  std::string page_3;
  std::string expected_page_3;
  // In barline order. The test joins them and compares the whole output, so a line too many fails
  // just as a missing one does.
  std::vector<std::string> report_lines;
};
// GoogleTest finds this through the namespace of the type and prints the case name on a failure
// instead of a dump of the struct's bytes. It has to stay in the same namespace as edit_case.
void PrintTo(const edit_case &test_case, std::ostream *p_stream) {
  *p_stream << test_case.name;
}

// The automatic shift is half of old width minus new width, which keeps the right edge of the line
// where it was: (.12 - .378) / 2 = -.129, so x goes from 501.12 to 500.991. A line that gets
// narrower moves right: (1 - .378) / 2 = .311. With nine fraction digits, half of .000000003 is
// cut to .000000001, towards zero for either sign. The strings used here must be defined above
// this array, since objects of one source file are initialized in order of definition.
const edit_case edit_cases[] = {
    {"default_width_and_automatic_shift",
     {},
     before + thin_line + after,
     before + "0 J 0 j .378 w\n500.991 700.08 m\n500.991 650.4 l\nS\n" + after,
     {report("1", ".12 to .378. Offset: -.129.")}},
    {"given_width",
     {"/w0.48"},
     before + thin_line + after,
     before + "0 J 0 j .48 w\n500.94 700.08 m\n500.94 650.4 l\nS\n" + after,
     {report("1", ".12 to .48. Offset: -.18.")}},
    {"given_width_and_shift",
     {"/w0.54", "/h-0.03"},
     before + thin_line + after,
     before + "0 J 0 j .54 w\n501.09 700.08 m\n501.09 650.4 l\nS\n" + after,
     {report("1", ".12 to .54. Offset: -.03.")}},
    {"zero_shift_keeps_x",
     {"/h0"},
     before + thin_line + after,
     before + "0 J 0 j .378 w\n501.12 700.08 m\n501.12 650.4 l\nS\n" + after,
     {report("1", ".12 to .378. Offset: 0.")}},
    {"equal_width_still_rewritten",
     {"/w0.12"},
     before + thin_line + after,
     before + "0 J 0 j .12 w\n501.12 700.08 m\n501.12 650.4 l\nS\n" + after,
     {report("1", ".12 to .12. Offset: 0.")}},
    {"narrower_by_three_billionths_truncates_shift",
     {"/w0.12"},
     "1 J 1 j 0.120000003 w\n501.12 700.08 m\n501.12 650.4 l\nS\n",
     "0 J 0 j .12 w\n501.120000001 700.08 m\n501.120000001 650.4 l\nS\n",
     {report("1", ".120000003 to .12. Offset: .000000001.")}},
    {"wider_by_three_billionths_truncates_shift",
     {"/w0.120000003"},
     thin_line,
     "0 J 0 j .120000003 w\n501.119999999 700.08 m\n501.119999999 650.4 l\nS\n",
     {report("1", ".12 to .120000003. Offset: -.000000001.")}},
    {"integer_width_and_coordinates",
     {},
     "1 J 1 j 1 w 500 700 m 500 650 l S\n",
     "0 J 0 j .378 w\n500.311 700 m\n500.311 650 l\nS\n",
     {report("1", "1 to .378. Offset: .311.")}},
    {"comment_inside_goes_comment_after_stays",
     {},
     "1 J 1 j 0.12 w % inside\n501.12 700.08 m\n501.12 650.4 l\nS % after\n",
     "0 J 0 j .378 w\n500.991 700.08 m\n500.991 650.4 l\nS % after\n",
     {report("1", ".12 to .378. Offset: -.129.")}},
    {"any_white_space_between_tokens",
     {},
     "1 J 1 j 0.12\nw\r\n501.12\t700.08 m 501.12 650.4 l S\n",
     "0 J 0 j .378 w\n500.991 700.08 m\n500.991 650.4 l\nS\n",
     {report("1", ".12 to .378. Offset: -.129.")}},
    {"stroke_as_last_byte",
     {},
     "1 J 1 j 0.12 w 1 2 m 1 3 l S",
     "0 J 0 j .378 w\n.871 2 m\n.871 3 l\nS",
     {report("1", ".12 to .378. Offset: -.129.")}},
    {"two_barlines_back_to_back",
     {},
     "1 J 1 j 0.12 w 100 200 m 100 300 l S\n1 J 1 j .5 w 400 200 m 400 300 l S\n",
     "0 J 0 j .378 w\n99.871 200 m\n99.871 300 l\nS\n"
     "0 J 0 j .378 w\n400.061 200 m\n400.061 300 l\nS\n",
     {report("1", ".12 to .378. Offset: -.129."), report("2", ".5 to .378. Offset: .061.")}},
    {"second_of_three",
     {"/b2"},
     "1 J 1 j 0.12 w 100 1 m 100 2 l S\nx1\n1 J 1 j 0.12 w 200 1 m 200 2 l S\n"
     "1 J 1 j 0.12 w 300 1 m 300 2 l S\n",
     "1 J 1 j 0.12 w 100 1 m 100 2 l S\nx1\n0 J 0 j .378 w\n199.871 1 m\n199.871 2 l\nS\n"
     "1 J 1 j 0.12 w 300 1 m 300 2 l S\n",
     {report("2", ".12 to .378. Offset: -.129.")}},
    {"search_ends_at_first_round_caps_that_are_no_barline",
     {},
     thin_line + "1 J 1 j 0.12 0.5 w\n" + thin_line,
     "0 J 0 j .378 w\n500.991 700.08 m\n500.991 650.4 l\nS\n1 J 1 j 0.12 0.5 w\n" + thin_line,
     {report("1", ".12 to .378. Offset: -.129.")}},
    // The round caps and joins count only where they begin a token: inside a
    // comment, a string or a number they are passed over, and the search goes on.
    {"passes_over_a_comment",
     {},
     "% 1 J 1 j 0.12 w 1 2 m 3 4 l S\n" + thin_line,
     "% 1 J 1 j 0.12 w 1 2 m 3 4 l S\n" + edited_thin_line,
     {report("1", ".12 to .378. Offset: -.129.")}},
    {"passes_over_strings",
     {},
     "BT (1 J 1 j 0.12 w 1 2 m 3 4 l S) Tj (a\\) (1 J 1 j ) b) Tj <4142> Tj ET\n" + thin_line,
     "BT (1 J 1 j 0.12 w 1 2 m 3 4 l S) Tj (a\\) (1 J 1 j ) b) Tj <4142> Tj ET\n" +
         edited_thin_line,
     {report("1", ".12 to .378. Offset: -.129.")}},
    {"passes_over_a_number_ending_in_1",
     {},
     "11 J 1 j 0.12 w 501.12 700.08 m 501.12 650.4 l S\n" + thin_line,
     "11 J 1 j 0.12 w 501.12 700.08 m 501.12 650.4 l S\n" + edited_thin_line,
     {report("1", ".12 to .378. Offset: -.129.")}},
    {"after_a_delimiter",
     {},
     "[]0 d (x)1 J 1 j 0.12 w 1 2 m 1 3 l S",
     "[]0 d (x)0 J 0 j .378 w\n.871 2 m\n.871 3 l\nS",
     {report("1", ".12 to .378. Offset: -.129.")}},
};

// Empty fixture that ties the parameter type to TEST_P; its name becomes part of the test names.
class edit : public testing::TestWithParam<edit_case> {};

// Runs the program on the case's score, then compares the printed text, the validity of the output
// PDF and the content of pages 1 and 3.
TEST_P(edit, rewrites_the_stream_and_reports_each_barline) {
  const edit_case &test_case = GetParam();
  const page_list pages = score_with_page_3(test_case.page_3);
  const thinrule_test::run_outcome outcome = run_on_pages(pages, test_case.args);

  // The complete output is built here and compared as a whole, so an unexpected message anywhere
  // fails the test.
  std::string expected_output = banner() + searching_line;
  for (const std::string &line : test_case.report_lines) expected_output += line;
  EXPECT_EQ(outcome.result.output, expected_output);
  // Has to stop the test: run_on_pdf runs the qpdf check after exit status 0 only, and without a
  // written PDF page_content would throw instead of giving a readable failure.
  ASSERT_EQ(outcome.result.exit_status, 0);
  EXPECT_EQ(outcome.qpdf_check_status, 0) << outcome.qpdf_check_output;

  // Page 1 has a stream without a barline and must inflate to the same bytes. Page 2 has no stream
  // to compare.
  EXPECT_EQ(page_content(outcome.output_pdf, pages, 0), pages[0]);
  EXPECT_EQ(page_content(outcome.output_pdf, pages, 2), test_case.expected_page_3);
}

// The lambda turns the case name into the last part of the test name. GoogleTest accepts just
// letters, digits and underscores there and wants the names unique within the array.
INSTANTIATE_TEST_SUITE_P(thinrule, edit, testing::ValuesIn(edit_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// Pages whose bytes must all stay as they are: the output is a byte copy of
// the input.
struct unchanged_case {
  const char *name;
  std::vector<std::string> args;
  // No expected content is needed beside it, because the test compares the two PDF files as a
  // whole.
  std::string page_3;
};
void PrintTo(const unchanged_case &test_case, std::ostream *p_stream) {
  *p_stream << test_case.name;
}

// Several cases put a good thin_line after round caps that turn out to be no barline. It is there
// to catch a search that goes on: if it did, that line would be edited and the files would differ.
// Other cases end the data in the middle of the sequence, hide the round caps inside a longer
// token, or ask for a barline or page that does not match, such as /b4 with three barlines. Two
// blanks after the first J are enough to keep the opening bytes from being recognized.
const unchanged_case unchanged_cases[] = {
    {"no_such_barline_number",
     {"/b4"},
     "1 J 1 j 0.12 w 100 1 m 100 2 l S\n1 J 1 j 0.12 w 200 1 m 200 2 l S\n"
     "1 J 1 j 0.12 w 300 1 m 300 2 l S\n"},
    {"name_after_round_caps", {}, "1 J 1 j /GS1 gs\n" + thin_line},
    {"string_after_round_caps", {}, "1 J 1 j (w) Tj\n" + thin_line},
    {"number_where_w_belongs", {}, "1 J 1 j 0.12 0.5 w\n" + thin_line},
    {"keyword_f_where_m_belongs", {}, "1 J 1 j 0.12 w 1 2 f\n" + thin_line},
    {"keyword_n_where_l_belongs", {}, "1 J 1 j 0.12 w 1 2 m 1 3 n\n" + thin_line},
    {"other_spacing_in_first_bytes", {}, "1 J  1 j 0.12 w 1 2 m 1 3 l S\n"},
    {"data_end_after_round_caps", {}, "q\n1 J 1 j "},
    {"data_end_after_width", {}, "q\n1 J 1 j 0.12"},
    {"data_end_before_stroke", {}, "q\n1 J 1 j 0.12 w 1 2 m 1 3 l\n"},
    {"other_page_selected", {"/p1"}, thin_line},
    {"page_inflating_to_nothing", {}, ""},
    {"round_caps_in_a_comment_only", {}, "% 1 J 1 j 0.12 w 1 2 m 3 4 l S\n0 g\n"},
    {"round_caps_in_a_string_only", {}, "BT (1 J 1 j ) Tj ET\n"},
    {"round_caps_in_a_number_only", {}, "11 J 1 j 0.12 w 501.12 700.08 m 501.12 650.4 l S\n"},
    {"round_caps_in_a_name_only", {}, "/P1 J 1 j 0.12 w 1 2 m 1 3 l S\n"},
};

class unchanged : public testing::TestWithParam<unchanged_case> {};

// Finding nothing to edit counts as success: exit status 0, the message in place of report lines,
// and an output file that is still written.
TEST_P(unchanged, copies_the_input_and_says_so) {
  const unchanged_case &test_case = GetParam();
  const thinrule_test::run_outcome outcome =
      run_on_pages(score_with_page_3(test_case.page_3), test_case.args);
  EXPECT_EQ(outcome.result.output, banner() + searching_line + nothing_modified);
  ASSERT_EQ(outcome.result.exit_status, 0);
  // Compares the raw files and not the inflated pages, so a stream that was compressed again to
  // other bytes would fail here even with equal content.
  EXPECT_EQ(outcome.output_pdf, outcome.input_pdf);
  EXPECT_EQ(outcome.qpdf_check_status, 0) << outcome.qpdf_check_output;
}

INSTANTIATE_TEST_SUITE_P(thinrule, unchanged, testing::ValuesIn(unchanged_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(thinrule_pages, reports_in_file_order_and_honours_the_page_option) {
  // Barlines stand on pages 1 and 3, with a page between them that has a stream but no barline.
  // The q and Q around page 3's barline show that its neighbours survive.
  const page_list pages = {thin_line, std::string("0 g\n"), "q\n" + thin_line + "Q\n"};
  const std::string edited = "0 J 0 j .378 w\n500.991 700.08 m\n500.991 650.4 l\nS\n";
  const std::string page_1_report =
      "Page 1, final barline number 1: Changed width .12 to .378. Offset: -.129.\n";
  const std::string page_3_report =
      "Page 3, final barline number 1: Changed width .12 to .378. Offset: -.129.\n";

  // Page 3's content stream comes first in the file.
  quire_test::score_options options;
  // Zero-based page indexes in the order their streams are written, so 2 stands for page 3.
  options.stream_file_order = {2, 0, 1};
  const thinrule_test::run_outcome all_pages =
      thinrule_test::run_on_pdf(quire_test::make_score_pdf(pages, options), {});
  // Page 3 is reported before page 1 because the report follows the position of the streams in the
  // file and not the page numbers. The barline number is 1 both times, so counting starts again on
  // the next page.
  EXPECT_EQ(all_pages.result.output, banner() + searching_line + page_3_report + page_1_report);
  ASSERT_EQ(all_pages.result.exit_status, 0);
  EXPECT_EQ(all_pages.qpdf_check_status, 0) << all_pages.qpdf_check_output;
  // The changed stream order does not matter to page_content, which finds a stream by object
  // number through the cross-reference table.
  EXPECT_EQ(page_content(all_pages.output_pdf, pages, 0), edited);
  EXPECT_EQ(page_content(all_pages.output_pdf, pages, 1), pages[1]);
  EXPECT_EQ(page_content(all_pages.output_pdf, pages, 2), "q\n" + edited + "Q\n");

  // The same pages in the default stream order, now limited to page 3: page 1 must keep its
  // barline unedited and stay out of the report.
  const thinrule_test::run_outcome page_3 = run_on_pages(pages, {"/p3"});
  EXPECT_EQ(page_3.result.output, banner() + searching_line + page_3_report);
  ASSERT_EQ(page_3.result.exit_status, 0);
  EXPECT_EQ(page_3.qpdf_check_status, 0) << page_3.qpdf_check_output;
  EXPECT_EQ(page_content(page_3.output_pdf, pages, 0), pages[0]);
  EXPECT_EQ(page_content(page_3.output_pdf, pages, 2), "q\n" + edited + "Q\n");
}

// Runs that end with a message; report lines of earlier pages stay printed.
struct failure_case {
  const char *name;
  std::string page_3;
  // The text after the report line of page 1, up to the end of the output. No help hint follows,
  // unlike after a command-line error.
  std::string message;
};
void PrintTo(const failure_case &test_case, std::ostream *p_stream) {
  *p_stream << test_case.name;
}

// In the first case 10 M, a dash setting and 1 i stand between the width and the m operator, which
// gets the hint about OwnPS. In the second case re is no known keyword and ends the run, whereas f
// or n in the same place just ends the search, as the unchanged cases show.
const failure_case failure_cases[] = {
    {"written_without_own_ps_0",
     "q\n1 J 1 j 0.12 w\n10 M []0 d\n1 i \n501.12 700.08 m\n501.12 650.4 l\nS\n",
     "ERROR - unexpected data found in is_final_barline.\n"
     "It appears as though the entry OwnPS=0 was not included in the\n"
     "Settings section of the file Finale.ini when the document was printed\n"
     "to create the given PDF file.\n"},
    {"operator_outside_the_keyword_table", "1 J 1 j 0.12 w 100 200 re\n",
     "ERROR - Unable to determine entity type in get_entity_type.\n"},
};

class failure : public testing::TestWithParam<failure_case> {};

TEST_P(failure, ends_the_run_with_the_message) {
  const failure_case &test_case = GetParam();
  // Page 1 holds a good barline, so that its report line is already printed when page 3 makes the
  // run fail.
  const page_list pages = {thin_line, std::nullopt, test_case.page_3};
  const thinrule_test::run_outcome outcome = run_on_pages(pages, {});
  EXPECT_EQ(outcome.result.output,
            banner() + searching_line +
                "Page 1, final barline number 1: Changed width .12 to .378. Offset: -.129.\n" +
                test_case.message);
  // The message goes with exit status 1. What is left of the output file is not examined here.
  EXPECT_EQ(outcome.result.exit_status, 1);
}

INSTANTIATE_TEST_SUITE_P(thinrule, failure, testing::ValuesIn(failure_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// Builds a one-page PDF by hand, since the stream needs a filter entry of its own choosing. The
// expected message is about that entry, not about the data behind it.
TEST(thinrule_streams, refuses_a_filter_other_than_flate) {
  quire_test::pdf_builder builder;
  // Object numbers are reserved before the dictionaries are written because page tree and page
  // refer to each other: Kids needs the page's number and Parent needs the tree's.
  const uint32_t catalog = builder.reserve_object();
  const uint32_t page_tree = builder.reserve_object();
  const uint32_t page = builder.reserve_object();
  const uint32_t contents = builder.add_stream(thin_line, " /Filter /LZWDecode");
  builder.set_object(catalog, "<< /Type /Catalog /Pages " + std::to_string(page_tree) + " 0 R >>");
  builder.set_object(page_tree,
                     "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  builder.set_object(page, "<< /Type /Page /Parent " + std::to_string(page_tree) +
                               " 0 R /MediaBox [0 0 612 792] /Contents " +
                               std::to_string(contents) + " 0 R >>");
  builder.set_root(catalog);

  const thinrule_test::run_outcome outcome = thinrule_test::run_on_pdf(builder.build(), {});
  EXPECT_EQ(outcome.result.output,
            banner() + searching_line +
                "ERROR - Filter entry of stream dictionary is not equal to FlateDecode (and is "
                "not supported by this program) in edit_final_barlines_in_strm_obj.\n");
  // A filter that is not supported ends the run as a failure; the stream is not passed over in
  // silence.
  EXPECT_EQ(outcome.result.exit_status, 1);
}

}  // namespace
