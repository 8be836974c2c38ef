// What sets putleaf apart in the shared framework: its texts, and the check
// that its output is none of the data files it reads.
#include "data_file_guard.h"
#include "tool_framework.h"

const program_identity this_program = {
    "putleaf",
    "\nPUTLEAF: PDF Page Replacement Utility  Version %u  %s\n",
    "Searching PDF file %s for page data...\n\n",
    "No pages have been modified.\n",
    check_output_is_no_data_file,
};
