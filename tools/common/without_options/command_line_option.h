// The options record of a program without options of its own (the framework
// part without_options of the program list): every page is its work.
#ifndef QUIRE_TOOLS_WITHOUT_OPTIONS_COMMAND_LINE_OPTION_H
#define QUIRE_TOOLS_WITHOUT_OPTIONS_COMMAND_LINE_OPTION_H

#include <cstdint>

struct command_line_option {
  uint32_t selected_page_number;  // always 0: every page
};

#endif
