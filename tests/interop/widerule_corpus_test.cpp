// widerule on the corpus, as normalised into the programs' profile: every file
// is accepted; where strokes were too thin, mutool trace must see the same
// paths painted in the same order, no stroke thinner than the minimum and every
// wide enough stroke unchanged, and qpdf must accept the output; a file left
// unchanged comes back as a byte copy.
#include <gtest/gtest.h>

#include <filesystem>

#include "interop_checks.h"
#include "pdf_builder.h"
#include "pdf_checks.h"
#include "program_runner.h"
#include "stroke_trace.h"

namespace interop {
namespace {

class WideruleOnCorpus : public testing::TestWithParam<corpus_entry> {};

TEST_P(WideruleOnCorpus, LeavesNoStrokeThinnerThanTheMinimum) {
  INTEROP_REQUIRE_PROGRAM(program::widerule);
  const corpus_file &file = profile_file(GetParam().name);
  INTEROP_REQUIRE_FILE(file);
  note_corpus_file(std::string("profile/") + GetParam().name, file);

  quire_test::temporary_directory directory("interop_widerule");
  copy_into(file.path, directory.path(), "in.pdf");
  const program_run run =
      run_counted(program::widerule, {"/w0.4", "in.pdf", "out.pdf"}, directory.path());
  ASSERT_EQ(run.exit_status, 0) << run.messages;
  ASSERT_TRUE(std::filesystem::exists(directory.file("out.pdf")));
  const std::string input = quire_test::read_binary_file(directory.file("in.pdf"));
  const std::string output = quire_test::read_binary_file(directory.file("out.pdf"));
  if (run.messages ==
      progress_line(program::widerule, "in.pdf") + nothing_done_line(program::widerule)) {
    EXPECT_TRUE(output == input) << "the output is not a byte copy of the input";
  }
  const quire_test::program_result check = quire_test::run_qpdf_check(directory.file("out.pdf"));
  EXPECT_EQ(check.exit_status, 0) << check.output;
  EXPECT_EQ(quire_test::judge_widened_strokes(
                quire_test::trace_painted_paths(directory.file("in.pdf")),
                quire_test::trace_painted_paths(directory.file("out.pdf")), 0.4),
            "");
}

INSTANTIATE_TEST_SUITE_P(Corpus, WideruleOnCorpus, testing::ValuesIn(corpus_entries()),
                         [](const testing::TestParamInfo<corpus_entry> &info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace interop
