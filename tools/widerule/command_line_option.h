// The options of widerule, as read from the command line.
#ifndef QUIRE_WIDERULE_COMMAND_LINE_OPTION_H
#define QUIRE_WIDERULE_COMMAND_LINE_OPTION_H

#include <cstdint>

#include "quire/quirelib.h"

struct command_line_option {
  uint32_t selected_page_number;          // /p: page to edit, from 1; 0 = every page
  number_information minimum_line_width;  // /w: narrowest stroke on the page (real), 1/72 inch
  int32_t is_pure_black_requested;        // 1 when /k was given
};

#endif
