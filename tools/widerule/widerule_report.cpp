// The report lines of widerule.
#include "widerule_report.h"

#include <cstdio>

#include "tool_buffer_guard.h"
#include "tool_output.h"

namespace {

// "1 line width", "214 line widths".
const char *plural_ending(uint32_t count) {
  // Zero takes the plural as well: "0 line widths".
  return count == 1 ? "" : "s";
}

}  // namespace

int32_t print_widerule_report(uint32_t page_number, uint32_t form_object_number,
                              const command_line_option *p_command_line_option,
                              const content_edit_counts &counts) {
  buffer_information minimum_width_text;
  name_buffer(minimum_width_text, "minimum_width_text_buffer");
  // The guard holds the text until the function returns, because width_text below points into this
  // buffer.
  buffer_release_guard text_release(minimum_width_text);
  // The width in the library's compact form, after a space and before a NUL.
  if (copy_data_to_buffer(&minimum_width_text, 0, " ", 1) == 0 ||
      append_number_to_buffer(&minimum_width_text, &p_command_line_option->minimum_line_width, 0) ==
          0 ||
      append_data_to_buffer(&minimum_width_text, minimum_width_text.size, "", 1) == 0) {
    return 0;
  }
  // Skips the leading space that was only there to give the number writer a buffer to append to.
  const char *width_text = reinterpret_cast<const char *>(minimum_width_text.p_data) + 1;
  char form_text[40] = "";
  // For the page's own stream the text stays empty, and the last %s prints nothing. The longest
  // text, 16 characters and ten digits, fits with its NUL.
  if (form_object_number != 0) {
    std::snprintf(form_text, sizeof form_text, " in form object %u", form_object_number);
  }
  // When pure black is requested its count is printed even if it is 0, as in "Page 3: 1 line width
  // raised to .25, 0 colours made pure black."
  if (p_command_line_option->is_pure_black_requested == 0) {
    print_output("Page %u: %u line width%s raised to %s%s.\n", page_number,
                 counts.number_of_raised_widths, plural_ending(counts.number_of_raised_widths),
                 width_text, form_text);
  } else {
    print_output(
        "Page %u: %u line width%s raised to %s, %u colour%s made pure black%s.\n", page_number,
        counts.number_of_raised_widths, plural_ending(counts.number_of_raised_widths), width_text,
        counts.number_of_pure_blacks, plural_ending(counts.number_of_pure_blacks), form_text);
  }
  return 1;
}

int32_t rewrite_and_report(const buffer_information *p_source, const line_width_rules &rules,
                           uint32_t page_number, uint32_t form_object_number,
                           const command_line_option *p_command_line_option,
                           int32_t *p_is_data_unchanged, buffer_information *p_destination) {
  // The counts belong to this one call, so a page and each form it draws are reported separately.
  content_edit_counts counts;
  if (rewrite_content_stream(p_source, rules, counts, p_is_data_unchanged, p_destination) == 0) {
    return 0;
  }
  // Unchanged data succeed without a report line, so the caller has to look at
  // *p_is_data_unchanged as well as the return value.
  if (*p_is_data_unchanged == 0 &&
      print_widerule_report(page_number, form_object_number, p_command_line_option, counts) == 0) {
    free_buffer(p_destination);
    return 0;
  }
  return 1;
}
