// Files of 4 GiB and more: offsets and sizes are 32-bit, so such a file must be
// refused instead of getting a truncated size. Sparse files keep this cheap.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "file_test_util.h"
#include "foundation_test_util.h"
#include "quire/quirelib.h"

namespace {

using foundation_test::balanced_count_check;
using foundation_test::output_of;
using foundation_test::test_buffer;
using foundation_test::test_file;

constexpr uint64_t four_gib = uint64_t{1} << 32;

class LargeFiles : public foundation_test::scratch_directory_test {
 protected:
  // A sparse file of `size` bytes whose last byte is `last_byte`. False when the
  // file system cannot hold it.
  bool make_sparse_file(const std::string &name, uint64_t size, char last_byte) {
    std::error_code error;
    std::ofstream(name, std::ios::binary).close();
    std::filesystem::resize_file(name, size - 1, error);
    if (error) return false;
    std::ofstream stream(name, std::ios::binary | std::ios::in | std::ios::out);
    stream.seekp(static_cast<std::streamoff>(size - 1));
    stream.put(last_byte);
    stream.close();
    return stream.good() && std::filesystem::file_size(name) == size;
  }
};

TEST_F(LargeFiles, AFileOfFourGibibytesOrMoreIsRefused) {
  balanced_count_check count_check;
  for (const uint64_t size : {four_gib, four_gib + (uint64_t{1} << 30)}) {
    const std::string name = path("large.pdf");
    if (!make_sparse_file(name, size, 'x')) GTEST_SKIP() << "no room for a sparse file";
    const std::string refusal =
        "ERROR - File [" + name + "] is 4 GiB or larger, which is too large, in get_file_size.\n";

    test_file input(name);
    ASSERT_EQ(open_input_file(&input), 1);
    uint32_t file_size = 12345;
    EXPECT_EQ(output_of([&] { EXPECT_EQ(get_file_size(&input, &file_size), 0); }), refusal);
    EXPECT_EQ(file_size, 12345u) << "the size is written only on success";

    test_buffer data("data_buffer");
    int32_t is_file_empty = -1;
    EXPECT_EQ(output_of([&] {
                EXPECT_EQ(read_file_into_buffer(name.c_str(), &is_file_empty, &data), 0);
              }),
              refusal);
    EXPECT_EQ(data.is_initialized, 0);
    EXPECT_EQ(is_file_empty, -1);
    std::filesystem::remove(name);
  }
}

TEST_F(LargeFiles, TheLastByteBelowFourGibibytesIsReadAtItsOffset) {
  balanced_count_check count_check;
  const std::string name = path("largest.pdf");
  if (!make_sparse_file(name, four_gib - 1, 'Q')) GTEST_SKIP() << "no room for a sparse file";
  test_file input(name);
  ASSERT_EQ(open_input_file(&input), 1);
  uint32_t file_size = 0;
  ASSERT_EQ(get_file_size(&input, &file_size), 1);
  EXPECT_EQ(file_size, 0xFFFFFFFFu);

  test_buffer block("file_copy_buffer");
  EXPECT_EQ(
      output_of([&] { EXPECT_EQ(read_file_block_into_buffer(&input, 0xFFFFFFFEu, 1, &block), 1); }),
      "");
  EXPECT_EQ(block.bytes(), "Q");
  free_buffer(&block);
  // A block just after an offset that is not followed by data: the seek must
  // reach the real offset, not one truncated to fewer bits.
  EXPECT_EQ(
      output_of([&] { EXPECT_EQ(read_file_block_into_buffer(&input, 0xFFFFFFFEu, 2, &block), 0); }),
      "ERROR - Too little data read from file [" + name + "] in read_file_block_into_buffer.\n");
  EXPECT_EQ(block.is_initialized, 0);
}

}  // namespace
