// What takeleaf does with the checked input: for each selected page, in page
// order, the inflated content stream data go to the page's data file. No PDF
// file is written.
#include <cstdio>

#include "output_replacement.h"
#include "page_data_file_name.h"
#include "stream_edit.h"
#include "tool_buffer_guard.h"
#include "tool_framework.h"

namespace {

// The page's content stream data, inflated, into `p_page_data` (left not
// initialised when the stream holds no data or inflates to nothing).
int32_t extract_page_data_for_page(pdf_file_information *p_input_file_information,
                                   const page_object_information &page,
                                   buffer_information *p_page_data) {
  stream_information stream_information_record;
  name_buffer(stream_information_record.dictionary_buffer,
              "p_stream_information -> dictionary_buffer");
  name_buffer(stream_information_record.stream_data_buffer,
              "p_stream_information -> stream_data_buffer");
  stream_release_guard stream_release(stream_information_record);
  if (get_stream_object(&p_input_file_information->file_information,
                        &p_input_file_information->xref_and_trailer_information,
                        &page.content_stream_object_reference, &stream_information_record) == 0) {
    return 0;
  }
  if (stream_information_record.stream_data_length == 0) return 1;
  if (check_flate_decode_filter(&stream_information_record.dictionary_buffer,
                                "extract_page_data_for_page") == 0) {
    return 0;
  }
  int32_t is_uncompressed_data_empty = 0;
  return uncompress_data(&stream_information_record.stream_data_buffer, &is_uncompressed_data_empty,
                         p_page_data);
}

// Writes the data (none when the buffer owns no block) to the named file,
// replacing a file of that name only once the new one is whole: a failed
// write leaves the older file (perhaps edited by hand) as it was.
int32_t write_page_data_file(const char *data_file_name, const buffer_information &page_data) {
  file_information data_file_information;
  name_buffer(data_file_information.file_name_buffer_information,
              "data_file_information .file_name_buffer_information");
  data_file_information.p_file = nullptr;
  if (init_file_name_of_file_info(&data_file_information, data_file_name) == 0) return 0;
  output_replacement replacement;
  int32_t is_written = open_replaced_output(&data_file_information, &replacement);
  if (is_written != 0) {
    if (page_data.is_initialized)
      is_written = write_buffer_to_file(&data_file_information, &page_data);
    // The data reach the disk at the close, so its failure is the write's.
    if (close_replaced_output(&data_file_information, &replacement, is_written) == 0)
      is_written = 0;
  }
  free_file_information(&data_file_information);
  return is_written;
}

int32_t extract_page(pdf_file_information *p_input_file_information,
                     const page_object_information &page, int32_t *p_is_any_page_extracted) {
  if (page.has_content_stream == 0) {
    printf("Page %u: Not extracted. There is no content stream.\n", page.page_number);
    return 1;
  }
  buffer_information data_file_name_buffer_info;
  name_buffer(data_file_name_buffer_info, "data_file_name_buffer_info");
  buffer_release_guard name_release(data_file_name_buffer_info);
  if (get_data_file_name_for_page(p_input_file_information, page.page_number,
                                  &data_file_name_buffer_info) == 0) {
    return 0;
  }
  const char *data_file_name = reinterpret_cast<const char *>(data_file_name_buffer_info.p_data);
  if (is_output_file_the_input_file(p_input_file_information, data_file_name)) return 0;

  buffer_information uncompressed_stream_data_buffer;
  name_buffer(uncompressed_stream_data_buffer, "uncompressed_stream_data_buffer");
  buffer_release_guard data_release(uncompressed_stream_data_buffer);
  if (extract_page_data_for_page(p_input_file_information, page,
                                 &uncompressed_stream_data_buffer) == 0 ||
      write_page_data_file(data_file_name, uncompressed_stream_data_buffer) == 0) {
    return 0;
  }
  printf("Page %u: data written to %s.\n", page.page_number, data_file_name);
  *p_is_any_page_extracted = 1;
  return 1;
}

// The page records come sorted by stream offset; the pages are extracted in
// page order, through a table of record indexes by page number.
int32_t extract_pages(pdf_file_information *p_input_file_information,
                      const command_line_option *p_command_line_option,
                      const page_object_information *page_records, uint32_t number_of_pages,
                      const uint32_t *record_index_by_page) {
  int32_t is_any_page_extracted = 0;
  const uint32_t selected_page_number = p_command_line_option->selected_page_number;
  for (uint32_t page_number = 1; page_number <= number_of_pages; ++page_number) {
    if (!is_page_selected(selected_page_number, page_number)) continue;
    if (extract_page(p_input_file_information, page_records[record_index_by_page[page_number - 1]],
                     &is_any_page_extracted) == 0) {
      return 0;
    }
  }
  if (is_any_page_extracted == 0) printf("%s", this_program.nothing_modified_line);
  return 1;
}

}  // namespace

int32_t process_input_document(pdf_file_information *p_input_file_information,
                               command_line_option *p_command_line_option,
                               output_pdf_file_information *) {
  const page_objects_information &pages = p_input_file_information->page_objects_information;
  const uint32_t number_of_pages = pages.number_of_page_objects;
  if (number_of_pages == 0) {
    printf("%s", this_program.nothing_modified_line);
    return 0;
  }
  const auto *page_records = page_records_of(pages);

  buffer_information page_order_buffer;
  name_buffer(page_order_buffer, "page_order_buffer");
  buffer_release_guard order_release(page_order_buffer);
  if (allocate_buffer(&page_order_buffer, number_of_pages * uint32_t{sizeof(uint32_t)}) == 0) {
    return 1;
  }
  // The walk numbers the pages 1 to n, each once.
  auto *record_index_by_page = reinterpret_cast<uint32_t *>(page_order_buffer.p_data);
  for (uint32_t index = 0; index < number_of_pages; ++index) {
    const uint32_t page_number = page_records[index].page_number;
    if (page_number < 1 || page_number > number_of_pages) {
      printf("ERROR - page number [%u] out of range in process_input_document.\n", page_number);
      return 1;
    }
    record_index_by_page[page_number - 1] = index;
  }
  return extract_pages(p_input_file_information, p_command_line_option, page_records,
                       number_of_pages, record_index_by_page) != 0
             ? 0
             : 1;
}
