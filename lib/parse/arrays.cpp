// Reading arrays as text, skipping them, and splitting them into elements.
#include <cstring>

#include "parse/structure_scanning.h"
#include "quire/quirelib.h"
#include "quire_records.h"

using quire::report_failure;

namespace {

// The checks of get_array_from_buffer, which leave the position after the
// array's "]" without copying anything.
int32_t find_array_end(const buffer_information *p_buffer, const unsigned char *p_position,
                       const unsigned char **p_after_array) {
  if (!quire::is_start_in_buffer(p_buffer, p_position, "first byte of array",
                                 "get_array_from_buffer")) {
    return 0;
  }
  if (*p_position != '[') {
    return report_failure(
        "ERROR - the first character is not an open square bracket in get_array_from_buffer.\n");
  }
  return quire::scan_array(p_buffer, p_position, 1, p_after_array);
}

// Appends one element record to the array's element buffer. While the
// elements are read the buffer grows by doubling, so that a long array costs
// linear time (growing by exactly one record would copy every record read so
// far for each new one); get_objects_from_array trims it to exactly the
// records it holds at the end.
int32_t append_element(entity_array_information *p_entity_array_information,
                       const entity_information &element) {
  constexpr uint64_t record_size = sizeof(entity_information);
  buffer_information &elements = p_entity_array_information->entity_information_buffer;
  const uint32_t count = p_entity_array_information->entity_count;
  const uint64_t new_size = (static_cast<uint64_t>(count) + 1) * record_size;
  if (new_size > quire::largest_buffer_size) {
    return report_failure("ERROR - too many array elements in get_objects_from_array.\n");
  }
  int32_t is_grown = 1;
  if (count == 0) {
    is_grown = allocate_buffer(&elements, static_cast<uint32_t>(new_size));
  } else if (elements.size < new_size) {
    const uint64_t doubled_size =
        new_size * 2 > quire::largest_buffer_size ? new_size : new_size * 2;
    is_grown = reallocate_buffer(&elements, static_cast<uint32_t>(doubled_size));
  }
  if (!is_grown) return 0;
  std::memcpy(elements.p_data + count * record_size, &element, record_size);
  p_entity_array_information->entity_count = count + 1;
  return 1;
}

// Gives the element buffer its exact size: one record per element.
int32_t trim_elements(entity_array_information *p_entity_array_information) {
  buffer_information &elements = p_entity_array_information->entity_information_buffer;
  const uint32_t exact_size =
      p_entity_array_information->entity_count * static_cast<uint32_t>(sizeof(entity_information));
  if (elements.is_initialized == 0 || elements.size == exact_size) return 1;
  return reallocate_buffer(&elements, exact_size);
}

// Reads the elements after the array's "[" one by one into the record.
int32_t read_elements(const buffer_information *p_array_buffer,
                      entity_array_information *p_entity_array_information) {
  const unsigned char *p_end = quire::buffer_end(p_array_buffer);
  const unsigned char *p_cursor = p_array_buffer->p_data + 1;
  while (true) {
    if (!quire::skip_separators(p_array_buffer, &p_cursor)) return 0;
    if (p_cursor == p_end) {
      return report_failure(
          "ERROR - end of buffer reached before end of array in get_objects_from_array.\n");
    }
    if (*p_cursor == ']') return 1;
    uint32_t entity_type_code = 0;
    if (!get_entity_type(p_array_buffer, p_cursor, &entity_type_code)) return 0;
    if (entity_type_code == entity_type_non_object_keyword) {
      return report_failure(
          "ERROR - unexpected non-object keyword found in array in get_objects_from_array.\n");
    }
    entity_information entity_information{0, "entity_information", 0, {}};
    if (!get_entity_from_buffer(p_array_buffer, p_cursor, &entity_information, &p_cursor)) {
      return 0;
    }
    quire::entity_guard element_guard(entity_information);
    if (!append_element(p_entity_array_information, entity_information)) return 0;
    element_guard.keep();  // the array record owns it now
  }
}

}  // namespace

extern "C" {

int32_t get_array_from_buffer(const buffer_information *p_buffer, const unsigned char *p_position,
                              buffer_information *p_array_buffer,
                              const unsigned char **p_new_position) {
  const unsigned char *p_after_array = nullptr;
  if (!find_array_end(p_buffer, p_position, &p_after_array)) return 0;
  if (!copy_data_to_buffer(p_array_buffer, 0, p_position,
                           static_cast<uint32_t>(p_after_array - p_position))) {
    return 0;
  }
  *p_new_position = p_after_array;
  return 1;
}

int32_t skip_array_in_buffer(const buffer_information *p_buffer, const unsigned char *p_position,
                             const unsigned char **p_new_position) {
  if (!quire::is_start_in_buffer(p_buffer, p_position, "address of array",
                                 "skip_array_in_buffer")) {
    return 0;
  }
  return find_array_end(p_buffer, p_position, p_new_position);
}

int32_t get_objects_from_array(const buffer_information *p_array_buffer,
                               entity_array_information *p_entity_array_information) {
  if (p_array_buffer->size == 0 || p_array_buffer->p_data[0] != '[') {
    return report_failure(
        "ERROR - the first character is not an open square bracket in get_objects_from_array.\n");
  }
  if (p_array_buffer->size < 2) {
    return report_failure(
        "ERROR - end of buffer reached after open bracket before end of array in "
        "get_objects_from_array.\n");
  }
  p_entity_array_information->entity_count = 0;
  p_entity_array_information->entity_information_buffer = {
      0, "p_entity_array_information -> entity_information_buffer", 0, nullptr};
  if (!read_elements(p_array_buffer, p_entity_array_information) ||
      !trim_elements(p_entity_array_information)) {
    free_entity_array_information(p_entity_array_information);
    return 0;
  }
  return 1;
}

}  // extern "C"
