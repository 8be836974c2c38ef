// The front end that every program shares: banner, common command-line checks,
// help hint, help frame, exit status and the leak report. Each case runs the
// real program and compares its whole standard output.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "program_fixtures.h"
#include "program_paths.h"
#include "program_runner.h"

namespace {

using quire_test::program_result;
using quire_test::run_program;
using quire_test::temporary_directory;

// Parameter of the front_end cases, joined by programs_under_test() from two sources: the program
// list gives name, path and the number of file names, the matching front_end_row gives the title
// line and required options. The helpers below turn it into the arguments of a run and the exact
// text expected back.
struct program_under_test {
  std::string name;
  std::string path;
  std::string title_line;  // the banner's second line
  // 2 for a program that writes a PDF, otherwise 1. It decides the wording of the too-few message,
  // whether command_line adds an output name, and which cases are skipped.
  int number_of_file_names;
  // Options the program needs before its file names get looked at.
  std::vector<std::string> required_options;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failure would show the parameter as raw bytes.
void PrintTo(const program_under_test &program, std::ostream *stream) {
  *stream << program.name;
}

// What the cases need to know of each program besides its kind: the banner's
// second line and the options it needs before its file names.
struct front_end_row {
  std::string_view name;
  std::string title_line;
  std::vector<std::string> required_options;
};

// The table is built on the first call and never changes afterwards, so pointers into it, as
// front_end_row_of returns, stay valid for the rest of the run.
const std::vector<front_end_row> &front_end_rows() {
  static const std::vector<front_end_row> rows = {
      {"putleaf", "PUTLEAF: PDF Page Replacement Utility  Version 6  11-15-00", {}},
      {"seekswap", "SEEKSWAP: Find and Replace PDF Utility  Version 6  11-15-00", {"/fsa", "/rsb"}},
      {"thinrule", "THINRULE: Final Barline Editor Utility  Version 6  11-15-00", {}},
      {"widerule", "WIDERULE: Minimum Line Width Utility  Version 6  11-15-00", {}},
      {"takeleaf", "TAKELEAF: PDF Page Extraction Utility  Version 6  11-15-00", {}},
  };
  return rows;
}

// Linear search by exact name. The result points into the static table, so the caller does not own
// it; null means the name has no row.
const front_end_row *front_end_row_of(std::string_view name) {
  for (const front_end_row &row : front_end_rows()) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

// Every program of the program list that reads the profile (a program that
// converts other files has its own front-end cases), with its row; a program
// without a row fails every_listed_program_has_a_row.
std::vector<program_under_test> programs_under_test() {
  std::vector<program_under_test> programs;
  for (const quire_test::listed_program &listed : quire_test::listed_programs) {
    const front_end_row *p_row = front_end_row_of(listed.name);
    // The null check must come before the row is dereferenced below. A program without a row is
    // dropped silently here, and the table test is what reports it.
    if (listed.kind() == quire_test::program_kind::converts || p_row == nullptr) continue;
    // Aggregate initialization by position: the values must keep the member order of
    // program_under_test.
    programs.push_back({std::string(listed.name), std::string(listed.path), p_row->title_line,
                        listed.writes_pdf() ? 2 : 1, p_row->required_options});
  }
  return programs;
}

// A plain TEST, so it runs even when the parameterized suite is empty. EXPECT rather than ASSERT
// lets one run name every program that lacks a row.
TEST(front_end_table, every_listed_program_has_a_row) {
  for (const quire_test::listed_program &listed : quire_test::listed_programs) {
    if (listed.kind() == quire_test::program_kind::converts) continue;
    EXPECT_NE(front_end_row_of(listed.name), nullptr)
        << listed.name << " is in tools/programs.txt but has no row in front_end_rows()";
  }
}

// Starts with a line feed and ends with a blank line. Each expected output begins with this text,
// and the help case uses its length to find where the help starts.
std::string banner(const program_under_test &program) {
  return "\n" + program.title_line + "\nPublished 2000 by the quire project.\n\n";
}

// Expected after complaints about the command line, but not after a failure to open the input
// file.
std::string hint(const program_under_test &program) {
  return "\nFor help, run the command \"" + program.name + " /? |more\" or run the command\n\"" +
         program.name + " /? >help.txt\" and open the file help.txt in a text editor.\n";
}

std::string too_few_message(const program_under_test &program) {
  return program.number_of_file_names == 1
             ? "ERROR - There must be at least 1 command-line parameter.\n"
             : "ERROR - There must be at least 2 command-line parameters.\n";
}

// The file names of a run, with the program's required options before them.
std::vector<std::string> command_line(const program_under_test &program,
                                      std::vector<std::string> options, const std::string &input,
                                      const std::string &output) {
  // The order is required options, the case's own options, input, output. For seekswap with
  // {"/q7"} the arguments begin /fsa /rsb /q7 in.pdf.
  std::vector<std::string> args = program.required_options;
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(input);
  // Callers can pass an output name for any program; it is dropped for those that take one file
  // name.
  if (program.number_of_file_names == 2) args.push_back(output);
  return args;
}

// Lines as the help prints them.
constexpr auto &padded_lines = quire_test::padded_help_lines;

// Searched for as one contiguous block after padding, so the order of the lines and the empty ones
// matter. It is looked up separately from common_requirements, so other text may stand between the
// two.
const std::vector<std::string> requirements_note = {
    "REQUIREMENTS:",
    "",
    "Note: All of the following requirements will be satisfied automatically if",
    "the procedure described in the SUGGESTIONS section is used.",
    "",
};

const std::vector<std::string> common_requirements = {
    "- No data in the given PDF file may be encrypted.",
    "",
    "- The given PDF file may not be linearized.",
    "",
    "- The given PDF file must have only one cross-reference section, the",
    "  cross-reference section must contain only one subsection, and the",
    "  first object in the subsection must be number 0.",
    "",
    "- All content stream data for the PDF file must be contained in the file",
    "  itself and not in an external file.",
    "",
    "- There must be only one content stream per page rather than an array of",
    "  content streams.",
    "",
    "- The filter for all content streams must be FlateDecode rather than no",
    "  filter, a different filter or an array of filters.",
    "",
};

class front_end : public testing::TestWithParam<program_under_test> {
 protected:
  program_result run(const std::vector<std::string> &args) {
    return run_program(GetParam().path, args, directory_.path());
  }
  // GoogleTest builds a new fixture for each case, so cases do not share a directory, while the
  // repeated runs inside one case do.
  temporary_directory directory_{"quire_frontend"};
};

TEST_P(front_end, without_parameters_asks_for_the_file_names) {
  const program_under_test &program = GetParam();
  const program_result result = run({});
  EXPECT_EQ(result.output, banner(program) + too_few_message(program) + hint(program));
  EXPECT_EQ(result.exit_status, 1);
}

TEST_P(front_end, help_request_prints_the_help_in_its_frame) {
  const program_under_test &program = GetParam();
  // Either lead character asks for help, and text after the question mark does not prevent it,
  // provided the parameter stands alone.
  for (const std::string &parameter : {std::string("/?"), std::string("-?x")}) {
    SCOPED_TRACE(parameter);
    const program_result result = run({parameter});
    EXPECT_EQ(result.exit_status, 0);
    // ASSERT, because the substr below throws when the output is shorter than the banner.
    ASSERT_EQ(result.output.rfind(banner(program), 0), 0u) << result.output;
    const std::string help = result.output.substr(banner(program).size());
    // Every line is padded to 77 columns, a quotation mark or backslash counting twice.
    size_t line_start = 0;
    int line_count = 0;
    while (line_start < help.size()) {
      const size_t line_end = help.find('\n', line_start);
      // Must stop the case: npos + 1 wraps to 0, so going on would scan the help from its start
      // again without end.
      ASSERT_NE(line_end, std::string::npos) << "help does not end with a line feed";
      const std::string line = help.substr(line_start, line_end - line_start);
      size_t columns = line.size();
      // A line with two quotation marks therefore has 75 characters: 75 + 2 = 77 columns.
      for (char character : line) columns += (character == '"' || character == '\\') ? 1 : 0;
      EXPECT_EQ(columns, 77u) << "[" << line << "]";
      line_start = line_end + 1;
      ++line_count;
    }
    // Empty help would pass the loop above without a single check; this bound catches that.
    EXPECT_GT(line_count, 50);
    const std::vector<std::string> headings = {"PURPOSE:",
                                               "OVERVIEW:",
                                               "USAGE:",
                                               "EXAMPLES:",
                                               "SUGGESTIONS:",
                                               "REQUIREMENTS:",
                                               "ADDITIONAL INFORMATION:"};
    size_t previous = 0;
    for (const std::string &heading : headings) {
      // The line feed put in front lets a heading on the very first line match like the others.
      // The space after the heading comes from text or padding.
      const size_t at = ("\n" + help).find("\n" + heading + " ");
      EXPECT_NE(at, std::string::npos) << heading;
      EXPECT_GE(at, previous) << heading << " out of order";
      // A missing heading leaves npos here, so the headings found after it are reported as out of
      // order too; look at the first failure.
      previous = at;
    }
    EXPECT_EQ(help.rfind("PURPOSE: ", 0), 0u);
    EXPECT_NE(help.find("\"" + program.name + " /? |more\" or"), std::string::npos);
    EXPECT_NE(help.find("November 15, 2000"), std::string::npos);
    EXPECT_NE(help.find(padded_lines(requirements_note)), std::string::npos);
    EXPECT_NE(help.find(padded_lines(common_requirements)), std::string::npos);
    // The leak report starts with this word. The other cases compare the whole output, which rules
    // it out already.
    EXPECT_EQ(result.output.find("WARNING"), std::string::npos);
  }
}

// The same /? that prints the help when it is the only parameter is refused here, with exit status
// 1 instead of 0.
TEST_P(front_end, help_request_among_file_names_is_an_unknown_option) {
  const program_under_test &program = GetParam();
  const program_result result = run(command_line(program, {"/?"}, "in.pdf", "out.pdf"));
  EXPECT_EQ(result.output, banner(program) + "ERROR - Unrecognized command-line parameter [/?].\n" +
                               hint(program));
  EXPECT_EQ(result.exit_status, 1);
}

TEST_P(front_end, unknown_option_is_refused_by_its_whole_text) {
  const program_under_test &program = GetParam();
  // A letter with more text, the other lead character, and a lead character with nothing after it:
  // the message must quote each one whole.
  for (const std::string &option : {std::string("/q7"), std::string("-Zz"), std::string("/")}) {
    SCOPED_TRACE(option);
    const program_result result = run(command_line(program, {option}, "in.pdf", "out.pdf"));
    EXPECT_EQ(result.output, banner(program) + "ERROR - Unrecognized command-line parameter [" +
                                 option + "].\n" + hint(program));
    EXPECT_EQ(result.exit_status, 1);
  }
}

// A word that is not an option is passed over: the run goes on to the input.
TEST_P(front_end, non_option_word_is_skipped) {
  const program_under_test &program = GetParam();
  const program_result result = run(command_line(program, {"junk"}, "missing.pdf", "out.pdf"));
  // Naming missing.pdf shows that junk was not taken as the input name. No hint follows, since the
  // command line itself was accepted.
  EXPECT_EQ(result.output, banner(program) + "ERROR - Unable to open input file [missing.pdf].\n");
  EXPECT_EQ(result.exit_status, 1);
}

TEST_P(front_end, names_equal_but_for_case_are_refused_before_any_file_is_opened) {
  const program_under_test &program = GetParam();
  if (program.number_of_file_names != 2) GTEST_SKIP() << "one file name only";
  const program_result result = run(command_line(program, {}, "IN.PDF", "in.pdf"));
  // Neither file is created, so a program that tried to open the input first would print the
  // unable-to-open message instead. The message quotes the input name as it was typed.
  EXPECT_EQ(result.output, banner(program) +
                               "ERROR - The input file name and output file name [IN.PDF] are "
                               "equal.\n" +
                               hint(program));
  EXPECT_EQ(result.exit_status, 1);
}

TEST_P(front_end, a_single_file_name_is_too_few_for_two) {
  const program_under_test &program = GetParam();
  if (program.number_of_file_names != 2) GTEST_SKIP() << "one file name only";
  // The required options are left out as well, so exactly one parameter is passed and the count
  // check is what answers.
  const program_result result = run({"in.pdf"});
  EXPECT_EQ(result.output, banner(program) + too_few_message(program) + hint(program));
  EXPECT_EQ(result.exit_status, 1);
}

// The lambda's result becomes the last part of each test name, so program names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(programs, front_end, testing::ValuesIn(programs_under_test()),
                         [](const testing::TestParamInfo<program_under_test> &info) {
                           return info.param.name;
                         });
// If programs_under_test() returns nothing, the suite has no instances, which GoogleTest would
// otherwise report as a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(front_end);

}  // namespace
