// thinrule's command line: the messages a user sees, the help text, and how
// the option values reach the edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "pdf_builder.h"
#include "thinrule_run.h"

namespace {

using thinrule_test::banner;
using thinrule_test::help_hint;
using thinrule_test::page_content;
using thinrule_test::page_list;
using thinrule_test::run_on_pages;
using thinrule_test::searching_line;

// A command line that must be turned down, together with the message for it.
struct refusal_case {
  const char *name;
  // The complete command line, file names included; run_with_args adds nothing to it.
  std::vector<std::string> args;
  // The part between the banner and the help hint, with its line end.
  std::string message;
};
void PrintTo(const refusal_case &test_case, std::ostream *p_stream) {
  *p_stream << test_case.name;
}

// The message names the option in its lower-case slash form even when it was typed as -P. /? asks
// for help only when it stands alone; next to file names it is an unknown parameter. File names
// are compared without regard to case, and the message shows the first one as typed. Ten fraction
// digits are too many, while nine are accepted in the barline editing tests.
const refusal_case refusal_cases[] = {
    {"no_parameters", {}, "ERROR - There must be at least 2 command-line parameters.\n"},
    {"one_file_name", {"in.pdf"}, "ERROR - There must be at least 2 command-line parameters.\n"},
    {"help_among_other_parameters",
     {"/?", "in.pdf", "out.pdf"},
     "ERROR - Unrecognized command-line parameter [/?].\n"},
    {"unknown_letter",
     {"/x", "in.pdf", "out.pdf"},
     "ERROR - Unrecognized command-line parameter [/x].\n"},
    {"slash_alone",
     {"/", "in.pdf", "out.pdf"},
     "ERROR - Unrecognized command-line parameter [/].\n"},
    {"barline_number_missing",
     {"/b", "in.pdf", "out.pdf"},
     "ERROR - Final barline number missing after option /b.\n"},
    {"page_number_missing",
     {"-P", "in.pdf", "out.pdf"},
     "ERROR - Page number missing after option /p.\n"},
    {"width_missing", {"/w", "in.pdf", "out.pdf"}, "ERROR - Width missing after option /w.\n"},
    {"shift_missing",
     {"/h", "in.pdf", "out.pdf"},
     "ERROR - Horizontal offset missing after option /h.\n"},
    {"width_not_a_number",
     {"/wabc", "in.pdf", "out.pdf"},
     "ERROR - digit or decimal point expected in get_number_from_buffer.\n"},
    {"width_with_ten_fraction_digits",
     {"/w0.1234567891", "in.pdf", "out.pdf"},
     "ERROR - fractional value has too many digits in get_number_from_buffer.\n"},
    {"shift_without_digits",
     {"/h-.", "in.pdf", "out.pdf"},
     "ERROR - no digits found in get_number_from_buffer.\n"},
    {"first_failure_ends_the_options",
     {"/w", "/x", "in.pdf", "out.pdf"},
     "ERROR - Width missing after option /w.\n"},
    {"equal_file_names",
     {"IN.PDF", "in.pdf"},
     "ERROR - The input file name and output file name [IN.PDF] are equal.\n"},
};

class refusal : public testing::TestWithParam<refusal_case> {};

TEST_P(refusal, prints_the_message_and_the_hint) {
  const refusal_case &test_case = GetParam();
  // This runner writes no in.pdf, so the expected message also shows that the parameters are
  // checked before the input file is missed.
  const quire_test::program_result result = thinrule_test::run_with_args(test_case.args);
  EXPECT_EQ(result.output, banner() + test_case.message + help_hint);
  EXPECT_EQ(result.exit_status, 1);
}

INSTANTIATE_TEST_SUITE_P(thinrule, refusal, testing::ValuesIn(refusal_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// Checks the layout of the help text and a few passages of it, for both option characters and for
// text after the question mark.
TEST(thinrule_help, every_line_is_padded_to_the_help_width) {
  for (const char *request : {"/?", "-?", "/?junk"}) {
    const quire_test::program_result result = thinrule_test::run_with_args({request});
    ASSERT_EQ(result.exit_status, 0) << request;
    // Must hold before the substr below, which would throw if the output were shorter than the
    // banner.
    ASSERT_EQ(result.output.compare(0, banner().size(), banner()), 0) << request;
    const std::string help = result.output.substr(banner().size());

    std::istringstream lines(help);
    std::vector<std::string> texts;
    for (std::string line; std::getline(lines, line);) {
      // A quote or backslash counts as two columns, so a line with two quotes must be 75
      // characters long to reach 77.
      size_t columns = line.size();
      for (char character : line) columns += (character == '"' || character == '\\') ? 1 : 0;
      EXPECT_EQ(columns, 77u) << "[" << line << "]";
      // Drops the padding. For a line of blanks find_last_not_of gives npos, and npos + 1 is 0,
      // which leaves an empty string; the heading checks below rely on that.
      texts.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
    }
    // getline gives the same last line with or without a line end, so the final one is checked
    // separately.
    ASSERT_EQ(help.back(), '\n');

    // The sections in their order, each heading followed by an empty line.
    size_t position = 0;
    // The search starts at the previous heading, so a heading that is out of order is not found.
    // The first heading may open the text; a later one needs an empty line before it.
    for (const char *heading : {"PURPOSE:", "BACKGROUND:", "OVERVIEW:", "USAGE:", "EXAMPLES:",
                                "SUGGESTIONS:", "REQUIREMENTS:", "ADDITIONAL INFORMATION:"}) {
      const auto found = std::find(texts.begin() + position, texts.end(), heading);
      ASSERT_NE(found, texts.end()) << heading;
      position = found - texts.begin();
      EXPECT_TRUE(position == 0 || texts[position - 1].empty()) << heading;
      EXPECT_TRUE(texts.at(position + 1).empty()) << heading;
    }
    const std::string display_help =
        "- To display this help information, run the command \"thinrule /? |more\" or\n"
        "  run the command \"thinrule /? >help.txt\" and open the file help.txt in a\n"
        "  text editor.\n";
    // The lines are joined again without their padding, so that a passage running over several
    // lines can be searched for as one string.
    std::string trimmed;
    for (const std::string &text : texts) trimmed += text + "\n";
    EXPECT_NE(trimmed.find(display_help), std::string::npos);
    EXPECT_NE(trimmed.find("November 15, 2000"), std::string::npos);
  }
}

// The option values as they show in the edited barline.
struct value_case {
  const char *name;
  std::vector<std::string> args;
  // Starts with the old width, for example .12 to .48. Offset: -.18.
  std::string report_end;  // the report line after "Changed width "
};
void PrintTo(const value_case &test_case, std::ostream *p_stream) {
  *p_stream << test_case.name;
}

const std::string thin_line = "1 J 1 j 0.12 w\n501.12 700.08 m\n501.12 650.4 l\nS\n";

// Numbers end at the first character that does not fit, so 0.5mm reads as .5. The automatic shift
// follows the given width even when it is negative: (.12 + .5) / 2 = .31. The score has one page,
// so /p3 before /p1 shows that the last value counts, and /pabc must leave page 1 selected. A
// parameter without a slash or dash, such as junk, is skipped, whereas an unknown option is
// refused.
const value_case value_cases[] = {
    {"width_without_leading_zero", {"/w.48"}, ".12 to .48. Offset: -.18."},
    {"width_with_trailing_zero", {"/W0.480"}, ".12 to .48. Offset: -.18."},
    {"integer_width", {"/w1"}, ".12 to 1. Offset: -.44."},
    {"text_after_the_width", {"/w0.5mm"}, ".12 to .5. Offset: -.19."},
    {"negative_width_accepted", {"/w-0.5"}, ".12 to -.5. Offset: .31."},
    {"later_width_wins", {"/w0.4", "/w0.6"}, ".12 to .6. Offset: -.24."},
    {"integer_shift", {"-h1"}, ".12 to .378. Offset: 1."},
    {"later_page_wins", {"/p3", "/p1"}, ".12 to .378. Offset: -.129."},
    {"page_text_without_digits", {"/pabc"}, ".12 to .378. Offset: -.129."},
    {"page_with_leading_blanks_and_sign", {"/p +1x"}, ".12 to .378. Offset: -.129."},
    {"barline_one", {"/b1"}, ".12 to .378. Offset: -.129."},
    {"other_parameters_skipped", {"junk", "/w0.48"}, ".12 to .48. Offset: -.18."},
};

class option_value : public testing::TestWithParam<value_case> {};

// The report line is enough to see which width, shift, page and barline the program took from its
// options.
TEST_P(option_value, reaches_the_edit) {
  const value_case &test_case = GetParam();
  const thinrule_test::run_outcome outcome = run_on_pages({thin_line}, test_case.args);
  EXPECT_EQ(outcome.result.output, banner() + searching_line +
                                       "Page 1, final barline number 1: Changed width " +
                                       test_case.report_end + "\n");
  EXPECT_EQ(outcome.result.exit_status, 0);
  EXPECT_EQ(outcome.qpdf_check_status, 0) << outcome.qpdf_check_output;
}

INSTANTIATE_TEST_SUITE_P(thinrule, option_value, testing::ValuesIn(value_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// Page and barline numbers out of the 32-bit signed range select nothing: the
// value is clamped to the nearest end of the range (never wrapped around to a
// small number), and a negative value reads as a huge unsigned one.
TEST(thinrule_numbers, out_of_range_selects_no_page_or_barline) {
  // 4294967297 is 2 to the power of 32 plus 1, and -4294967295 would also wrap around to 1. Either
  // would then select the one page or barline there is and edit it. Clamped, the first becomes
  // 2147483647; -1 read as unsigned is 4294967295.
  for (const char *option : {"/p4294967297", "/p-1", "/p-4294967295", "/b4294967297", "/b-1"}) {
    const thinrule_test::run_outcome outcome = run_on_pages({thin_line}, {option});
    EXPECT_EQ(outcome.result.output,
              banner() + searching_line + "No final barlines have been modified.\n")
        << option;
    EXPECT_EQ(outcome.result.exit_status, 0) << option;
    // Selecting nothing still writes an output file, equal to the input byte for byte.
    EXPECT_EQ(outcome.output_pdf, outcome.input_pdf) << option;
  }
}

}  // namespace
