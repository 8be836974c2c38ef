// What sets putleaf apart in the shared framework: its texts.
#include "tool_framework.h"

const program_identity this_program = {
    "putleaf",
    "\nPUTLEAF: PDF Page Replacement Utility  Version %u  %s\n",
    "Searching PDF file %s for page data...\n\n",
    "No pages have been modified.\n",
};
