// The output trailer: Size, Root, Info and ID from the input's newest trailer.
#include <cstdio>

#include "content_building.h"
#include "tool_buffer_guard.h"
#include "tool_output.h"

namespace fitleaf {

namespace {

// Reads one to three octal digits and moves the caller's pointer past them. Only the low eight
// bits are kept: \501 is 321, which becomes 65.
int32_t octal_value(const unsigned char *&p, const unsigned char *p_end) {
  int32_t value = 0;
  for (int digit = 0; digit < 3 && p < p_end && *p >= '0' && *p <= '7'; ++digit) {
    value = value * 8 + (*p++ - '0');
  }
  return value & 0xff;
}

// The bytes of a literal string "(...)", its escapes undone, as "<hex>".
int32_t literal_to_hexadecimal(const buffer_information &literal,
                               buffer_information *p_hexadecimal) {
  if (copy_data_to_buffer(p_hexadecimal, 0, "<", 1) == 0) return 0;
  // The parentheses at both ends are left out, so the buffer must hold at least these two bytes.
  const unsigned char *p = literal.p_data + 1;
  const unsigned char *p_end = literal.p_data + literal.size - 1;
  while (p < p_end) {
    int32_t byte = *p++;
    // A backslash with nothing after it is kept as an ordinary byte.
    if (byte == '\\' && p < p_end) {
      const unsigned char escaped = *p;
      if (escaped >= '0' && escaped <= '7') {
        // The pointer still stands on the first digit here, since that digit belongs to the
        // number; the other escapes step past their letter first.
        byte = octal_value(p, p_end);
      } else {
        ++p;
        switch (escaped) {
          case 'n':
            byte = '\n';
            break;
          case 'r':
            byte = '\r';
            break;
          case 't':
            byte = '\t';
            break;
          case 'b':
            byte = '\b';
            break;
          case 'f':
            byte = '\f';
            break;
          case '\r':
            // A backslash before a line end joins two lines and yields no byte. CR LF counts as
            // one line end, and "continue" goes on with the outer loop, past the writing of
            // digits.
            if (p < p_end && *p == '\n') ++p;
            continue;
          case '\n':
            continue;
          default:
            byte = escaped;
            break;
        }
      }
    }
    char digits[3];
    // Two digits for each byte, with the leading zero, so that pairs stay aligned: "(A\n)" becomes
    // "<410a>". The closing null is not appended.
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned>(byte));
    if (append_data_to_buffer(p_hexadecimal, p_hexadecimal->size, digits, 2) == 0) return 0;
  }
  return append_data_to_buffer(p_hexadecimal, p_hexadecimal->size, ">", 1);
}

// Hexadecimal strings are copied as they are. Anything else is read as a literal string, so
// callers must have checked the element with is_string.
int32_t copy_identifier(const entity_information &element, buffer_information *p_destination) {
  if (element.entity_type_code == entity_type_hexadecimal_string) {
    return copy_buffer_to_buffer(p_destination,
                                 &element.type_specific_entity_info.hexadecimal_string_information
                                      .hexadecimal_string_buffer);
  }
  return literal_to_hexadecimal(
      element.type_specific_entity_info.literal_string_information.literal_string_buffer,
      p_destination);
}

bool is_string(const entity_information &element) {
  return element.entity_type_code == entity_type_hexadecimal_string ||
         element.entity_type_code == entity_type_literal_string;
}

// An ID that is not an array of two strings is left out of the output and still counts as success;
// 0 is returned only when reading or copying fails.
int32_t fill_identifiers(source_document &document, trailer_dictionary_information &trailer) {
  trailer.is_id_entry_present = 0;
  entity_information id{0, "id_entry_value", 0, {}};
  entity_release_guard id_guard(id);
  if (get_resolved_entry(document, document.trailer_buffer, "ID", id) == 0) return 0;
  if (id.entity_type_code != entity_type_array) return 1;
  entity_array_information elements{0, {0, "id_elements", 0, nullptr}};
  quire::entity_array_guard elements_guard(elements);
  if (get_objects_from_array(&id.type_specific_entity_info.array_information.array_buffer,
                             &elements) == 0) {
    return 0;
  }
  const entity_information *p_elements = quire::elements_of(elements);
  // The count is tested first, so that neither element is read from a shorter array. The elements
  // are not resolved, so an ID whose elements are references is left out as well.
  if (elements.entity_count != 2 || !is_string(p_elements[0]) || !is_string(p_elements[1]))
    return 1;
  file_id_strings_information &strings = trailer.file_id_strings_information;
  if (copy_identifier(p_elements[0], &strings.permanent_id_string_buffer) == 0 ||
      copy_identifier(p_elements[1], &strings.updated_id_string_buffer) == 0) {
    return 0;
  }
  // Set only after both strings are copied, so the flag does not announce a half-filled pair.
  trailer.is_id_entry_present = 1;
  return 1;
}

}  // namespace

// Size comes from the plan, while Root and Info keep the object numbers and generations of the
// input. Root is required; Info and ID are optional.
int32_t fill_output_trailer(source_document &document, const conversion_plan &plan,
                            trailer_dictionary_information &trailer) {
  trailer.size_entry_value = plan.number_of_objects;
  trailer.is_info_entry_present = 0;
  trailer.is_id_entry_present = 0;
  entity_information root{0, "root_entry_value", 0, {}};
  entity_release_guard root_guard(root);
  if (get_dictionary_entry_value(&document.trailer_buffer, "Root", &root) == 0) return 0;
  // The entry is read without resolving it, because the trailer needs the reference itself and not
  // the catalog it leads to.
  if (root.entity_type_code != entity_type_indirect_object_reference) {
    print_output("ERROR - The trailer names no catalog in fill_output_trailer.\n");
    return 0;
  }
  trailer.catalog_object_reference = root.type_specific_entity_info.indirect_object_reference;
  entity_information info{0, "info_entry_value", 0, {}};
  entity_release_guard info_guard(info);
  if (get_dictionary_entry_value(&document.trailer_buffer, "Info", &info) == 0) return 0;
  // An Info that is a direct value or refers to an object not in use is dropped, so the output
  // does not point at a missing object.
  if (info.entity_type_code == entity_type_indirect_object_reference &&
      is_reference_in_use(document, info.type_specific_entity_info.indirect_object_reference)) {
    trailer.is_info_entry_present = 1;
    trailer.info_object_reference = info.type_specific_entity_info.indirect_object_reference;
  }
  return fill_identifiers(document, trailer);
}

}  // namespace fitleaf
