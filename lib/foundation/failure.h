// How a library routine fails: it prints one message and gives 0. And what
// every scanner checks first: that its starting position is a byte of the
// buffer, with a message of one template naming what it expected there.
#ifndef QUIRE_FOUNDATION_FAILURE_H
#define QUIRE_FOUNDATION_FAILURE_H

#include <cstdint>

#include "foundation/messages.h"
#include "quire/quirelib.h"

namespace quire {

// Prints the message and gives the failure result, for one-line failure paths.
inline int32_t report_failure(const char *message) {
  quire::print_message("%s", message);
  return 0;
}

// The end position: one past the buffer's last byte.
inline const unsigned char *buffer_end(const buffer_information *p_buffer) {
  return p_buffer->p_data + p_buffer->size;
}

// True when the position lies from the first to the last byte of the buffer.
// Otherwise prints "ERROR - <what> is before buffer in <routine>.\n" or
// "ERROR - <what> is after buffer in <routine>.\n" and gives false; a buffer
// of size 0 rejects every position. The position may come from anywhere, so
// it is compared as an address.
inline bool is_start_in_buffer(const buffer_information *p_buffer, const unsigned char *p_position,
                               const char *what, const char *routine) {
  const auto position = reinterpret_cast<std::uintptr_t>(p_position);
  const auto first = reinterpret_cast<std::uintptr_t>(p_buffer->p_data);
  if (position < first) {
    quire::print_message("ERROR - %s is before buffer in %s.\n", what, routine);
    return false;
  }
  if (position - first >= p_buffer->size) {
    quire::print_message("ERROR - %s is after buffer in %s.\n", what, routine);
    return false;
  }
  return true;
}

}  // namespace quire

#endif
