// What sets seekswap apart in the shared framework: its texts.
#include "tool_framework.h"

const program_identity this_program = {
    "seekswap",
    "\nSEEKSWAP: Find and Replace PDF Utility  Version %u  %s\n",
    "Searching PDF file %s...\n\n",
    "No pages have been modified.\n",
};
