// What sets widerule apart in the shared framework: its texts, and the hooks
// that it does not need.
#include "form_xobjects.h"
#include "tool_framework.h"

const program_identity this_program = {
    "widerule",
    "\nWIDERULE: Minimum Line Width Utility  Version %u  %s\n",
    "Searching PDF file %s for thin lines...\n\n",
    "No pages have been modified.\n",
    &form_xobject_hooks,
};

// The options record owns no buffer.
int32_t init_command_line_option(command_line_option *) {
  return 1;
}
int32_t free_command_line_option(command_line_option *) {
  return 1;
}
