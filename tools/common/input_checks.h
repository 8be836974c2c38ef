// Checks that the programs writing a PDF file make before they create their
// output (the one-pass rewriter, and any program that copies the input).
// Everything they do not read is copied into the output as it stands, under a
// new cross-reference table and trailer or the input's own; these checks make
// sure that what the table and trailer say about those parts is true, so that
// a damaged input is refused instead of turning into a damaged output
// reported as success.
#ifndef QUIRE_TOOLS_INPUT_CHECKS_H
#define QUIRE_TOOLS_INPUT_CHECKS_H

#include <cstdint>

#include "tool_framework.h"

// 1 when the input may be rewritten, 0 after a message. Checks that `Size` is
// one more than the highest object number of the table, that every object in
// use has its "N G obj" header at its offset before the cross-reference
// section, that the `Info` object can be read, and that the file identifiers
// are hexadecimal strings.
int32_t check_input_for_rewriting(pdf_file_information *p_input_file_information);

// 1 when the page's content stream object is a stream object ("N G obj", a
// dictionary, "stream"), 0 after a message. For a program that replaces the
// object without reading it.
int32_t check_content_stream_object(pdf_file_information *p_input_file_information,
                                    const page_object_information *p_page_object_information);

#endif
