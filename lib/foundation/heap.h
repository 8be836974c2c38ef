// The heap calls behind the buffer routines. A test-only build of the library
// (QUIRE_ALLOCATION_FAILURE_INJECTION) can make a chosen allocation fail; the
// shipped library has no such switch. When the heap is exhausted the program
// is asked for room (room.h) and the call is tried once more.
#ifndef QUIRE_FOUNDATION_HEAP_H
#define QUIRE_FOUNDATION_HEAP_H

#include <cstdint>

namespace quire {

// A block of `size` bytes (at least one byte, so that a zero-byte buffer still
// owns a real block), or null when the heap is exhausted.
void *heap_obtain(uint32_t size);
// The block resized to `size` bytes (at least one), or null; the old block then stays valid.
void *heap_resize(void *p_block, uint32_t size);
void heap_give_back(void *p_block);

}  // namespace quire

#endif
