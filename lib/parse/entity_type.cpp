// Classifying the entity that starts at a position.
#include "foundation/failure.h"
#include "parse/character_class.h"
#include "parse/keyword_table.h"
#include "quire/quirelib.h"

using quire::report_failure;

extern "C" {

// The tests run in a fixed order: keyword, then reference, then first byte. The position must be
// on the entity itself, as separators are not skipped here. *p_entity_type_code is written only on
// success.
int32_t get_entity_type(const buffer_information *p_buffer, const unsigned char *p_position,
                        uint32_t *p_entity_type_code) {
  if (!quire::is_start_in_buffer(p_buffer, p_position, "first byte of entity", "get_entity_type")) {
    return 0;
  }
  int32_t is_keyword = 0;
  uint32_t pdf_keyword_index = 0;
  if (!is_pdf_keyword(p_buffer, p_position, &is_keyword, &pdf_keyword_index)) {
    return report_failure(
        "ERROR - Unable to determine if entity is a keyword in get_entity_type.\n");
  }
  if (is_keyword != 0) {
    // Each keyword index has one bit in the mask: for index 3 the mask is shifted right by 3 and
    // its lowest bit decides.
    const bool is_object_keyword = ((quire::object_keyword_mask >> pdf_keyword_index) & 1u) != 0;
    *p_entity_type_code =
        is_object_keyword ? entity_type_object_keyword : entity_type_non_object_keyword;
    return 1;
  }
  // This must come before the first-byte test, or "12 0 R" would be taken for the number 12.
  int32_t is_reference = 0;
  if (!is_indirect_object_reference(p_buffer, p_position, &is_reference)) {
    return report_failure(
        "ERROR - Unable to determine if entity is an indirect object reference in "
        "get_entity_type.\n");
  }
  if (is_reference != 0) {
    *p_entity_type_code = entity_type_indirect_object_reference;
    return 1;
  }
  const unsigned char first_byte = *p_position;
  uint32_t entity_type_code = 0;
  // Only the first byte is judged, so a lone "+" counts as a number here, and its form is left to
  // the reader.
  if (quire::is_decimal_digit_byte(first_byte) || first_byte == '+' || first_byte == '-' ||
      first_byte == '.') {
    entity_type_code = entity_type_number;
  } else if (first_byte == '(') {
    entity_type_code = entity_type_literal_string;
  } else if (first_byte == '/') {
    entity_type_code = entity_type_name;
  } else if (first_byte == '[') {
    entity_type_code = entity_type_array;
  } else if (first_byte == '<') {
    // The bounds test comes first, so a "<" that ends the buffer is classed as a hexadecimal
    // string without reading past the end.
    const bool is_double = p_position + 1 < quire::buffer_end(p_buffer) && p_position[1] == '<';
    entity_type_code = is_double ? entity_type_dictionary : entity_type_hexadecimal_string;
  } else {
    // Closing brackets, "%" and white space end here, as do letters that form no keyword.
    return report_failure("ERROR - Unable to determine entity type in get_entity_type.\n");
  }
  *p_entity_type_code = entity_type_code;
  return 1;
}

}  // extern "C"
