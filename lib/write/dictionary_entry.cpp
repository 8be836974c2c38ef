// Setting one entry of a dictionary text: the value of the first entry with
// the key is replaced, or a new entry is added before the closing ">>". Every
// other byte of the dictionary stays as it was.
#include <cstdio>
#include <cstring>

#include "foundation/messages.h"
#include "quire/quirelib.h"
#include "quire_records.h"

namespace {

constexpr uint32_t opening_brackets = 0;

int32_t report(const char *message) {
  quire::print_message("%s", message);
  return 0;
}

// Reads the key at the "/" (escapes decoded) and tells whether it is `key`,
// byte for byte.
int32_t read_and_match_key(const buffer_information *p_dictionary, const unsigned char *p_position,
                           const char *key, bool *p_is_match,
                           const unsigned char **p_new_position) {
  buffer_information name_buffer{0, "name_buffer", 0, nullptr};
  if (!get_name_from_buffer(p_dictionary, p_position, 1, &name_buffer, p_new_position)) return 0;
  quire::buffer_guard name_guard(name_buffer);
  *p_is_match = std::strcmp(reinterpret_cast<const char *>(name_buffer.p_data), key) == 0;
  return 1;
}

// The source up to the old key's "/", the new entry, then everything after the
// old value. What stood between the old key and its value becomes one space.
int32_t replace_entry(const buffer_information *p_source, const unsigned char *p_key,
                      const unsigned char *p_after_value, const char *key,
                      const entity_information *p_new_value, buffer_information *p_destination) {
  const unsigned char *p_end = p_source->p_data + p_source->size;
  if (!copy_data_to_buffer(p_destination, 0, p_source->p_data,
                           static_cast<uint32_t>(p_key - p_source->p_data))) {
    return 0;
  }
  if (!append_entry_to_dictionary(p_destination, key, p_new_value, 0)) return 0;
  if (p_after_value >= p_end) {
    return report(
        "ERROR - end of buffer reached after value before end of dictionary in "
        "set_dictionary_entry_value.\n");
  }
  return append_data_to_buffer(p_destination, p_destination->size, p_after_value,
                               static_cast<uint32_t>(p_end - p_after_value));
}

// The source up to the ">" that ends the entries, then the new entry on a line
// of its own and a new ">>".
int32_t add_entry(const buffer_information *p_source, const unsigned char *p_closing,
                  const char *key, const entity_information *p_new_value,
                  buffer_information *p_destination) {
  if (!copy_data_to_buffer(p_destination, 0, p_source->p_data,
                           static_cast<uint32_t>(p_closing - p_source->p_data))) {
    return 0;
  }
  return append_entry_to_dictionary(p_destination, key, p_new_value,
                                    QUIRE_ENTRY_ON_NEW_LINE | QUIRE_ENTRY_CLOSE_DICTIONARY);
}

int32_t build_dictionary_with_entry(const buffer_information *p_source, const char *key,
                                    const entity_information *p_new_value,
                                    buffer_information *p_destination) {
  const unsigned char *p_end = p_source->p_data + p_source->size;
  const unsigned char *p_position = nullptr;
  if (!skip_dict_brackets_in_buffer(p_source, p_source->p_data, opening_brackets, &p_position)) {
    return 0;
  }
  constexpr const char *end_of_buffer_message =
      "ERROR - end of buffer reached before end of dictionary in set_dictionary_entry_value.\n";
  for (;;) {
    if (p_position >= p_end) return report(end_of_buffer_message);
    if (!skip_white_space_and_comments(p_source, p_position, 0, &p_position)) return 0;
    if (p_position >= p_end) return report(end_of_buffer_message);
    if (*p_position == '>') return add_entry(p_source, p_position, key, p_new_value, p_destination);

    const unsigned char *p_key = p_position;
    bool is_match = false;
    if (!read_and_match_key(p_source, p_key, key, &is_match, &p_position)) return 0;
    if (!skip_white_space_and_comments(p_source, p_position, 0, &p_position)) return 0;
    uint32_t entity_type_code = 0;
    if (!get_entity_type(p_source, p_position, &entity_type_code)) return 0;
    if (entity_type_code == entity_type_non_object_keyword) {
      return report(
          "ERROR - unexpected non-object keyword found in dictionary in "
          "set_dictionary_entry_value.\n");
    }
    const unsigned char *p_after_value = nullptr;
    if (!skip_entity_in_buffer(p_source, p_position, &p_after_value)) return 0;
    if (p_after_value == p_position) {
      return report(
          "ERROR - unexpected zero-length entity found in dictionary in "
          "set_dictionary_entry_value.\n");
    }
    if (is_match) {
      return replace_entry(p_source, p_key, p_after_value, key, p_new_value, p_destination);
    }
    p_position = p_after_value;
  }
}

}  // namespace

extern "C" {

int32_t set_dictionary_entry_value(const buffer_information *p_source_dictionary, const char *key,
                                   const entity_information *p_new_value,
                                   buffer_information *p_destination_dictionary) {
  // A failure leaves the destination released.
  quire::buffer_guard destination_guard(*p_destination_dictionary);
  if (!build_dictionary_with_entry(p_source_dictionary, key, p_new_value,
                                   p_destination_dictionary)) {
    return 0;
  }
  destination_guard.keep();
  return 1;
}

int32_t append_entry_to_dictionary(buffer_information *p_dictionary, const char *key,
                                   const entity_information *p_value, int32_t options) {
  if ((options & QUIRE_ENTRY_ON_NEW_LINE) != 0) {
    const bool ends_with_line_feed = p_dictionary->is_initialized == 1 && p_dictionary->size != 0 &&
                                     p_dictionary->p_data[p_dictionary->size - 1] == '\n';
    if (!ends_with_line_feed && !append_data_to_buffer(p_dictionary, p_dictionary->size, "\n", 1)) {
      return 0;
    }
  }
  if (!append_name_to_buffer(p_dictionary, key, 0)) return 0;
  if (!append_entity_to_buffer(p_dictionary, p_value, QUIRE_SPACE_BEFORE)) return 0;
  if ((options & QUIRE_ENTRY_CLOSE_DICTIONARY) != 0 &&
      !append_data_to_buffer(p_dictionary, p_dictionary->size, "\n>>", 3)) {
    return 0;
  }
  return 1;
}

}  // extern "C"
