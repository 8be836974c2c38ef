// The command line of a program without options of its own: the input and
// the output file name, every option refused by its whole text. A program
// built with this part supplies no options.cpp and no command_line_option.h.
#include "tool_framework.h"

namespace {

int32_t refuse_every_option_letter(char, const char *parameter, const char *,
                                   command_line_option *) {
  return print_unrecognized_parameter(parameter);
}

}  // namespace

const command_line_rules program_command_line_rules = {
    .number_of_file_names = 2,
    .set_default_options = set_default_page_option,
    .handle_option_letter = refuse_every_option_letter,
};

int32_t init_command_line_option(command_line_option *p_command_line_option) {
  return set_default_page_option(p_command_line_option);
}

// The options record owns no buffer.
int32_t free_command_line_option(command_line_option *) {
  return 1;
}
