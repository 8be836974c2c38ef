// The new data of a stream, built from stretches of the old data and the
// texts put between them. The buffer grows by doubling while it is built and
// is cut to its exact size at the end.
#ifndef QUIRE_WIDERULE_STREAM_BUILDER_H
#define QUIRE_WIDERULE_STREAM_BUILDER_H

#include <cstdint>
#include <cstring>
#include <string_view>

#include "quire/quirelib.h"

class stream_builder {
 public:
  // `destination` is not initialised; it stays so until something is added,
  // and is then made `expected_size` bytes large (or as large as needed).
  stream_builder(buffer_information &destination, uint32_t expected_size)
      : destination_(destination), expected_size_(expected_size) {}

  int32_t add_bytes(const unsigned char *p_bytes, uint32_t length) {
    // Most pieces fit in the room left: copied here, without a call.
    if (destination_.is_initialized == 0 || destination_.size - used_ < length) {
      return add_bytes_growing(p_bytes, length);
    }
    std::memcpy(destination_.p_data + used_, p_bytes, length);
    used_ += length;
    return 1;
  }
  int32_t add_text(std::string_view text) {
    return add_bytes(reinterpret_cast<const unsigned char *>(text.data()),
                     static_cast<uint32_t>(text.size()));
  }
  // A width in billionths as the library's compact number (".25", "2.5",
  // "1"). The text of the last one is kept: the widths a stream gets are
  // mostly one and the same.
  int32_t add_width(int64_t billionths);
  // Cuts the buffer to what was added.
  int32_t finish();

 private:
  // add_bytes where the buffer is not made yet or must grow first.
  int32_t add_bytes_growing(const unsigned char *p_bytes, uint32_t length);

  buffer_information &destination_;
  uint32_t expected_size_;
  uint32_t used_ = 0;
  int64_t last_width_ = -1;
  char last_width_text_[32] = {};
  uint32_t last_width_length_ = 0;
};

#endif
