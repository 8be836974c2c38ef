// What sets seekswap apart in the shared framework: its texts, and the report
// hooks that it does not need.
#include "tool_framework.h"

const program_identity this_program = {
    "seekswap",
    "\nSEEKSWAP: Find and Replace PDF Utility  Version %u  %s\n",
    "Searching PDF file %s...\n\n",
    "No pages have been modified.\n",
};

// Every replacement is reported by the edit step itself, one line per
// occurrence.
int32_t report_replaced_page(const page_object_information *, const page_edit_information *) {
  return 1;
}

// Selected pages without a content stream are passed over silently.
int32_t report_page_without_content_stream(const page_object_information *) {
  return 1;
}
