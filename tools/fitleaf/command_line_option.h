// The options of fitleaf, as read from the command line.
#ifndef QUIRE_FITLEAF_COMMAND_LINE_OPTION_H
#define QUIRE_FITLEAF_COMMAND_LINE_OPTION_H

#include <cstdint>

struct command_line_option {
  uint32_t selected_page_number;  // always 0: every page is brought into the profile
};

#endif
