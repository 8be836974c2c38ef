// What a reader sees: after putleaf, every page renders exactly like the page
// of a file built directly with the new content.
#include <string>
#include <vector>

#include "putleaf_test_support.h"

namespace putleaf_test {
namespace {

// Runs putleaf on a three-page score with new page data and compares rendered pages instead of
// bytes, since two files may differ inside and still look alike. The reference is a PDF built
// directly from the same data.
TEST_F(putleaf_run, replaced_pages_render_like_a_file_made_with_their_data) {
  const std::string input = quire_test::make_score_pdf(
      {score_page_content(0, 1), score_page_content(1, 2), score_page_content(2, 3)}, {{1, 2, 0}});
  write("score.pdf", input);
  std::vector<std::optional<std::string>> new_contents;
  for (int page = 1; page <= 3; ++page) {
    // Gives (5, 4), (6, 3) and (7, 2), none of which occurs among the original pages.
    const std::string data = score_page_content(page + 4, 5 - page);
    write("score" + std::to_string(page) + ".dat", data);
    new_contents.push_back(data);
  }
  write("expected.pdf", quire_test::make_score_pdf(new_contents));

  const quire_test::program_result result = run({"score.pdf", "new.pdf"});
  ASSERT_EQ(result.exit_status, 0) << result.output;
  EXPECT_EQ(quire_test::run_qpdf_check(path("new.pdf")).exit_status, 0);

  const std::vector<std::string> rendered = quire_test::render_pages(path("new.pdf"), path(""));
  const std::vector<std::string> expected =
      quire_test::render_pages(path("expected.pdf"), path(""));
  const std::vector<std::string> original = quire_test::render_pages(path("score.pdf"), path(""));
  // Stops before the loop if a page is missing, because the loop indexes up to 2.
  ASSERT_EQ(rendered.size(), 3u);
  ASSERT_EQ(expected.size(), 3u);
  for (size_t page = 0; page < 3; ++page) {
    EXPECT_TRUE(rendered[page] == expected[page]) << "page " << page + 1 << " renders differently";
    // Guards against a pass in which nothing was replaced.
    EXPECT_FALSE(rendered[page] == original[page]) << "page " << page + 1 << " kept its content";
  }
}

}  // namespace
}  // namespace putleaf_test
