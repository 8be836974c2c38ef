// The graphics state stack of q and Q.
#include "graphics_state.h"

bool graphics_state_stack::save() {
  if (depth_ == largest_depth) return false;
  saved_[depth_++] = current_;
  return true;
}

void graphics_state_stack::restore() {
  if (depth_ == 0) return;
  current_ = saved_[--depth_];
}
