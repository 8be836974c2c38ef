// Frees the elements of a parsed array on every path out of a scope.
#ifndef QUIRE_FITLEAF_ENTITY_ARRAY_GUARD_H
#define QUIRE_FITLEAF_ENTITY_ARRAY_GUARD_H

#include "quire/quirelib.h"

namespace fitleaf {

class entity_array_release {
 public:
  explicit entity_array_release(entity_array_information &array) : array_(array) {}
  ~entity_array_release() { free_entity_array_information(&array_); }
  entity_array_release(const entity_array_release &) = delete;
  entity_array_release &operator=(const entity_array_release &) = delete;

 private:
  entity_array_information &array_;
};

}  // namespace fitleaf

#endif
