// The page data files of putleaf and takeleaf: page 38 of in.pdf is in38.dat,
// in the input's directory.
#ifndef QUIRE_TOOLS_PAGE_DATA_FILE_NAME_H
#define QUIRE_TOOLS_PAGE_DATA_FILE_NAME_H

#include <cstdint>

#include "tool_framework.h"

// The input file name without its extension, the page number in decimal and
// ".dat", as a NUL-terminated text in `p_destination` (not initialised); on
// failure the destination is left not initialised.
int32_t get_data_file_name_for_page(const pdf_file_information *p_input_file_information,
                                    uint32_t page_number, buffer_information *p_destination);

#endif
