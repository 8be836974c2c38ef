// Building new stream data piece by piece.
#include "stream_builder.h"

#include <cstring>

#include "scale_arithmetic.h"
#include "tool_buffer_guard.h"

namespace {
constexpr uint32_t smallest_capacity = 4096;
}

int32_t stream_builder::add_bytes_growing(const unsigned char *p_bytes, uint32_t length) {
  // Returning before the allocation keeps the destination uninitialised when nothing is really
  // added.
  if (length == 0) return 1;
  if (destination_.is_initialized == 0) {
    uint32_t capacity = expected_size_ > smallest_capacity ? expected_size_ : smallest_capacity;
    if (capacity < length) capacity = length;
    if (allocate_buffer(&destination_, capacity) == 0) return 0;
  } else if (destination_.size - used_ < length) {
    uint64_t capacity = uint64_t{destination_.size} * 2;
    // Doubling may not be enough for one long piece: with size 4096, 4000 bytes used and 10000 to
    // add, 8192 is raised to 14000.
    if (capacity < uint64_t{used_} + length) capacity = uint64_t{used_} + length;
    if (capacity > UINT32_MAX) capacity = UINT32_MAX;
    if (reallocate_buffer(&destination_, static_cast<uint32_t>(capacity)) == 0) return 0;
  }
  // The source must lie outside the destination, whose data may have moved when it grew.
  std::memcpy(destination_.p_data + used_, p_bytes, length);
  used_ += length;
  return 1;
}

int32_t stream_builder::add_width(int64_t billionths) {
  // The length test is needed because last_width_ starts at -1, itself a possible argument, before
  // any text is kept.
  if (billionths == last_width_ && last_width_length_ != 0) {
    return add_bytes(reinterpret_cast<const unsigned char *>(last_width_text_), last_width_length_);
  }
  const number_information number = real_from_billionths(billionths);
  buffer_information number_text_buffer;
  name_buffer(number_text_buffer, "number_text_buffer");
  buffer_release_guard number_text_release(number_text_buffer);
  // The writer appends to a buffer that holds text already: a space here.
  if (copy_data_to_buffer(&number_text_buffer, 0, " ", 1) == 0 ||
      append_number_to_buffer(&number_text_buffer, &number, 0) == 0) {
    return 0;
  }
  // Leaves out the leading space: " .25" is 4 bytes, of which 3 are used.
  const uint32_t length = number_text_buffer.size - 1;
  // A longer text is still added but not kept; the earlier width and its text stay a matching
  // pair.
  if (length <= sizeof last_width_text_) {
    std::memcpy(last_width_text_, number_text_buffer.p_data + 1, length);
    last_width_length_ = length;
    last_width_ = billionths;
  }
  return add_bytes(number_text_buffer.p_data + 1, length);
}

int32_t stream_builder::finish() {
  // Nothing to cut when no bytes were added, or when the buffer is exactly full.
  if (destination_.is_initialized == 0 || destination_.size == used_) return 1;
  return reallocate_buffer(&destination_, used_);
}
