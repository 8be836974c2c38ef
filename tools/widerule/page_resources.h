// The resources of a page that its strokes depend on: the graphics state
// dictionaries that "gs" names (for their line width, LW). Resources are
// taken from the page or, when it has none, from the nearest page tree node
// above it that has them.
#ifndef QUIRE_WIDERULE_PAGE_RESOURCES_H
#define QUIRE_WIDERULE_PAGE_RESOURCES_H

#include <cstdint>
#include <string_view>

#include "tool_framework.h"

struct page_resources {
  pdf_file_information *p_input_file_information;
  // The ExtGState dictionary of the page's resources; not initialised when
  // the page has none.
  buffer_information extgstate_dictionary_buffer;
};

// Fills the record (its buffer not initialised before) for the page.
int32_t get_page_resources(pdf_file_information *p_input_file_information,
                           const page_object_information *p_page_object_information,
                           page_resources *p_page_resources);
int32_t free_page_resources(page_resources *p_page_resources);

// The line width that "gs" with the name operand `name_token` (with its
// "/") sets: *p_has_line_width is 1 and *p_line_width the width in
// billionths when the dictionary has LW, 0 when it has none or the name is
// not among the resources.
int32_t find_extgstate_line_width(const page_resources *p_page_resources,
                                  std::string_view name_token, int32_t *p_has_line_width,
                                  int64_t *p_line_width);

#endif
