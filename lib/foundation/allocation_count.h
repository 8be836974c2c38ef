// The library-wide count of live heap blocks (internal to the library).
#ifndef QUIRE_FOUNDATION_ALLOCATION_COUNT_H
#define QUIRE_FOUNDATION_ALLOCATION_COUNT_H

#include <atomic>
#include <cstdint>

namespace quire {

// Successful allocations minus frees of initialised records, for the whole
// process. Atomic so that it stays exact if several threads use the library.
extern std::atomic<int32_t> num_buffer_allocs_minus_frees;

}  // namespace quire

#endif
