// The resources of a page or form that its strokes and colours depend on:
// the graphics state dictionaries that "gs" names (for their line width,
// LW), the XObjects that "Do" draws and the colour spaces that "cs" and "CS"
// name. A page's resources are taken from the page or, when it has none,
// from the nearest page tree node above it that has them; a form's from its
// own stream dictionary or, when it has none, from the page that draws it.
#ifndef QUIRE_WIDERULE_PAGE_RESOURCES_H
#define QUIRE_WIDERULE_PAGE_RESOURCES_H

#include <cstdint>
#include <string_view>

#include "graphics_state.h"
#include "scale_arithmetic.h"
#include "tool_framework.h"

struct page_resources {
  pdf_file_information *p_input_file_information;
  // The ExtGState, XObject and ColorSpace dictionaries of the resources;
  // each not initialised when there is none. Those of a page given to
  // defer_page_resources are read by the first lookup below: most pages of
  // a score name no resource at all.
  mutable buffer_information extgstate_dictionary_buffer;
  mutable buffer_information xobject_dictionary_buffer;
  mutable buffer_information colour_space_dictionary_buffer;
  mutable const page_object_information *p_deferred_page = nullptr;
};

// An empty record for the file: neither dictionary initialised.
void name_page_resources(pdf_file_information *p_input_file_information,
                         page_resources *p_page_resources);

// Fills the record (its buffer not initialised before) for the page.
int32_t get_page_resources(pdf_file_information *p_input_file_information,
                           const page_object_information *p_page_object_information,
                           page_resources *p_page_resources);
int32_t free_page_resources(page_resources *p_page_resources);

// An empty record for the page whose dictionaries the first lookup reads
// with get_page_resources (the page record must outlive it).
void defer_page_resources(pdf_file_information *p_input_file_information,
                          const page_object_information *p_page_object_information,
                          page_resources *p_page_resources);

// Reads the dictionaries of a deferred page, once; 1 at once for any other
// record.
int32_t read_deferred_page_resources(const page_resources *p_page_resources);

// Frees the resources when the scope ends.
class page_resources_release {
 public:
  explicit page_resources_release(page_resources &resources) : resources_(resources) {}
  ~page_resources_release() { free_page_resources(&resources_); }
  page_resources_release(const page_resources_release &) = delete;
  page_resources_release &operator=(const page_resources_release &) = delete;

 private:
  page_resources &resources_;
};

// The same for a form XObject, from its stream dictionary;
// *p_has_resources is 0 when the dictionary has no Resources.
int32_t get_form_resources(pdf_file_information *p_input_file_information,
                           const buffer_information *p_form_dictionary_buffer,
                           int32_t *p_has_resources, page_resources *p_page_resources);

// The line width that "gs" with the name operand `name_token` (with its
// "/") sets: *p_has_line_width is 1 and *p_line_width the width in
// billionths when the dictionary has LW, 0 when it has none or the name is
// not among the resources.
int32_t find_extgstate_line_width(const page_resources *p_page_resources,
                                  std::string_view name_token, int32_t *p_has_line_width,
                                  int64_t *p_line_width);

// What "Do" with the name operand `name_token` draws: *p_is_form is 1 when
// it is a form XObject (Subtype Form), with its reference and the linear
// part of its Matrix (the identity when it has none); 0 for anything else,
// an image or a name not among the resources.
int32_t find_form_xobject(const page_resources *p_page_resources, std::string_view name_token,
                          int32_t *p_is_form, indirect_object_reference *p_form_reference,
                          width_matrix *p_form_matrix);

// The colour space that "cs" or "CS" with the name operand `name_token`
// sets: a device space by its own name, else the one the resources name,
// followed through ICCBased (by its N, or its Alternate) and CalRGB and
// CalGray to their families; `other` for anything else or a name not among
// the resources.
int32_t find_colour_space(const page_resources *p_page_resources, std::string_view name_token,
                          colour_space *p_space);

#endif
