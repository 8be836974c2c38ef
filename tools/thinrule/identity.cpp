// What sets thinrule apart in the shared framework: its texts.
#include "tool_framework.h"

const program_identity this_program = {
    "thinrule",
    "\nTHINRULE: Final Barline Editor Utility  Version %u  %s\n",
    "Searching PDF file %s for final barlines...\n\n",
    "No final barlines have been modified.\n",
};
