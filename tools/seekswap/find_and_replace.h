// seekswap's work on one page: the search and replacement in the inflated
// content stream data and its report lines (the edit step around them is in
// edit_step.cpp).
#ifndef QUIRE_SEEKSWAP_FIND_AND_REPLACE_H
#define QUIRE_SEEKSWAP_FIND_AND_REPLACE_H

#include <cstdint>

#include "command_line_option.h"
#include "quire/quirelib.h"

// Copies the source into the destination (not initialised) with the selected
// occurrences of the search data replaced, or deleted with /rn. Matches do not
// overlap and the inserted data are never searched again. Prints one report
// line per replacement. *p_is_data_unchanged becomes 1 when nothing was
// replaced. When every byte was a deleted match the destination stays not
// initialised.
int32_t find_and_replace_stream_data(const buffer_information *p_source_buffer,
                                     uint32_t page_number,
                                     const command_line_option *p_command_line_option,
                                     int32_t *p_is_data_unchanged,
                                     buffer_information *p_destination_buffer);

// Prints "Page <page>: replaced occurrence number <occurrence>.".
int32_t print_replacement_report(uint32_t page_number, uint32_t occurrence_number);

#endif
