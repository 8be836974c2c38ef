// Looking up the page's graphics state dictionaries and XObjects.
#include "page_resources.h"

#include <cstring>

#include "resource_entries.h"
#include "scale_arithmetic.h"
#include "tool_buffer_guard.h"
#include "tool_output.h"

namespace {

// Page tree nodes above a page that are looked at for inherited resources.
constexpr uint32_t largest_inheritance_depth = 32;

// Copies the dictionary that `key` of the resources names into `target`
// (left not initialised when there is none).
int32_t copy_resource_dictionary(pdf_file_information *p_input_file_information,
                                 const entity_information &resources, const char *key,
                                 buffer_information &target) {
  entity_information value;
  name_entity(value, "resource_entry_value");
  entity_release_guard value_release(value);
  // The entry may be the dictionary itself or a reference to it; the resolving look-up handles
  // both.
  if (get_resolved_entry(p_input_file_information, &dictionary_of(resources), key, value) == 0) {
    return 0;
  }
  // No such category, or one that is not a dictionary, is no failure: the target stays not
  // initialised, which is how the rest of the code recognises "none".
  if (!is_dictionary(value)) return 1;
  // The target needs bytes of its own, because value is released when this function returns.
  return copy_buffer_to_buffer(&target, &dictionary_of(value));
}

// The resources entry of the dictionary; *p_has_resources is 0 when it has
// none. On failure the record holds nothing.
int32_t get_resources_of_dictionary(pdf_file_information *p_input_file_information,
                                    const buffer_information *p_dictionary_buffer,
                                    int32_t *p_has_resources, page_resources *p_page_resources) {
  entity_information resources;
  name_entity(resources, "resources_entry_value");
  entity_release_guard resources_release(resources);
  if (get_resolved_entry(p_input_file_information, p_dictionary_buffer, "Resources", resources) ==
      0) {
    return 0;
  }
  *p_has_resources = is_dictionary(resources) ? 1 : 0;
  // Only the presence of the dictionary counts, not what it holds: an empty Resources dictionary
  // also gives 1 and so ends the search through the parents in get_page_resources.
  if (*p_has_resources == 0) return 1;
  // The || chain stops at the first copy that fails. The dictionaries copied before it are then
  // freed, and those after it were never initialised, which free_page_resources passes over.
  if (copy_resource_dictionary(p_input_file_information, resources, "ExtGState",
                               p_page_resources->extgstate_dictionary_buffer) == 0 ||
      copy_resource_dictionary(p_input_file_information, resources, "XObject",
                               p_page_resources->xobject_dictionary_buffer) == 0 ||
      copy_resource_dictionary(p_input_file_information, resources, "ColorSpace",
                               p_page_resources->colour_space_dictionary_buffer) == 0) {
    free_page_resources(p_page_resources);
    return 0;
  }
  return 1;
}

// The page's own dictionary, in the bytes of its definition (read into
// `definition`): from its "<<" to the end of the definition. The page tree
// walk has read this very object as a dictionary, so its entries can be
// looked up where they stand, without parsing the whole dictionary into a
// copy first: a LilyPond page's Annots array of a hundred references is then
// read only when it stands before the entry looked up.
int32_t read_page_dictionary(pdf_file_information *p_input_file_information,
                             const page_object_information &page, buffer_information &definition,
                             buffer_information *p_page_dictionary) {
  if (read_indirect_obj_def_into_buff(&p_input_file_information->file_information,
                                      &p_input_file_information->xref_and_trailer_information,
                                      &page.page_object_reference, &definition) == 0) {
    return 0;
  }
  const unsigned char *p_value = nullptr;
  // Moves p_value past the object's header, to the value. If the value begins 9 bytes into a
  // definition of 500, the view below is 491 bytes long.
  if (skip_indirect_obj_def_header(&definition, &page.page_object_reference, definition.p_data, 1,
                                   &p_value) == 0) {
    return 0;
  }
  // A view of the definition's bytes, never freed itself.
  *p_page_dictionary = {1, "page_dictionary_view",
                        definition.size - static_cast<uint32_t>(p_value - definition.p_data),
                        const_cast<unsigned char *>(p_value)};
  // The view points into the definition, so the caller must keep the definition alive for as long
  // as it looks entries up in the view.
  return 1;
}

}  // namespace

// Leaves p_deferred_page as it is: null from its initialiser in a fresh record, and set by
// defer_page_resources only after this call.
void name_page_resources(pdf_file_information *p_input_file_information,
                         page_resources *p_page_resources) {
  p_page_resources->p_input_file_information = p_input_file_information;
  name_buffer(p_page_resources->extgstate_dictionary_buffer,
              "p_page_resources -> extgstate_dictionary_buffer");
  name_buffer(p_page_resources->xobject_dictionary_buffer,
              "p_page_resources -> xobject_dictionary_buffer");
  name_buffer(p_page_resources->colour_space_dictionary_buffer,
              "p_page_resources -> colour_space_dictionary_buffer");
}

