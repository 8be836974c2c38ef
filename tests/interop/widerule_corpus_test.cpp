// widerule on every file of the corpus that fitleaf brings into the profile:
// the profile files (fitleaf's output of each original) and fitleaf's output
// of the derived files, of the files in today's forms and of the generated
// files. Every file is accepted; mutool trace must see the same paths painted
// in the same order on the same pages, no stroke thinner than the minimum and
// every wide enough stroke unchanged; qpdf must accept the output; every page
// the report names had a stroke thinner than the minimum, and every page that
// had none renders exactly as before in both readers; a file left unchanged
// comes back as a byte copy. With /k, no black is left but the gray 0 and
// no other colour changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "interop_checks.h"
#include "pdf_builder.h"
#include "pdf_checks.h"
#include "program_runner.h"
#include "stroke_trace.h"

namespace interop {
namespace {

constexpr double minimum_width = 0.4;

std::vector<fitleaf_case> fitted_cases() {
  std::vector<fitleaf_case> cases;
  for (const fitleaf_case &fitted : fitleaf_cases()) {
    if (!fitted.is_encrypted) cases.push_back(fitted);
  }
  return cases;
}

// The pages whose strokes mutool sees thinner than the minimum.
std::set<unsigned> pages_with_thin_strokes(const std::vector<quire_test::traced_path> &paths) {
  std::set<unsigned> pages;
  for (const quire_test::traced_path &path : paths) {
    if (path.is_stroke && path.page_width() < minimum_width * (1 - 1e-6)) pages.insert(path.page);
  }
  return pages;
}

// The pages named by the report's "Page N: ..." lines.
std::set<unsigned> reported_pages(const std::string &messages) {
  std::set<unsigned> pages;
  std::istringstream lines(messages);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("Page ", 0) == 0)
      pages.insert(static_cast<unsigned>(std::stoul(line.substr(5))));
  }
  return pages;
}

class WideruleOnCorpus : public testing::TestWithParam<fitleaf_case> {};

TEST_P(WideruleOnCorpus, LeavesNoStrokeThinnerThanTheMinimum) {
  for (const char *tool : {"qpdf", "pdftoppm", "mutool"}) INTEROP_REQUIRE_TOOL(tool);
  const corpus_file &file = fitted_file(GetParam());
  INTEROP_REQUIRE_FILE(file);
  note_corpus_file(GetParam().fitted_id, file);

  quire_test::temporary_directory directory("interop_widerule");
  copy_into(file.path, directory.path(), "in.pdf");
  const program_run run =
      run_counted(program::widerule, {"/w0.4", "in.pdf", "out.pdf"}, directory.path());
  ASSERT_EQ(run.exit_status, 0) << run.messages;
  ASSERT_TRUE(std::filesystem::exists(directory.file("out.pdf")));
  const std::string input = quire_test::read_binary_file(directory.file("in.pdf"));
  const std::string output = quire_test::read_binary_file(directory.file("out.pdf"));
  const bool is_unchanged = run.messages == progress_line(program::widerule, "in.pdf") +
                                                nothing_done_line(program::widerule);
  if (is_unchanged) {
    EXPECT_TRUE(output == input) << "the output is not a byte copy of the input";
  }
  expect_qpdf_check_passes(directory.file("out.pdf"));

  const std::vector<quire_test::traced_path> before =
      quire_test::trace_painted_paths(directory.file("in.pdf"));
  EXPECT_EQ(quire_test::judge_widened_strokes(
                before, quire_test::trace_painted_paths(directory.file("out.pdf")), minimum_width),
            "");
  const std::set<unsigned> thin_pages = pages_with_thin_strokes(before);
  for (unsigned page : reported_pages(run.messages)) {
    EXPECT_EQ(thin_pages.count(page), 1u)
        << "page " << page << " is reported, but mutool sees no stroke on it thinner than "
        << minimum_width;
  }
  if (is_unchanged) {
    EXPECT_TRUE(thin_pages.empty()) << "nothing was widened, but mutool sees thin strokes";
  } else if (thin_pages.size() < file.pages) {
    expect_renders_as(directory.file("out.pdf"), directory.path(),
                      render_with_both(directory.file("in.pdf"), directory.path()), thin_pages);
  }
}

// With /k: mutool sees every black of a gray, RGB or CMYK space painted as
// the gray 0 and every other colour as before, and the strokes as above.
TEST_P(WideruleOnCorpus, MakesBlackPureAndLeavesOtherColours) {
  for (const char *tool : {"qpdf", "mutool"}) INTEROP_REQUIRE_TOOL(tool);
  const corpus_file &file = fitted_file(GetParam());
  INTEROP_REQUIRE_FILE(file);

  quire_test::temporary_directory directory("interop_widerule_black");
  copy_into(file.path, directory.path(), "in.pdf");
  const program_run run =
      run_counted(program::widerule, {"/w0.4", "/k", "in.pdf", "out.pdf"}, directory.path());
  ASSERT_EQ(run.exit_status, 0) << run.messages;
  expect_qpdf_check_passes(directory.file("out.pdf"));
  EXPECT_EQ(
      quire_test::judge_pure_black(quire_test::trace_painted_colours(directory.file("in.pdf")),
                                   quire_test::trace_painted_colours(directory.file("out.pdf"))),
      "");
  EXPECT_EQ(quire_test::judge_widened_strokes(
                quire_test::trace_painted_paths(directory.file("in.pdf")),
                quire_test::trace_painted_paths(directory.file("out.pdf")), minimum_width),
            "");
}

INSTANTIATE_TEST_SUITE_P(Corpus, WideruleOnCorpus, testing::ValuesIn(fitted_cases()),
                         [](const testing::TestParamInfo<fitleaf_case> &info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace interop
