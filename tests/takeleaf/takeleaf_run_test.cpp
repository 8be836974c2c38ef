// takeleaf end to end: the real program on fixture files, with its whole
// standard output, its exit status and the data files it writes; and the
// round trip with putleaf.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pdf_builder.h"
#include "pdf_checks.h"
#include "program_fixtures.h"
#include "program_runner.h"
#include "score_content.h"

namespace {

using quire_test::flate_compress;
using quire_test::make_score_pdf;
using quire_test::pdf_builder;
using quire_test::program_result;
using quire_test::score_page_content;

const std::string banner =
    "\nTAKELEAF: PDF Page Extraction Utility  Version 6  11-15-00\n"
    "Published 2000 by the quire project.\n\n";

// Expected only after errors in the command line itself. A run that fails later, on the input or
// on a data file, ends with its error line and status 1 but without this hint.
const std::string hint =
    "\nFor help, run the command \"takeleaf /? |more\" or run the command\n"
    "\"takeleaf /? >help.txt\" and open the file help.txt in a text editor.\n";

std::string searching(const std::string &input_name) {
  return "Searching PDF file " + input_name + " for page data...\n\n";
}

// Pages count from 1, and the data file's name is the input's name with its extension replaced by
// the page number and ".dat": page 3 of in.pdf gives in3.dat.
std::string written_line(unsigned page_number, const std::string &data_file_name) {
  return "Page " + std::to_string(page_number) + ": data written to " + data_file_name + ".\n";
}

std::string not_extracted_line(unsigned page_number) {
  return "Page " + std::to_string(page_number) + ": Not extracted. There is no content stream.\n";
}

// Closes the output when a run has written no data file, either because the chosen page has no
// content stream or because there is no such page. Neither is an error.
const std::string nothing_extracted = "No pages have been extracted.\n";

// A one-page document whose content stream object has the given body.
std::string document_with_stream(const std::string &encoded_data, const std::string &entries) {
  // The references are written out as numbers, so the objects must be added in this order: catalog
  // 1, page tree 2, page 3, stream 4.
  pdf_builder builder;
  const uint32_t catalog = builder.add_object("<< /Type /Catalog /Pages 2 0 R >>");
  const uint32_t pages = builder.add_object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  builder.add_object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>");
  builder.add_stream(encoded_data, entries);
  (void)pages;
  builder.set_root(catalog);
  return builder.build();
}

class takeleaf_run : public quire_test::program_folder_test {
 protected:
  // GoogleTest makes a new fixture object for each test, so tests do not see each other's files.
  // Several runs inside one test do share the folder, so loops there have to reset the files they
  // check.
  takeleaf_run() : program_folder_test(QUIRE_TAKELEAF_PATH, "quire_takeleaf") {}
};

// Pages in page order, whatever the order of their streams in the file; an
// existing data file is replaced; the input is left as it was.
TEST_F(takeleaf_run, writes_the_inflated_data_of_every_page) {
  const std::string page_1 = score_page_content(0, 3);
  // The length 22 is given because the literal holds a zero byte, at which the usual constructor
  // would stop. That byte, 0xff and the missing line end show that data are written unchanged.
  const std::string page_3 =
      score_page_content(4, 1) + std::string("\r\n\0\xff no final line end", 22);
  // The page indexes count from 0, and page 2 is left out because it has no stream: page 3's
  // stream lies before page 1's.
  const std::string input = make_score_pdf({page_1, std::nullopt, page_3}, {{2, 0}});
  write("in.pdf", input);
  // If the program wrote over the start of this long file without cutting it, x bytes would remain
  // behind the page data.
  write("in1.dat", std::string(100000, 'x'));

  const program_result result = run({"in.pdf"});
  EXPECT_EQ(result.output, banner + searching("in.pdf") + written_line(1, "in1.dat") +
                               not_extracted_line(2) + written_line(3, "in3.dat"));
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_TRUE(read("in1.dat") == page_1);
  EXPECT_FALSE(exists("in2.dat"));
  EXPECT_TRUE(read("in3.dat") == page_3);
  EXPECT_TRUE(read("in.pdf") == input);
}

TEST_F(takeleaf_run, page_option_selects_one_page) {
  const std::string input =
      make_score_pdf({score_page_content(0), std::nullopt, score_page_content(2)});
  write("in.pdf", input);
  struct selection_case {
    std::vector<std::string> options;
    std::string page_lines;
    std::vector<std::string> files;
  };
  // The cases expect that a dash and a capital letter work too, that text after the digits is
  // ignored, that a stray word before the file name is passed over, and that the last of two page
  // options wins. A page without a stream or out of range still gives status 0.
  const std::vector<selection_case> cases = {
      {{"/p3"}, written_line(3, "in3.dat"), {"in3.dat"}},
      {{"-P1x", "words"}, written_line(1, "in1.dat"), {"in1.dat"}},
      {{"/p1", "/p3"}, written_line(3, "in3.dat"), {"in3.dat"}},
      {{"/p2"}, not_extracted_line(2) + nothing_extracted, {}},
      {{"/p4"}, nothing_extracted, {}},
      {{"/p-1"}, nothing_extracted, {}},
  };
  for (const selection_case &selection : cases) {
    SCOPED_TRACE(selection.options.front());
    // Files left by the case before would look like output of this one. A name that does not exist
    // is no error for remove().
    for (const char *name : {"in1.dat", "in2.dat", "in3.dat"}) std::filesystem::remove(path(name));
    std::vector<std::string> args = selection.options;
    args.push_back("in.pdf");
    const program_result result = run(args);
    EXPECT_EQ(result.output, banner + searching("in.pdf") + selection.page_lines);
    EXPECT_EQ(result.exit_status, 0);
    for (const char *name : {"in1.dat", "in2.dat", "in3.dat"}) {
      const bool is_expected =
          std::find(selection.files.begin(), selection.files.end(), name) != selection.files.end();
      EXPECT_EQ(exists(name), is_expected) << name;
    }
  }
}

TEST_F(takeleaf_run, data_file_lies_beside_the_input) {
  // Folder and file name each have a dot of their own, and only the last extension may be
  // replaced: a.b.pdf gives a.b1.dat, and sub.dir stays as it is.
  std::filesystem::create_directories(path("sub.dir"));
  write("sub.dir/a.b.pdf", make_score_pdf({"0.5 w"}));
  const program_result result = run({"sub.dir/a.b.pdf"});
  EXPECT_EQ(result.output,
            banner + searching("sub.dir/a.b.pdf") + written_line(1, "sub.dir/a.b1.dat"));
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(read("sub.dir/a.b1.dat"), "0.5 w");
}

// A stream without data, and one whose data inflate to nothing, give empty files.
TEST_F(takeleaf_run, empty_streams_give_empty_data_files) {
  for (const std::string &encoded : {std::string(), flate_compress("")}) {
    SCOPED_TRACE(encoded.size());
    write("in.pdf", document_with_stream(encoded, " /Filter /FlateDecode"));
    // The old data must be gone afterwards, which shows that the file is emptied even when there
    // is no byte to write.
    write("in1.dat", "earlier data");
    const program_result result = run({"in.pdf"});
    EXPECT_EQ(result.output, banner + searching("in.pdf") + written_line(1, "in1.dat"));
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(read("in1.dat"), "");
  }
}

TEST_F(takeleaf_run, stream_with_another_filter_is_refused) {
  // "0 w" is plain text, not LZW data. The expected error names the Filter entry, so the run has
  // to stop there and not at a failed decoding.
  write("in.pdf", document_with_stream("0 w", " /Filter /LZWDecode"));
  const program_result result = run({"in.pdf"});
  EXPECT_EQ(result.output, banner + searching("in.pdf") +
                               "ERROR - Filter entry of stream dictionary is not equal to "
                               "FlateDecode (and is not supported by this program) in "
                               "extract_page_data_for_page.\n");
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_FALSE(exists("in1.dat"));
}

TEST_F(takeleaf_run, refused_inputs_write_no_data_file) {
  for (const quire_test::refused_profile_case &profile : quire_test::refused_profile_cases()) {
    SCOPED_TRACE(profile.name);
    // The content is properly deflated, so the refusal must come from the trait that the case
    // adds.
    write("in.pdf", quire_test::build_refused_profile_input(profile, flate_compress("0 w")));

    const program_result result = run({"in.pdf"});
    EXPECT_EQ(result.output, banner + searching("in.pdf") + profile.message);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_FALSE(exists("in1.dat"));
  }
}

TEST_F(takeleaf_run, command_line_errors) {
  struct command_case {
    std::vector<std::string> args;
    std::string message;
  };
  // This test writes no in.pdf, and the expected output has no searching line: the arguments are
  // judged before the input is looked for.
  const std::vector<command_case> cases = {
      {{}, "ERROR - There must be at least 1 command-line parameter.\n"},
      {{"/p", "in.pdf"}, "ERROR - Page number missing after option /p.\n"},
      {{"/o2", "in.pdf"}, "ERROR - Unrecognized command-line parameter [/o2].\n"},
  };
  for (const command_case &command : cases) {
    SCOPED_TRACE(command.message);
    const program_result result = run(command.args);
    EXPECT_EQ(result.output, banner + command.message + hint);
    EXPECT_EQ(result.exit_status, 1);
  }
}

// A data file name that leads back to the input must not be opened for
// writing: that would destroy the input.
TEST_F(takeleaf_run, data_file_that_is_the_input_file_is_refused) {
  const std::string input = make_score_pdf({"1 w", "2 w"});
  write("in.pdf", input);
  // A symbolic link's target is resolved from the link's own folder, so the bare name is enough
  // here; the hard link needs the full path.
  std::filesystem::create_symlink("in.pdf", path("in1.dat"));
  // A hard link has no target to follow, so comparing resolved names would not reveal that in2.dat
  // is the input; the identity of the file has to be compared.
  std::filesystem::create_hard_link(path("in.pdf"), path("in2.dat"));
  struct link_case {
    std::string option;
    std::string data_file_name;
  };
  // Each run selects the page whose data file is the link under test, so the error for in1.dat
  // cannot hide the check of in2.dat.
  for (const link_case &link : {link_case{"/p1", "in1.dat"}, link_case{"/p2", "in2.dat"}}) {
    SCOPED_TRACE(link.data_file_name);
    const program_result result = run({link.option, "in.pdf"});
    EXPECT_EQ(result.output, banner + searching("in.pdf") + "ERROR - The output file [" +
                                 link.data_file_name +
                                 "] is the same file as the input file [in.pdf].\n");
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_TRUE(read("in.pdf") == input);
  }
}

#ifdef QUIRE_PUTLEAF_PATH
// takeleaf x.pdf, then putleaf x.pdf y.pdf: y.pdf renders exactly like x.pdf.
TEST_F(takeleaf_run, round_trip_with_putleaf_renders_like_the_input) {
  const std::vector<std::string> inputs = {
      make_score_pdf({score_page_content(0, 4), score_page_content(1, 1), std::nullopt,
                      score_page_content(3, 2)},
                     {{3, 1, 0}}),
      make_score_pdf({score_page_content(5, 6)}),
  };
  // Both rounds share one folder. The first leaves x1.dat, x2.dat and x4.dat, and the second
  // writes only x1.dat anew, so y.pdf must not depend on the leftovers.
  for (size_t index = 0; index < inputs.size(); ++index) {
    SCOPED_TRACE(index);
    write("x.pdf", inputs[index]);
    ASSERT_EQ(run({"x.pdf"}).exit_status, 0);
    const program_result put =
        quire_test::run_program(QUIRE_PUTLEAF_PATH, {"x.pdf", "y.pdf"}, directory_.path());
    ASSERT_EQ(put.exit_status, 0) << put.output;
    EXPECT_EQ(quire_test::run_qpdf_check(path("y.pdf")).exit_status, 0);
    EXPECT_EQ(quire_test::check_xref_entries(read("y.pdf")), "");
    const std::vector<std::string> original = quire_test::render_pages(path("x.pdf"), path(""));
    const std::vector<std::string> round_trip = quire_test::render_pages(path("y.pdf"), path(""));
    // This must end the test on failure, because the loop below indexes both lists with one
    // counter.
    ASSERT_EQ(round_trip.size(), original.size());
    for (size_t page = 0; page < original.size(); ++page) {
      EXPECT_TRUE(round_trip[page] == original[page]) << "page " << page + 1;
    }
  }
}
#endif

}  // namespace
