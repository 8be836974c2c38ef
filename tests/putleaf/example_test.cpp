// The sample score shipped in examples/: the committed files are what its
// generator makes, and the programs do with them what the README shows.
#include <string>

#include "../../examples/sample_score.h"
#include "putleaf_test_support.h"

namespace putleaf_test {
namespace {

// Ties the sample files to their generator and runs putleaf on them. The first test compares the
// committed PDF and page files byte for byte with freshly generated ones; the others build their
// input from the generator in a test directory, so they do not depend on the committed copies.
const std::string examples_folder = std::string(QUIRE_SOURCE_DIR) + "/examples/";

TEST(sample_score, committed_files_are_the_generator_output) {
  // Compared inside EXPECT_TRUE so that a mismatch does not print whole binary files.
  EXPECT_TRUE(quire_test::read_binary_file(examples_folder + "score.pdf") ==
              quire_sample::sample_score_pdf())
      << "run examples/make_sample_score.sh";
  for (int page = 1; page <= quire_sample::number_of_pages; ++page) {
    EXPECT_TRUE(
        quire_test::read_binary_file(examples_folder + "score" + std::to_string(page) + ".dat") ==
        quire_sample::sample_page_content(page, true))
        << "page " << page;
  }
}

TEST_F(putleaf_run, sample_score_takes_its_corrections) {
  const std::string input = quire_sample::sample_score_pdf();
  write("score.pdf", input);
  std::map<uint32_t, std::string> new_data;
  const std::vector<uint32_t> streams = quire_test::score_content_streams(input);
  std::string expected = banner + searching("score.pdf");
  for (int page = 1; page <= quire_sample::number_of_pages; ++page) {
    const std::string name = "score" + std::to_string(page) + ".dat";
    write(name, quire_sample::sample_page_content(page, true));
    // Pages count from 1 and the list of streams from 0, so page 1 belongs to streams[0].
    new_data[streams[page - 1]] = quire_sample::sample_page_content(page, true);
    expected += replaced_line(static_cast<unsigned>(page), name);
  }
  const quire_test::program_result result = run({"score.pdf", "corrected.pdf"});
  EXPECT_EQ(result.output, expected);
  EXPECT_EQ(result.exit_status, 0);
  expect_replaced(input, read("corrected.pdf"), new_data);
}

#ifdef QUIRE_TAKELEAF_PATH
// The suite's main use: the round trip gives a smaller file that looks the same.
TEST_F(putleaf_run, sample_score_round_trip_is_smaller_and_renders_the_same) {
  const std::string input = quire_sample::sample_score_pdf();
  write("score.pdf", input);
  // Must run before putleaf and in the same directory, so that its output is in place for the
  // second program.
  ASSERT_EQ(
      quire_test::run_program(QUIRE_TAKELEAF_PATH, {"score.pdf"}, directory_.path()).exit_status,
      0);
  ASSERT_EQ(run({"score.pdf", "smaller.pdf"}).exit_status, 0);
  const std::string smaller = read("smaller.pdf");
  // Size alone would also favour a file that had lost content, hence the structure check and the
  // page comparison that follow.
  EXPECT_LT(smaller.size(), input.size());
  EXPECT_EQ(quire_test::run_qpdf_check(path("smaller.pdf")).exit_status, 0);
  EXPECT_TRUE(quire_test::render_pages(path("smaller.pdf"), path("")) ==
              quire_test::render_pages(path("score.pdf"), path("")));
}
#endif

}  // namespace
}  // namespace putleaf_test
