// The per-page edit step and report hooks of the programs that edit the
// inflated data of a page's own stream (seekswap, thinrule): the page's
// content stream object is read, inflated, edited by the program's
// program_stream_edit_rules, and deflated again with a matching Length. The
// program's edit prints its own report lines, one per change.
#include "stream_edit.h"
#include "tool_framework.h"

namespace {

// The program's edit, which needs no context beyond its rules.
int32_t edit_by_program_rules(const void *p_rules, const buffer_information *p_source_buffer,
                              uint32_t page_number,
                              const command_line_option *p_command_line_option,
                              int32_t *p_is_data_unchanged,
                              buffer_information *p_destination_buffer) {
  return static_cast<const stream_edit_rules *>(p_rules)->edit_stream_data(
      p_source_buffer, page_number, p_command_line_option, p_is_data_unchanged,
      p_destination_buffer);
}

}  // namespace

int32_t run_page_edit_step(pdf_file_information *p_input_file_information,
                           const page_object_information *p_page_object_information,
                           command_line_option *p_command_line_option,
                           page_edit_information *p_page_edit,
                           int32_t *p_is_stream_object_unchanged) {
  if (get_stream_object(&p_input_file_information->file_information,
                        &p_input_file_information->xref_and_trailer_information,
                        &p_page_object_information->content_stream_object_reference,
                        &p_page_edit->old_stream_information) == 0) {
    return 0;
  }
  return edit_inflated_stream_data(
      &p_page_edit->old_stream_information, p_page_object_information->page_number,
      p_command_line_option, p_is_stream_object_unchanged, &p_page_edit->new_stream_information,
      edit_by_program_rules, &program_stream_edit_rules, program_stream_edit_rules.routine_name);
}

// The edit's own report lines are all there is.
int32_t report_replaced_page(const page_object_information *, const page_edit_information *) {
  return 1;
}

// Selected pages without a content stream are passed over silently.
int32_t report_page_without_content_stream(const page_object_information *) {
  return 1;
}
