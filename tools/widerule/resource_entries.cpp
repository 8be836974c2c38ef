// Reading the entries of resource dictionaries.
#include "resource_entries.h"

#include <cstring>

#include "plain_dictionary.h"

namespace {

// The value of a hexadecimal digit, or -1 for any other byte. (The library's
// convert_hex_digit_to_decimal prints a message for those, and a "#" that
// starts no escape is kept as it is.)
int hex_digit_value(char character) {
  if (character >= '0' && character <= '9') return character - '0';
  if (character >= 'a' && character <= 'f') return character - 'a' + 10;
  if (character >= 'A' && character <= 'F') return character - 'A' + 10;
  return -1;
}

// The decoded name of a name token ("/GS#201" is "GS 1"); false when it does
// not fit the text.
bool decode_name_token(std::string_view name_token, char (&name)[128]) {
  size_t length = 0;
  for (size_t index = 1; index < name_token.size(); ++index) {
    char character = name_token[index];
    // Takes "#" as an escape only when two hex digits follow; otherwise it is copied as it stands.
    // In "/GS#201" the digits "2" and "0" make 2 * 16 + 0 = 32, a space, and skipping two more
    // bytes lets the loop go on at "1".
    if (character == '#' && index + 2 < name_token.size()) {
      const int high = hex_digit_value(name_token[index + 1]);
      const int low = hex_digit_value(name_token[index + 2]);
      if (high >= 0 && low >= 0) {
        character = static_cast<char>(high * 16 + low);
        index += 2;
      }
    }
    // Keeps one byte for the terminator, so 127 decoded characters fit. On false the array is left
    // without a terminator and must not be read.
    if (length + 1 >= sizeof name) return false;
    name[length++] = character;
  }
  name[length] = '\0';
  return true;
}

}  // namespace

void name_entity(entity_information &entity, const char *variable_name) {
  entity.is_initialized = 0;
  // Only the pointer is stored, so the text must live at least as long as the record.
  entity.variable_name = variable_name;
}

int32_t resolve_reference(pdf_file_information *p_input_file_information,
                          entity_information &entity) {
  if (entity.entity_type_code != entity_type_indirect_object_reference) return 1;
  // Copied out first, because the entity that holds the reference is released and then receives
  // the object itself.
  const indirect_object_reference reference =
      entity.type_specific_entity_info.indirect_object_reference;
  free_entity_information(&entity);
  // Makes the record uninitialised again under the name it already had, ready to be filled a
  // second time.
  name_entity(entity, entity.variable_name);
  return get_indirect_object(&p_input_file_information->file_information,
                             &p_input_file_information->xref_and_trailer_information, &reference,
                             &entity);
}

int32_t get_entry(const buffer_information *p_dictionary_buffer, const char *key,
                  entity_information &value) {
  const unsigned char *p_value = nullptr;
  switch (find_plain_entry(*p_dictionary_buffer, key, &p_value)) {
    case plain_entry::found: {
      const unsigned char *p_after_value = nullptr;
      return get_entity_from_buffer(p_dictionary_buffer, p_value, &value, &p_after_value);
    }
    // An absent key yields the keyword null as its value, so callers tell it by the value's type
    // and not by a failure.
    case plain_entry::missing:
      return init_object_keyword_entity_info(&value, pdf_keyword_null);
    // This result says nothing about whether the key exists; the library's own lookup below
    // decides.
    case plain_entry::not_plain:
      break;
  }
  return get_dictionary_entry_value(p_dictionary_buffer, key, &value);
}

int32_t get_resolved_entry(pdf_file_information *p_input_file_information,
                           const buffer_information *p_dictionary_buffer, const char *key,
                           entity_information &value) {
  if (get_entry(p_dictionary_buffer, key, value) == 0) return 0;
  return resolve_reference(p_input_file_information, value);
}

bool is_name(const entity_information &entity, const char *name) {
  // The type is tested first because the name buffer has meaning only for a name. strcmp also
  // relies on the name's bytes ending in a zero byte.
  return entity.entity_type_code == entity_type_name &&
         std::strcmp(reinterpret_cast<const char *>(
                         entity.type_specific_entity_info.name_information.name_buffer.p_data),
                     name) == 0;
}

bool get_resource_key(const buffer_information &dictionary, std::string_view name_token,
                      char (&name)[128]) {
  // The order matters: name[0] is read only after decoding has succeeded and so terminated the
  // text. A bare "/" decodes to an empty name and is refused.
  return dictionary.is_initialized != 0 && decode_name_token(name_token, name) && name[0] != '\0';
}

array_elements::array_elements() {
  // The destructor releases elements_ even if read() was never called, so the record has to be set
  // up here; count() is 0 until then.
  elements_.entity_count = 0;
  name_buffer(elements_.entity_information_buffer, "array_elements_buffer");
}

int32_t array_elements::read(const entity_information &array) {
  return get_objects_from_array(&array.type_specific_entity_info.array_information.array_buffer,
                                &elements_);
}
