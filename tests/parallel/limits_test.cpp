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

#include "pdf_builder.h"
#include "processor_sets.h"
#include "program_paths.h"
#include "program_runner.h"
#include "score_content.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' shadow memory needs terabytes of address space.
constexpr bool is_address_space_limit_possible = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool is_address_space_limit_possible = false;
#else
constexpr bool is_address_space_limit_possible = true;
#endif
#else
constexpr bool is_address_space_limit_possible = true;
#endif

namespace {

constexpr char timeout_path[] = "/usr/bin/timeout";
// Only a guard: a run that hangs fails the test instead of stopping it.
constexpr char longest_run_seconds[] = "120";

struct observed_run {
  quire_test::program_result result;
  std::optional<std::string> output_pdf;  // absent when no output file was made
};

// `program` in.pdf out.pdf in `folder` on `processors`, after the shell
// command `limits` (such as "ulimit -v 40000"; "true" for none).
observed_run run_in_folder(const quire_test::temporary_directory &folder, const char *program,
                           const std::string &limits, const cpu_set_t &processors) {
  std::filesystem::remove(folder.file("out.pdf"));
  const std::vector<std::string> args = {"--kill-after=5",
                                         longest_run_seconds,
                                         "/bin/sh",
                                         "-c",
                                         limits + " && exec \"$0\" \"$@\"",
                                         quire_test::program_path(program),
                                         "in.pdf",
                                         "out.pdf"};
  observed_run run;
  {
    quire_test::processor_restriction restriction(processors);
    EXPECT_TRUE(restriction.is_set());
    run.result = quire_test::run_program(timeout_path, args, folder.path());
  }
  if (std::filesystem::exists(folder.file("out.pdf"))) {
    run.output_pdf = quire_test::read_binary_file(folder.file("out.pdf"));
  }
  return run;
}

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

void expect_same_run(const observed_run &ahead, const observed_run &alone) {
  EXPECT_EQ(ahead.result.exit_status, alone.result.exit_status);
  EXPECT_EQ(ahead.result.output, alone.result.output);
  ASSERT_EQ(ahead.output_pdf.has_value(), alone.output_pdf.has_value());
  if (alone.output_pdf.has_value()) {
    EXPECT_EQ(ahead.output_pdf->size(), alone.output_pdf->size());
    EXPECT_TRUE(*ahead.output_pdf == *alone.output_pdf) << "the output bytes differ";
  }
}

// The smallest value in [lowest, highest] for which `passes` holds, when it
// fails at `lowest` and holds at `highest` (and, beyond, for every larger
// value); nullopt when not.
std::optional<long> smallest_passing(long lowest, long highest,
                                     const std::function<bool(long)> &passes) {
  if (passes(lowest) || !passes(highest)) return std::nullopt;
  while (highest - lowest > 1) {
    const long middle = lowest + (highest - lowest) / 2;
    (passes(middle) ? highest : lowest) = middle;
  }
  return highest;
}

// Runs on one processor and on several at limits above the smallest one
// under which the run on one processor succeeds, `margins` steps above it,
// and, when the margins begin with 0, one step below it, where the run on
// one processor fails.
template <typename program_folder>
void compare_at_limit_edge(const program_folder &folder, const std::string &ulimit_option,
                           long lowest, long highest, long step, std::vector<long> margins) {
  const quire_test::processor_sets processors = quire_test::usable_processor_sets();
  const auto limits = [&](long value) {
    return "ulimit " + ulimit_option + " " + std::to_string(value * step);
  };
  const std::optional<long> needed = smallest_passing(lowest, highest, [&](long value) {
    return folder.run(limits(value), processors.one_processor).result.exit_status == 0;
  });
  ASSERT_TRUE(needed.has_value()) << "no limit in the range lets the run on one processor pass";

  for (const long margin : margins) {
    SCOPED_TRACE(limits(*needed + margin));
    const observed_run alone = folder.run(limits(*needed + margin), processors.one_processor);
    ASSERT_EQ(alone.result.exit_status, 0) << alone.result.output;
    expect_same_run(folder.run(limits(*needed + margin), processors.every_processor), alone);
  }
  if (margins.empty() || margins.front() != 0) return;

  SCOPED_TRACE(limits(*needed - 1));
  const observed_run alone_below = folder.run(limits(*needed - 1), processors.one_processor);
  ASSERT_NE(alone_below.result.exit_status, 0);
  EXPECT_NE(alone_below.result.output.find("ERROR - "), std::string::npos)
      << alone_below.result.output;
  expect_same_run(folder.run(limits(*needed - 1), processors.every_processor), alone_below);
}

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
