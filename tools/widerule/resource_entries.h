// Reading the entries of resource dictionaries: values with references
// followed, and the keys that a content stream's name operands look up.
#ifndef QUIRE_WIDERULE_RESOURCE_ENTRIES_H
#define QUIRE_WIDERULE_RESOURCE_ENTRIES_H

#include <cstdint>
#include <string_view>

#include "tool_framework.h"

// A record not initialised, named for the leak report.
void name_entity(entity_information &entity, const char *variable_name);

// Replaces a reference by the object it refers to.
int32_t resolve_reference(pdf_file_information *p_input_file_information,
                          entity_information &entity);

// The value of `key` in a dictionary that the library has read, as
// get_dictionary_entry_value gives it (the keyword null when there is none),
// found by its bytes when the dictionary is written plainly.
int32_t get_entry(const buffer_information *p_dictionary_buffer, const char *key,
                  entity_information &value);

// The value of `key` in the dictionary, references followed.
int32_t get_resolved_entry(pdf_file_information *p_input_file_information,
                           const buffer_information *p_dictionary_buffer, const char *key,
                           entity_information &value);

inline const buffer_information &dictionary_of(const entity_information &entity) {
  return entity.type_specific_entity_info.dictionary_information.dictionary_buffer;
}

inline bool is_dictionary(const entity_information &entity) {
  return entity.entity_type_code == entity_type_dictionary;
}

// Whether the entity is the name `name` (without its "/").
bool is_name(const entity_information &entity, const char *name);

// The key that the name operand `name_token` looks up in the resource
// dictionary; false when there is no dictionary or the name can be no key.
bool get_resource_key(const buffer_information &dictionary, std::string_view name_token,
                      char (&name)[128]);

// The elements of an array entity, read by read() and released when the
// scope ends.
class array_elements {
 public:
  array_elements();
  ~array_elements() { free_entity_array_information(&elements_); }
  array_elements(const array_elements &) = delete;
  array_elements &operator=(const array_elements &) = delete;

  int32_t read(const entity_information &array);
  uint32_t count() const { return elements_.entity_count; }
  entity_information &operator[](uint32_t index) {
    return reinterpret_cast<entity_information *>(
        elements_.entity_information_buffer.p_data)[index];
  }

 private:
  entity_array_information elements_;
};

#endif
