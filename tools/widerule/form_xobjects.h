// The form XObjects that the selected pages draw. Before the pass, each
// selected page's content is scanned once for "Do" of a form, and every form
// is noted with the smallest scale it is drawn at (the smaller scale of its
// Matrix under the transformation at the "Do"); each form is then scanned
// for the strokes that keep the width it is drawn with. The pass rewrites
// each form's stream once, in place, as if it were drawn at that smallest
// scale, so that its strokes of a width of its own are wide enough wherever
// it is drawn (the smaller scale of a product is at least the product of the
// smaller scales); the strokes of the drawer's width are left alone there and
// raised by the page instead, which sets the width they need around each
// "Do" that needs it. Only forms drawn by the pages themselves are edited,
// not forms drawn by forms.
#ifndef QUIRE_WIDERULE_FORM_XOBJECTS_H
#define QUIRE_WIDERULE_FORM_XOBJECTS_H

#include <string_view>

#include "page_resources.h"
#include "tool_framework.h"

extern const extra_stream_hooks form_xobject_hooks;

// The width that "Do" of the named form needs at the transformation
// `matrix` so that the form's strokes of the width it is drawn with come out
// at least `minimum_width` wide; 0 when it needs none (the name is no form
// of the pass, or the form strokes no such line).
int32_t find_width_for_form(const page_resources *p_page_resources, std::string_view name_token,
                            const width_matrix &matrix, int64_t minimum_width,
                            int64_t *p_needed_width);

// Whether "Do" of the named XObject draws a form that sets colours in the
// filling or the stroking colour space it is drawn with; a form that no page
// draws was not scanned and is taken to use both.
int32_t find_inherited_colour_use(const page_resources *p_page_resources,
                                  std::string_view name_token, bool *p_uses_filling_space,
                                  bool *p_uses_stroking_space);

#endif
