// The sample score in today's form shipped in examples/: the committed file is
// what its generator makes, and fitleaf brings it into the profile, where
// thinrule edits its final barline.
#include <gtest/gtest.h>

#include <string>

#include "../../examples/sample_score.h"
#include "fitleaf_test_support.h"
#include "program_paths.h"

namespace {

// Ties the committed example to its generator and runs it through two programs in turn. The first
// test compares the file's bytes with what the generator makes now; the second converts the
// generated bytes with fitleaf and passes the output to thinrule.
const std::string examples_folder = std::string(QUIRE_SOURCE_DIR) + "/examples/";

TEST(sample_score_today, committed_file_is_the_generator_output) {
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole PDF files.
  EXPECT_TRUE(quire_test::read_binary_file(examples_folder + "score_today.pdf") ==
              quire_sample::sample_score_today_pdf())
      << "run examples/make_sample_score.sh";
}

class fitleaf_sample : public quire_test::fitleaf_folder_test {};

TEST_F(fitleaf_sample, today_form_comes_into_the_profile) {
  std::vector<std::optional<std::string>> contents;
  // Page numbers start at 1 here, while the vector that collects the contents starts at 0.
  for (int page = 1; page <= quire_sample::number_of_pages; ++page)
    contents.push_back(quire_sample::sample_page_content(page, false));
  expect_conversion(quire_sample::sample_score_today_pdf(),
                    "Page 1: content stream array of 2 streams joined into one stream.\n"
                    "Cross-reference streams replaced by a table: 1.\n"
                    "Object streams removed: 1.\n"
                    "Objects taken out of object streams: 6.\n"
                    "Indirect Length entries made direct: 4.\n"
                    "Content stream arrays joined: 1.\n",
                    contents);
  // Reads the out.pdf that the conversion above left in the test folder, so it has to come second.
  const quire_test::program_result thin = quire_test::run_program(
      quire_test::program_path("thinrule"), {"out.pdf", "thin.pdf"}, path(""));
  EXPECT_NE(thin.output.find("Page 3, final barline number 1: Changed width .06 to .378."),
            std::string::npos)
      << thin.output;
}

}  // namespace
