// takeleaf's command line: the option /pnnn and the input file name.
#include "tool_framework.h"

namespace {

constexpr command_line_rules takeleaf_rules = {
    1,
    set_default_page_option,
    handle_page_option_letter,
    nullptr,
};

}  // namespace

int32_t init_command_line_option(command_line_option *p_command_line_option) {
  return set_default_page_option(p_command_line_option);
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
                                 p_command_line_option, takeleaf_rules);
}
