// Buffers: every heap block of the system is owned by a buffer_information
// and obtained, grown and given back only here.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "foundation/allocation_count.h"
#include "foundation/failure.h"
#include "foundation/heap.h"
#include "foundation/messages.h"
#include "quire/quirelib.h"
#include "quire_records.h"

namespace quire {
// Manages the life of buffer records and the copying, appending and searching of their bytes. The
// is_initialized flag drives it all: allocation needs it at 0 and sets it to 1, growing and
// appending need it set, and freeing clears it. Copying goes through allocate_buffer and appending
// through reallocate_buffer, so this counter changes only in allocate_buffer and free_buffer.
// Failing operations print a message and return 0.
std::atomic<int32_t> num_buffer_allocs_minus_frees{0};
}

using quire::largest_buffer_size;

extern "C" {

// The flag must be set to 0 before the first call, since it is read before anything else. The
// record is filled in only once the block is obtained, so a failure leaves it as it was.
int32_t allocate_buffer(buffer_information *p_buffer_information, uint32_t size) {
  if (p_buffer_information->is_initialized == 1) {
    quire::print_message(
        "ERROR - Unable to allocate buffer.\nThe variable %s has already been initialized.",
        p_buffer_information->variable_name);
    return 0;
  }
  void *p_block = quire::heap_obtain(size);
  if (p_block == nullptr) {
    quire::print_message("ERROR - Unable to allocate [%u] bytes in allocate_buffer.\n", size);
    return 0;
  }
  p_buffer_information->size = size;
  p_buffer_information->p_data = static_cast<unsigned char *>(p_block);
  p_buffer_information->is_initialized = 1;
  ++quire::num_buffer_allocs_minus_frees;
  return 1;
}

// On success the block may have moved, so pointers into the old one must not be used again. On
// failure the record keeps its old size and pointer. The live count stays the same because one
// block takes the place of another.
int32_t reallocate_buffer(buffer_information *p_buffer_information, uint32_t new_size) {
  if (p_buffer_information->is_initialized == 0) {
    quire::print_message(
        "ERROR - Unable to reallocate buffer.\nThe variable %s has not been initialized.",
        p_buffer_information->variable_name);
    return 0;
  }
  // A request for 0 bytes keeps a one-byte block, so the record never points
  // at a block that has been given back.
  void *p_block = quire::heap_resize(p_buffer_information->p_data, new_size);
  if (p_block == nullptr) {
    quire::print_message("ERROR - Unable to reallocate [%u] bytes in reallocate_buffer.\n",
                         new_size);
    return 0;
  }
  p_buffer_information->size = new_size;
  p_buffer_information->p_data = static_cast<unsigned char *>(p_block);
  return 1;
}

// Freeing a record that is not initialized prints a message but still returns 1, and the count is
// untouched. After a real free, size and p_data keep their old values, so only the flag tells that
// the block is gone.
int32_t free_buffer(buffer_information *p_buffer_information) {
  if (p_buffer_information->is_initialized == 0) {
    quire::print_message(
        "ERROR - Unable to free buffer.\nThe variable %s has not been initialized.",
        p_buffer_information->variable_name);
    return 1;
  }
  quire::heap_give_back(p_buffer_information->p_data);
  p_buffer_information->is_initialized = 0;
  --quire::num_buffer_allocs_minus_frees;
  return 1;
}

// Creates a block of offset + length bytes and fills only its tail. With offset 4 and length 3 it
// has 7 bytes: 4 to 6 are copied and 0 to 3 are left for the caller to fill. The destination must
// not be initialized yet.
int32_t copy_data_to_buffer(buffer_information *p_destination, uint32_t offset,
                            const void *p_source, uint32_t length) {
  // Added in 64 bits so that the limit check sees the true sum: offset 4294967295 plus length 5
  // gives 4294967300, where 32 bits would wrap to 4.
  const uint64_t total = static_cast<uint64_t>(offset) + length;
  if (total > largest_buffer_size) {
    quire::print_message("ERROR - Source data is too large in copy_data_to_buffer.\n");
    return 0;
  }
  if (total == 0) {
    quire::print_message(
        "ERROR - Destination buffer would be of size zero in copy_data_to_buffer.\n");
    return 0;
  }
  if (!allocate_buffer(p_destination, static_cast<uint32_t>(total))) return 0;
  // With length 0 the source is not touched and may be null; the block then consists of the offset
  // bytes alone.
  if (length != 0) std::memcpy(p_destination->p_data + offset, p_source, length);
  return 1;
}

// Writes at the given offset, which need not be the end, and never shrinks the buffer. With size
// 10, offset 2 and length 3 the total is 5, so bytes 2 to 4 are overwritten and the size stays 10.
int32_t append_data_to_buffer(buffer_information *p_destination, uint32_t offset,
                              const void *p_source, uint32_t length) {
  if (p_destination->is_initialized == 0) {
    quire::print_message(
        "ERROR - Unable to append data to buffer.\nThe variable %s has not been initialized.",
        p_destination->variable_name);
    return 0;
  }
  if (length == 0) return 1;
  const uint64_t total = static_cast<uint64_t>(offset) + length;
  if (total > largest_buffer_size) {
    quire::print_message("ERROR - Source data is too large in append_data_to_buffer.\n");
    return 0;
  }
  // The source may lie inside the destination's own block, which growing
  // moves: the source is then found again at its offset in the new block.
  const auto block_begin = reinterpret_cast<uintptr_t>(p_destination->p_data);
  const auto source_begin = reinterpret_cast<uintptr_t>(p_source);
  const bool is_source_in_block =
      source_begin >= block_begin && source_begin - block_begin < p_destination->size;
  // If the source starts below the block, this unsigned difference wraps, but it is used only when
  // is_source_in_block is true. For a block at 1000 and a source at 1002 it is 2, so after a move
  // to 5000 the source is read from 5002.
  const uintptr_t source_offset = source_begin - block_begin;
  if (total > p_destination->size &&
      !reallocate_buffer(p_destination, static_cast<uint32_t>(total))) {
    return 0;
  }
  const void *p_current_source =
      is_source_in_block ? p_destination->p_data + source_offset : p_source;
  // The two ranges may overlap when the source is in the block.
  std::memmove(p_destination->p_data + offset, p_current_source, length);
  return 1;
}

// An empty source fails here, because copy_data_to_buffer refuses a total of zero, whereas
// appending an empty buffer succeeds.
int32_t copy_buffer_to_buffer(buffer_information *p_destination,
                              const buffer_information *p_source) {
  return copy_data_to_buffer(p_destination, 0, p_source->p_data, p_source->size);
}

// Both arguments may be the same record: size and pointer are read before the call, so a 3-byte
// buffer appended to itself grows to 6 bytes, with the first 3 repeated.
int32_t append_buffer_to_buffer(buffer_information *p_destination,
                                const buffer_information *p_source) {
  return append_data_to_buffer(p_destination, p_destination->size, p_source->p_data,
                               p_source->size);
}

// The capacity counts the whole destination array including its terminator, and the destination
// must already be terminated. What fits is kept even on failure: "abc" plus "defg" with capacity 6
// leaves "abcde" and returns 0.
int32_t append_string_to_string(char *destination, const char *source, uint32_t capacity) {
  int32_t is_complete = 0;
  if (capacity != 0) {
    size_t write_index = std::strlen(destination);
    size_t read_index = 0;
    // Stopping at capacity - 1 reserves the last byte for the terminator; the test for capacity 0
    // above keeps this subtraction from wrapping.
    while (source[read_index] != '\0' && write_index < capacity - 1) {
      destination[write_index++] = source[read_index++];
    }
    destination[write_index] = '\0';
    is_complete = source[read_index] == '\0' ? 1 : 0;
  }
  if (!is_complete) {
    quire::print_message(
        "ERROR - Unable to append string [%s] to string [%s] in append_string_to_string.\n", source,
        destination);
    return 0;
  }
  return 1;
}

// The return value tells whether the search could run, and p_is_found whether it matched. A start
// outside the buffer returns 0 and sets neither output. p_match_position is written only on a
// match, so it must not be read otherwise.
int32_t is_matching_data_in_buffer(const buffer_information *p_buffer_information,
                                   const unsigned char *p_first_byte, const void *p_pattern,
                                   uint32_t pattern_length, int32_t *p_is_found,
                                   const unsigned char **p_match_position) {
  if (!quire::is_start_in_buffer(p_buffer_information, p_first_byte, "first byte to be searched",
                                 "is_matching_data_in_buffer")) {
    return 0;
  }
  const unsigned char *p_end = quire::buffer_end(p_buffer_information);
  const auto *p_pattern_bytes = static_cast<const unsigned char *>(p_pattern);
  // An empty pattern counts as not found, which also keeps the loop from reading a first pattern
  // byte that does not exist.
  if (pattern_length == 0 || pattern_length > p_buffer_information->size) {
    *p_is_found = 0;
    return 1;
  }
  // Scan forward; a first-byte search skips positions that cannot match.
  const unsigned char *p_candidate = p_first_byte;
  while (static_cast<size_t>(p_end - p_candidate) >= pattern_length) {
    // The number of positions where the whole pattern still fits: with 10 bytes left and a pattern
    // of 4 it is 7. Limiting memchr to these keeps the memcmp below inside the buffer.
    const size_t span = static_cast<size_t>(p_end - p_candidate) - pattern_length + 1;
    const void *p_hit = std::memchr(p_candidate, p_pattern_bytes[0], span);
    if (p_hit == nullptr) break;
    p_candidate = static_cast<const unsigned char *>(p_hit);
    if (std::memcmp(p_candidate, p_pattern_bytes, pattern_length) == 0) {
      *p_is_found = 1;
      *p_match_position = p_candidate;
      return 1;
    }
    // Moves on by one byte, not by the pattern length, so overlapping starts are tried: "aab" in
    // "aaab" fails at 0 and matches at 1.
    ++p_candidate;
  }
  *p_is_found = 0;
  return 1;
}

int32_t print_memory_allocation_report(void) {
  // Read once, so the value printed is the value tested even if another thread changes the
  // counter. It counts blocks, not bytes, and is meaningful only after the buffers in use have
  // been freed.
  const int32_t count = quire::num_buffer_allocs_minus_frees.load();
  if (count != 0) {
    quire::print_message("WARNING - Possible memory leak. num_buffer_allocs_minus_frees = [%ld]\n",
                         static_cast<long>(count));
  }
  return 1;
}

}  // extern "C"
