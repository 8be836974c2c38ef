// The options of seekswap, as read from the command line.
#ifndef QUIRE_SEEKSWAP_COMMAND_LINE_OPTION_H
#define QUIRE_SEEKSWAP_COMMAND_LINE_OPTION_H

#include <cstdint>

#include "quire/quirelib.h"

struct command_line_option {
  uint32_t selected_page_number;                // /p: page to search, from 1; 0 = every page
  uint32_t selected_occurrence_number;          // /o: occurrence on each page, from 1; 0 = all
  buffer_information search_data_buffer_info;   // /fs or /ff: the bytes to find
  int32_t is_replace_with_no_data;              // 1 with /rn: matches are deleted
  buffer_information replace_data_buffer_info;  // /rs or /rf: the bytes put in their place
};

#endif
