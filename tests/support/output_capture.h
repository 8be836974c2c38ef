// Capture of what a call prints to standard output, and the library's count
// of live blocks read back from its leak report (which prints nothing while
// the count is 0). Header-only, for every test program.
#ifndef QUIRE_TESTS_SUPPORT_OUTPUT_CAPTURE_H
#define QUIRE_TESTS_SUPPORT_OUTPUT_CAPTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "quire/quirelib.h"

namespace quire_test {

// Runs the callable and returns everything it printed to standard output.
template <typename Callable>
std::string output_of(Callable &&callable) {
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  callable();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

inline long live_block_count() {
  const std::string report = output_of([] { print_memory_allocation_report(); });
  if (report.empty()) return 0;
  const size_t open = report.find('[');
  return std::strtol(report.c_str() + open + 1, nullptr, 10);
}

// A test whose every case must leave the live-block count as it found it.
class leak_checked_test : public testing::Test {
 protected:
  void SetUp() override { count_before_ = live_block_count(); }
  void TearDown() override { EXPECT_EQ(live_block_count(), count_before_) << "blocks leaked"; }

 private:
  long count_before_ = 0;
};

}  // namespace quire_test

#endif
