#include "foundation/heap.h"

#include <cstdlib>

#include "foundation/room.h"

#ifdef QUIRE_ALLOCATION_FAILURE_INJECTION
#include <atomic>
#include <cstdio>
#endif

namespace quire {

namespace {

#ifdef QUIRE_ALLOCATION_FAILURE_INJECTION
// Test-only: QUIRE_FAIL_ALLOCATION=k makes the k-th allocation or growth of a
// buffer fail (counting from 1). At exit the number of allocations seen is
// written to the file named by QUIRE_ALLOCATION_COUNT_FILE, if set, so that a
// test knows every k a run reaches.
std::atomic<long> allocations_seen{0};

long failing_allocation() {
  static const long chosen = [] {
    const char *p_text = std::getenv("QUIRE_FAIL_ALLOCATION");
    return p_text == nullptr ? 0L : std::strtol(p_text, nullptr, 10);
  }();
  return chosen;
}

void write_allocation_count() {
  const char *p_name = std::getenv("QUIRE_ALLOCATION_COUNT_FILE");
  if (p_name == nullptr) return;
  if (std::FILE *p_file = std::fopen(p_name, "w")) {
    std::fprintf(p_file, "%ld\n", allocations_seen.load());
    std::fclose(p_file);
  }
}

bool is_this_allocation_failing() {
  static const bool is_registered = [] { return std::atexit(write_allocation_count) == 0; }();
  (void)is_registered;
  const long number = ++allocations_seen;
  return number == failing_allocation();
}
#else
constexpr bool is_this_allocation_failing() {
  return false;
}
#endif

}  // namespace

void *heap_obtain(uint32_t size) {
  if (is_this_allocation_failing()) return nullptr;
  const size_t block_size = size == 0 ? 1 : size;
  void *p_block = std::malloc(block_size);
  if (p_block == nullptr && ask_program_for_room()) p_block = std::malloc(block_size);
  return p_block;
}

void *heap_resize(void *p_block, uint32_t size) {
  if (is_this_allocation_failing()) return nullptr;
  const size_t block_size = size == 0 ? 1 : size;
  void *p_resized = std::realloc(p_block, block_size);
  // A failed realloc leaves the block as it was, so it may be tried again.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif
  if (p_resized == nullptr && ask_program_for_room()) p_resized = std::realloc(p_block, block_size);
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif
  return p_resized;
}

void heap_give_back(void *p_block) {
  std::free(p_block);
}

}  // namespace quire
