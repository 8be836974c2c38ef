// putleaf's per-page edit step and report hooks: each selected page gets a new
// content stream made from its data file. The old stream object is never read.
#include <cstdio>

#include "input_checks.h"
#include "look_ahead.h"
#include "page_data_file_name.h"
#include "tool_buffer_guard.h"
#include "tool_framework.h"
#include "tool_output.h"

namespace {

int32_t build_new_stream(const char *data_file_name, stream_information *p_new_stream_information) {
  buffer_information new_uncompressed_strm_data_buff;
  name_buffer(new_uncompressed_strm_data_buff, "new_uncompressed_strm_data_buff");
  buffer_release_guard uncompressed_release(new_uncompressed_strm_data_buff);

  // An empty data file is no error: the page gets the deflated form of no data.
  int32_t is_data_file_empty = 0;
  if (read_page_data_file(data_file_name, &is_data_file_empty, &new_uncompressed_strm_data_buff) ==
      0) {
    return 0;
  }
  if (deflate_page_data(is_data_file_empty ? nullptr : &new_uncompressed_strm_data_buff,
                        is_data_file_empty, &p_new_stream_information->stream_data_buffer) == 0) {
    return 0;
  }
  const uint32_t compressed_size = p_new_stream_information->stream_data_buffer.size;
  if (build_stream_dictionary(&p_new_stream_information->dictionary_buffer, compressed_size,
                              "FlateDecode") == 0) {
    return 0;
  }
  p_new_stream_information->stream_data_length = compressed_size;
  return 1;
}

// The page's data file, deflated at the strongest level, as a new stream object
// with a dictionary of Length and Filter only. On success both records are
// filled (the name is kept for the report line); on failure both are released.
int32_t get_new_stream_for_page(const pdf_file_information *p_input_file_information,
                                uint32_t page_number, stream_information *p_new_stream_information,
                                buffer_information *p_data_file_name_buffer_info) {
  name_buffer(p_new_stream_information->dictionary_buffer,
              "p_new_stream_information -> dictionary_buffer");
  name_buffer(p_new_stream_information->stream_data_buffer,
              "p_new_stream_information -> stream_data_buffer");
  p_new_stream_information->stream_data_length = 0;

  if (get_data_file_name_for_page(p_input_file_information, page_number,
                                  p_data_file_name_buffer_info) != 0 &&
      build_new_stream(reinterpret_cast<const char *>(p_data_file_name_buffer_info->p_data),
                       p_new_stream_information) != 0) {
    return 1;
  }
  if (p_data_file_name_buffer_info->is_initialized) free_buffer(p_data_file_name_buffer_info);
  free_stream_information(p_new_stream_information);
  return 0;
}

}  // namespace

int32_t run_page_edit_step(pdf_file_information *p_input_file_information,
                           const page_object_information *p_page_object_information,
                           command_line_option *, page_edit_information *p_page_edit,
                           int32_t *p_is_stream_object_unchanged) {
  name_buffer(p_page_edit->data_file_name_buffer_info, "data_file_name_buffer_info");
  // The old object is replaced without being read for its data, so make sure
  // first that it is the stream object it should be.
  if (check_content_stream_object(p_input_file_information, p_page_object_information) == 0) {
    return 0;
  }
  if (get_new_stream_for_page(p_input_file_information, p_page_object_information->page_number,
                              &p_page_edit->new_stream_information,
                              &p_page_edit->data_file_name_buffer_info) == 0) {
    return 0;
  }
  *p_is_stream_object_unchanged = 0;
  return 1;
}

int32_t report_replaced_page(const page_object_information *p_page_object_information,
                             const page_edit_information *p_page_edit) {
  print_output("Page %u: data replaced by %s.\n", p_page_object_information->page_number,
               reinterpret_cast<const char *>(p_page_edit->data_file_name_buffer_info.p_data));
  return 1;
}

int32_t report_page_without_content_stream(
    const page_object_information *p_page_object_information) {
  print_output("Page %u: Not modified. There is no content stream.\n",
               p_page_object_information->page_number);
  return 1;
}
