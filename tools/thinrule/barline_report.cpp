// The report line printed for each edited final barline.
#include <cstdio>
#include <cstring>

#include "final_barline.h"
#include "release_guards.h"
#include "tool_output.h"

namespace {

// Writes at offset size, the current end of the buffer, so the buffer must already be initialised.
// strlen leaves out the terminating zero, which lets successive pieces run together as one text.
int32_t append_text(buffer_information *p_buffer, const char *text) {
  return append_data_to_buffer(p_buffer, p_buffer->size, text,
                               static_cast<uint32_t>(std::strlen(text)));
}

int32_t append_unsigned(buffer_information *p_buffer, uint32_t value) {
  // The largest value, 4294967295, takes ten digits and a terminator, so twelve bytes hold every
  // uint32_t.
  char digits[12];
  snprintf(digits, sizeof digits, "%u", value);
  return append_text(p_buffer, digits);
}

}  // namespace

int32_t print_final_barline_report(uint32_t page_number, uint32_t final_barline_number,
                                   const final_barline_information *p_old_final_barline_info,
                                   const final_barline_information *p_new_final_barline_info,
                                   const number_information *p_hor_shift) {
  buffer_information report_line_string_buffer;
  name_buffer(report_line_string_buffer, "report_line_string_buffer");
  constexpr char page_text[] = "Page ";
  // This copy creates the buffer that the appends below extend; the release guard starts only once
  // it has succeeded.
  if (copy_data_to_buffer(&report_line_string_buffer, 0, page_text,
                          static_cast<uint32_t>(sizeof page_text - 1)) == 0) {
    return 0;
  }
  buffer_release_guard report_release(report_line_string_buffer);

  buffer_information *p_line = &report_line_string_buffer;
  constexpr char terminator = '\0';
  // The chain stops at the first append that fails, and then no part of the line is printed. The
  // terminating zero goes in last because the print below reads the buffer as a C string; added
  // earlier, it would cut the line short.
  if (append_unsigned(p_line, page_number) == 0 ||
      append_text(p_line, ", final barline number ") == 0 ||
      append_unsigned(p_line, final_barline_number) == 0 ||
      append_text(p_line, ": Changed width") == 0 ||
      append_number_to_buffer(p_line, &p_old_final_barline_info->line_width, QUIRE_SPACE_BEFORE) ==
          0 ||
      append_text(p_line, " to") == 0 ||
      append_number_to_buffer(p_line, &p_new_final_barline_info->line_width, QUIRE_SPACE_BEFORE) ==
          0 ||
      append_text(p_line, ". Offset:") == 0 ||
      append_number_to_buffer(p_line, p_hor_shift, QUIRE_SPACE_BEFORE) == 0 ||
      append_text(p_line, ".\n") == 0 ||
      append_data_to_buffer(p_line, p_line->size, &terminator, 1) == 0) {
    return 0;
  }
  print_output("%s", reinterpret_cast<const char *>(report_line_string_buffer.p_data));
  return 1;
}
