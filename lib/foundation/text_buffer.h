// Copying a NUL-terminated text, terminator included, into a new buffer.
#ifndef QUIRE_FOUNDATION_TEXT_BUFFER_H
#define QUIRE_FOUNDATION_TEXT_BUFFER_H

#include <cstdint>
#include <cstring>

#include "quire/quirelib.h"

namespace quire {

// copy_data_to_buffer with the text's length plus 1. A text whose size does
// not fit in 32 bits is passed on with a size that overflows, so that
// copy_data_to_buffer refuses it with its own message before reading anything.
inline int32_t copy_text_to_buffer(buffer_information *p_destination, const char *text) {
  const size_t size = std::strlen(text) + 1;
  if (size > UINT32_MAX) return copy_data_to_buffer(p_destination, 1, text, UINT32_MAX);
  return copy_data_to_buffer(p_destination, 0, text, static_cast<uint32_t>(size));
}

// The text held by a buffer that was filled by copy_text_to_buffer.
inline const char *buffer_text(const buffer_information &buffer) {
  return reinterpret_cast<const char *>(buffer.p_data);
}

}  // namespace quire

#endif
