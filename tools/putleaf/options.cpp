// putleaf's command line: the option /pnnn and the refusal of a .dat output.
#include <cstdio>

#include "tool_buffer_guard.h"
#include "tool_framework.h"
#include "tool_output.h"

namespace {

// The data files end in .dat, so an output of that name could overwrite one.
int32_t check_output_extension(const pdf_file_information *,
                               const output_pdf_file_information *p_output_file_information) {
  const char *output_file_name = reinterpret_cast<const char *>(
      p_output_file_information->file_information.file_name_buffer_information.p_data);
  buffer_information file_name_extension_buff_info;
  name_buffer(file_name_extension_buff_info, "file_name_extension_buff_info");
  buffer_release_guard extension_release(file_name_extension_buff_info);
  if (get_file_name_extension(output_file_name, &file_name_extension_buff_info) == 0) return 0;
  int32_t is_equal = 0;
  if (compare_strings_case_insensitiv(
          reinterpret_cast<const char *>(file_name_extension_buff_info.p_data), "dat", &is_equal) ==
      0) {
    return 0;
  }
  if (is_equal) {
    print_output("ERROR - The extension of the output file name [%s] is dat.\n", output_file_name);
    return 0;
  }
  return 1;
}

}  // namespace

const command_line_rules program_command_line_rules = {
    .number_of_file_names = 2,
    .set_default_options = set_default_page_option,
    .handle_option_letter = handle_page_option_letter,
    .check_file_names = check_output_extension,
};

int32_t init_command_line_option(command_line_option *p_command_line_option) {
  return set_default_page_option(p_command_line_option);
}

// The options record owns no buffer.
int32_t free_command_line_option(command_line_option *) {
  return 1;
}
