// The scope guard for the buffers that thinrule's routines fill for their
// callers: an out-buffer that is released unless the routine succeeds. The
// guards that always release (buffers, parsed tokens) are the framework's.
#ifndef QUIRE_THINRULE_RELEASE_GUARDS_H
#define QUIRE_THINRULE_RELEASE_GUARDS_H

#include "quire/quirelib.h"
#include "tool_buffer_guard.h"

namespace thinrule {

// Releases a buffer that a routine fills for its caller, unless keep() hands
// it over on success.
class out_buffer_guard {
 public:
  explicit out_buffer_guard(buffer_information &buffer) noexcept : p_buffer_(&buffer) {}
  ~out_buffer_guard() {
    if (p_buffer_ != nullptr && p_buffer_->is_initialized == 1) free_buffer(p_buffer_);
  }
  out_buffer_guard(const out_buffer_guard &) = delete;
  out_buffer_guard &operator=(const out_buffer_guard &) = delete;

  void keep() noexcept { p_buffer_ = nullptr; }

 private:
  buffer_information *p_buffer_;
};

}  // namespace thinrule

#endif
