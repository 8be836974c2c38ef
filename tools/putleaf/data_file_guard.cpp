// putleaf reads each replaced page from its data file while it writes the
// output, so the output must not be one of those files under another name or
// through a link: writing it would destroy the data it is made from.
#include "data_file_guard.h"

#include "page_data_file_name.h"
#include "tool_buffer_guard.h"
#include "tool_output.h"

int32_t check_output_is_no_data_file(const pdf_file_information *p_input_file_information,
                                     const command_line_option *p_command_line_option,
                                     const char *output_file_name) {
  const page_objects_information &pages = p_input_file_information->page_objects_information;
  const page_object_information *page_records = page_records_of(pages);
  const uint32_t selected_page_number = p_command_line_option->selected_page_number;
  for (uint32_t index = 0; index < pages.number_of_page_objects; ++index) {
    const page_object_information &page = page_records[index];
    if (!is_page_edited_by_pass(page, selected_page_number)) continue;
    buffer_information data_file_name_buffer_info;
    name_buffer(data_file_name_buffer_info, "data_file_name_buffer_info");
    if (get_data_file_name_for_page(p_input_file_information, page.page_number,
                                    &data_file_name_buffer_info) == 0) {
      return 0;
    }
    buffer_release_guard data_file_name_release(data_file_name_buffer_info);
    const char *data_file_name = reinterpret_cast<const char *>(data_file_name_buffer_info.p_data);
    if (are_names_of_one_file(output_file_name, data_file_name)) {
      print_output("ERROR - The output file [%s] is the same file as the input file [%s].\n",
                   output_file_name, data_file_name);
      return 0;
    }
  }
  return 1;
}
