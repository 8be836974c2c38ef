// Helpers of the foundation tests: output capture, the live-block count as the
// leak report shows it, and buffer records that clean up after themselves.
#ifndef QUIRE_TESTS_FOUNDATION_TEST_UTIL_H
#define QUIRE_TESTS_FOUNDATION_TEST_UTIL_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "output_capture.h"
#include "quire/quirelib.h"

namespace foundation_test {

using quire_test::output_of;

// The library's count of live blocks, read from its leak report, which prints
// nothing when the count is 0.
inline long live_block_count() {
  const std::string report = output_of([] { print_memory_allocation_report(); });
  if (report.empty()) return 0;
  const std::string prefix = "WARNING - Possible memory leak. num_buffer_allocs_minus_frees = [";
  EXPECT_EQ(report.rfind(prefix, 0), 0u) << report;
  return std::strtol(report.c_str() + prefix.size(), nullptr, 10);
}

// A buffer record as an owner declares it, freed (silently) at scope end.
struct test_buffer : buffer_information {
  explicit test_buffer(const char *name) : buffer_information{0, name, 0, nullptr} {}
  ~test_buffer() {
    if (is_initialized == 1) free_buffer(this);
  }
  test_buffer(const test_buffer &) = delete;
  test_buffer &operator=(const test_buffer &) = delete;

  std::string_view bytes() const {
    return {reinterpret_cast<const char *>(p_data), is_initialized == 1 ? size : 0};
  }
  // The text held with its terminator: checks the terminator is the last byte.
  std::string text() const {
    EXPECT_EQ(is_initialized, 1);
    if (is_initialized != 1 || size == 0) return "<no text>";
    EXPECT_EQ(p_data[size - 1], '\0') << "text is not terminated by its last byte";
    return std::string(reinterpret_cast<const char *>(p_data), size - 1);
  }
};

// Checks that the live-block count is the same at the end of the scope as at
// its start.
class balanced_count_check {
 public:
  balanced_count_check() : count_at_start_(live_block_count()) {}
  ~balanced_count_check() {
    EXPECT_EQ(live_block_count(), count_at_start_) << "live blocks leaked";
  }

 private:
  long count_at_start_;
};

}  // namespace foundation_test

#endif
