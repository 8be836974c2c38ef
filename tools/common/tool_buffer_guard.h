// Small helpers for the records that the framework and the programs hold
// themselves: naming a buffer before a routine fills it, and freeing a buffer
// an entity or a stream record on every path out of a scope.
#ifndef QUIRE_TOOLS_TOOL_BUFFER_GUARD_H
#define QUIRE_TOOLS_TOOL_BUFFER_GUARD_H

#include "quire/quirelib.h"

// Marks the record not initialised and gives it the name used in messages.
inline void name_buffer(buffer_information &buffer, const char *variable_name) {
  buffer.is_initialized = 0;
  buffer.variable_name = variable_name;
}

// Frees the buffer, if it owns a block, when the scope ends.
class buffer_release_guard {
 public:
  explicit buffer_release_guard(buffer_information &buffer) : buffer_(buffer) {}
  ~buffer_release_guard() {
    if (buffer_.is_initialized) free_buffer(&buffer_);
  }
  buffer_release_guard(const buffer_release_guard &) = delete;
  buffer_release_guard &operator=(const buffer_release_guard &) = delete;

 private:
  buffer_information &buffer_;
};

// Frees the entity, if it owns anything, when the scope ends.
class entity_release_guard {
 public:
  explicit entity_release_guard(entity_information &entity) : entity_(entity) {}
  ~entity_release_guard() {
    if (entity_.is_initialized == 1) free_entity_information(&entity_);
  }
  entity_release_guard(const entity_release_guard &) = delete;
  entity_release_guard &operator=(const entity_release_guard &) = delete;

 private:
  entity_information &entity_;
};

// Frees both buffers of a stream record on every path out of a scope.
class stream_release_guard {
 public:
  explicit stream_release_guard(stream_information &stream) : stream_(stream) {}
  ~stream_release_guard() { free_stream_information(&stream_); }
  stream_release_guard(const stream_release_guard &) = delete;
  stream_release_guard &operator=(const stream_release_guard &) = delete;

 private:
  stream_information &stream_;
};

#endif
