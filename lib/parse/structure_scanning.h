// Checking the syntax of nested arrays and dictionaries in one pass, without
// copying the text of each level, and with a bound on the nesting depth.
#ifndef QUIRE_PARSE_STRUCTURE_SCANNING_H
#define QUIRE_PARSE_STRUCTURE_SCANNING_H

#include <cstdint>

#include "foundation/failure.h"
#include "quire/quirelib.h"

namespace quire {

// The deepest nesting of arrays and dictionaries that one read accepts; the
// outermost array or dictionary is level 1. Real files stay far below it,
// and it keeps a hostile text from exhausting the stack.
inline constexpr uint32_t max_nesting_depth = 512;

// Checks the array whose "[" is at the position, at nesting level depth, and
// stores the position after its "]". Prints the same messages as
// get_array_from_buffer would; copies nothing.
int32_t scan_array(const buffer_information *p_buffer, const unsigned char *p_open_bracket,
                   uint32_t depth, const unsigned char **p_new_position);

// Checks the dictionary whose "<<" is at the position, at nesting level depth,
// and stores the position after its ">>". Prints the same messages as
// get_dictionary_from_buffer would; copies nothing.
int32_t scan_dictionary(const buffer_information *p_buffer, const unsigned char *p_open_brackets,
                        uint32_t depth, const unsigned char **p_new_position);

// Steps over the entity at the position, already classified with the given
// type code, inside a structure at nesting level depth (0 for none).
int32_t skip_classified_entity(const buffer_information *p_buffer, const unsigned char *p_position,
                               uint32_t entity_type_code, uint32_t depth,
                               const unsigned char **p_new_position);

// Moves the cursor over white space and comments when any bytes are left;
// at the end position it stays where it is.
inline int32_t skip_separators(const buffer_information *p_buffer, const unsigned char **p_cursor) {
  if (*p_cursor >= buffer_end(p_buffer)) return 1;
  return skip_white_space_and_comments(p_buffer, *p_cursor, 0, p_cursor);
}

}  // namespace quire

#endif
