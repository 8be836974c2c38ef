// The records of the input and output PDF file: naming their buffers before
// the run, releasing them after it, and the progress line.
#include <cstdio>

#include "tool_buffer_guard.h"
#include "tool_framework.h"
#include "tool_output.h"

using quire::name_xref_and_trailer_buffers;

// Run this before the input is opened and before free_input_file_info, which reads the
// is_initialized mark of the page record buffer.
int32_t init_input_file_info(pdf_file_information *p_input_file_information) {
  name_buffer(p_input_file_information->file_information.file_name_buffer_information,
              "p_input_file_information -> file_information .file_name_buffer_information");
  // The three names go by position: subsections, permanent id, updated id. Each spells the path to
  // its member, and the prefix tells the input's buffers from the output's, which go through the
  // same helper.
  name_xref_and_trailer_buffers(
      p_input_file_information->xref_and_trailer_information,
      "p_input_file_information -> xref_and_trailer_information .xref_section_information "
      ".subsection_information_buffer",
      "p_input_file_information -> xref_and_trailer_information .trailer_information "
      ".trailer_dictionary_information .file_id_strings_information .permanent_id_string_buffer",
      "p_input_file_information -> xref_and_trailer_information .trailer_information "
      ".trailer_dictionary_information .file_id_strings_information .updated_id_string_buffer");
  name_buffer(p_input_file_information->page_objects_information.page_object_information_buffer,
              "p_input_file_information -> page_objects_information "
              ".page_object_information_buffer");
  return 1;
}

// The counterpart for the output record, which has no page list to name here, so two calls are
// enough.
int32_t init_output_file_info(output_pdf_file_information *p_output_file_information) {
  name_buffer(p_output_file_information->file_information.file_name_buffer_information,
              "p_output_file_information -> file_information .file_name_buffer_information");
  name_xref_and_trailer_buffers(
      p_output_file_information->xref_and_trailer_information,
      "p_output_file_information -> xref_and_trailer_information .xref_section_information "
      ".subsection_information_buffer",
      "p_output_file_information -> xref_and_trailer_information .trailer_information "
      ".trailer_dictionary_information .file_id_strings_information .permanent_id_string_buffer",
      "p_output_file_information -> xref_and_trailer_information .trailer_information "
      ".trailer_dictionary_information .file_id_strings_information .updated_id_string_buffer");
  // The result is 1 in every case, as in the other functions here; it reports no failure of the
  // calls above.
  return 1;
}

// Releases what init_output_file_info named, the file name record first and then the
// cross-reference and trailer buffers.
int32_t free_output_file_info(output_pdf_file_information *p_output_file_information) {
  free_file_information(&p_output_file_information->file_information);
  free_xref_and_trailer_info(&p_output_file_information->xref_and_trailer_information);
  return 1;
}

int32_t free_input_file_info(pdf_file_information *p_input_file_information) {
  free_file_information(&p_input_file_information->file_information);
  free_xref_and_trailer_info(&p_input_file_information->xref_and_trailer_information);
  buffer_information &page_records =
      p_input_file_information->page_objects_information.page_object_information_buffer;
  // run_document_stages can stop before the page list is read, for a linearized input for
  // instance, and then there may be no block to free. The test lets this function run after a
  // failed document as well as after a complete one.
  if (page_records.is_initialized) free_buffer(&page_records);
  return 1;
}

// run_document_stages calls this once the input is open and before any check of it, so the line
// also appears for a file that is then refused.
int32_t print_searching_message(pdf_file_information *p_input_file_information) {
  // The name goes to the format as a C string, so its buffer must hold a closing null byte, and
  // searching_format must take exactly one string argument.
  print_output(this_program.searching_format,
               reinterpret_cast<const char *>(
                   p_input_file_information->file_information.file_name_buffer_information.p_data));
  return 1;
}
