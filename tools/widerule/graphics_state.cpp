// The graphics state stack of q and Q.
#include "graphics_state.h"

#include <memory>

bool graphics_state_stack::save() {
  if (depth_ == largest_depth) return false;
  std::construct_at(&saved_[depth_++].state, current_);
  return true;
}

void graphics_state_stack::restore() {
  if (depth_ == 0) return;
  current_ = saved_[--depth_].state;
}
