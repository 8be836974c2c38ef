// A scope guard that gives back the block of a buffer_information when the
// scope ends, on every path. keep() hands the block on to the caller instead.
#ifndef QUIRE_FOUNDATION_BUFFER_GUARD_H
#define QUIRE_FOUNDATION_BUFFER_GUARD_H

#include "quire/quirelib.h"

namespace quire {

class buffer_guard {
 public:
  explicit buffer_guard(buffer_information &buffer) noexcept : p_buffer_(&buffer) {}
  ~buffer_guard() {
    if (p_buffer_ != nullptr && p_buffer_->is_initialized == 1) free_buffer(p_buffer_);
  }
  buffer_guard(const buffer_guard &) = delete;
  buffer_guard &operator=(const buffer_guard &) = delete;

  // The buffer outlives the guard: nothing is freed at the end of the scope.
  void keep() noexcept { p_buffer_ = nullptr; }

 private:
  buffer_information *p_buffer_;
};

}  // namespace quire

#endif
