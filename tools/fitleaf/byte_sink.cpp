/*
 * Gathers bytes in one block that is allocated on the first append and enlarged as needed, up to a
 * fixed limit. The sink frees the block unless hand_over has passed it on.
 */
#include "byte_sink.h"

#include <cstring>

#include "fitleaf_document.h"
#include "tool_output.h"

namespace fitleaf {

byte_sink::byte_sink(const char *variable_name, uint32_t most_bytes)
    : buffer_{0, variable_name, 0, nullptr},
      most_bytes_(most_bytes < most_decoded_bytes ? most_bytes : most_decoded_bytes) {}

byte_sink::~byte_sink() {
  if (buffer_.is_initialized) free_buffer(&buffer_);
}

int32_t byte_sink::append(const void *p_bytes, uint32_t length) {
  if (length == 0) return 1;
  // used_ never exceeds most_bytes_, so this subtraction cannot wrap, whereas used_ + length
  // could.
  if (length > most_bytes_ - used_) {
    print_output("ERROR - Stream data larger than [%u] bytes in byte_sink::append.\n", most_bytes_);
    return 0;
  }
  const uint32_t needed = used_ + length;
  if (!buffer_.is_initialized || buffer_.size < needed) {
    // Room doubles from 4096, so 10000 needed bytes give 16384; past half the limit it jumps to
    // the limit, which also keeps the doubling from overflowing.
    uint32_t room = buffer_.is_initialized ? buffer_.size : 4096;
    while (room < needed) room = room > most_bytes_ / 2 ? most_bytes_ : room * 2;
    const int32_t is_ready = buffer_.is_initialized ? reallocate_buffer(&buffer_, room)
                                                    : allocate_buffer(&buffer_, room);
    if (is_ready == 0) return 0;
  }
  std::memcpy(buffer_.p_data + used_, p_bytes, length);
  used_ = needed;
  return 1;
}

int32_t byte_sink::reserve_all() {
  if (buffer_.is_initialized || most_bytes_ == 0) return 1;
  return allocate_buffer(&buffer_, most_bytes_);
}

// The record borrows the block, so its holder must not free it.
buffer_information byte_sink::view() const {
  return buffer_information{1, buffer_.variable_name, used_, buffer_.p_data};
}

int32_t byte_sink::hand_over(buffer_information *p_destination) {
  if (!buffer_.is_initialized && allocate_buffer(&buffer_, 1) == 0) return 0;
  if (reallocate_buffer(&buffer_, used_) == 0) return 0;
  p_destination->is_initialized = 1;
  p_destination->size = used_;
  p_destination->p_data = buffer_.p_data;
  // Ownership has moved, so the destructor must not free the block, and a later append allocates a
  // new one.
  buffer_.is_initialized = 0;
  used_ = 0;
  return 1;
}

}  // namespace fitleaf
