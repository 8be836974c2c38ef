// Prints the size of the first page's inflated content stream through the
// installed library, from C++.
#include <cstdio>

#include "quire/quirelib.h"

namespace {

// Stores the pointer and not the text, so the name must outlive the buffer; the string literals
// passed below do.
template <typename Record>
void mark_unused(Record &buffer, const char *name) {
  buffer.is_initialized = 0;
  buffer.variable_name = name;
}

}  // namespace

// Exit status 2 means a wrong argument count, 1 a failed step or no data to report, and 0 a
// printed size.
int main(int argc, char *argv[]) {
  if (argc != 2) return 2;
  file_information file{};
  xref_and_trailer_information table{};
  page_objects_information pages{};
  mark_unused(file.file_name_buffer_information, "file_name");
  mark_unused(table.xref_section_information.subsection_information_buffer, "subsections");
  auto &ids = table.trailer_information.trailer_dictionary_information.file_id_strings_information;
  mark_unused(ids.permanent_id_string_buffer, "permanent_id");
  mark_unused(ids.updated_id_string_buffer, "updated_id");
  mark_unused(pages.page_object_information_buffer, "pages");

  int status = 1;
  uint32_t file_size = 0;
  // The order matters: the name is set before opening, the size feeds the table reader, and the
  // table feeds the page reader. The first failure stops the chain.
  if (init_file_name_of_file_info(&file, argv[1]) && open_input_file(&file)) {
    if (get_file_size(&file, &file_size) && get_xref_and_trailer_info(&file, file_size, &table) &&
        get_page_objects_information(&file, &table, &pages) && pages.number_of_page_objects > 0) {
      // Views the raw bytes as page records. The pointer leads into the buffer, so it is valid
      // only until free_buffer below, and the page count test above ensures a first record exists.
      const auto *first = reinterpret_cast<const page_object_information *>(
          pages.page_object_information_buffer.p_data);
      stream_information stream{};
      if (first->has_content_stream &&
          get_stream_object(&file, &table, &first->content_stream_object_reference, &stream)) {
        buffer_information inflated{};
        mark_unused(inflated, "inflated");
        int32_t is_empty = 0;
        if (uncompress_data(&stream.stream_data_buffer, &is_empty, &inflated)) {
          // An empty stream prints 0 without reading the size of inflated, and that buffer is then
          // not freed.
          std::printf("first page data: %u bytes\n", is_empty ? 0u : inflated.size);
          if (!is_empty) free_buffer(&inflated);
          status = 0;
        }
        free_stream_information(&stream);
      }
    }
    // The chain may have stopped before the pages were read, so the flag cleared by mark_unused
    // decides.
    if (pages.page_object_information_buffer.is_initialized) {
      free_buffer(&pages.page_object_information_buffer);
    }
    close_input_file(&file);
  }
  free_xref_and_trailer_info(&table);
  free_file_information(&file);
  // Comes after the releases, so that blocks given back above are no longer held when the report
  // is made.
  print_memory_allocation_report();
  return status;
}
