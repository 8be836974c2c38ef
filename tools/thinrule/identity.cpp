// What sets thinrule apart in the shared framework: its texts, and the hooks
// that it does not need.
#include "tool_framework.h"

const program_identity this_program = {
    "thinrule",
    "\nTHINRULE: Final Barline Editor Utility  Version %u  %s\n",
    "Searching PDF file %s for final barlines...\n\n",
    "No final barlines have been modified.\n",
};

// The options record owns no buffer.
int32_t init_command_line_option(command_line_option *) {
  return 1;
}
int32_t free_command_line_option(command_line_option *) {
  return 1;
}

// Each edited barline is reported by the edit step itself.
int32_t report_replaced_page(const page_object_information *, const page_edit_information *) {
  return 1;
}

// Selected pages without a content stream are passed over silently.
int32_t report_page_without_content_stream(const page_object_information *) {
  return 1;
}
