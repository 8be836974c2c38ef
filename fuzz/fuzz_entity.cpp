// The entity reader on arbitrary bytes: every object kind, nesting and the
// dictionary and array helpers built on it.
#include "target_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  quire_fuzz::silence_standard_output();
  buffer_information buffer;
  if (!quire_fuzz::make_buffer(data, size, "fuzz_buffer", &buffer)) return 0;

  entity_information entity;
  entity.is_initialized = 0;
  entity.variable_name = "entity_information";
  const unsigned char *p_next = nullptr;
  // When no entity can be read, only the input buffer is left to free.
  if (get_entity_from_buffer(&buffer, buffer.p_data, &entity, &p_next)) {
    if (entity.entity_type_code == entity_type_array) {
      entity_array_information elements;
      // The element list is freed only after a successful read; a failed one must leave no block
      // behind, or the count at the end aborts the run.
      if (get_objects_from_array(&entity.type_specific_entity_info.array_information.array_buffer,
                                 &elements)) {
        free_entity_array_information(&elements);
      }
    } else if (entity.entity_type_code == entity_type_dictionary) {
      const buffer_information *p_dictionary =
          &entity.type_specific_entity_info.dictionary_information.dictionary_buffer;
      uint32_t length = 0;
      // The results of these two lookups are ignored: a dictionary without Length or of another
      // type is ordinary input, and the rewrite below runs either way.
      get_unsigned_int_dict_entry_val(p_dictionary, "Length", &length);
      int32_t is_page = 0;
      check_dictionary_type(p_dictionary, "Page", &is_page);
      entity_information value;
      value.is_initialized = 0;
      value.variable_name = "value";
      init_unsigned_int_entity_info(&value, 250);
      buffer_information rewritten;
      rewritten.is_initialized = 0;
      rewritten.variable_name = "rewritten";
      // The new dictionary goes to a buffer of its own, freed only on success, while the value is
      // freed on both outcomes.
      if (set_dictionary_entry_value(p_dictionary, "Length", &value, &rewritten)) {
        free_buffer(&rewritten);
      }
      free_entity_information(&value);
    }
    // p_dictionary points into this entity, so it is freed only after the last use of the
    // dictionary.
    free_entity_information(&entity);
  }
  free_buffer(&buffer);
  quire_fuzz::require_balanced_allocations();
  return 0;
}
