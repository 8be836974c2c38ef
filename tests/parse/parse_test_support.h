// Helpers of the parser tests: buffers over literal text, capture of standard
// output, and the library's count of live blocks read from its leak report.
#ifndef QUIRE_TESTS_PARSE_PARSE_TEST_SUPPORT_H
#define QUIRE_TESTS_PARSE_PARSE_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "quire/quirelib.h"

namespace parse_test {

// Runs the callable and returns what it printed to standard output.
template <typename Callable>
std::string output_of(Callable &&callable) {
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  callable();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

// The library's count of live blocks, read back from the leak report (which
// prints nothing while the count is 0).
inline long live_block_count() {
  const std::string report = output_of([] { print_memory_allocation_report(); });
  if (report.empty()) return 0;
  const size_t open = report.find('[');
  return std::strtol(report.c_str() + open + 1, nullptr, 10);
}

// A buffer_information over an exact-sized copy of the given bytes, owned by
// the test (the scanners never free what they scan).
class text {
 public:
  explicit text(std::string_view bytes) : bytes_(bytes.begin(), bytes.end()) {
    bytes_.reserve(1);  // a real block even for the empty text
    record_ = {1, "test_text", static_cast<uint32_t>(bytes_.size()), bytes_.data()};
  }
  text(const text &) = delete;
  text &operator=(const text &) = delete;

  const buffer_information *buffer() const { return &record_; }
  // The position of a byte; the size gives the end position.
  const unsigned char *at(size_t offset) const { return bytes_.data() + offset; }
  const unsigned char *end() const { return bytes_.data() + bytes_.size(); }
  // The position one byte before the first, computed as an address.
  const unsigned char *before() const {
    return reinterpret_cast<const unsigned char *>(reinterpret_cast<uintptr_t>(bytes_.data()) - 1);
  }
  long offset_of(const unsigned char *p_position) const { return p_position - bytes_.data(); }

 private:
  std::vector<unsigned char> bytes_;
  buffer_information record_{};
};

// The bytes a buffer_information holds.
inline std::string bytes_of(const buffer_information &buffer) {
  return std::string(reinterpret_cast<const char *>(buffer.p_data), buffer.size);
}

// A buffer_information that owns nothing yet, as readers expect it.
inline buffer_information empty_buffer(const char *name) {
  return {0, name, 0, nullptr};
}

inline entity_information empty_entity(const char *name) {
  return {0, name, 0, {}};
}

// Every test of the parser starts and ends with the same count of live blocks.
class leak_checked_test : public testing::Test {
 protected:
  void SetUp() override { live_blocks_at_start_ = live_block_count(); }
  void TearDown() override { EXPECT_EQ(live_block_count(), live_blocks_at_start_); }

 private:
  long live_blocks_at_start_ = 0;
};

}  // namespace parse_test

#endif
