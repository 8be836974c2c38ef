// What the editing programs do with the checked input: write the output file.
// The output is created only here, after the input has passed every check,
// and never when it is the input file itself; it takes the place of an older
// file of its name only when it is complete.
#include "input_checks.h"
#include "output_replacement.h"
#include "tool_framework.h"

int32_t process_input_document(pdf_file_information *p_input_file_information,
                               command_line_option *p_command_line_option,
                               output_pdf_file_information *p_output_file_information) {
  file_information *p_output_file = &p_output_file_information->file_information;
  const char *output_file_name =
      reinterpret_cast<const char *>(p_output_file->file_name_buffer_information.p_data);
  if (check_input_for_rewriting(p_input_file_information) == 0) return 1;
  if (is_output_file_the_input_file(p_input_file_information, output_file_name)) return 1;
  if (this_program.check_output_file_name != nullptr &&
      this_program.check_output_file_name(p_input_file_information, p_command_line_option,
                                          output_file_name) == 0) {
    return 1;
  }
  output_replacement replacement;
  if (open_replaced_output(p_output_file, &replacement) == 0) return 1;

  int32_t exit_status = 1;
  if (copy_xref_and_trailer_info(&p_input_file_information->xref_and_trailer_information,
                                 &p_output_file_information->xref_and_trailer_information) != 0 &&
      write_output_pdf_file(p_input_file_information, p_command_line_option,
                            p_output_file_information) != 0) {
    exit_status = 0;
  }
  if (close_replaced_output(p_output_file, &replacement, exit_status == 0) == 0) exit_status = 1;
  return exit_status;
}
