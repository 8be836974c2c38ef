// Following a colour space's name through the resources to its family.
#include <cstring>

#include "page_resources.h"
#include "resource_entries.h"
#include "tool_buffer_guard.h"

namespace {

// ICCBased spaces whose Alternate is ICCBased again are followed this deep.
constexpr uint32_t largest_alternate_depth = 4;

const colour_space other_space = {colour_family::other, false};

// A device space by its name (without "/"); other_space for any other name.
colour_space device_space_named(std::string_view name) {
  if (name == "DeviceGray") return {colour_family::gray, true};
  if (name == "DeviceRGB") return {colour_family::rgb, true};
  if (name == "DeviceCMYK") return {colour_family::cmyk, true};
  return other_space;
}

std::string_view name_of(const entity_information &entity) {
  if (entity.entity_type_code != entity_type_name) return {};
  return reinterpret_cast<const char *>(
      entity.type_specific_entity_info.name_information.name_buffer.p_data);
}

int32_t space_of_entity(pdf_file_information *p_file, const entity_information &entity,
                        uint32_t depth, colour_space *p_space);

// An ICCBased space by the stream's N (1, 3 or 4 components), or its
// Alternate where it has no N.
int32_t space_of_icc_stream(pdf_file_information *p_file, entity_information &stream,
                            uint32_t depth, colour_space *p_space) {
  if (resolve_reference(p_file, stream) == 0) return 0;
  if (!is_dictionary(stream) || depth == largest_alternate_depth) return 1;
  entity_information components;
  name_entity(components, "icc_components_entry_value");
  entity_release_guard components_release(components);
  if (get_resolved_entry(p_file, &dictionary_of(stream), "N", components) == 0) return 0;
  if (components.entity_type_code == entity_type_number) {
    const number_information &number = components.type_specific_entity_info.number_information;
    if (number.number_type_code != number_type_integer) return 1;
    switch (number.integer_value) {
      case 1:
        *p_space = {colour_family::gray, false};
        return 1;
      case 3:
        *p_space = {colour_family::rgb, false};
        return 1;
      case 4:
        *p_space = {colour_family::cmyk, false};
        return 1;
      default:
        return 1;
    }
  }
  entity_information alternate;
  name_entity(alternate, "icc_alternate_entry_value");
  entity_release_guard alternate_release(alternate);
  if (get_resolved_entry(p_file, &dictionary_of(stream), "Alternate", alternate) == 0) return 0;
  if (space_of_entity(p_file, alternate, depth + 1, p_space) == 0) return 0;
  // The alternate names the family; the colours are still the profile's.
  p_space->is_device = false;
  return 1;
}

int32_t space_of_entity(pdf_file_information *p_file, const entity_information &entity,
                        uint32_t depth, colour_space *p_space) {
  *p_space = other_space;
  if (entity.entity_type_code == entity_type_name) {
    *p_space = device_space_named(name_of(entity));
    return 1;
  }
  if (entity.entity_type_code != entity_type_array) return 1;
  array_elements elements;
  if (elements.read(entity) == 0) return 0;
  if (elements.count() == 0) return 1;
  const std::string_view family_name = name_of(elements[0]);
  if (family_name == "CalGray") {
    *p_space = {colour_family::gray, false};
  } else if (family_name == "CalRGB") {
    *p_space = {colour_family::rgb, false};
  } else if (family_name == "ICCBased" && elements.count() >= 2) {
    return space_of_icc_stream(p_file, elements[1], depth, p_space);
  } else if (elements.count() == 1) {
    *p_space = device_space_named(family_name);
  }
  return 1;
}

}  // namespace

int32_t find_colour_space(const page_resources *p_page_resources, std::string_view name_token,
                          colour_space *p_space) {
  *p_space = device_space_named(name_token.substr(name_token.empty() ? 0 : 1));
  if (p_space->family != colour_family::other) return 1;
  if (read_deferred_page_resources(p_page_resources) == 0) return 0;
  char name[128];
  if (!get_resource_key(p_page_resources->colour_space_dictionary_buffer, name_token, name)) {
    return 1;
  }
  entity_information value;
  name_entity(value, "colour_space_entry_value");
  entity_release_guard value_release(value);
  if (get_resolved_entry(p_page_resources->p_input_file_information,
                         &p_page_resources->colour_space_dictionary_buffer, name, value) == 0) {
    return 0;
  }
  return space_of_entity(p_page_resources->p_input_file_information, value, 0, p_space);
}
