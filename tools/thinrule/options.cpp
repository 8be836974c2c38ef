// thinrule's command line: /w width, /h horizontal shift, /p page, /b barline.
#include <cstdio>

#include "tool_framework.h"
#include "tool_output.h"

namespace {

// The default thin line width, 0.378 (1/72 inch).
int32_t set_default_options(command_line_option *p_command_line_option) {
  p_command_line_option->selected_page_number = 0;
  p_command_line_option->selected_final_barline_number = 0;
  initialize_real_number_info(&p_command_line_option->final_barline_width, 0, 0, 378000000);
  p_command_line_option->is_hor_shift_specified = 0;
  return 1;
}

// One option; letter is the option's second character in upper case and value
// the text after it.
int32_t handle_option(char letter, const char *parameter, const char *value,
                      command_line_option *p_command_line_option) {
  const bool is_value_empty = value[0] == '\0';
  switch (letter) {
    case 'B':
      if (is_value_empty) {
        print_output("ERROR - Final barline number missing after option /b.\n");
        return 0;
      }
      p_command_line_option->selected_final_barline_number =
          static_cast<uint32_t>(read_decimal_int32(value));
      return 1;
    case 'P':
      return get_page_number_option_value(value, &p_command_line_option->selected_page_number);
    case 'W':
      return get_width_option_value(value, "final_barline_width_string_buff",
                                    &p_command_line_option->final_barline_width);
    case 'H':
      if (is_value_empty) {
        print_output("ERROR - Horizontal offset missing after option /h.\n");
        return 0;
      }
      if (read_real_option_value(value, "final_barlin_hor_shift_str_buff",
                                 &p_command_line_option->final_barline_hor_shift) == 0) {
        return 0;
      }
      p_command_line_option->is_hor_shift_specified = 1;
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
