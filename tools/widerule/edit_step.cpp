// The per-page edit step: the page's content stream object is read, inflated,
// its thin strokes raised (and, with /k, its blacks made pure), and deflated
// again with a matching Length; one report line per changed page.
#include <cstdio>

#include "content_rewrite.h"
#include "form_xobjects.h"
#include "page_resources.h"
#include "stream_edit.h"
#include "tool_buffer_guard.h"
#include "tool_framework.h"
#include "tool_output.h"
#include "widerule_report.h"

namespace {

// The editor's context is the resources of the page whose stream it edits.
int32_t raise_line_widths_in_data(const void *p_page_resources,
                                  const buffer_information *p_source_buffer, uint32_t page_number,
                                  const command_line_option *p_command_line_option,
                                  int32_t *p_is_data_unchanged,
                                  buffer_information *p_destination_buffer) {
  line_width_rules rules = {billionths_from_number(p_command_line_option->minimum_line_width),
                            p_command_line_option->is_pure_black_requested != 0,
                            static_cast<const page_resources *>(p_page_resources)};
  rules.find_width_for_form = find_width_for_form;
  rules.find_inherited_colour_use = find_inherited_colour_use;
  return rewrite_and_report(p_source_buffer, rules, page_number, 0, p_command_line_option,
                            p_is_data_unchanged, p_destination_buffer);
}

}  // namespace

int32_t run_page_edit_step(pdf_file_information *p_input_file_information,
                           const page_object_information *p_page_object_information,
                           command_line_option *p_command_line_option,
                           page_edit_information *p_page_edit,
                           int32_t *p_is_stream_object_unchanged) {
  // Read only when the page's data name a resource.
  page_resources resources;
  defer_page_resources(p_input_file_information, p_page_object_information, &resources);
  page_resources_release resources_release(resources);
  if (get_stream_object(&p_input_file_information->file_information,
                        &p_input_file_information->xref_and_trailer_information,
                        &p_page_object_information->content_stream_object_reference,
                        &p_page_edit->old_stream_information) == 0) {
    return 0;
  }
  // The edit's name ends the message about a filter other than FlateDecode.
  return edit_inflated_stream_data(
      &p_page_edit->old_stream_information, p_page_object_information->page_number,
      p_command_line_option, p_is_stream_object_unchanged, &p_page_edit->new_stream_information,
      raise_line_widths_in_data, &resources, "edit_line_widths_in_strm_obj");
}

// Each changed page is reported by the edit step itself.
int32_t report_replaced_page(const page_object_information *, const page_edit_information *) {
  return 1;
}

// Selected pages without a content stream are passed over silently.
int32_t report_page_without_content_stream(const page_object_information *) {
  return 1;
}
