// What every buffer scanner does first: check that its starting position is a
// byte of the buffer, and print its own message when it is not.
#ifndef QUIRE_PARSE_SCAN_BOUNDS_H
#define QUIRE_PARSE_SCAN_BOUNDS_H

#include <cstdint>
#include <cstdio>

#include "foundation/messages.h"
#include "quire/quirelib.h"

namespace quire {

// The end position: one past the buffer's last byte.
inline const unsigned char *buffer_end(const buffer_information *p_buffer) {
  return p_buffer->p_data + p_buffer->size;
}

// Prints a message and gives the failure result, for one-line failure paths.
inline int32_t report_failure(const char *message) {
  quire::print_message("%s", message);
  return 0;
}

// True when the position lies from the first to the last byte of the buffer.
// Otherwise prints the "before" or the "after" message and gives false; a
// buffer of size 0 rejects every position. The position may come from
// anywhere, so it is compared as an address.
inline bool is_start_in_buffer(const buffer_information *p_buffer, const unsigned char *p_position,
                               const char *before_message, const char *after_message) {
  const auto position = reinterpret_cast<std::uintptr_t>(p_position);
  const auto first = reinterpret_cast<std::uintptr_t>(p_buffer->p_data);
  if (position < first) {
    report_failure(before_message);
    return false;
  }
  if (position - first >= p_buffer->size) {
    report_failure(after_message);
    return false;
  }
  return true;
}

}  // namespace quire

#endif
