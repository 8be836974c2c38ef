// What sets takeleaf apart in the shared framework: its texts.
#include "tool_framework.h"

const program_identity this_program = {
    "takeleaf",
    "\nTAKELEAF: PDF Page Extraction Utility  Version %u  %s\n",
    "Searching PDF file %s for page data...\n\n",
    "No pages have been extracted.\n",
};
