// The entry point shared by the programs, and the banner.
#include <cstdio>

#include "heap_settings.h"
#include "interrupted_run.h"
#include "tool_framework.h"
#include "tool_output.h"

namespace {

constexpr unsigned version_number = 6;
constexpr const char *version_date = "11-15-00";

// The records live for the whole run.
pdf_file_information input_file_information;
output_pdf_file_information output_file_information;

}  // namespace

int32_t print_banner(void) {
  print_output(this_program.banner_title_format, version_number, version_date);
  print_output("Published 2000 by the quire project.\n\n");
  return 1;
}

int main(int argument_count, char *argument_texts[]) {
  // Before anything is opened: no file may get a standard descriptor.
  if (!prepare_run_for_interruption()) return 1;
  heap_settings::keep_page_sized_blocks_for_reuse();
  int32_t exit_status = 1;
  print_banner();
  init_input_file_info(&input_file_information);
  init_output_file_info(&output_file_information);
  command_line_option command_line_option_record{};
  init_command_line_option(&command_line_option_record);

  int32_t is_help_requested = 0;
  if (get_command_line_options(argument_count, argument_texts, &is_help_requested,
                               &input_file_information, &output_file_information,
                               &command_line_option_record) != 0) {
    if (is_help_requested) {
      print_help();
      exit_status = 0;
    } else {
      exit_status = run_document_stages(&input_file_information, &command_line_option_record,
                                        &output_file_information);
    }
  }

  free_command_line_option(&command_line_option_record);
  free_output_file_info(&output_file_information);
  free_input_file_info(&input_file_information);
  print_memory_allocation_report();
  // A report that did not reach standard output (a full disk, a closed
  // pipe) fails the run; the message can only go to standard error.
  if (!is_report_written()) {
    std::fprintf(stderr, "ERROR - Unable to write the report to standard output in main.\n");
    exit_status = 1;
  }
  return exit_status;
}
