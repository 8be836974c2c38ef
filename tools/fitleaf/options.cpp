// fitleaf's command line: no options of its own, then the input and the
// output file name.
#include "tool_framework.h"

namespace {

int32_t set_no_options(command_line_option *p_command_line_option) {
  p_command_line_option->selected_page_number = 0;
  return 1;
}

// Every page is converted, so no option letter is known.
int32_t handle_no_option_letter(char, const char *parameter, const char *, command_line_option *) {
  return print_unrecognized_parameter(parameter);
}

constexpr command_line_rules fitleaf_rules = {
    2,
    set_no_options,
    handle_no_option_letter,
    nullptr,
};

}  // namespace

int32_t init_command_line_option(command_line_option *p_command_line_option) {
  return set_no_options(p_command_line_option);
}

// The options record owns no buffer.
int32_t free_command_line_option(command_line_option *) {
  return 1;
}

int32_t get_command_line_options(int32_t argument_count, char *argument_texts[],
                                 int32_t *p_is_help_requested,
                                 pdf_file_information *p_input_file_information,
                                 output_pdf_file_information *p_output_file_information,
                                 command_line_option *p_command_line_option) {
  return get_common_command_line(argument_count, argument_texts, p_is_help_requested,
                                 p_input_file_information, p_output_file_information,
                                 p_command_line_option, fitleaf_rules);
}
