// The seed corpus of the fuzz targets that read whole files (fuzz/corpus/
// document and fuzz/corpus/program_<program>, but fitleaf's, whose seeds
// are in today's forms): small correct files made by the fixture builder,
// among them scores of several pages whose content streams lie in the file
// in page order, in reverse and interleaved, every page with what each
// program edits, so that the fuzzers reach every program's edit on any page.
// The committed seeds must be exactly the generator's; with
// QUIRE_WRITE_FUZZ_SEEDS=<folder> set, the generator also writes them into
// <folder>/<corpus>/ (give it the source tree's fuzz/corpus to renew them).
// The other tests check that each committed seed is a file the programs edit
// cleanly, so that the fuzzers start from inputs that reach every stage.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "pdf_builder.h"
#include "robust_support.h"

namespace {

using quire_robust::build_score;
using quire_robust::fixture_parts;
using quire_robust::flate_stream_body;
using quire_robust::score_parts;

// A score whose every page has a final barline, "0.12 w" and lines thinner
// than .25 (score_page), with its content streams in the file in the order
// given (page numbers from 1): objects 1 to 3 are the catalog, the page tree
// and the document information, then the pages, then their streams.
std::string score_with_streams_in_order(const std::vector<int> &stream_order) {
  const int page_count = static_cast<int>(stream_order.size());
  const auto page_object = [](int page) { return static_cast<uint32_t>(3 + page); };
  const auto stream_object = [&](int page) { return static_cast<uint32_t>(3 + page_count + page); };
  score_parts parts;
  parts.bodies[1] = "<< /Type /Catalog /Pages 2 0 R >>";
  std::string kids;
  for (int page = 1; page <= page_count; ++page) {
    kids += std::to_string(page_object(page)) + " 0 R ";
    parts.bodies[page_object(page)] =
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
        std::to_string(stream_object(page)) + " 0 R >>";
    parts.bodies[stream_object(page)] = flate_stream_body(quire_robust::score_page(page));
  }
  parts.bodies[2] =
      "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(page_count) + " >>";
  parts.bodies[3] = "<< /Producer (quire fuzz seed) >>";
  parts.file_order = {1, 2, 3};
  for (int page = 1; page <= page_count; ++page) parts.file_order.push_back(page_object(page));
  for (int page : stream_order) parts.file_order.push_back(stream_object(page));
  return build_score(parts);
}

// widerule's own seed: a form drawn at two scales, a graphics state
// dictionary setting a thin width, colours and a fill.
std::string forms_and_graphics_states() {
  score_parts parts;
  parts.bodies[1] = "<< /Type /Catalog /Pages 2 0 R >>";
  parts.bodies[2] =
      "<< /Type /Pages /Kids [4 0 R] /Count 1 /Resources << /ExtGState << /GS1 5 0 R >> "
      "/XObject << /Fm1 6 0 R >> >> >>";
  parts.bodies[3] = "<< /Producer (quire fuzz seed) >>";
  parts.bodies[4] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 7 0 R >>";
  parts.bodies[5] = "<< /Type /ExtGState /LW 0.05 >>";
  parts.bodies[6] = flate_stream_body(
      "0 0 m 5 5 l S 0.5 w 0 0 m 10 0 l S /GS1 gs 1 0 0 1 K 0 0 1 1 re B\n",
      " /Filter /FlateDecode /Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources << "
      "/ExtGState << /GS1 5 0 R >> >>");
  parts.bodies[7] = flate_stream_body(
      "q 0.5 0 0 0.5 0 0 cm /Fm1 Do Q /GS1 gs 0 0 m 10 10 l S 0 0 0 rg 0 0 5 5 re f 0.2 0 0 "
      "0.2 0 0 cm /Fm1 Do\n");
  return build_score(parts);
}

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

