// Scope guards for the records that thinrule's routines fill: an out-buffer
// that is released unless the routine succeeds, and a parsed token.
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

// Releases an entity record when the scope ends.
class entity_release_guard {
 public:
  explicit entity_release_guard(entity_information &entity) noexcept : p_entity_(&entity) {}
  ~entity_release_guard() {
    if (p_entity_->is_initialized == 1) free_entity_information(p_entity_);
  }
  entity_release_guard(const entity_release_guard &) = delete;
  entity_release_guard &operator=(const entity_release_guard &) = delete;

 private:
  entity_information *p_entity_;
};

}  // namespace thinrule

#endif
