// A scope guard that releases an entity_information when the scope ends, if
// the record is initialised then.
#ifndef QUIRE_PARSE_ENTITY_GUARD_H
#define QUIRE_PARSE_ENTITY_GUARD_H

#include "quire/quirelib.h"

namespace quire {

class entity_guard {
 public:
  explicit entity_guard(entity_information &entity) noexcept : p_entity_(&entity) {}
  ~entity_guard() {
    if (p_entity_ != nullptr && p_entity_->is_initialized == 1) free_entity_information(p_entity_);
  }
  entity_guard(const entity_guard &) = delete;
  entity_guard &operator=(const entity_guard &) = delete;

  // The record outlives the guard: nothing is released at the end of the scope.
  void keep() noexcept { p_entity_ = nullptr; }

 private:
  entity_information *p_entity_;
};

}  // namespace quire

#endif