// Resources are taken whole from one place and never merged: a page whose own Resources has no
// XObject entry does not get the XObjects of its parent.
int32_t get_page_resources(pdf_file_information *p_input_file_information,
                           const page_object_information *p_page_object_information,
                           page_resources *p_page_resources) {
  name_page_resources(p_input_file_information, p_page_resources);
  buffer_information definition;
  name_buffer(definition, "page_object_definition_buffer");
  // Declared at function level because page_dictionary is looked into twice, for Resources and
  // later for Parent, and both look-ups read the definition's bytes.
  buffer_release_guard definition_release(definition);
  buffer_information page_dictionary;
  if (read_page_dictionary(p_input_file_information, *p_page_object_information, definition,
                           &page_dictionary) == 0) {
    return 0;
  }
  int32_t has_resources = 0;
  if (get_resources_of_dictionary(p_input_file_information, &page_dictionary, &has_resources,
                                  p_page_resources) == 0) {
    return 0;
  }
  if (has_resources == 1) return 1;
  // No resources on the page: those of the nearest node above it that has
  // them are inherited.
  entity_information node;
  name_entity(node, "page_tree_node");
  // The guard holds node by reference, so at any return it releases whichever tree node the loop
  // has reached.
  entity_release_guard node_release(node);
  if (get_resolved_entry(p_input_file_information, &page_dictionary, "Parent", node) == 0) {
    return 0;
  }
  // Counting starts at 1, so a limit of 32 lets at most 31 nodes be looked at. The bound also ends
  // the walk when a damaged file's Parent entries form a circle; a node without a Parent
  // dictionary ends it sooner.
  for (uint32_t depth = 1; depth < largest_inheritance_depth && is_dictionary(node); ++depth) {
    if (get_resources_of_dictionary(p_input_file_information, &dictionary_of(node), &has_resources,
                                    p_page_resources) == 0) {
      return 0;
    }
    if (has_resources == 1) return 1;
    // Has no guard of its own, since its contents pass to node below and two guards would release
    // them twice.
    entity_information parent;
    name_entity(parent, "parent_entry_value");
    if (get_resolved_entry(p_input_file_information, &dictionary_of(node), "Parent", parent) == 0) {
      return 0;
    }
    // The old node can go only now, after its Parent entry has been read from its dictionary. The
    // assignment then hands the parent's contents over to node.
    free_entity_information(&node);
    node = parent;
    // The assignment also brought along the name "parent_entry_value", so node's own name is put
    // back.
    node.variable_name = "page_tree_node";
  }
  // Resources found nowhere are not an error: the record simply stays without dictionaries.
  return 1;
}

// Reads nothing from the file. Only the page's address is kept, and a look-up such as
// find_form_xobject does the reading through read_deferred_page_resources.
void defer_page_resources(pdf_file_information *p_input_file_information,
                          const page_object_information *p_page_object_information,
                          page_resources *p_page_resources) {
  name_page_resources(p_input_file_information, p_page_resources);
  p_page_resources->p_deferred_page = p_page_object_information;
}

// Can fill a const record because the dictionaries and p_deferred_page are mutable, so look-ups
// can keep taking the record as const.
int32_t read_deferred_page_resources(const page_resources *p_page_resources) {
  const page_object_information *p_page = p_page_resources->p_deferred_page;
  if (p_page == nullptr) return 1;
  // Cleared before the reading, so a failure is returned only once: later calls return 1 at the
  // test above and find the dictionaries empty. The caller must act on the first 0.
  p_page_resources->p_deferred_page = nullptr;
  // The record's dictionaries are only ever filled here, once.
  page_resources read;
  if (get_page_resources(p_page_resources->p_input_file_information, p_page, &read) == 0) return 0;
  // These assignments pass on ownership of the buffers without copying their bytes. The local
  // record must therefore not be freed here; freeing the caller's record releases them.
  p_page_resources->extgstate_dictionary_buffer = read.extgstate_dictionary_buffer;
  p_page_resources->xobject_dictionary_buffer = read.xobject_dictionary_buffer;
  p_page_resources->colour_space_dictionary_buffer = read.colour_space_dictionary_buffer;
  return 1;
}

// Unlike a page, a form is read at once and no Parent is followed. When *p_has_resources comes
// back 0 the record is empty, and choosing the drawing page's resources is left to the caller.
int32_t get_form_resources(pdf_file_information *p_input_file_information,
                           const buffer_information *p_form_dictionary_buffer,
                           int32_t *p_has_resources, page_resources *p_page_resources) {
  name_page_resources(p_input_file_information, p_page_resources);
  return get_resources_of_dictionary(p_input_file_information, p_form_dictionary_buffer,
                                     p_has_resources, p_page_resources);
}

// Testing each buffer lets this take a partly filled record, or a deferred one that no look-up has
// read yet.
int32_t free_page_resources(page_resources *p_page_resources) {
  if (p_page_resources->extgstate_dictionary_buffer.is_initialized) {
    free_buffer(&p_page_resources->extgstate_dictionary_buffer);
  }
  if (p_page_resources->xobject_dictionary_buffer.is_initialized) {
    free_buffer(&p_page_resources->xobject_dictionary_buffer);
  }
  if (p_page_resources->colour_space_dictionary_buffer.is_initialized) {
    free_buffer(&p_page_resources->colour_space_dictionary_buffer);
  }
  return 1;
}

