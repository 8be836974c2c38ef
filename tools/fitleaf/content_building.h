// The content stream built for a page, and the trailer of the output.
#ifndef QUIRE_FITLEAF_CONTENT_BUILDING_H
#define QUIRE_FITLEAF_CONTENT_BUILDING_H

#include "byte_sink.h"
#include "conversion_plan.h"

namespace fitleaf {

// The page's content: its parts decoded, joined by a line end. Gives the
// length of the largest part's data as stored when asked.
int32_t decode_page_content(source_document &document, conversion_plan &plan, const page_plan &page,
                            byte_sink &content, uint32_t *p_largest_part_length = nullptr);

// The page's new stream (its buffers named, not initialised): the parts
// decoded and joined by a line end, deflated at level 9 under a dictionary of
// Length and Filter; or, for a copy of a shared Flate stream, its data as
// they are. Sets the page's content_size.
int32_t build_page_content_stream(source_document &document, conversion_plan &plan, page_plan &page,
                                  stream_information *p_stream);

// The Length and Filter dictionary of a stream whose data buffer holds its
// deflated data; the stream is released when it cannot be made.
int32_t add_deflated_stream_dictionary(stream_information *p_stream);

// The output trailer from the input's newest: Size, Root, Info when it names
// an object in use, ID (literal strings written in hexadecimal).
int32_t fill_output_trailer(source_document &document, const conversion_plan &plan,
                            trailer_dictionary_information &trailer);

}  // namespace fitleaf

#endif
