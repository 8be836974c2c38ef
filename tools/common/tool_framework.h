// The framework shared by the programs: the records of the input and output
// PDF file, the document stages, the output rewriter and the front end.
//
// Each program supplies, in its own folder:
//   - command_line_option.h, defining `struct command_line_option` (its first
//     member is always `uint32_t selected_page_number`);
//   - the hooks declared at the end of this header.
#ifndef QUIRE_TOOLS_TOOL_FRAMEWORK_H
#define QUIRE_TOOLS_TOOL_FRAMEWORK_H

#include <cstdint>

#include "command_line_option.h"
#include "quire/quirelib.h"

// The input file.
// Members named like their types need the elaborated form in C++.
struct pdf_file_information {
  struct file_information file_information;
  uint32_t file_size;
  int32_t is_linearized;
  struct xref_and_trailer_information xref_and_trailer_information;
  struct page_objects_information page_objects_information;
};

// The output file.
struct output_pdf_file_information {
  struct file_information file_information;
  struct xref_and_trailer_information xref_and_trailer_information;
};

int32_t init_input_file_info(pdf_file_information *p_input_file_information);
int32_t init_output_file_info(output_pdf_file_information *p_output_file_information);
int32_t free_input_file_info(pdf_file_information *p_input_file_information);
int32_t free_output_file_info(output_pdf_file_information *p_output_file_information);
int32_t print_searching_message(pdf_file_information *p_input_file_information);
int32_t print_banner(void);

// Rewrites the input into the output in one forward pass.
int32_t write_output_pdf_file(pdf_file_information *p_input_file_information,
                              command_line_option *p_command_line_option,
                              output_pdf_file_information *p_output_file_information);
int32_t cpy_in_file_block_to_out_file(pdf_file_information *p_input_file_information,
                                      output_pdf_file_information *p_output_file_information,
                                      uint32_t input_file_offset,
                                      uint32_t number_of_bytes_to_copy);

// ---------------------------------------------------------------------------
// Supplied by each program.
// ---------------------------------------------------------------------------

// The texts that tell the programs apart.
struct program_identity {
  const char *program_name;          // "putleaf": used in the help hint
  const char *banner_title_format;   // "\nPUTLEAF: ...  Version %u  %s\n"
  const char *searching_format;      // "Searching PDF file %s for page data...\n\n"
  const char *nothing_modified_line; // "No pages have been modified.\n"
};
extern const program_identity this_program;

int32_t init_command_line_option(command_line_option *p_command_line_option);
int32_t free_command_line_option(command_line_option *p_command_line_option);
int32_t get_command_line_options(int32_t argument_count, char *argument_texts[],
                                 int32_t *p_is_help_requested,
                                 pdf_file_information *p_input_file_information,
                                 output_pdf_file_information *p_output_file_information,
                                 command_line_option *p_command_line_option);
int32_t print_help(void);

// What one page's edit step holds while the rewriter handles that page. The
// rewriter marks every buffer not initialised before the step (the step gives
// them their variable names) and, after the page, frees whichever are
// initialised: the data file name, then the new stream, then the old stream.
struct page_edit_information {
  stream_information new_stream_information;  // the object written for the page
  stream_information old_stream_information;  // the page's stream as read (edit programs)
  buffer_information data_file_name_buffer_info;  // the data file the page came from
};

// The per-page edit step: on success, *p_is_stream_object_unchanged tells
// whether the page keeps its old object; when it is 0,
// p_page_edit->new_stream_information holds the object to write.
int32_t run_page_edit_step(pdf_file_information *p_input_file_information,
                           const page_object_information *p_page_object_information,
                           command_line_option *p_command_line_option,
                           page_edit_information *p_page_edit,
                           int32_t *p_is_stream_object_unchanged);
// Prints the program's line for a page whose new object has been written.
int32_t report_replaced_page(const page_object_information *p_page_object_information,
                             const page_edit_information *p_page_edit);
// Prints the program's line for a selected page without a content stream.
int32_t report_page_without_content_stream(
    const page_object_information *p_page_object_information);

#endif
