// The memory rule the worker threads of the programs keep: whatever the
// number of processors, what they hold at once (their stacks, the pages they
// are at and the results they keep, and the gaps their blocks leave in the
// heap) stays within one fixed budget, and fewer workers start when the
// budget could not feed more. Not on Windows or WebAssembly, where no program
// starts workers.
#ifndef QUIRE_TOOLS_WORKER_MEMORY_H
#define QUIRE_TOOLS_WORKER_MEMORY_H

#if !defined(_WIN32) && !defined(__wasi__)
#include <cstddef>
#include <cstdint>

#include "heap_settings.h"
#include "quire/quirelib.h"
#ifdef __GLIBC__
#include <malloc.h>
#include <unistd.h>
#endif

namespace worker_memory {

inline constexpr uint64_t mebibyte = 1024 * 1024;
inline constexpr uint64_t flate_limit = QUIRE_FLATE_DATA_LIMIT;
inline constexpr uint64_t budget = 64 * mebibyte;
inline constexpr uint64_t heap_gap_share = 8 * mebibyte;
// A worker's stack is mapped in full, but only what it touches is resident;
// the budget counts this much of it.
inline constexpr uint64_t stack_share = mebibyte / 4;
// zlib's state while deflating at the strongest level, the report lines and
// the like, with room to spare.
inline constexpr uint64_t page_extras_size = mebibyte / 2;

// Blocks from this size on are mapped on their own while the workers run.
inline constexpr int mapped_block_threshold = 1024 * 1024;

// Called before the workers start. One heap for all threads: another
// thread's heap would reserve 64 MiB of address space for good, and what the
// workers give back when the main thread runs out could serve only them.
// Blocks of a MiB and more (the flate limit's) are mapped on their own and
// unmapped when freed, so that only what is written of them is resident:
// reused from a heap that several threads share, they would leave resident
// gaps beyond the budget. Returns where the heap ended, for
// leave_one_heap.
inline uintptr_t share_one_heap() {
#ifdef __GLIBC__
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, mapped_block_threshold);
  return reinterpret_cast<uintptr_t>(sbrk(0));
#else
  return 0;
#endif
}

// Called once the workers are joined and what they held is freed: the heap
// is kept again as on one processor, and gives back to the system only what
// it grew while they ran, so that the main thread goes on with the room it
// would have had without them (no less, or it would fail where one processor
// does not; no more, or it would get further than one processor does).
inline void leave_one_heap(uintptr_t heap_end_at_start) {
#ifdef __GLIBC__
  heap_settings::keep_page_sized_blocks_for_reuse();
  const uintptr_t heap_end = reinterpret_cast<uintptr_t>(sbrk(0));
  if (heap_end <= heap_end_at_start) return;
  const size_t top_size = mallinfo2().keepcost;
  const size_t growth = heap_end - heap_end_at_start;
  malloc_trim(top_size > growth ? top_size - growth : 0);
#else
  (void)heap_end_at_start;
#endif
}

}  // namespace worker_memory

#endif

#endif
