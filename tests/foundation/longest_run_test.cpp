// A run of regular characters as long as a buffer can be: its terminator does
// not fit in a 32-bit size, so the reader must refuse it instead of copying
// 4 GiB into a one-byte block. The run is one page-aligned block of regular
// characters mapped again and again over 4 GiB of address space, so the test
// needs neither 4 GiB of memory nor the time to fill it; scanning the run
// still takes half a minute without optimisation, so only optimised builds
// (the allocation failure build among them) run it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "foundation_test_util.h"
#include "quire/quirelib.h"

namespace {

using foundation_test::balanced_count_check;
using foundation_test::output_of;

#if defined(__linux__) && defined(__OPTIMIZE__)

constexpr uint64_t four_gib = uint64_t{1} << 32;
constexpr size_t tile_size = size_t{1} << 20;

// 4 GiB of the letter a, read-only, or nullptr when the system refuses.
class repeated_letters {
 public:
  repeated_letters() {
    const int descriptor = memfd_create("letters", 0);
    if (descriptor < 0) return;
    if (ftruncate(descriptor, tile_size) == 0) {
      void *p_tile = mmap(nullptr, tile_size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
      if (p_tile != MAP_FAILED) {
        std::memset(p_tile, 'a', tile_size);
        munmap(p_tile, tile_size);
        map_tiles(descriptor);
      }
    }
    close(descriptor);
  }
  ~repeated_letters() {
    if (p_region_ != nullptr) munmap(p_region_, four_gib);
  }
  repeated_letters(const repeated_letters &) = delete;
  repeated_letters &operator=(const repeated_letters &) = delete;

  unsigned char *data() const { return static_cast<unsigned char *>(p_region_); }

 private:
  void map_tiles(int descriptor) {
    void *p_region =
        mmap(nullptr, four_gib, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p_region == MAP_FAILED) return;
    for (uint64_t offset = 0; offset < four_gib; offset += tile_size) {
      void *p_place = static_cast<unsigned char *>(p_region) + offset;
      if (mmap(p_place, tile_size, PROT_READ, MAP_SHARED | MAP_FIXED, descriptor, 0) != p_place) {
        munmap(p_region, four_gib);
        return;
      }
    }
    p_region_ = p_region;
  }

  void *p_region_ = nullptr;
};

TEST(LongestRegularString, ARunFillingTheLargestBufferIsRefusedWithoutAnAllocation) {
  balanced_count_check count_check;
  const repeated_letters letters;
  if (letters.data() == nullptr) GTEST_SKIP() << "4 GiB of address space could not be mapped";
  const buffer_information source{1, "source", 0xFFFFFFFFu, letters.data()};
  buffer_information string = {0, "string", 0, nullptr};
  const unsigned char *p_new = nullptr;
  const std::string output = output_of([&] {
    EXPECT_EQ(get_regular_string_from_buffer(&source, source.p_data, &string, &p_new), 0);
  });
  EXPECT_EQ(output,
            "ERROR - the regular string is too long for its terminator in "
            "get_regular_string_from_buffer.\n");
  EXPECT_EQ(string.is_initialized, 0);
  EXPECT_EQ(p_new, nullptr);
}

#endif

}  // namespace
