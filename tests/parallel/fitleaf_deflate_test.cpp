// fitleaf deflates the pages it builds on worker threads: a run on one
// processor (no worker starts) and one on every processor the test may use
// print the same, end with the same status and write the same bytes, also
// under an address-space limit, where the run on every processor may fail
// only where the run on one processor fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "limit_runs.h"
#include "pdf_builder.h"
#include "processor_sets.h"
#include "program_paths.h"
#include "score_content.h"

namespace {

using quire_test::observed_run;

// A folder with in.pdf, where fitleaf runs: 12 pages each drawing a Contents
// array of two streams (joined and deflated anew), every third page's content
// about 1 MB, and two pages sharing one stream without a filter. With
// `is_fifth_page_huge` the fifth page's content is 64 MB, more than the
// workers' memory budget holds.
class built_pages_folder {
 public:
  explicit built_pages_folder(bool is_fifth_page_huge = false) {
    constexpr int page_count = 12;
    quire_test::pdf_builder builder;
    builder.add_object("<< /Type /Catalog /Pages 2 0 R >>");
    const uint32_t pages = builder.reserve_object();
    std::string kids;
    std::string long_content;
    while (long_content.size() < 1000000) long_content += quire_test::score_page_content(7, 3);
    const uint32_t shared = builder.add_stream(quire_test::score_page_content(99), "");
    for (int page = 0; page < page_count + 2; ++page) {
      const uint32_t head = builder.add_stream(quire_test::flate_compress("q 0 0 0 rg"));
      std::string body = page % 3 == 0 ? long_content : quire_test::score_page_content(page);
      if (page == 4 && is_fifth_page_huge) {
        body.clear();
        while (body.size() < 64000000) body += "0 0 m 612 792 l S\n";
      }
      const uint32_t tail = builder.add_stream(quire_test::flate_compress(body + "\nQ"));
      const std::string contents = page >= page_count ? std::to_string(shared) + " 0 R"
                                                      : "[" + std::to_string(head) + " 0 R " +
                                                            std::to_string(tail) + " 0 R]";
      kids += std::to_string(builder.add_object("<< /Type /Page /Parent " + std::to_string(pages) +
                                                " 0 R /MediaBox [0 0 612 792] /Contents " +
                                                contents + " >>")) +
              " 0 R ";
    }
    builder.set_object(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                                  std::to_string(page_count + 2) + " >>");
    builder.set_root(1);
    quire_test::write_binary_file(folder_.file("in.pdf"), builder.build());
  }

  observed_run run(const std::string &limits, const cpu_set_t &processors) const {
    return quire_test::run_in_folder(folder_, "fitleaf", limits, processors);
  }

 private:
  quire_test::temporary_directory folder_{"quire_deflate"};
};

class fitleaf_deflate_test : public testing::Test {
 protected:
  void SetUp() override {
    if (quire_test::program_path("fitleaf").empty()) GTEST_SKIP() << "fitleaf not built";
    if (!quire_test::usable_processor_sets().has_several()) {
      GTEST_SKIP() << "one processor: no worker would start";
    }
    if (access(quire_test::timeout_path, X_OK) != 0) {
      GTEST_SKIP() << quire_test::timeout_path << " missing";
    }
  }
};

TEST_F(fitleaf_deflate_test, same_output_on_one_and_every_processor) {
  const built_pages_folder folder;
  const quire_test::processor_sets processors = quire_test::usable_processor_sets();
  const observed_run alone = folder.run("true", processors.one_processor);
  ASSERT_EQ(alone.result.exit_status, 0) << alone.result.output;
  ASSERT_NE(alone.result.output.find("Content stream arrays joined: 12.\n"), std::string::npos)
      << alone.result.output;
  // Runs on every processor differ in which thread deflates which page.
  for (int repetition = 0; repetition < 3; ++repetition) {
    quire_test::expect_same_run(folder.run("true", processors.every_processor), alone);
  }
}

// A page beyond the budget is the main thread's; the workers go on with the
// pages after it.
TEST_F(fitleaf_deflate_test, page_beyond_the_workers_budget) {
  const built_pages_folder folder(true);
  const quire_test::processor_sets processors = quire_test::usable_processor_sets();
  const observed_run alone = folder.run("true", processors.one_processor);
  ASSERT_EQ(alone.result.exit_status, 0) << alone.result.output;
  ASSERT_NE(alone.result.output.find("WARNING - Page 5: the content stream inflates to 64"),
            std::string::npos)
      << alone.result.output;
  quire_test::expect_same_run(folder.run("true", processors.every_processor), alone);
}

// The workers hold pages ahead of the one being written; the main thread must
// get the room it needs from them.
TEST_F(fitleaf_deflate_test, under_an_address_space_limit) {
  if (!quire_test::is_address_space_limit_possible) GTEST_SKIP() << "sanitizer build";
  const built_pages_folder folder;
  constexpr long kib_per_step = 256;
  quire_test::compare_at_limit_edge(folder, "-v", 8, 1024, kib_per_step,
                                    {0, 1, 2, 4, 8, 16, 32, 64});
}

}  // namespace
