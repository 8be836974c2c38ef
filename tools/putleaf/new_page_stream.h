// putleaf's new content stream for a page, made from the page's data file.
#ifndef QUIRE_PUTLEAF_NEW_PAGE_STREAM_H
#define QUIRE_PUTLEAF_NEW_PAGE_STREAM_H

#include <cstdint>

#include "tool_framework.h"

// The page's data file, deflated at the strongest level, as a new stream object
// with a dictionary of Length and Filter only. On success both records are
// filled (the name is kept for the report line); on failure both are released.
int32_t get_new_stream_for_page(const pdf_file_information *p_input_file_information,
                                uint32_t page_number, stream_information *p_new_stream_information,
                                buffer_information *p_data_file_name_buffer_info);

#endif
