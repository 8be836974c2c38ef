/* Prints the number of pages of a PDF file through the installed library. */
#include <stdio.h>

#include "quire/quirelib.h"

/* The status stays 1 until the page count has been printed; a wrong argument count returns 2
   before anything is set up. */
int main(int argc, char *argv[]) {
  file_information file;
  xref_and_trailer_information table;
  page_objects_information pages;
  uint32_t file_size = 0;
  int status = 1;
  if (argc != 2) return 2;

  /* Locals in C start with indeterminate values, so these flags must be cleared before the first
     library call. The cleanup at the end runs even if nothing was opened. */
  file.file_name_buffer_information.is_initialized = 0;
  file.file_name_buffer_information.variable_name = "file.file_name_buffer_information";
  table.xref_section_information.subsection_information_buffer.is_initialized = 0;
  table.xref_section_information.subsection_information_buffer.variable_name = "subsections";
  table.trailer_information.trailer_dictionary_information.file_id_strings_information
      .permanent_id_string_buffer.is_initialized = 0;
  table.trailer_information.trailer_dictionary_information.file_id_strings_information
      .updated_id_string_buffer.is_initialized = 0;
  pages.page_object_information_buffer.is_initialized = 0;
  pages.page_object_information_buffer.variable_name = "pages";

  /* Each call needs the result of the one before, and the chain stops at the first failure. */
  if (init_file_name_of_file_info(&file, argv[1]) && open_input_file(&file)) {
    if (get_file_size(&file, &file_size) && get_xref_and_trailer_info(&file, file_size, &table) &&
        get_page_objects_information(&file, &table, &pages)) {
      printf("pages: %u\n", pages.number_of_page_objects);
      status = 0;
      /* Freed in this branch because only here have all the reading steps succeeded. */
      free_buffer(&pages.page_object_information_buffer);
    }
    close_input_file(&file);
  }
  free_xref_and_trailer_info(&table);
  free_file_information(&file);
  /* Last, once the table and file information have been released. */
  print_memory_allocation_report();
  return status;
}
