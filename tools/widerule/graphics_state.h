// The parts of the graphics state that decide how wide a stroke is and what
// colour black is written in, with the stack that q and Q save and restore.
#ifndef QUIRE_WIDERULE_GRAPHICS_STATE_H
#define QUIRE_WIDERULE_GRAPHICS_STATE_H

#include <cstdint>
#include <memory>

#include "scale_arithmetic.h"

// The family a colour space's colours are given in: one, three or four
// components of gray, red-green-blue or cyan-magenta-yellow-black, whether
// device, calibrated or ICC based; `other` for every other space (patterns,
// separations, indexed, Lab), `inherited` for the space a form is drawn
// with, which its own stream does not know.
enum class colour_family { gray, rgb, cmyk, other, inherited };

// A current colour space: its family, and whether it is the device space of
// that family itself (DeviceGray, DeviceRGB, DeviceCMYK, by any name).
struct colour_space {
  colour_family family = colour_family::gray;
  bool is_device = true;
};

// One of the two current colours (stroking or filling).
struct colour_state {
  colour_space space;
  // Where the name operand of the cs or CS that set the space stands in the
  // stream (length 0 when an operator of a device space set it).
  uint32_t space_name_start = 0;
  uint32_t space_name_length = 0;
  // 1 when a pure black "0 g" was written in place of this space's colour,
  // so that the output's current space is DeviceGray; the operator written
  // over (its operands included) stands in the stream at black_start.
  bool is_written_as_gray = false;
  uint32_t black_start = 0;
  uint32_t black_length = 0;
};

struct graphics_state {
  width_matrix matrix;
  int64_t line_width = billion;  // the initial width is 1
  // Where the "w" that set the width wrote it in the stream (length 0 when
  // the width is the initial one or came from a graphics state dictionary).
  uint32_t width_text_start = 0;
  uint32_t width_text_length = 0;
  // The width is the one a form's stream starts with, that of its drawer.
  bool is_width_inherited = false;
  colour_state stroking_colour;
  colour_state filling_colour;
};

// q saves the current state, Q restores the last saved one. A Q with nothing
// saved is passed over, as readers do.
class graphics_state_stack {
 public:
  static constexpr uint32_t largest_depth = 256;

  graphics_state &current() { return current_; }
  // false when the states are nested deeper than largest_depth.
  bool save() {
    if (depth_ == largest_depth) return false;
    std::construct_at(&saved_[depth_++].state, current_);
    return true;
  }
  void restore() {
    if (depth_ == 0) return;
    current_ = saved_[--depth_].state;
  }

 private:
  // Room for the saved states, made only by save(): a stack is made for
  // every stream, and most streams save few states.
  union saved_state {
    saved_state() {}
    graphics_state state;
  };

  graphics_state current_;
  saved_state saved_[largest_depth];
  uint32_t depth_ = 0;
};

#endif
