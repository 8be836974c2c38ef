// The document stages shared by the programs: open and check the input, read
// its cross-reference section, trailer and page list, let the program process
// it, close it. Each stage runs only when every earlier one succeeded.
#include <cstdio>

#include "tool_framework.h"
#include "tool_output.h"

namespace {

// Stages after the input is open; 1 when the input passed every check.
int32_t read_input_document(pdf_file_information *p_input_file_information) {
  file_information *p_input_file = &p_input_file_information->file_information;
  if (get_file_size(p_input_file, &p_input_file_information->file_size) == 0) return 0;
  if (is_pdf_file_linearized(p_input_file, p_input_file_information->file_size,
                             &p_input_file_information->is_linearized) == 0) {
    return 0;
  }
  if (p_input_file_information->is_linearized) {
    print_output("ERROR - Unable to process input PDF file because it is linearized.\n");
    return 0;
  }
  if (get_xref_and_trailer_info(p_input_file, p_input_file_information->file_size,
                                &p_input_file_information->xref_and_trailer_information) == 0) {
    return 0;
  }
  if (get_page_objects_information(p_input_file,
                                   &p_input_file_information->xref_and_trailer_information,
                                   &p_input_file_information->page_objects_information) == 0) {
    return 0;
  }
  return sort_pg_obj_inf_by_cntnt_offset(&p_input_file_information->page_objects_information);
}

}  // namespace

int32_t run_document_stages(pdf_file_information *p_input_file_information,
                            command_line_option *p_command_line_option,
                            output_pdf_file_information *p_output_file_information) {
  if (open_input_file(&p_input_file_information->file_information) == 0) return 1;
  print_searching_message(p_input_file_information);

  int32_t exit_status = 1;
  if (read_input_document(p_input_file_information) != 0) {
    exit_status = process_input_document(p_input_file_information, p_command_line_option,
                                         p_output_file_information);
  }
  // Nothing was written to the input, so a failed close of it loses nothing.
  close_input_file(&p_input_file_information->file_information);
  return exit_status;
}
