// seekswap's command line, run end to end: help, errors and the option values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf_builder.h"
#include "program_fixtures.h"
#include "seekswap_run.h"

namespace seekswap_test {
namespace {

// Two pages, each holding "0.12 w" once.
const fixture_pdf &two_page_fixture() {
  // Built on the first call and kept for the whole program, so that all cases of both
  // parameterized suites share one set of bytes. The searched text stands at offset 2 of the first
  // page's content and at offset 0 of the second's, so a match at the very start of a page is
  // covered too.
  static const fixture_pdf fixture =
      build_fixture({flate_page("q 0.12 w 0 0 m 9 9 l S Q"), flate_page("0.12 w 1 1 m 5 5 l S")});
  return fixture;
}

// Help lines as printed.
std::string help_line(const std::string &text) {
  // Goes through the same helper as whole blocks, so a single line and a block can be joined with
  // + and compared with the program's output byte for byte.
  return quire_test::padded_help_lines({text});
}
// A reference to the function itself, not a call: help_block({...}) pads each listed line and
// joins them.
constexpr auto &help_block = quire_test::padded_help_lines;

// Kept without padding; help_block adds it before the comparison. The test looks for the whole
// list as one run of text, so wording, indentation and empty lines must all match what the program
// prints. The empty last entry belongs to the block, because the test puts the EXAMPLES: heading
// directly after it.
const std::vector<std::string> usage_lines = {
    "USAGE:",
    "",
    "The command line format is:",
    "",
    "seekswap [/fs or /ff] [/rs, /rf or /rn] [options] in_file_name out_file_name",
    "",
    "in_file_name:  The name of the given PDF file.",
    "out_file_name: The name of the PDF file to be created. This may not",
    "               equal in_file_name.",
    "",
    "The format for the options /f and /r is as follows:",
    "",
    "/fs - Search for a string. For example, use /fs0.06 or equivalently,",
    "      /fs\"0.06\" to search of a sequence of data bytes 0.06. If used,",
    "      the quotation marks are not considered to be part of the string",
    "      itself. Quotation marks must be used if the string contains a",
    "      space as in the following example: /fs\"0.06 w\".",
    "",
    "/ff - Search for data that matches the contents of a given file. For",
    "      example, /ffsearch.dat.",
    "",
    "/rs - Replace matching data with a given string. The format is similar",
    "      to that of /fs. For example, /rs0.24.",
    "",
    "/rf - Replace matching data with the contents of a given file. The format",
    "      is similar to that of /ff. For example, /rfrep.dat.",
    "",
    "/rn - Replace matching data with no data, or effectively, delete matching",
    "      data.",
    "",
    "One and only one of the options /fs and /ff must be specified.",
    "One and only one of the options /rs, /rf and /rn must be specified.",
    "",
    "[options] may be any combination of the following:",
    "",
    "/pnnn - Only search page number nnn for occurrences. If omitted, all",
    "        pages are searched.",
    "",
    "/onnn - Replace the nnn-th occurrence that is found on each page that is",
    "        searched. If omitted, all occurrences are replaced on each page",
    "        that is searched.",
    "",
};

TEST(SeekswapHelp, SingleHelpParameterPrintsTheHelpText) {
  // Text after the question mark makes no difference as long as the parameter stands alone. Beside
  // other parameters, /? is an error instead, as the HelpAmongOthers case below expects.
  for (const std::string parameter : {"/?", "-?", "/?junk"}) {
    SCOPED_TRACE(parameter);
    const run_outcome outcome = run_seekswap({parameter});
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_FALSE(outcome.is_output_written);
    const std::string &help = outcome.messages;
    // Every line is padded to the full width.
    size_t line_start = 0;
    // Walks the text line by line; line_start is the first character not yet checked.
    while (line_start < help.size()) {
      const size_t line_end = help.find('\n', line_start);
      // This has to stop the test and not merely record a failure: for a last line without a line
      // end, line_end + 1 would wrap round to 0 and the loop would start again from the top
      // without end.
      ASSERT_NE(line_end, std::string::npos);
      const std::string text = help.substr(line_start, line_end - line_start + 1);
      // Strips the padding and line end, pads the rest again and expects the same bytes. For an
      // empty line find_last_not_of returns npos, and npos + 1 wraps to 0, so the stripped text is
      // empty and the line must equal a padded empty one.
      EXPECT_EQ(help_line(text.substr(0, text.find_last_not_of(" \n") + 1)), text);
      line_start = line_end + 1;
    }
    // The sections in their order, each heading followed by an empty line.
    size_t previous = 0;
    // Each search begins where the previous heading was found, so a heading that is printed too
    // early is not found and the test fails.
    for (const std::string heading : {"PURPOSE:", "OVERVIEW:", "USAGE:", "EXAMPLES:",
                                      "SUGGESTIONS:", "REQUIREMENTS:", "ADDITIONAL INFORMATION:"}) {
      const size_t at = help.find(help_block({heading, ""}), previous);
      ASSERT_NE(at, std::string::npos) << heading;
      // A padded line takes 78 characters including its line end, so the 78 characters before a
      // heading must be one empty line. This also shows that the heading starts its own line. The
      // test for 0 comes first because at - 78 would wrap round for a heading at the start of the
      // text.
      EXPECT_TRUE(at == 0 || help.substr(at - 78, 78) == help_line("")) << heading;
      previous = at;
    }
    // rfind with position 0 can match only at the start, so this asks whether the help text begins
    // with the heading; the loop above would also accept it further down.
    EXPECT_EQ(help.rfind(help_line("PURPOSE:"), 0), 0u);
    // Joining the two parts checks that nothing stands between the end of the usage section and
    // the next heading.
    EXPECT_NE(help.find(help_block(usage_lines) + help_line("EXAMPLES:")), std::string::npos);
    EXPECT_NE(help.find(help_block(
                  {"- To display this help information, run the command \"seekswap /? |more\" or",
                   "  run the command \"seekswap /? >help.txt\" and open the file help.txt in a",
                   "  text editor.", "", "REQUIREMENTS:"})),
              std::string::npos);
    EXPECT_NE(help.find(help_line("November 15, 2000")), std::string::npos);
  }
}

// The name becomes part of the gtest test name, so it must be unique in the list and hold only
// letters, digits and underscores. The message includes its line end but not the hint, which the
// test appends.
struct command_line_error_case {
  const char *name;
  std::vector<std::string> args;
  std::string message;
};

// Has no members of its own; it ties the parameter type to the suite name that TEST_P and
// INSTANTIATE_TEST_SUITE_P use.
class SeekswapCommandLineError : public testing::TestWithParam<command_line_error_case> {};

// Each error prints its message and the hint, ends with status 1 and creates
// no output file.
TEST_P(SeekswapCommandLineError, PrintsTheMessageAndTheHint) {
  const command_line_error_case &error_case = GetParam();
  // Every case gets the same three files: empty.dat for the zero-size errors and b.dat for a find
  // file that can be read. The name none.dat must stay out of this list, since two cases need it
  // to be missing.
  const run_outcome outcome = run_seekswap(
      error_case.args, {{"in.pdf", two_page_fixture().bytes}, {"empty.dat", ""}, {"b.dat", "b"}});
  EXPECT_EQ(outcome.exit_status, 1);
  // Compares the whole output, so a progress line printed before the error would fail the case as
  // well.
  EXPECT_EQ(outcome.messages, error_case.message + help_hint);
  EXPECT_FALSE(outcome.is_output_written);
}

// These messages end with a line end because the hint follows them directly.
const std::string too_few = "ERROR - There must be at least 2 command-line parameters.\n";
const std::string no_find = "ERROR - One of the following options must be specified: /fs or /ff.\n";
const std::string no_replace =
    "ERROR - One of the following options must be specified: /rs or /rf or /rn.\n";

// The cases also fix the order of the checks. With both options missing, the find option is the
// one reported, and the file names are compared only once both options are present. That
// comparison ignores case, and its message quotes the input name as given. An unrecognized
// parameter is echoed whole, with its own prefix and letter case, as in [-Rx].
INSTANTIATE_TEST_SUITE_P(
    Cases, SeekswapCommandLineError,
    testing::Values(
        command_line_error_case{"NoParameters", {}, too_few},
        command_line_error_case{"OneFileName", {"in.pdf"}, too_few},
        command_line_error_case{"NoOptions", {"in.pdf", "out.pdf"}, no_find},
        command_line_error_case{"NoFindOption", {"/rsb", "in.pdf", "out.pdf"}, no_find},
        command_line_error_case{"NoReplaceOption", {"/fsa", "in.pdf", "out.pdf"}, no_replace},
        // The missing option is reported before the names are compared.
        command_line_error_case{"NoFindOptionAndEqualNames", {"in.pdf", "IN.PDF"}, no_find},
        command_line_error_case{"HelpAmongOthers",
                                {"/?", "in.pdf", "out.pdf"},
                                "ERROR - Unrecognized command-line parameter [/?].\n"},
        command_line_error_case{"UnknownLetter",
                                {"/fsa", "/rn", "/x3", "in.pdf", "out.pdf"},
                                "ERROR - Unrecognized command-line parameter [/x3].\n"},
        command_line_error_case{"UnknownFindKind",
                                {"/fx0.12", "/rn", "in.pdf", "out.pdf"},
                                "ERROR - Unrecognized command-line parameter [/fx0.12].\n"},
        command_line_error_case{"FindKindMissing",
                                {"/f", "/rn", "in.pdf", "out.pdf"},
                                "ERROR - Unrecognized command-line parameter [/f].\n"},
        command_line_error_case{"UnknownReplaceKind",
                                {"/fsa", "-Rx", "in.pdf", "out.pdf"},
                                "ERROR - Unrecognized command-line parameter [-Rx].\n"},
        command_line_error_case{"SecondFindOption",
                                {"/fs0.12", "/fs0.24", "/rn", "in.pdf", "out.pdf"},
                                "ERROR - Only one /f option may be specified.\n"},
        command_line_error_case{"SecondFindOptionOfOtherKind",
                                {"/ffb.dat", "-FSa", "/rn", "in.pdf", "out.pdf"},
                                "ERROR - Only one /f option may be specified.\n"},
        command_line_error_case{"SecondReplaceOption",
                                {"/rn", "/fsa", "/rsb", "in.pdf", "out.pdf"},
                                "ERROR - Only one /r option may be specified.\n"},
        // A failed first /f fails at once, with its own message.
        command_line_error_case{"FindStringMissing",
                                {"/fs", "/fs0.24", "/rn", "in.pdf", "out.pdf"},
                                "ERROR - Find string missing after option /fs.\n"},
        command_line_error_case{"FindFileNameMissing",
                                {"/ff", "/rn", "in.pdf", "out.pdf"},
                                "ERROR - Find file name missing after option /ff.\n"},
        command_line_error_case{"ReplacementStringMissing",
                                {"/fsa", "/rs", "in.pdf", "out.pdf"},
                                "ERROR - Replacement string missing after option /rs.\n"},
        command_line_error_case{"ReplacementFileNameMissing",
                                {"/fsa", "/rf", "in.pdf", "out.pdf"},
                                "ERROR - Replacement file name missing after option /rf.\n"},
        command_line_error_case{"EmptyFindFile",
                                {"/ffempty.dat", "/rn", "in.pdf", "out.pdf"},
                                "ERROR - The size of the find file [empty.dat] is zero.\n"},
        command_line_error_case{"EmptyReplacementFile",
                                {"/fsa", "/rfempty.dat", "in.pdf", "out.pdf"},
                                "ERROR - The size of the replacement file [empty.dat] is zero.\n"},
        command_line_error_case{"MissingFindFile",
                                {"/ffnone.dat", "/rn", "in.pdf", "out.pdf"},
                                "ERROR - Unable to open input file [none.dat].\n"},
        command_line_error_case{"MissingReplacementFile",
                                {"/fsa", "/rfnone.dat", "in.pdf", "out.pdf"},
                                "ERROR - Unable to open input file [none.dat].\n"},
        command_line_error_case{
            "EqualNames",
            {"/fsa", "/rn", "in.pdf", "IN.PDF"},
            "ERROR - The input file name and output file name [in.pdf] are equal.\n"}),
    [](const testing::TestParamInfo<command_line_error_case> &info) { return info.param.name; });

// The option values that reach the edit, seen through what happens to the
// two-page fixture.
struct option_value_case {
  const char *name;
  // Without the file names, which the test adds.
  std::vector<std::string> options;
  std::string messages;  // after the progress line
};

class SeekswapOptionValue : public testing::TestWithParam<option_value_case> {};

TEST_P(SeekswapOptionValue, SelectsThePagesAndOccurrences) {
  const option_value_case &value_case = GetParam();
  // A copy, because the parameter is const and shared; the file names must come last, after any
  // skipped non-option such as junk.
  std::vector<std::string> args = value_case.options;
  args.push_back("in.pdf");
  args.push_back("out.pdf");
  const run_outcome outcome = run_seekswap(args, {{"in.pdf", two_page_fixture().bytes}});
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.messages, "Searching PDF file in.pdf...\n\n" + value_case.messages);
  // Holds for the cases without a match too: a run that modifies no page still ends with status 0
  // and writes its output file.
  EXPECT_TRUE(outcome.is_output_written);
}

// Occurrences are counted afresh on each page, so both lines say number 1. The replacement is not
// shown, which is why the deleting cases with /rn expect the same text.
const std::string both_pages =
    "Page 1: replaced occurrence number 1.\nPage 2: replaced occurrence number 1.\n";
const std::string page_2_only = "Page 2: replaced occurrence number 1.\n";
const std::string nothing = "No pages have been modified.\n";

// A page or occurrence value of 0 means no restriction, and an empty or non-numeric value counts
// as 0. Reading skips a leading space, takes a sign and stops at the first other character, so "/p
// +2x" selects page 2. A negative page matches none. For 4294967297, which is 2^32 + 1, wrapping
// would select page 1 and print its line. Unlike /f and /r, /p may be repeated, and the last one
// wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, SeekswapOptionValue,
    testing::Values(
        option_value_case{"AllPages", {"/fs0.12 w", "/rs0.72 w"}, both_pages},
        option_value_case{"EmptyPage", {"/fs0.12 w", "/rs0.72 w", "/p"}, both_pages},
        option_value_case{"PageZero", {"/fs0.12 w", "/rs0.72 w", "/p0"}, both_pages},
        option_value_case{"PageNotANumber", {"/fs0.12 w", "/rs0.72 w", "/pabc"}, both_pages},
        option_value_case{"PageTwo", {"-P2", "/fs0.12 w", "/rs0.72 w"}, page_2_only},
        option_value_case{
            "PageWithSpaceAndSign", {"/fs0.12 w", "/rs0.72 w", "/p +2x"}, page_2_only},
        option_value_case{"LastPageOptionCounts", {"/p1", "/fs0.12 w", "/p2", "/rsx"}, page_2_only},
        option_value_case{"NoSuchPage", {"/fs0.12 w", "/rs0.72 w", "/p7"}, nothing},
        // Beyond the 32-bit range the value is clamped, so it cannot wrap
        // round to a small page number.
        option_value_case{"PageBeyondRange", {"/fs0.12 w", "/rs0.72 w", "/p4294967297"}, nothing},
        option_value_case{"NegativePage", {"/fs0.12 w", "/rs0.72 w", "/p-1"}, nothing},
        option_value_case{"SecondOccurrenceOfOne", {"/fs0.12 w", "/rs0.72 w", "/o2"}, nothing},
        option_value_case{"OccurrenceZero", {"/fs0.12 w", "/rs0.72 w", "/o0"}, both_pages},
        option_value_case{"MixedCaseLetters", {"-Fs0.12 w", "/rN"}, both_pages},
        option_value_case{"CharactersAfterRnIgnored", {"/fs0.12 w", "/rnxyz"}, both_pages},
        // Parameters that are not options are skipped.
        option_value_case{"NonOptionSkipped", {"/fs0.12", "x", "/rs0.72", "junk"}, both_pages}),
    [](const testing::TestParamInfo<option_value_case> &info) { return info.param.name; });

}  // namespace
}  // namespace seekswap_test
