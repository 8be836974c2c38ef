// The look-ahead workers change nothing under resource limits either, nor
// when data files are missing, directories or named pipes: putleaf runs once
// on one processor (no worker starts) and once on every processor the test
// may use, and the two runs must print the same standard output, end with the
// same exit status and write the same output bytes. fitleaf, whose workers
// measure the pages it keeps while it writes, is held to the same rule. The limits are found by
// trying the run on one processor, so nothing depends on timing: the smallest
// limit under which it succeeds, where the workers must not make the run
// fail, and the one just below, where the run must fail the same way.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "limit_runs.h"
#include "pdf_builder.h"
#include "processor_sets.h"
#include "program_paths.h"
#include "program_runner.h"
#include "score_content.h"

namespace {

using quire_test::compare_at_limit_edge;
using quire_test::is_address_space_limit_possible;
using quire_test::observed_run;
using quire_test::run_in_folder;
using quire_test::timeout_path;

// A folder with in.pdf and the given data files, where putleaf runs.
class putleaf_folder {
 public:
  putleaf_folder(int page_count, const std::function<std::string(int)> &data_of_page) {
    std::vector<std::optional<std::string>> pages;
    for (int number = 1; number <= page_count; ++number) {
      pages.push_back(quire_test::score_page_content(number));
    }
    quire_test::write_binary_file(folder_.file("in.pdf"), quire_test::make_score_pdf(pages));
    for (int number = 1; number <= page_count; ++number) {
      quire_test::write_binary_file(data_file(number), data_of_page(number));
    }
  }
  std::string data_file(int number) const {
    return folder_.file("in" + std::to_string(number) + ".dat");
  }

  observed_run run(const std::string &limits, const cpu_set_t &processors) const {
    return run_in_folder(folder_, "putleaf", limits, processors);
  }

 private:
  quire_test::temporary_directory folder_{"quire_limits"};
};

// A folder with in.pdf in today's form, where fitleaf runs: 16 pages whose
// Length entries are objects of their own, every other page's content
// inflating past 4,194,304 bytes, so that each measure shows in the report.
class fitleaf_folder {
 public:
  fitleaf_folder() {
    constexpr int page_count = 16;
    quire_test::pdf_builder builder;
    builder.add_object("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (int page = 0; page < page_count; ++page) {
      kids += std::to_string(3 + 2 * page) + " 0 R ";
    }
    builder.add_object("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(page_count) +
                       " >>");
    std::string line_art;
    for (int line = 0; line < 250000; ++line) line_art += "0.12 w 1 2 m 3 4 l S\n";
    for (int page = 0; page < page_count; ++page) {
      builder.add_object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
                         std::to_string(4 + 2 * page) + " 0 R >>");
      builder.add_stream(quire_test::flate_compress(
          page % 2 == 0 ? line_art : quire_test::score_page_content(page)));
    }
    builder.set_root(1);
    quire_test::today_form form;
    form.xref_stream = false;
    form.indirect_lengths = true;
    quire_test::write_binary_file(folder_.file("in.pdf"), builder.build_today(form));
  }

  observed_run run(const std::string &limits, const cpu_set_t &processors) const {
    return run_in_folder(folder_, "fitleaf", limits, processors);
  }

 private:
  quire_test::temporary_directory folder_{"quire_limits"};
};

class look_ahead_limits_test : public testing::Test {
 protected:
  void SetUp() override {
    if (quire_test::program_path("putleaf").empty()) GTEST_SKIP() << "putleaf not built";
    if (!quire_test::usable_processor_sets().has_several()) {
      GTEST_SKIP() << "one processor: no worker would start";
    }
    if (access(timeout_path, X_OK) != 0) GTEST_SKIP() << timeout_path << " missing";
  }
};

// Data files of about 1 MB each: every worker asks for blocks of the flate
// limit (4 MiB) to deflate them.
TEST_F(look_ahead_limits_test, address_space_limit) {
  if (!is_address_space_limit_possible) GTEST_SKIP() << "sanitizer build";
  const putleaf_folder folder(
      6, [](int number) { return quire_test::score_page_content(number + 100, 1700); });
  // ulimit -v counts KiB; steps of 1 MiB. The heap the workers shared may
  // keep a little more mapped than a run that never had them, so the runs
  // are compared from one step above the edge on, up to where the workers
  // have room to take much of the memory the pass needs.
  constexpr long kib_per_step = 1024;
  compare_at_limit_edge(folder, "-v", 8, 256, kib_per_step, {1, 4, 8, 16});
}

// fitleaf's workers hold zlib's memory and their stacks while the main thread
// writes; the main thread must get the room it needs from them.
TEST_F(look_ahead_limits_test, fitleaf_under_an_address_space_limit) {
  if (!is_address_space_limit_possible) GTEST_SKIP() << "sanitizer build";
  if (quire_test::program_path("fitleaf").empty()) GTEST_SKIP() << "fitleaf not built";
  const fitleaf_folder folder;
  const observed_run unlimited =
      folder.run("true", quire_test::usable_processor_sets().one_processor);
  ASSERT_EQ(unlimited.result.exit_status, 0) << unlimited.result.output;
  ASSERT_NE(unlimited.result.output.find("WARNING - Page 15: the content stream inflates to"),
            std::string::npos)
      << unlimited.result.output;
  constexpr long kib_per_step = 256;
  compare_at_limit_edge(folder, "-v", 8, 1024, kib_per_step, {0, 1, 2, 4, 8, 16, 32, 64});
}

// Every worker's own handle on the input, and the data file it reads, take a
// descriptor the pass may need.
TEST_F(look_ahead_limits_test, descriptor_limit) {
  const putleaf_folder folder(60,
                              [](int number) { return quire_test::score_page_content(number); });
  compare_at_limit_edge(folder, "-n", 3, 64, 1, {0, 1, 2, 4});
}

// Page 2's data file is missing or a directory; page 3's is a named pipe that
// no process writes to: the pass fails at page 2 and never opens it, and no
// worker may open it (or wait for a writer).
TEST_F(look_ahead_limits_test, data_files_that_are_not_regular_files) {
  enum class second_page_data { missing, directory };
  for (const second_page_data kind : {second_page_data::missing, second_page_data::directory}) {
    SCOPED_TRACE(kind == second_page_data::missing ? "in2.dat missing" : "in2.dat a directory");
    const putleaf_folder folder(4,
                                [](int number) { return quire_test::score_page_content(number); });
    std::filesystem::remove(folder.data_file(2));
    if (kind == second_page_data::directory) std::filesystem::create_directory(folder.data_file(2));
    std::filesystem::remove(folder.data_file(3));
    ASSERT_EQ(mkfifo(folder.data_file(3).c_str(), 0600), 0);

    const quire_test::processor_sets processors = quire_test::usable_processor_sets();
    const observed_run alone = folder.run("true", processors.one_processor);
    ASSERT_EQ(alone.result.exit_status, 1) << alone.result.output;
    EXPECT_NE(alone.result.output.find("Page 1: data replaced by in1.dat."), std::string::npos);
    EXPECT_EQ(alone.result.output.find("Page 2: data replaced"), std::string::npos);
    if (kind == second_page_data::missing) {
      EXPECT_NE(alone.result.output.find("ERROR - Unable to open input file [in2.dat]."),
                std::string::npos)
          << alone.result.output;
    }
    expect_same_run(folder.run("true", processors.every_processor), alone);
  }
}

}  // namespace
