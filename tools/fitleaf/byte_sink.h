// A buffer that grows as bytes are appended, through the library's buffer
// routines: its block is larger than what it holds, and `used` counts the
// bytes that are meaningful.
#ifndef QUIRE_FITLEAF_BYTE_SINK_H
#define QUIRE_FITLEAF_BYTE_SINK_H

#include <cstdint>

#include "quire/quirelib.h"

namespace fitleaf {

// The most bytes a decoded stream may take.
inline constexpr uint32_t most_decoded_bytes = 268435456;

class byte_sink {
 public:
  // Holds at most `most_bytes` bytes (at most most_decoded_bytes).
  explicit byte_sink(const char *variable_name, uint32_t most_bytes = most_decoded_bytes);
  ~byte_sink();
  byte_sink(const byte_sink &) = delete;
  byte_sink &operator=(const byte_sink &) = delete;

  // 0 after a message when the room cannot be had or would pass most_bytes.
  int32_t append(const void *p_bytes, uint32_t length);
  int32_t append_byte(unsigned char byte) { return append(&byte, 1); }
  const unsigned char *data() const { return buffer_.p_data; }
  uint32_t used() const { return used_; }
  uint32_t most_bytes() const { return most_bytes_; }
  // Allocates the whole block of most_bytes at once (an empty sink only), so
  // that appending never moves the bytes.
  int32_t reserve_all();
  void clear() { used_ = 0; }
  // A record of exactly the bytes held, for the library's routines; valid
  // until the next append.
  buffer_information view() const;
  // Gives the block to `p_destination` (passed not initialised), shrunk to
  // the bytes held; an empty sink gives a block of one byte and size 0.
  int32_t hand_over(buffer_information *p_destination);

 private:
  buffer_information buffer_;
  uint32_t used_ = 0;
  uint32_t most_bytes_;
};

}  // namespace fitleaf

#endif
