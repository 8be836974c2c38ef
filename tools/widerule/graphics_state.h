// The parts of the graphics state that decide how wide a stroke is and what
// colour black is written in, with the stack that q and Q save and restore.
#ifndef QUIRE_WIDERULE_GRAPHICS_STATE_H
#define QUIRE_WIDERULE_GRAPHICS_STATE_H

#include <cstdint>

#include "scale_arithmetic.h"

enum class colour_space_kind { device_gray, device_rgb, device_cmyk, other };

// One of the two current colours (stroking or filling).
struct colour_state {
  colour_space_kind space = colour_space_kind::device_gray;
  // 1 when a pure black "0 g" was written in place of this space's colour,
  // so that the output's current space is DeviceGray.
  bool is_written_as_gray = false;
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
  bool save();
  void restore();

 private:
  graphics_state current_;
  graphics_state saved_[largest_depth];
  uint32_t depth_ = 0;
};

#endif
