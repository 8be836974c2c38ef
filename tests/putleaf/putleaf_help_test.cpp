// putleaf's own help: the blocks whose every line is fixed, in the help's
// line format (padded to 77 columns, a quotation mark or backslash counting
// twice).
#include <string>
#include <vector>

#include "putleaf_test_support.h"

namespace putleaf_test {
namespace {

// Runs putleaf with /? and searches its output, after the banner, for blocks of fixed text, each
// padded to the help's line format first. The search position only moves forward, so the blocks
// must appear in the listed order, while text between them goes unchecked. Separate checks then
// cover the start of the help and the end of one line whose beginning is not compared.
constexpr auto &padded = quire_test::padded_help_lines;

TEST_F(putleaf_run, help_holds_the_fixed_blocks_in_order) {
  const quire_test::program_result result = run({"/?"});
  EXPECT_EQ(result.exit_status, 0);
  // Searching backwards from position 0 can match only at offset 0, so this is a prefix test. It
  // also guards the next line, where substr would throw if the output were shorter than the
  // banner.
  ASSERT_EQ(result.output.rfind(banner, 0), 0u);
  const std::string help = result.output.substr(banner.size());
  // The lines within one inner list must follow each other directly; a new list starts wherever
  // other text may stand in between.
  const std::vector<std::vector<std::string>> blocks = {
      {"PURPOSE:", "", "This program replaces the content stream data for specified pages of",
       "a given PDF file.", "", "BACKGROUND:", ""},
      {"putleaf /p35 input.pdf output.pdf"},
      {"USAGE:",
       "",
       "The command line format is:",
       "",
       "putleaf [options] input_file_name output_file_name",
       "",
       "input_file_name:  The name of the given PDF file.",
       "output_file_name: The name of the PDF file to be created. This may not",
       "                  equal input_file_name and the extension may not be .dat.",
       "",
       "[options] may be:",
       "",
       "/pnnn - Only replace data for page number nnn. If omitted, page data is",
       "        replaced for all pages. The file name of the data files to be read",
       "        must be of the form base_input_file_name+page_number+.dat.",
       "        For example, if the name of the input file is in.pdf, the name of",
       "        the file that contains the data for page 38 must be in38.dat.",
       "",
       "EXAMPLES:",
       "",
       "- Replace the data for page 9 in the file in.pdf using the data in the file",
       "  in9.dat.",
       "",
       "  putleaf /p9 in.pdf out.pdf",
       "",
       "- Replace the page data for all pages of the file c:\\test\\input.pdf:",
       "",
       "  putleaf c:\\test\\input.pdf c:\\test\\output.pdf",
       "",
       "SUGGESTIONS:"},
      {"- PutLeaf is a Windows console application. It is not an MS-DOS application"},
      {"  putleaf /p34 in.pdf out.pdf >log.txt"},
      {"  putleaf /p34 in.pdf out.pdf |more"},
      {"  putleaf input.pdf output.pdf", "  putleaf /p32 in.pdf out.pdf",
       "  putleaf /p45 x.pdf y.pdf", "  putleaf /p23 file.pdf fileout.pdf"},
      {"- To display this help information, run the command \"putleaf /? |more\" or",
       "  run the command \"putleaf /? >help.txt\" and open the file help.txt in a",
       "  text editor.", "", "REQUIREMENTS:"},
  };
  size_t position = 0;
  for (const std::vector<std::string> &block : blocks) {
    const size_t found = help.find(padded(block), position);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << block.front();
    // The next search starts at this block's first character, not past its end, so the order is
    // judged by where blocks begin.
    position = found;
  }
  // The loop would accept this heading further down; here it must open the help.
  EXPECT_EQ(help.rfind(padded({"PURPOSE:"}), 0), 0u);
  // The item on when to run the program ends its line with these words.
  const std::string run_item_end = "run PutLeaf to replace page data.";
  const size_t run_item = help.find(run_item_end);
  ASSERT_NE(run_item, std::string::npos);
  const size_t line_end = help.find('\n', run_item);
  // Only padding may follow the words on their line: the search gives npos for a rest of spaces
  // and for an empty rest alike.
  EXPECT_EQ(help.substr(run_item + run_item_end.size(), line_end - run_item - run_item_end.size())
                .find_first_not_of(' '),
            std::string::npos);
}

}  // namespace
}  // namespace putleaf_test