  seeds["four_pages_streams_in_page_order.pdf"] = score_with_streams_in_order({1, 2, 3, 4});
  seeds["four_pages_streams_in_reverse.pdf"] = score_with_streams_in_order({4, 3, 2, 1});
  seeds["five_pages_streams_interleaved.pdf"] = score_with_streams_in_order({2, 5, 1, 4, 3});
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

// The seeds of one corpus, by file name.
std::map<std::string, std::string> corpus_seeds(const std::string &corpus) {
  std::map<std::string, std::string> seeds = seed_files();
  if (corpus == "program_widerule") {
    seeds["forms_and_graphics_states.pdf"] = forms_and_graphics_states();
  }
  return seeds;
}

// Each corpus folder under `root` holds exactly the generator's seeds.
void expect_generated_seeds_in(const std::filesystem::path &root) {
  for (const std::string &corpus : corpora()) {
    SCOPED_TRACE(corpus);
    const std::filesystem::path folder = root / corpus;
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    const std::map<std::string, std::string> seeds = corpus_seeds(corpus);
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
      names.insert(entry.path().filename().string());
    }
    for (const auto &[name, bytes] : seeds) {
      EXPECT_EQ(names.erase(name), 1u) << name << " is missing";
      if (std::filesystem::exists(folder / name)) {
        EXPECT_TRUE(quire_test::read_binary_file((folder / name).string()) == bytes)
            << name << " is not the generator's (QUIRE_WRITE_FUZZ_SEEDS renews it)";
      }
    }
    for (const std::string &name : names) ADD_FAILURE() << name << " is no seed of the generator";
  }
}

TEST(fuzz_seeds, are_written_when_asked) {
  const char *p_folder = std::getenv("QUIRE_WRITE_FUZZ_SEEDS");
  if (p_folder == nullptr) GTEST_SKIP() << "QUIRE_WRITE_FUZZ_SEEDS is not set";
  for (const std::string &corpus : corpora()) {
    const std::filesystem::path folder = std::filesystem::path(p_folder) / corpus;
    std::filesystem::create_directories(folder);
    for (const auto &[name, bytes] : corpus_seeds(corpus)) {
      quire_test::write_binary_file((folder / name).string(), bytes);
    }
  }
  expect_generated_seeds_in(p_folder);
}

TEST(fuzz_seeds, committed_ones_are_the_generators) {
  expect_generated_seeds_in(std::filesystem::path(QUIRE_SOURCE_DIR) / "fuzz" / "corpus");
}

class committed_seed : public testing::TestWithParam<quire_robust::program_spec> {};

TEST_P(committed_seed, is_edited_cleanly) {
  const quire_robust::program_spec &program = GetParam();
  if (program.path.empty()) GTEST_SKIP() << program.name << " is not built";
  const std::filesystem::path folder =
      std::filesystem::path(QUIRE_SOURCE_DIR) / "fuzz" / "corpus" / ("program_" + program.name);
  // Stops here because directory_iterator throws when the folder does not exist.
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  size_t count = 0;
  for (const auto &entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    const quire_robust::guarded_result result = quire_robust::check_rule_on(
        program, quire_test::read_binary_file(entry.path().string()), "the seed " + name);
    // The rule by itself also accepts a refusal; a seed has to be edited with success, so exit
    // status 0 is asked for on top.
    EXPECT_TRUE(result.is_exited && result.exit_status == 0) << name << "\n" << result.output;
    ++count;
  }
  // Without this an empty folder would pass, as the loop would check nothing.
  EXPECT_GT(count, 0u);
}

INSTANTIATE_TEST_SUITE_P(programs, committed_seed,
                         testing::ValuesIn(quire_robust::programs_under_test()),
                         [](const auto &info) { return info.param.name; });

// Needs no program, so it runs even where the programs are not built.
TEST(committed_seed, document_seeds_are_read_by_the_library) {
  const std::filesystem::path folder =
      std::filesystem::path(QUIRE_SOURCE_DIR) / "fuzz" / "corpus" / "document";
  for (const auto &entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_TRUE(quire_robust::is_read_by_library(entry.path().string())) << entry.path();
  }
}

}  // namespace
