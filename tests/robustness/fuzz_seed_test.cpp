// The seed corpus of the fuzz targets that read whole files (fuzz/corpus/
// document and fuzz/corpus/program_<program>): small correct files made by
// the fixture builder. With QUIRE_WRITE_FUZZ_SEEDS=<folder> set, the first
// test writes them into <folder>/<corpus>/ (run it with the source tree's
// fuzz/corpus to renew the committed seeds). The other tests check that each
// committed seed is a file the programs edit cleanly, so that the fuzzers
// start from inputs that reach every stage.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "pdf_builder.h"
#include "robust_support.h"

namespace {

using quire_robust::build_score;
using quire_robust::fixture_parts;
using quire_robust::flate_stream_body;
using quire_robust::score_parts;

std::map<std::string, std::string> seed_files() {
  std::map<std::string, std::string> seeds;
  seeds["three_pages_streams_out_of_order.pdf"] = quire_robust::fixture_pdf();

  score_parts two_levels = fixture_parts();
  two_levels.bodies[2] = "<< /Type /Pages /Kids [9 0 R 10 0 R] /Count 4 >>";
  two_levels.bodies[9] = "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R] /Count 2 >>";
  two_levels.bodies[10] = "<< /Type /Pages /Parent 2 0 R /Kids [6 0 R 11 0 R] /Count 2 >>";
  two_levels.bodies[11] =
      "<< /Type /Page /Parent 10 0 R /MediaBox [0 0 612 792] /Contents 12 0 R >>";
  two_levels.bodies[12] = flate_stream_body(quire_robust::score_page(4));
  seeds["two_level_page_tree.pdf"] = build_score(two_levels);

  score_parts one_page;
  one_page.bodies[1] = "<< /Type /Catalog /Pages 2 0 R >>";
  one_page.bodies[2] = "<< /Type /Pages /Kids [4 0 R] /Count 1 >>";
  one_page.bodies[4] = "<< /Type /Page /Parent 2 0 R /Contents 5 0 R >>";
  one_page.bodies[5] = flate_stream_body("1 J 1 j 0.12 w 10 20 m 10 30 l S\n0.12 w\n");
  one_page.trailer_override = "<<\n/Size 6\n/Root 1 0 R\n>>\n";
  seeds["one_page_without_info_and_id.pdf"] = build_score(one_page);

  score_parts empty_stream = fixture_parts();
  empty_stream.bodies[8] = "<</Length 0 /Filter /FlateDecode>>\nstream\r\n\nendstream";
  empty_stream.bodies[7] = flate_stream_body("");
  seeds["empty_streams.pdf"] = build_score(empty_stream);
  return seeds;
}

// The library's corpus and that of every program that reads the profile.
std::vector<std::string> corpora() {
  std::vector<std::string> names = {"document"};
  for (const quire_robust::program_spec &program : quire_robust::programs_under_test()) {
    names.push_back("program_" + program.name);
  }
  return names;
}

TEST(fuzz_seeds, are_written_when_asked) {
  const char *p_folder = std::getenv("QUIRE_WRITE_FUZZ_SEEDS");
  if (p_folder == nullptr) GTEST_SKIP() << "QUIRE_WRITE_FUZZ_SEEDS is not set";
  for (const std::string &corpus : corpora()) {
    const std::filesystem::path folder = std::filesystem::path(p_folder) / corpus;
    std::filesystem::create_directories(folder);
    for (const auto &[name, bytes] : seed_files()) {
      quire_test::write_binary_file((folder / name).string(), bytes);
    }
  }
}

class committed_seed : public testing::TestWithParam<quire_robust::program_spec> {};

TEST_P(committed_seed, is_edited_cleanly) {
  const quire_robust::program_spec &program = GetParam();
  if (program.path.empty()) GTEST_SKIP() << program.name << " is not built";
  const std::filesystem::path folder =
      std::filesystem::path(QUIRE_SOURCE_DIR) / "fuzz" / "corpus" / ("program_" + program.name);
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  size_t count = 0;
  for (const auto &entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    const quire_robust::guarded_result result = quire_robust::check_rule_on(
        program, quire_test::read_binary_file(entry.path().string()), "the seed " + name);
    EXPECT_TRUE(result.is_exited && result.exit_status == 0) << name << "\n" << result.output;
    ++count;
  }
  EXPECT_GT(count, 0u);
}

INSTANTIATE_TEST_SUITE_P(programs, committed_seed,
                         testing::ValuesIn(quire_robust::programs_under_test()),
                         [](const auto &info) { return info.param.name; });

TEST(committed_seed, document_seeds_are_read_by_the_library) {
  const std::filesystem::path folder =
      std::filesystem::path(QUIRE_SOURCE_DIR) / "fuzz" / "corpus" / "document";
  for (const auto &entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_TRUE(quire_robust::is_read_by_library(entry.path().string())) << entry.path();
  }
}

}  // namespace
