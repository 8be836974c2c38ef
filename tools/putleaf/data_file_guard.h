// The refusal of an output that is one of the page data files putleaf reads.
#ifndef QUIRE_PUTLEAF_DATA_FILE_GUARD_H
#define QUIRE_PUTLEAF_DATA_FILE_GUARD_H

#include <cstdint>

#include "tool_framework.h"

// 0 after "ERROR - The output file [%s] is the same file as the input file
// [%s].\n" (with the data file's name) when the output name leads to the
// data file of a page the run replaces; 1 otherwise.
int32_t check_output_is_no_data_file(const pdf_file_information *p_input_file_information,
                                     const command_line_option *p_command_line_option,
                                     const char *output_file_name);

#endif
