// What sets widerule apart in the shared framework: its texts, and the hook
// that lists the form XObjects a page draws.
#include "form_xobjects.h"
#include "tool_framework.h"

const program_identity this_program = {
    "widerule",
    "\nWIDERULE: Minimum Line Width Utility  Version %u  %s\n",
    "Searching PDF file %s for thin lines...\n\n",
    "No pages have been modified.\n",
    nullptr,  // any output name will do
    &form_xobject_hooks,
};
