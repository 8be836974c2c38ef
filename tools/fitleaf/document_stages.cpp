// fitleaf's document stages. The input is outside the profile that the
// framework's stages check, so fitleaf reads it with its own reader: open it,
// read it whole, decide the conversion, then create the output (only after
// every check has passed, and never over the input), write it and close both.
#include "content_measure.h"
#include "conversion_plan.h"
#include "output_replacement.h"
#include "tool_framework.h"
#include "tool_output.h"

namespace {

// Frees one of fitleaf's records on every path out of a scope.
template <typename Record, void (*release)(Record &)>
class record_release {
 public:
  explicit record_release(Record &record) : record_(record) {}
  ~record_release() { release(record_); }
  record_release(const record_release &) = delete;
  record_release &operator=(const record_release &) = delete;

 private:
  Record &record_;
};

using source_document_release =
    record_release<fitleaf::source_document, fitleaf::free_source_document>;
using conversion_plan_release =
    record_release<fitleaf::conversion_plan, fitleaf::free_conversion_plan>;

}  // namespace

int32_t process_input_document(pdf_file_information *p_input_file_information,
                               command_line_option *,
                               output_pdf_file_information *p_output_file_information) {
  fitleaf::source_document document;
  fitleaf::init_source_document(document);
  source_document_release document_release(document);
  fitleaf::conversion_plan plan;
  fitleaf::init_conversion_plan(plan);
  conversion_plan_release plan_release(plan);
  if (fitleaf::read_source_document(p_input_file_information, document) == 0 ||
      fitleaf::make_conversion_plan(p_input_file_information, document, plan) == 0) {
    return 1;
  }
  file_information *p_output_file = &p_output_file_information->file_information;
  const char *output_file_name =
      reinterpret_cast<const char *>(p_output_file->file_name_buffer_information.p_data);
  if (is_output_file_the_input_file(p_input_file_information, output_file_name)) return 1;
  fitleaf::print_page_lines(plan);
  // The output takes the place of an older file of its name only when it is
  // complete; a failed run leaves that file as it was.
  output_replacement replacement;
  if (open_replaced_output(p_output_file, &replacement) == 0) return 1;
  // The kept pages are measured for the report while the output is written.
  fitleaf::kept_content_measure measure(document, plan);
  measure.start();
  int32_t exit_status = 1;
  if (fitleaf::write_profile_file(document, plan, p_output_file_information) != 0) exit_status = 0;
  if (exit_status == 0 && measure.finish() == 0) exit_status = 1;
  if (close_replaced_output(p_output_file, &replacement, exit_status == 0) == 0) exit_status = 1;
  if (exit_status == 0) fitleaf::print_change_lines(document, plan);
  return exit_status;
}

int32_t run_document_stages(pdf_file_information *p_input_file_information,
                            command_line_option *p_command_line_option,
                            output_pdf_file_information *p_output_file_information) {
  if (open_input_file(&p_input_file_information->file_information) == 0) return 1;
  print_searching_message(p_input_file_information);
  const int32_t exit_status = process_input_document(
      p_input_file_information, p_command_line_option, p_output_file_information);
  // Nothing was written to the input, so a failed close of it loses nothing.
  close_input_file(&p_input_file_information->file_information);
  return exit_status;
}
