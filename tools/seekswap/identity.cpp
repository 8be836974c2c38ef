// What sets seekswap apart in the shared framework: its texts, and the check
// that its output is neither its find nor its replace file.
#include "tool_framework.h"

int32_t check_output_is_no_option_file(const pdf_file_information *p_input_file_information,
                                       const command_line_option *p_command_line_option,
                                       const char *output_file_name);

const program_identity this_program = {
    "seekswap",
    "\nSEEKSWAP: Find and Replace PDF Utility  Version %u  %s\n",
    "Searching PDF file %s...\n\n",
    "No pages have been modified.\n",
    check_output_is_no_option_file,
};
