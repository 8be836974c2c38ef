// widerule /k on the profile files of the corpus and fitleaf's output of the
// kept files (the scores of LilyPond, MuseScore, abcm2ps, Verovio through
// rsvg-convert and Chromium, Ghostscript's CMYK and ICC-based conversions, and
// every other writer's colours): every black that mutool
// trace sees painted in a form other than gray 0 is painted in gray 0
// afterwards, every other colour is painted as before, in the same order, and
// no colour operator left in a page or form sets black in another form
// (black through a named colour space, ICCBased by its N, CalGray and CalRGB
// included).
#include <gtest/gtest.h>

#include <filesystem>

#include "colour_judge.h"
#include "interop_checks.h"
#include "pdf_builder.h"
#include "program_runner.h"
#include "stroke_trace.h"

namespace interop {
namespace {

struct black_case {
  std::string name;
  bool is_kept = false;  // a kept file; an entry's profile file otherwise
  bool sets_impure_black = false;
};
void PrintTo(const black_case &item, std::ostream *out) {
  *out << item.name;
}

std::vector<black_case> black_cases() {
  std::vector<black_case> cases;
  for (const corpus_entry &entry : corpus_entries()) {
    cases.push_back({entry.name, false, false});
  }
  for (const kept_file &file : kept_files()) {
    cases.push_back({file.name, true, file.sets_impure_black});
  }
  return cases;
}

class WideruleBlack : public testing::TestWithParam<black_case> {};

TEST_P(WideruleBlack, MakesEveryBlackPureAndChangesNoOtherColour) {
  for (const char *tool : {"qpdf", "mutool"}) INTEROP_REQUIRE_TOOL(tool);
  const black_case &item = GetParam();
  const corpus_file &file = item.is_kept ? fitted_kept_file(item.name) : profile_file(item.name);
  INTEROP_REQUIRE_FILE(file);
  note_corpus_file((item.is_kept ? "fitted/" : "profile/") + item.name, file);

  quire_test::temporary_directory directory("interop_widerule_black");
  copy_into(file.path, directory.path(), "in.pdf");
  const program_run run =
      run_counted(program::widerule, {"/k", "in.pdf", "out.pdf"}, directory.path());
  ASSERT_EQ(run.exit_status, 0) << run.messages;
  ASSERT_TRUE(std::filesystem::exists(directory.file("out.pdf")));
  expect_qpdf_check_passes(directory.file("out.pdf"));

  const std::vector<quire_test::traced_colour> before =
      quire_test::trace_painted_colours(directory.file("in.pdf"));
  size_t impure = 0;
  for (const quire_test::traced_colour &colour : before) {
    if (quire_test::is_black(colour) && !quire_test::is_pure_black(colour)) ++impure;
  }
  EXPECT_EQ(quire_test::judge_pure_black(
                before, quire_test::trace_painted_colours(directory.file("out.pdf"))),
            "");

  const std::vector<std::string> left = impure_black_operators(directory.file("out.pdf"));
  EXPECT_TRUE(left.empty()) << left.size() << " operators set black in a form other than g or G, "
                            << "the first: " << (left.empty() ? "" : left.front());
  // The file holds the black it was chosen for (a file made again by its
  // writer, or a judge that sees nothing, would otherwise pass unnoticed).
  const bool sets_impure_black =
      impure != 0 || !impure_black_operators(directory.file("in.pdf")).empty();
  EXPECT_EQ(sets_impure_black, item.sets_impure_black) << impure << " black paintings not pure";
  if (sets_impure_black) {
    EXPECT_NE(run.messages,
              progress_line(program::widerule, "in.pdf") + nothing_done_line(program::widerule));
  }
}

INSTANTIATE_TEST_SUITE_P(Scores, WideruleBlack, testing::ValuesIn(black_cases()),
                         [](const testing::TestParamInfo<black_case> &info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace interop
