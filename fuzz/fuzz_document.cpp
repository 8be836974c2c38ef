// A whole file: the linearization check, the table and trailer, the page tree
// walk, and every page's content stream read and inflated.
#include "quire_records.h"
#include "target_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  quire_fuzz::silence_standard_output();
  file_information file;
  if (size == 0 || !quire_fuzz::write_temporary_file(data, size, &file)) return 0;

  // The frees at the end run even when the file does not open or the table cannot be read, so
  // every buffer flag is cleared before the first read.
  xref_and_trailer_information table;
  table.xref_section_information.subsection_information_buffer.is_initialized = 0;
  table.xref_section_information.subsection_information_buffer.variable_name = "subsections";
  file_id_strings_information *p_ids =
      &table.trailer_information.trailer_dictionary_information.file_id_strings_information;
  p_ids->permanent_id_string_buffer.is_initialized = 0;
  p_ids->permanent_id_string_buffer.variable_name = "permanent_id";
  p_ids->updated_id_string_buffer.is_initialized = 0;
  p_ids->updated_id_string_buffer.variable_name = "updated_id";

  uint32_t file_size = 0;
  int32_t is_linearized = 0;
  page_objects_information pages;
  pages.number_of_page_objects = 0;
  pages.page_object_information_buffer.is_initialized = 0;
  pages.page_object_information_buffer.variable_name = "pages";
  if (open_input_file(&file)) {
    // Each stage feeds the next: the size goes to the table reader and the table to the page walk.
    // Only the success of the linearization check counts here, not its answer, so a linearized
    // file goes on to the table reader too.
    if (get_file_size(&file, &file_size) &&
        is_pdf_file_linearized(&file, file_size, &is_linearized) &&
        get_xref_and_trailer_info(&file, file_size, &table) &&
        get_page_objects_information(&file, &table, &pages)) {
      sort_pg_obj_inf_by_cntnt_offset(&pages);
      const page_object_information *p_records = quire::page_records_of(pages);
      for (uint32_t index = 0; index < pages.number_of_page_objects; ++index) {
        if (!p_records[index].has_content_stream) continue;
        stream_information stream;
        // A stream that cannot be read ends this page only. Nothing is freed on this path, so a
        // failed read that kept a block would show in the final count.
        if (!get_stream_object(&file, &table, &p_records[index].content_stream_object_reference,
                               &stream)) {
          continue;
        }
        int32_t is_flate = 0;
        if (stream.stream_data_length != 0 &&
            is_stream_filter_flate_decode(&stream.dictionary_buffer, &is_flate) && is_flate) {
          int32_t is_empty = 0;
          buffer_information inflated;
          inflated.is_initialized = 0;
          inflated.variable_name = "inflated";
          // uncompress_data has already freed its buffer when it fails or when the result is
          // empty. A stream that inflates to 0 bytes returns 1 with is_empty set to 1, and a free
          // here would be a second one.
          if (uncompress_data(&stream.stream_data_buffer, &is_empty, &inflated) && !is_empty) {
            free_buffer(&inflated);
          }
        }
        free_stream_information(&stream);
      }
    }
    // The flag decides, not the result of the walk, because the stages before it may have failed
    // and left no list.
    if (pages.page_object_information_buffer.is_initialized) {
      free_buffer(&pages.page_object_information_buffer);
    }
    close_input_file(&file);
  }
  free_xref_and_trailer_info(&table);
  // The file name sits in a library buffer, so it has to go before the count is checked.
  quire_fuzz::remove_temporary_file(&file);
  quire_fuzz::require_balanced_allocations();
  return 0;
}
