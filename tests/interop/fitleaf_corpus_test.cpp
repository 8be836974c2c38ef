// fitleaf on the files of the corpus as their writers made them (LilyPond,
// Ghostscript, groff, pdfTeX), on the linearized, encrypted, incrementally
// updated and cross-reference stream files made by qpdf from one of them, and
// on the corpus's files in the forms more writers produce today: Ghostscript
// at several compatibility levels and with ASCII85 or uncompressed pages,
// cairo, mutool convert and clean, and qpdf's object streams; and on the
// project's own generator's LZW, today's and damaged files; and on the kept
// files of the writers too heavy to run for every test (LibreOffice, jsPDF,
// Chromium, pdfunite and pypdf merges, R, ImageMagick, MuseScore, abcm2ps,
// Verovio, Ghostscript's colour conversions). For every file:
// exit status 0, qpdf --check passes, every page renders identically to the
// input's in both readers, fitleaf copies its own output unchanged, and the
// other four programs accept the output (thinrule stops where a writer draws
// "1 J 1 j " before an operator outside its keyword table, as R's pdf()
// device does). An encrypted file is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "interop_checks.h"
#include "pdf_builder.h"
#include "program_runner.h"

namespace interop {
namespace {

const std::string written_line =
    "The output file has been written in the profile the other programs read.\n";

class FitleafCorpus : public testing::TestWithParam<fitleaf_case> {};

TEST_P(FitleafCorpus, OutputIsInTheProfileAndRendersTheSame) {
  const fitleaf_case &input = GetParam();
  for (const char *tool : {"qpdf", "pdftoppm", "mutool"}) INTEROP_REQUIRE_TOOL(tool);
  const corpus_file &file = unfitted_file(input);
  INTEROP_REQUIRE_FILE(file);
  note_corpus_file(input.unfitted_id, file);

  quire_test::temporary_directory directory("interop_fitleaf_run");
  copy_into(file.path, directory.path(), "in.pdf");
  const program_run fitted = run_counted(program::fitleaf, {"in.pdf", "out.pdf"}, directory.path());
  if (input.is_encrypted) {
    EXPECT_EQ(fitted.exit_status, 1);
    EXPECT_EQ(fitted.messages,
              progress_line(program::fitleaf, "in.pdf") +
                  "ERROR - The input file [in.pdf] is encrypted. It must be decrypted first, "
                  "then given to fitleaf, in read_source_document.\n");
    EXPECT_FALSE(std::filesystem::exists(directory.file("out.pdf")));
    return;
  }
  ASSERT_EQ(fitted.exit_status, 0) << fitted.messages;
  const std::string &messages = fitted.messages;
  const bool is_copy =
      messages.size() >= nothing_done_line(program::fitleaf).size() &&
      messages.compare(messages.size() - nothing_done_line(program::fitleaf).size(),
                       std::string::npos, nothing_done_line(program::fitleaf)) == 0;
  const bool is_written =
      messages.size() >= written_line.size() &&
      messages.compare(messages.size() - written_line.size(), std::string::npos, written_line) == 0;
  EXPECT_TRUE(is_copy || is_written) << messages;
  EXPECT_EQ(messages.find("ERROR"), std::string::npos) << messages;
  const std::string output_path = directory.file("out.pdf");
  expect_qpdf_check_passes(output_path);
  expect_renders_as(output_path, directory.path(),
                    render_with_both(directory.file("in.pdf"), directory.path()));

  // The corpus's fitted file of this input (for an original, the profile file
  // that the other programs' corpus tests use) is this output.
  const corpus_file &corpus_fitted = fitted_file(input);
  INTEROP_REQUIRE_FILE(corpus_fitted);
  EXPECT_TRUE(quire_test::read_binary_file(corpus_fitted.path) ==
              quire_test::read_binary_file(output_path))
      << corpus_fitted.path << " is not fitleaf's output of " << file.path;

  const program_run again =
      run_counted(program::fitleaf, {"out.pdf", "again.pdf"}, directory.path());
  EXPECT_EQ(again.exit_status, 0);
  EXPECT_EQ(again.messages,
            progress_line(program::fitleaf, "out.pdf") + nothing_done_line(program::fitleaf));
  EXPECT_TRUE(quire_test::read_binary_file(directory.file("again.pdf")) ==
              quire_test::read_binary_file(output_path));

  // The other programs accept the output: the round trip, an edit, the barlines.
  EXPECT_EQ(run_counted(program::takeleaf, {"out.pdf"}, directory.path()).exit_status, 0);
  EXPECT_EQ(run_counted(program::putleaf, {"out.pdf", "round.pdf"}, directory.path()).exit_status,
            0);
  expect_qpdf_check_passes(directory.file("round.pdf"));
  EXPECT_EQ(
      run_counted(program::seekswap, {"/fs w", "/rs w", "out.pdf", "edited.pdf"}, directory.path())
          .exit_status,
      0);
  const program_run thin =
      run_counted(program::thinrule, {"out.pdf", "thin.pdf"}, directory.path());
  if (input.stops_thinrule) {
    // Its stop on an operator outside its keyword table after "1 J 1 j ".
    EXPECT_EQ(thin.exit_status, 1);
    EXPECT_EQ(thin.messages, progress_line(program::thinrule, "out.pdf") +
                                 "ERROR - Unable to determine entity type in get_entity_type.\n");
    EXPECT_FALSE(std::filesystem::exists(directory.file("thin.pdf")));
  } else {
    EXPECT_EQ(thin.exit_status, 0) << thin.messages;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, FitleafCorpus, testing::ValuesIn(fitleaf_cases()),
                         [](const testing::TestParamInfo<fitleaf_case> &info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace interop
