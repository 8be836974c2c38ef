// The per-page edit step: the page's content stream object is read, inflated,
// its final barlines rewritten, and deflated again with a matching Length.
#include "final_barline.h"
#include "stream_edit.h"
#include "tool_framework.h"

int32_t edit_final_barlines_in_strm_obj(const stream_information *p_input_stream_information,
                                        uint32_t page_number,
                                        const command_line_option *p_command_line_option,
                                        int32_t *p_is_stream_object_unchanged,
                                        stream_information *p_output_stream_information) {
  return edit_inflated_stream_data(p_input_stream_information, page_number, p_command_line_option,
                                   p_is_stream_object_unchanged, p_output_stream_information,
                                   find_and_replace_final_barlines,
                                   "edit_final_barlines_in_strm_obj");
}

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
  return edit_final_barlines_in_strm_obj(
      &p_page_edit->old_stream_information, p_page_object_information->page_number,
      p_command_line_option, p_is_stream_object_unchanged, &p_page_edit->new_stream_information);
}
