// thinrule's command line: /w width, /h horizontal shift, /p page, /b barline.
#include <cstdio>
#include <cstring>

#include "tool_buffer_guard.h"
#include "tool_framework.h"
#include "tool_output.h"

namespace {

// Reads one number from the start of value (a non-empty text) and stores it
// as a real; whatever follows the number is ignored. The number reader works
// on buffers, so the text is held in a temporary one named buffer_name.
int32_t read_real_option_value(const char *value, const char *buffer_name,
                               number_information *p_real) {
  buffer_information value_buffer;
  name_buffer(value_buffer, buffer_name);
  if (copy_data_to_buffer(&value_buffer, 0, value, static_cast<uint32_t>(std::strlen(value))) ==
      0) {
    return 0;
  }
  buffer_release_guard value_release(value_buffer);
  number_information number;
  const unsigned char *p_after_number = nullptr;
  number_information real;
  if (get_number_from_buffer(&value_buffer, value_buffer.p_data, &number, &p_after_number) == 0 ||
      convert_number_to_real_number(&number, &real) == 0) {
    return 0;
  }
  *p_real = real;
  return 1;
}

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
      if (is_value_empty) {
        print_output("ERROR - Width missing after option /w.\n");
        return 0;
      }
      return read_real_option_value(value, "final_barline_width_string_buff",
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
