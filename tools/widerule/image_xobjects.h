// Telling, before the pass, that every XObject a page's resources name is an
// image, so that the page's content need not be inflated and scanned for the
// forms it draws: such a scan could find none. Scores name their images on
// every page (often one shared resource dictionary) and draw forms rarely.
//
// The named objects are judged by their first bytes, read with the content
// tokenizer rather than the library's object readers, which report an object
// they cannot read: an object named but never drawn must not be heard of. An
// object this look cannot judge for sure (not in use, a dictionary longer
// than the bytes read, a Subtype written in an unusual way) counts as a
// possible form, and the page is scanned as before.
#ifndef QUIRE_WIDERULE_IMAGE_XOBJECTS_H
#define QUIRE_WIDERULE_IMAGE_XOBJECTS_H

#include <cstdint>

#include "tool_framework.h"

// Keeps the last dictionary judged and its verdict, as pages often share
// their resources.
class image_xobject_check {
 public:
  explicit image_xobject_check(pdf_file_information *p_input_file_information);
  ~image_xobject_check();
  image_xobject_check(const image_xobject_check &) = delete;
  image_xobject_check &operator=(const image_xobject_check &) = delete;

  // *p_is_image_only becomes true when each indirect reference among the
  // values of the XObject dictionary names an image XObject (direct values
  // are never forms). Returns 0 only when memory for the look runs out.
  int32_t names_only_images(const buffer_information &xobject_dictionary, bool *p_is_image_only);

 private:
  int32_t is_image_object(uint32_t object_number, uint32_t generation_number, bool *p_is_image);

  pdf_file_information *p_input_file_information_;
  buffer_information last_dictionary_;
  bool is_last_image_only_ = false;
};

#endif
