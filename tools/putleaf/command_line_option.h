// The options of putleaf, as read from the command line.
#ifndef QUIRE_PUTLEAF_COMMAND_LINE_OPTION_H
#define QUIRE_PUTLEAF_COMMAND_LINE_OPTION_H

#include <cstdint>

struct command_line_option {
  uint32_t selected_page_number;  // /p: page whose data is replaced, from 1; 0 = every page
};

#endif
