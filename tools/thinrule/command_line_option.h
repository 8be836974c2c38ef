// The options of thinrule, as read from the command line.
#ifndef QUIRE_THINRULE_COMMAND_LINE_OPTION_H
#define QUIRE_THINRULE_COMMAND_LINE_OPTION_H

#include <cstdint>

#include "quire/quirelib.h"

struct command_line_option {
  uint32_t selected_page_number;               // /p: page to search, from 1; 0 = every page
  uint32_t selected_final_barline_number;      // /b: barline on each page, from 1; 0 = all
  number_information final_barline_width;      // /w: new thin line width (real), 1/72 inch
  int32_t is_hor_shift_specified;              // 1 when /h was given
  number_information final_barline_hor_shift;  // /h: horizontal shift (real), 1/72 inch
};

#endif
