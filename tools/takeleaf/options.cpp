// takeleaf's command line: the option /pnnn and the input file name.
#include "tool_framework.h"

const command_line_rules program_command_line_rules = {
    .number_of_file_names = 1,
    .set_default_options = set_default_page_option,
    .handle_option_letter = handle_page_option_letter,
};

int32_t init_command_line_option(command_line_option *p_command_line_option) {
  return set_default_page_option(p_command_line_option);
}

// The options record owns no buffer.
int32_t free_command_line_option(command_line_option *) {
  return 1;
}
