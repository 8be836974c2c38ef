// widerule's report line for a page, or for a form a page draws:
// "Page 3: 214 line widths raised to .25." and, with /k,
// "Page 3: 214 line widths raised to .25, 18 colours made pure black.";
// for a form, " in form object 12" comes before the full stop.
#ifndef QUIRE_WIDERULE_WIDERULE_REPORT_H
#define QUIRE_WIDERULE_WIDERULE_REPORT_H

#include <cstdint>

#include "content_rewrite.h"
#include "tool_framework.h"

// `form_object_number` is 0 for the page's own content stream.
int32_t print_widerule_report(uint32_t page_number, uint32_t form_object_number,
                              const command_line_option *p_command_line_option,
                              const content_edit_counts &counts);

// Rewrites the data by the rules (rewrite_content_stream) and, when they
// changed, prints the report line; the new data are released when it fails.
int32_t rewrite_and_report(const buffer_information *p_source, const line_width_rules &rules,
                           uint32_t page_number, uint32_t form_object_number,
                           const command_line_option *p_command_line_option,
                           int32_t *p_is_data_unchanged, buffer_information *p_destination);

#endif
