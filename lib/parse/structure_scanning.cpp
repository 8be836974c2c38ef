// One pass over nested arrays and dictionaries: each level is checked where it
// stands, and only the level a caller asked for is ever copied.
#include "parse/structure_scanning.h"

#include <cstdio>

#include "foundation/messages.h"

namespace quire {

// Checks nested arrays and dictionaries by mutual recursion: the two scanners walk their own level
// and hand each element or value to this dispatcher, which calls a scanner again for a nested
// structure and a plain reader for anything else. The depth passed in is that of the enclosing
// structure, and it grows by one here for each level entered. Every step moves one cursor forward
// through the same buffer, and the first failure ends the whole scan with 0.
int32_t skip_classified_entity(const buffer_information *p_buffer, const unsigned char *p_position,
                               uint32_t entity_type_code, uint32_t depth,
                               const unsigned char **p_new_position) {
  if (entity_type_code == entity_type_array) {
    return scan_array(p_buffer, p_position, depth + 1, p_new_position);
  }
  if (entity_type_code == entity_type_dictionary) {
    return scan_dictionary(p_buffer, p_position, depth + 1, p_new_position);
  }
  // References and numbers (the elements of Annots, Kids and MediaBox) go
  // straight to their readers, with the same results and messages: read as
  // entities, they would first be classified again, for the same answer.
  if (entity_type_code == entity_type_indirect_object_reference) {
    indirect_object_reference reference{};
    return get_indirect_object_reference(p_buffer, p_position, &reference, p_new_position);
  }
  if (entity_type_code == entity_type_number) {
    number_information number{};
    return get_number_from_buffer(p_buffer, p_position, &number, p_new_position);
  }
  // Arrays and dictionaries never get this far, so this call needs no depth.
  return skip_entity_in_buffer(p_buffer, p_position, p_new_position);
}

int32_t scan_array(const buffer_information *p_buffer, const unsigned char *p_open_bracket,
                   uint32_t depth, const unsigned char **p_new_position) {
  // Tested before any byte is read, which bounds the recursion: level 512 is accepted and level
  // 513 fails.
  if (depth > max_nesting_depth) {
    quire::print_message(
        "ERROR - arrays and dictionaries are nested more than [%u] levels deep in "
        "get_array_from_buffer.\n",
        max_nesting_depth);
    return 0;
  }
  const unsigned char *p_end = buffer_end(p_buffer);
  // The bracket itself is not checked here; the caller must already know that it stands at this
  // position.
  const unsigned char *p_cursor = p_open_bracket + 1;
  if (p_cursor >= p_end) {
    return report_failure(
        "ERROR - end of buffer reached after open bracket before end of array in "
        "get_array_from_buffer.\n");
  }
  while (true) {
    // Separators go first on every round, so "[ ]" and "[1 ]" both arrive at the closing bracket
    // test. The end test has to follow at once, because the cursor may now be one past the last
    // byte.
    if (!skip_separators(p_buffer, &p_cursor)) return 0;
    if (p_cursor == p_end) {
      return report_failure(
          "ERROR - end of buffer reached before end of array in get_array_from_buffer.\n");
    }
    if (*p_cursor == ']') break;
    uint32_t entity_type_code = 0;
    if (!get_entity_type(p_buffer, p_cursor, &entity_type_code)) return 0;
    if (entity_type_code == entity_type_non_object_keyword) {
      return report_failure(
          "ERROR - unexpected non-object keyword found in array in get_array_from_buffer.\n");
    }
    // For "[1 [2]]" at depth 1, the 1 goes to the number reader and "[2]" is scanned at depth 2,
    // leaving the cursor on the outer "]".
    if (!skip_classified_entity(p_buffer, p_cursor, entity_type_code, depth, &p_cursor)) return 0;
  }
  *p_new_position = p_cursor + 1;
  return 1;
}

int32_t scan_dictionary(const buffer_information *p_buffer, const unsigned char *p_open_brackets,
                        uint32_t depth, const unsigned char **p_new_position) {
  if (depth > max_nesting_depth) {
    quire::print_message(
        "ERROR - arrays and dictionaries are nested more than [%u] levels deep in "
        "get_dictionary_from_buffer.\n",
        max_nesting_depth);
    return 0;
  }
  const char *end_of_dictionary_message =
      "ERROR - end of buffer reached before end of dictionary in get_dictionary_from_buffer.\n";
  const unsigned char *p_end = buffer_end(p_buffer);
  const unsigned char *p_cursor = nullptr;
  // The 0 asks for the opening brackets; the call at the end of the function passes 1 for the
  // closing ones.
  if (!skip_dict_brackets_in_buffer(p_buffer, p_open_brackets, 0, &p_cursor)) return 0;
  while (true) {
    if (!skip_separators(p_buffer, &p_cursor)) return 0;
    if (p_cursor == p_end) return report_failure(end_of_dictionary_message);
    // One ">" is enough to leave the loop, as a key cannot begin with it. Whether a full ">>"
    // stands there is left to the closing call.
    if (*p_cursor == '>') break;
    if (!skip_name_in_buffer(p_buffer, p_cursor, &p_cursor)) return 0;
    // The separator may be empty, as in "/Kids[", where the value's own first byte ends the name.
    if (!skip_separators(p_buffer, &p_cursor)) return 0;
    // A key that ends the buffer has no value.
    if (p_cursor == p_end) return report_failure(end_of_dictionary_message);
    uint32_t entity_type_code = 0;
    if (!get_entity_type(p_buffer, p_cursor, &entity_type_code)) return 0;
    if (entity_type_code == entity_type_non_object_keyword) {
      return report_failure(
          "ERROR - unexpected non-object keyword found in dictionary in "
          "get_dictionary_from_buffer.\n");
    }
    if (!skip_classified_entity(p_buffer, p_cursor, entity_type_code, depth, &p_cursor)) return 0;
  }
  // The new position is handed straight on, so a bad closing bracket fails the whole scan.
  return skip_dict_brackets_in_buffer(p_buffer, p_cursor, 1, p_new_position);
}

}  // namespace quire
