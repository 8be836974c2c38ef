// Inflating and deflating within the 4,194,304-byte limit.
#include <random>
#include <string>

#include "document_test_support.h"

namespace {

using namespace document_test;

// The tests work on plain strings: inflate_bytes and deflate_bytes set up the buffers, copy out
// the contents and free them before returning.
class flate : public leak_checked_test {};

constexpr uint32_t limit = QUIRE_FLATE_DATA_LIMIT;

struct inflated {
  // Starts at -1, which is neither success (1) nor refusal (0), so a call that never reported
  // shows up.
  int32_t result = -1;
  std::string output;
  int32_t is_empty = -1;
  bool has_buffer = false;
  std::string data;
};

// The contents are copied out before the buffer is freed. Whether a buffer was made is kept apart
// from the result, so that success without a buffer can be told from refusal.
inflated inflate_bytes(const std::string &compressed) {
  const text source(compressed);
  buffer_information uncompressed{0, "new_uncompressed_strm_data_buff", 0, nullptr};
  inflated result;
  result.output = output_of(
      [&] { result.result = uncompress_data(source.buffer(), &result.is_empty, &uncompressed); });
  result.has_buffer = uncompressed.is_initialized == 1;
  if (result.has_buffer) {
    result.data = bytes_of(uncompressed);
    free_buffer(&uncompressed);
  }
  return result;
}

struct deflated {
  int32_t result = -1;
  std::string output;
  std::string data;
};

// Empty input is passed as the flag 1 with a source buffer that was never filled. The output
// buffer is judged by its own is_initialized and not by the result, so one left behind by a
// refusal would appear in data and still be freed.
deflated deflate_bytes(const std::string &raw) {
  buffer_information source{0, "source", 0, nullptr};
  const bool is_empty = raw.empty();
  if (!is_empty) {
    EXPECT_EQ(copy_data_to_buffer(&source, 0, raw.data(), static_cast<uint32_t>(raw.size())), 1);
  }
  buffer_information compressed{0, "compressed", 0, nullptr};
  deflated result;
  result.output =
      output_of([&] { result.result = compress_data(&source, is_empty ? 1 : 0, &compressed); });
  if (compressed.is_initialized == 1) {
    result.data = bytes_of(compressed);
    free_buffer(&compressed);
  }
  if (source.is_initialized == 1) free_buffer(&source);
  return result;
}

std::string random_bytes(size_t size) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(11);
  std::string bytes(size, '\0');
  for (char &byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

TEST_F(flate, RoundTripsData) {
  const std::string cases[] = {
      "x",
      "0 0 m 10 10 l S\n0.12 w\n",
      std::string(100000, 'a'),
      random_bytes(70000),
      std::string(limit, 'b'),  // deflates small and inflates to exactly the limit
  };
  for (const std::string &raw : cases) {
    SCOPED_TRACE(raw.size());
    const deflated compressed = deflate_bytes(raw);
    ASSERT_EQ(compressed.result, 1) << compressed.output;
    // Level 9 through compress2, readable by any zlib inflater.
    EXPECT_EQ(compressed.data, quire_test::flate_compress(raw));
    const inflated back = inflate_bytes(compressed.data);
    ASSERT_EQ(back.result, 1) << back.output;
    EXPECT_EQ(back.output, "");
    EXPECT_EQ(back.is_empty, 0);
    EXPECT_EQ(back.data, raw);  // the buffer holds exactly the inflated bytes
  }
}

// Eight bytes are a zlib stream with nothing in it: two of header, two for an empty final block
// and four of checksum. Inflating them succeeds, sets is_empty and makes no buffer.
TEST_F(flate, RoundTripsEmptyData) {
  const deflated compressed = deflate_bytes("");
  ASSERT_EQ(compressed.result, 1) << compressed.output;
  EXPECT_EQ(compressed.data.size(), 8u);
  EXPECT_EQ(quire_test::flate_uncompress(compressed.data), "");
  const inflated back = inflate_bytes(compressed.data);
  ASSERT_EQ(back.result, 1) << back.output;
  EXPECT_EQ(back.is_empty, 1);
  EXPECT_FALSE(back.has_buffer);
}

struct refused_inflate_case {
  const char *name;
  std::string compressed;
  const char *output;
};

TEST_F(flate, RefusesDataPastTheLimitOrCorrupt) {
  std::string corrupt = quire_test::flate_compress("some content stream data");
  // Byte 5 lies behind the two-byte zlib header, so the damage is in the deflated data. That gives
  // -3, zlib's Z_DATA_ERROR, while output that does not fit gives -5, Z_BUF_ERROR.
  corrupt[5] = static_cast<char>(corrupt[5] ^ 0x55);
  const refused_inflate_case cases[] = {
      {"one byte past the limit", quire_test::flate_compress(std::string(limit + 1, 'c')),
       "ERROR - Unable to uncompress stream data. Error Code=[-5]\n"},
      {"corrupt", corrupt, "ERROR - Unable to uncompress stream data. Error Code=[-3]\n"},
  };
  for (const refused_inflate_case &c : cases) {
    SCOPED_TRACE(c.name);
    const inflated result = inflate_bytes(c.compressed);
    EXPECT_EQ(result.result, 0);
    EXPECT_EQ(result.output, c.output);
    EXPECT_FALSE(result.has_buffer);
  }
}

TEST_F(flate, RefusesADeflatedResultPastTheLimit) {
  // Random bytes do not shrink; deflating adds its overhead beyond the limit.
  const deflated result = deflate_bytes(random_bytes(limit));
  EXPECT_EQ(result.result, 0);
  EXPECT_EQ(result.output, "ERROR - Unable to compress stream data. Error Code=[-5]\n");
  // A partly written buffer handed back with the refusal would make this non-empty.
  EXPECT_EQ(result.data, "");
}

}  // namespace
