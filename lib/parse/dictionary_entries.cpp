// Looking up the value of one dictionary entry, and the two common uses of
// it: the Type check and unsigned integer entries.
#include <cstring>

#include "parse/structure_scanning.h"
#include "quire/quirelib.h"
#include "quire_records.h"

using quire::report_failure;

namespace {

// Used at the two places where the text can run out: before a key and between a key and its value.
constexpr const char *end_of_dictionary_message =
    "ERROR - end of buffer reached before end of dictionary in get_dictionary_entry_value.\n";

// Compares the name at the position, decoded, with the key; the cursor moves
// past the name.
int32_t read_and_compare_key(const buffer_information *p_dictionary_buffer, const char *key,
                             const unsigned char **p_cursor, bool *p_is_equal) {
  // The key is compared in decoded form, so "/Ty#70e" in the file matches the key "Type". Keys are
  // passed without the slash, and the comparison is exact, including case.
  buffer_information name_buffer{0, "name_buffer", 0, nullptr};
  if (!get_name_from_buffer(p_dictionary_buffer, *p_cursor, 1, &name_buffer, p_cursor)) return 0;
  // The guard is set up only after a successful read and releases the decoded name once the
  // comparison is done.
  quire::buffer_guard name_guard(name_buffer);
  *p_is_equal = std::strcmp(reinterpret_cast<const char *>(name_buffer.p_data), key) == 0;
  return 1;
}

// Walks the entries until the key is found, reading its value into the
// record; a missing key reads as the keyword null.
int32_t find_entry_value(const buffer_information *p_dictionary_buffer, const char *key,
                         entity_information *p_entity_information) {
  // The dictionary must begin at the buffer's first byte with "<<", because the walk starts by
  // skipping those brackets at p_data.
  const unsigned char *p_end = quire::buffer_end(p_dictionary_buffer);
  const unsigned char *p_cursor = nullptr;
  if (!skip_dict_brackets_in_buffer(p_dictionary_buffer, p_dictionary_buffer->p_data, 0,
                                    &p_cursor)) {
    return 0;
  }
  // Each round consumes one key and its value. The first match ends the walk, so in "<</A 1/A 2>>"
  // the key A reads as 1, and entries after the match are not looked at.
  while (true) {
    if (!quire::skip_separators(p_dictionary_buffer, &p_cursor)) return 0;
    // This test must come before the cursor is read, since skipping separators can leave it one
    // past the last byte.
    if (p_cursor == p_end) return report_failure(end_of_dictionary_message);
    // Brackets inside a value are consumed together with that value, so a ">" met where a key is
    // expected belongs to the end of this dictionary.
    if (*p_cursor == '>')
      return init_object_keyword_entity_info(p_entity_information, pdf_keyword_null);
    bool is_key_equal = false;
    // The cursor moves past the key whether or not it matches, so the code below finds the value
    // in both cases.
    if (!read_and_compare_key(p_dictionary_buffer, key, &p_cursor, &is_key_equal)) return 0;
    if (!quire::skip_separators(p_dictionary_buffer, &p_cursor)) return 0;
    if (p_cursor == p_end) return report_failure(end_of_dictionary_message);
    // The value is classified before the match is looked at, so a keyword that is no object is
    // refused even under a key that is only passed over. The code found here also spares
    // skip_classified_entity a second classification.
    uint32_t entity_type_code = 0;
    if (!get_entity_type(p_dictionary_buffer, p_cursor, &entity_type_code)) return 0;
    if (entity_type_code == entity_type_non_object_keyword) {
      return report_failure(
          "ERROR - unexpected non-object keyword found in dictionary in "
          "get_dictionary_entry_value.\n");
    }
    if (is_key_equal) {
      // The position after the value is dropped because the walk ends here.
      const unsigned char *p_after_value = nullptr;
      return get_entity_from_buffer(p_dictionary_buffer, p_cursor, p_entity_information,
                                    &p_after_value);
    }
    // Values that are passed over are checked where they stand, not copied.
    if (!quire::skip_classified_entity(p_dictionary_buffer, p_cursor, entity_type_code, 0,
                                       &p_cursor)) {
      return 0;
    }
  }
}

}  // namespace

extern "C" {

// A missing key is a success: the record then holds the keyword null, so callers must test the
// entity type before using the value. The record's is_initialized must be set before the call, as
// the callers below do with 0, because the failure path reads it. After a success the caller
// releases the record.
int32_t get_dictionary_entry_value(const buffer_information *p_dictionary_buffer, const char *key,
                                   entity_information *p_entity_information) {
  if (!find_entry_value(p_dictionary_buffer, key, p_entity_information)) {
    // The test avoids the error message that free_entity_information prints for an uninitialised
    // record, which is the usual state after a failure.
    if (p_entity_information->is_initialized == 1) free_entity_information(p_entity_information);
    return 0;
  }
  return 1;
}

// A dictionary without a Type entry, or with one that is not a name, gives 0 in *p_is_of_type and
// still returns 1. A return of 0 means the lookup failed, and the answer is then left unwritten.
int32_t check_dictionary_type(const buffer_information *p_dictionary_buffer, const char *type_name,
                              int32_t *p_is_of_type) {
  entity_information type_entry_value{0, "type_entry_value", 0, {}};
  if (!get_dictionary_entry_value(p_dictionary_buffer, "Type", &type_entry_value)) return 0;
  quire::entity_guard value_guard(type_entry_value);
  // The type code is tested first because name_buffer is filled in only for a name.
  const bool is_of_type =
      type_entry_value.entity_type_code == entity_type_name &&
      std::strcmp(
          reinterpret_cast<const char *>(
              type_entry_value.type_specific_entity_info.name_information.name_buffer.p_data),
          type_name) == 0;
  *p_is_of_type = is_of_type ? 1 : 0;
  return 1;
}

// Accepts only a direct, non-negative integer: 12 is stored as 12, while 1.5, -1 and a reference
// such as "5 0 R" fail. A missing key fails too, since it reads as the keyword null, which is not
// a number. *p_value is written only on success.
int32_t get_unsigned_int_dict_entry_val(const buffer_information *p_dictionary_buffer,
                                        const char *key, uint32_t *p_value) {
  entity_information dictionary_entry_value{0, "dictionary_entry_value", 0, {}};
  if (!get_dictionary_entry_value(p_dictionary_buffer, key, &dictionary_entry_value)) return 0;
  // A number owns no buffer, but an entry of the wrong type, such as an array, may, and the guard
  // releases it on the error returns below.
  quire::entity_guard value_guard(dictionary_entry_value);
  if (dictionary_entry_value.entity_type_code != entity_type_number) {
    return report_failure(
        "ERROR - Dictionary entry is not a number in get_unsigned_int_dict_entry_val.\n");
  }
  const number_information &number =
      dictionary_entry_value.type_specific_entity_info.number_information;
  if (number.number_type_code != number_type_integer) {
    return report_failure(
        "ERROR - Dictionary entry is not an integer in get_unsigned_int_dict_entry_val.\n");
  }
  // Negative values must be refused before the cast, which would turn -1 into 4294967295.
  if (number.integer_value < 0) {
    return report_failure(
        "ERROR - Dictionary entry is negative in get_unsigned_int_dict_entry_val.\n");
  }
  *p_value = static_cast<uint32_t>(number.integer_value);
  return 1;
}

}  // extern "C"
