// Setting up and releasing entity records and arrays of them.
#include <cstdio>

#include "foundation/failure.h"
#include "foundation/messages.h"
#include "quire/quirelib.h"
#include "quire_records.h"

namespace {

// The buffer a text entity owns, or null for the types that own none.
buffer_information *owned_buffer(entity_information *p_entity_information) {
  type_specific_entity_info &info = p_entity_information->type_specific_entity_info;
  // The choice rests on entity_type_code alone, so the code must be set before this is called.
  // Both initialising and releasing go through here, which keeps them agreed on which buffer a
  // type owns.
  switch (p_entity_information->entity_type_code) {
    case entity_type_array:
      return &info.array_information.array_buffer;
    case entity_type_name:
      return &info.name_information.name_buffer;
    case entity_type_literal_string:
      return &info.literal_string_information.literal_string_buffer;
    case entity_type_hexadecimal_string:
      return &info.hexadecimal_string_information.hexadecimal_string_buffer;
    case entity_type_dictionary:
      return &info.dictionary_information.dictionary_buffer;
    // Keywords, references and numbers end up here.
    default:
      return nullptr;
  }
}

// The variable names of the owned buffers, by entity type code 4 to 8.
constexpr const char *owned_buffer_names[] = {
    "p_entity_information -> type_specific_entity_info .array_information .array_buffer",
    "p_entity_information -> type_specific_entity_info .name_information .name_buffer",
    "p_entity_information -> type_specific_entity_info .literal_string_information "
    ".literal_string_buffer",
    "p_entity_information -> type_specific_entity_info .hexadecimal_string_information "
    ".hexadecimal_string_buffer",
    "p_entity_information -> type_specific_entity_info .dictionary_information "
    ".dictionary_buffer"};

// The upper bound for valid codes in both functions below. It relies on the dictionary having the
// highest code; a type added after it would need this changed, and owned_buffer as well if it owns
// a buffer.
constexpr uint32_t largest_entity_type_code = entity_type_dictionary;

}  // namespace

extern "C" {

// Prepares a record for a value but stores none, and releases nothing the record held before. An
// invalid code leaves the record unchanged.
int32_t initialize_entity_information(entity_information *p_entity_information,
                                      uint32_t entity_type_code) {
  // Besides refusing unknown types, this keeps the index into owned_buffer_names within its five
  // entries: a code of 9 would give index 5.
  if (entity_type_code > largest_entity_type_code) {
    return quire::report_failure(
        "ERROR - invalid entity type code in initialize_entity_information.\n");
  }
  // Must be set before owned_buffer is called, which reads it.
  p_entity_information->entity_type_code = entity_type_code;
  if (buffer_information *p_owned = owned_buffer(p_entity_information)) {
    // Until a reader fills the buffer it counts as absent, so releasing the record early does not
    // touch a stray pointer.
    p_owned->is_initialized = 0;
    // The names start at the array's code, so an array (4) takes index 0 and a dictionary (8)
    // index 4.
    p_owned->variable_name = owned_buffer_names[entity_type_code - entity_type_array];
  }
  p_entity_information->is_initialized = 1;
  return 1;
}

// Stores the index as given, without checking that it names an object keyword. find_entry_value
// uses this to report a missing key as null.
int32_t init_object_keyword_entity_info(entity_information *p_entity_information,
                                        uint32_t pdf_keyword_index) {
  if (!initialize_entity_information(p_entity_information, entity_type_object_keyword)) return 0;
  p_entity_information->type_specific_entity_info.keyword_index = pdf_keyword_index;
  return 1;
}

// Builds an integer entity from a value rather than from text.
int32_t init_unsigned_int_entity_info(entity_information *p_entity_information, uint32_t value) {
  if (!initialize_entity_information(p_entity_information, entity_type_number)) return 0;
  // The record stays initialised as a number without a value on failure.
  if (value > quire::largest_integer_value) {
    return quire::report_failure(
        "ERROR - unsigned integer is greater than maximum integer in "
        "init_unsigned_int_entity_info.\n");
  }
  number_information &number = p_entity_information->type_specific_entity_info.number_information;
  // The record is marked as an integer only after the range test, which also ensures that the cast
  // below receives no value above largest_integer_value.
  number.number_type_code = number_type_integer;
  number.integer_value = static_cast<int32_t>(value);
  return 1;
}

// Returns 1 on every path, so the result does not tell whether anything was released. Releasing a
// record twice only prints a message the second time, because the first release clears
// is_initialized.
int32_t free_entity_information(entity_information *p_entity_information) {
  if (p_entity_information->is_initialized == 0) {
    quire::print_message(
        "ERROR - Unable to free entity information.\nThe variable %s has not been initialized.",
        p_entity_information->variable_name);
    return 1;
  }
  if (p_entity_information->entity_type_code > largest_entity_type_code) {
    quire::print_message("ERROR - invalid entity type code in free_entity_information.\n");
    return 1;
  }
  buffer_information *p_owned = owned_buffer(p_entity_information);
  // The buffer has its own flag because a record can be initialised while its text was never read,
  // as after a failed read in get_entity_from_buffer.
  if (p_owned != nullptr && p_owned->is_initialized == 1) free_buffer(p_owned);
  p_entity_information->is_initialized = 0;
  return 1;
}

// Also serves an array that failed halfway, since entity_count is raised only after a record is
// stored. An empty array never gets an element buffer and returns at once.
int32_t free_entity_array_information(entity_array_information *p_entity_array_information) {
  // The count survives a release, so the records are walked only while the
  // buffer holding them is still there.
  buffer_information &elements = p_entity_array_information->entity_information_buffer;
  if (elements.is_initialized == 0) return 1;
  auto *p_elements = reinterpret_cast<entity_information *>(elements.p_data);
  for (uint32_t index = 0; index < p_entity_array_information->entity_count; ++index) {
    // The buffers owned by the elements go first, because the records that point to them lie in
    // the memory released below.
    free_entity_information(&p_elements[index]);
  }
  free_buffer(&elements);
  return 1;
}

}  // extern "C"
