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

#include "output_capture.h"
#include "quire/quirelib.h"

namespace parse_test {

using quire_test::live_block_count;
using quire_test::output_of;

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
using quire_test::leak_checked_test;

}  // namespace parse_test

#endif
