// widerule's command line: /w minimum width, /p page, /k pure black.
#include <cstdio>

#include "tool_framework.h"
#include "tool_output.h"

namespace {

// The default minimum width, 0.25 (1/72 inch).
int32_t set_default_options(command_line_option *p_command_line_option) {
  p_command_line_option->selected_page_number = 0;
  initialize_real_number_info(&p_command_line_option->minimum_line_width, 0, 0, 250000000);
  p_command_line_option->is_pure_black_requested = 0;
  return 1;
}

bool is_positive(const number_information &real) {
  return real.is_negative == 0 && (real.whole_value != 0 || real.fractional_value != 0);
}

// One option; letter is the option's second character in upper case and value
// the text after it.
int32_t handle_option(char letter, const char *parameter, const char *value,
                      command_line_option *p_command_line_option) {
  const bool is_value_empty = value[0] == '\0';
  switch (letter) {
    case 'P':
      return get_page_number_option_value(value, &p_command_line_option->selected_page_number);
    case 'W':
      if (get_width_option_value(value, "minimum_line_width_string_buff",
                                 &p_command_line_option->minimum_line_width) == 0) {
        return 0;
      }
      if (!is_positive(p_command_line_option->minimum_line_width)) {
        print_output("ERROR - The width after option /w must be greater than 0 [%s].\n", parameter);
        return 0;
      }
      return 1;
    case 'K':
      if (!is_value_empty) return print_unrecognized_parameter(parameter);
      p_command_line_option->is_pure_black_requested = 1;
      return 1;
    default:
      return print_unrecognized_parameter(parameter);
  }
}

}  // namespace

const command_line_rules program_command_line_rules = {
    .number_of_file_names = 2,
    .set_default_options = set_default_options,
    .handle_option_letter = handle_option,
};

// The options record owns no buffer.
int32_t init_command_line_option(command_line_option *) {
  return 1;
}
int32_t free_command_line_option(command_line_option *) {
  return 1;
}