// Goes from the name to its graphics state dictionary and from there to LW. A return of 1 means
// only that nothing failed; *p_line_width is written only when *p_has_line_width becomes 1.
int32_t find_extgstate_line_width(const page_resources *p_page_resources,
                                  std::string_view name_token, int32_t *p_has_line_width,
                                  int64_t *p_line_width) {
  *p_has_line_width = 0;
  // Must come before the key look-up, which would otherwise search a deferred page's still empty
  // dictionary.
  if (read_deferred_page_resources(p_page_resources) == 0) return 0;
  char name[128];
  if (!get_resource_key(p_page_resources->extgstate_dictionary_buffer, name_token, name)) return 1;
  entity_information state;
  name_entity(state, "graphics_state_dictionary");
  entity_release_guard state_release(state);
  if (get_resolved_entry(p_page_resources->p_input_file_information,
                         &p_page_resources->extgstate_dictionary_buffer, name, state) == 0) {
    return 0;
  }
  if (!is_dictionary(state)) return 1;
  entity_information line_width;
  name_entity(line_width, "line_width_entry_value");
  entity_release_guard line_width_release(line_width);
  if (get_resolved_entry(p_page_resources->p_input_file_information, &dictionary_of(state), "LW",
                         line_width) == 0) {
    return 0;
  }
  // An LW that is missing or not a number counts as no width. A width of 0.25 comes out as
  // 250000000.
  if (line_width.entity_type_code != entity_type_number) return 1;
  *p_line_width = billionths_from_number(line_width.type_specific_entity_info.number_information);
  *p_has_line_width = 1;
  return 1;
}

// The reference and the matrix are written only after every check has passed, so the caller's
// values stay untouched when the result is 0 or *p_is_form is 0.
int32_t find_form_xobject(const page_resources *p_page_resources, std::string_view name_token,
                          int32_t *p_is_form, indirect_object_reference *p_form_reference,
                          width_matrix *p_form_matrix) {
  *p_is_form = 0;
  if (read_deferred_page_resources(p_page_resources) == 0) return 0;
  char name[128];
  if (!get_resource_key(p_page_resources->xobject_dictionary_buffer, name_token, name)) return 1;
  entity_information reference;
  name_entity(reference, "xobject_entry_value");
  entity_release_guard reference_release(reference);
  // Read without resolving, unlike the other resource look-ups, because the caller is to receive
  // the reference itself.
  if (get_entry(&p_page_resources->xobject_dictionary_buffer, name, reference) == 0) {
    return 0;
  }
  // A stream is always an indirect object.
  if (reference.entity_type_code != entity_type_indirect_object_reference) return 1;
  const indirect_object_reference form_reference =
      reference.type_specific_entity_info.indirect_object_reference;
  entity_information dictionary;
  name_entity(dictionary, "xobject_dictionary");
  entity_release_guard dictionary_release(dictionary);
  if (get_indirect_object(&p_page_resources->p_input_file_information->file_information,
                          &p_page_resources->p_input_file_information->xref_and_trailer_information,
                          &form_reference, &dictionary) == 0) {
    return 0;
  }
  if (!is_dictionary(dictionary)) return 1;
  entity_information subtype;
  name_entity(subtype, "subtype_entry_value");
  entity_release_guard subtype_release(subtype);
  if (get_entry(&dictionary_of(dictionary), "Subtype", subtype) == 0) return 0;
  // Images and other XObjects leave here with 1 and *p_is_form still 0.
  if (!is_name(subtype, "Form")) return 1;
  width_matrix form_matrix;
  entity_information matrix;
  name_entity(matrix, "matrix_entry_value");
  entity_release_guard matrix_release(matrix);
  if (get_resolved_entry(p_page_resources->p_input_file_information, &dictionary_of(dictionary),
                         "Matrix", matrix) == 0) {
    return 0;
  }
  // A Matrix of another type is treated like a missing one, and form_matrix keeps its initial
  // value.
  if (matrix.entity_type_code == entity_type_array) {
    array_elements elements;
    if (elements.read(matrix) == 0) return 0;
    int64_t values[4] = {billion, 0, 0, billion};
    // All six elements must be there, but only the first four are read: the last two shift the
    // form and do not change line widths. [2 0 0 2 100 50] gives 2, 0, 0 and 2, each in
    // billionths.
    bool is_usable = elements.count() == 6;
    for (uint32_t index = 0; is_usable && index < 4; ++index) {
      is_usable = elements[index].entity_type_code == entity_type_number;
      if (is_usable) {
        values[index] =
            billionths_from_number(elements[index].type_specific_entity_info.number_information);
      }
    }
    // All or nothing: if one of the four is not a number, the values already read are dropped too.
    if (is_usable) form_matrix = width_matrix{values[0], values[1], values[2], values[3]};
  }
  *p_form_reference = form_reference;
  *p_form_matrix = form_matrix;
  *p_is_form = 1;
  return 1;
}
