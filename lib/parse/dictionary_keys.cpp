// The double brackets of a dictionary and the lookup of a key in a table.
#include <cstring>

#include "foundation/failure.h"
#include "quire/quirelib.h"
#include "quire_records.h"

using quire::report_failure;

extern "C" {

// Code 0 expects "<<" and code 1 expects ">>"; any other code is an error. The position moves on
// by two bytes, and only when both brackets are there.
int32_t skip_dict_brackets_in_buffer(const buffer_information *p_buffer,
                                     const unsigned char *p_position, uint32_t bracket_type_code,
                                     const unsigned char **p_new_position) {
  if (!quire::is_start_in_buffer(p_buffer, p_position, "address of double brackets",
                                 "skip_dict_brackets_in_buffer")) {
    return 0;
  }
  unsigned char bracket = 0;
  if (bracket_type_code == 0) {
    bracket = '<';
  } else if (bracket_type_code == 1) {
    bracket = '>';
  } else {
    return report_failure(
        "ERROR - invalid dictionary bracket type code in skip_dict_brackets_in_buffer.\n");
  }
  if (*p_position != bracket) {
    return report_failure(
        "ERROR - first bracket character not found in skip_dict_brackets_in_buffer.\n");
  }
  // A bracket that is the buffer's last byte stops here, before p_position[1] is read beyond the
  // end.
  if (p_position + 1 >= quire::buffer_end(p_buffer)) {
    return report_failure(
        "ERROR - end of buffer reached before second bracket in skip_dict_brackets_in_buffer.\n");
  }
  // The brackets must be adjacent: "< <" fails because the second byte is a space.
  if (p_position[1] != bracket) {
    return report_failure(
        "ERROR - second bracket character not found in skip_dict_brackets_in_buffer.\n");
  }
  *p_new_position = p_position + 2;
  return 1;
}

// Reads one name, decoded, and gives its index in key_table. Unlike a missing key in
// get_dictionary_entry_value, a name that is not in the table is an error, and so is any name when
// key_count is 0. Both outputs are written only on a match.
int32_t get_dictionary_key_from_buffer(const buffer_information *p_buffer,
                                       const unsigned char *p_position,
                                       const char *const *key_table, uint32_t key_count,
                                       uint32_t *p_key_index,
                                       const unsigned char **p_new_position) {
  if (!quire::is_start_in_buffer(p_buffer, p_position, "address of key",
                                 "get_dictionary_key_from_buffer")) {
    return 0;
  }
  buffer_information name_buffer{0, "name_buffer", 0, nullptr};
  const unsigned char *p_after_name = nullptr;
  if (!get_name_from_buffer(p_buffer, p_position, 1, &name_buffer, &p_after_name)) return 0;
  quire::buffer_guard name_guard(name_buffer);
  // This points into name_buffer, so it is valid only until the guard releases the buffer at the
  // end of the function.
  const char *name = reinterpret_cast<const char *>(name_buffer.p_data);
  for (uint32_t index = 0; index < key_count; ++index) {
    // Whole names are compared, so "Length1" does not match "Length". If the table holds a key
    // twice, the lower index is returned.
    if (std::strcmp(name, key_table[index]) == 0) {
      *p_key_index = index;
      *p_new_position = p_after_name;
      return 1;
    }
  }
  return report_failure("ERROR - matching key not found in get_dictionary_key_from_buffer.\n");
}

}  // extern "C"
