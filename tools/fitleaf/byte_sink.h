// A buffer that grows as bytes are appended, through the library's buffer
// routines: its block is larger than what it holds, and `used` counts the
// bytes that are meaningful.
#ifndef QUIRE_FITLEAF_BYTE_SINK_H
#define QUIRE_FITLEAF_BYTE_SINK_H

#include <cstdint>

#include "quire/quirelib.h"

namespace fitleaf {

class byte_sink {
 public:
  explicit byte_sink(const char *variable_name);
  ~byte_sink();
  byte_sink(const byte_sink &) = delete;
  byte_sink &operator=(const byte_sink &) = delete;

  // 0 after a message when the room cannot be had or would pass
  // most_decoded_bytes.
  int32_t append(const void *p_bytes, uint32_t length);
  int32_t append_byte(unsigned char byte) { return append(&byte, 1); }
  const unsigned char *data() const { return buffer_.p_data; }
  uint32_t used() const { return used_; }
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
};

}  // namespace fitleaf

#endif
