// What sets fitleaf apart in the shared framework: its texts.
#include "tool_framework.h"

const program_identity this_program = {
    "fitleaf",
    "\nFITLEAF: PDF Profile Conversion Utility  Version %u  %s\n",
    "Searching PDF file %s...\n\n",
    "The input file already fits; it has been copied unchanged.\n",
};
