// What the runs under resource limits share: a program run in a folder on a
// processor set after a shell limit, the comparison of two runs, and the
// search for the smallest limit under which the run on one processor
// succeeds, around which the run on every processor must behave the same.
#ifndef QUIRE_TESTS_PARALLEL_LIMIT_RUNS_H
#define QUIRE_TESTS_PARALLEL_LIMIT_RUNS_H

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pdf_builder.h"
#include "processor_sets.h"
#include "program_paths.h"
#include "program_runner.h"

namespace quire_test {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' shadow memory needs terabytes of address space.
inline constexpr bool is_address_space_limit_possible = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool is_address_space_limit_possible = false;
#else
inline constexpr bool is_address_space_limit_possible = true;
#endif
#else
inline constexpr bool is_address_space_limit_possible = true;
#endif

inline constexpr char timeout_path[] = "/usr/bin/timeout";
// Only a guard: a run that hangs fails the test instead of stopping it.
inline constexpr char longest_run_seconds[] = "120";

struct observed_run {
  quire_test::program_result result;
  std::optional<std::string> output_pdf;  // absent when no output file was made
};

// `program` `options` in.pdf out.pdf in `folder` on `processors`, after the
// shell command `limits` (such as "ulimit -v 40000"; "true" for none).
inline observed_run run_in_folder(const quire_test::temporary_directory &folder,
                                  const char *program, const std::string &limits,
                                  const cpu_set_t &processors,
                                  const std::vector<std::string> &options = {}) {
  std::filesystem::remove(folder.file("out.pdf"));
  std::vector<std::string> args = {"--kill-after=5",
                                   longest_run_seconds,
                                   "/bin/sh",
                                   "-c",
                                   limits + " && exec \"$0\" \"$@\"",
                                   quire_test::program_path(program)};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back("in.pdf");
  args.push_back("out.pdf");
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

inline void expect_same_run(const observed_run &ahead, const observed_run &alone) {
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
inline std::optional<long> smallest_passing(long lowest, long highest,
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

}  // namespace quire_test

#endif
