// Reading and skipping one entity of any type.
#include "foundation/failure.h"
#include "parse/keyword_table.h"
#include "quire/quirelib.h"
#include "quire_records.h"

namespace {

using text_reader = int32_t (*)(const buffer_information *, const unsigned char *,
                                buffer_information *, const unsigned char **);

// Reads a text entity into a local record of the given name, which then
// becomes the entity's buffer, name included.
int32_t read_text_entity(text_reader reader, const char *buffer_name,
                         const buffer_information *p_buffer, const unsigned char *p_position,
                         buffer_information *p_entity_buffer,
                         const unsigned char **p_new_position) {
  // The assignment below hands the allocation to the entity, so the local record must not be
  // released here. If the reader fails, the entity's own buffer keeps the uninitialised mark set
  // by initialize_entity_information, and the caller's guard finds no buffer to release.
  buffer_information text_buffer{0, buffer_name, 0, nullptr};
  if (!reader(p_buffer, p_position, &text_buffer, p_new_position)) return 0;
  *p_entity_buffer = text_buffer;
  return 1;
}

// Gives get_name_from_buffer, which takes an extra decoding argument, the four-parameter shape of
// text_reader.
int32_t read_decoded_name(const buffer_information *p_buffer, const unsigned char *p_position,
                          buffer_information *p_name_buffer, const unsigned char **p_new_position) {
  return get_name_from_buffer(p_buffer, p_position, 1, p_name_buffer, p_new_position);
}

// Fills the one member of p_info that belongs to the type code. The record must already be
// initialised with the same code, because free_entity_information later picks the buffer to
// release by that code.
int32_t read_entity_value(const buffer_information *p_buffer, const unsigned char *p_position,
                          uint32_t entity_type_code, type_specific_entity_info *p_info,
                          const unsigned char **p_new_position) {
  switch (entity_type_code) {
    // The mask limits which keywords the reader accepts, so the two keyword types share one reader
    // and one index field.
    case entity_type_non_object_keyword:
      return get_pdf_keyword_from_buffer(p_buffer, quire::non_object_keyword_mask, p_position,
                                         &p_info->keyword_index, p_new_position);
    case entity_type_object_keyword:
      return get_pdf_keyword_from_buffer(p_buffer, quire::object_keyword_mask, p_position,
                                         &p_info->keyword_index, p_new_position);
    // References and numbers are stored in the record itself and own no buffer, so they need no
    // read_text_entity.
    case entity_type_indirect_object_reference:
      return get_indirect_object_reference(p_buffer, p_position, &p_info->indirect_object_reference,
                                           p_new_position);
    case entity_type_number:
      return get_number_from_buffer(p_buffer, p_position, &p_info->number_information,
                                    p_new_position);
    case entity_type_array:
      return read_text_entity(get_array_from_buffer, "array_buffer", p_buffer, p_position,
                              &p_info->array_information.array_buffer, p_new_position);
    case entity_type_name:
      return read_text_entity(read_decoded_name, "name_buffer", p_buffer, p_position,
                              &p_info->name_information.name_buffer, p_new_position);
    case entity_type_literal_string:
      return read_text_entity(get_literal_string_from_buffer, "literal_string_buffer", p_buffer,
                              p_position, &p_info->literal_string_information.literal_string_buffer,
                              p_new_position);
    case entity_type_hexadecimal_string:
      return read_text_entity(
          get_hex_string_from_buffer, "hexadecimal_string_buffer", p_buffer, p_position,
          &p_info->hexadecimal_string_information.hexadecimal_string_buffer, p_new_position);
    default:  // entity_type_dictionary: get_entity_type gives no other code
      return read_text_entity(get_dictionary_from_buffer, "dictionary_buffer", p_buffer, p_position,
                              &p_info->dictionary_information.dictionary_buffer, p_new_position);
  }
}

}  // namespace

extern "C" {

// Classifies the entity, initialises the record for that type and then reads the value. On success
// the caller owns the record and releases it with free_entity_information. The record must own
// nothing beforehand: initialising it marks its buffer as empty without releasing an earlier one.
int32_t get_entity_from_buffer(const buffer_information *p_buffer, const unsigned char *p_position,
                               entity_information *p_entity_information,
                               const unsigned char **p_new_position) {
  if (!quire::is_start_in_buffer(p_buffer, p_position, "first byte of entity",
                                 "get_entity_from_buffer")) {
    return 0;
  }
  uint32_t entity_type_code = 0;
  if (!get_entity_type(p_buffer, p_position, &entity_type_code)) return 0;
  // This must come before the read. It marks the owned buffer as uninitialised, so that after a
  // failed read the guard does not release a buffer that was never filled.
  if (!initialize_entity_information(p_entity_information, entity_type_code)) return 0;
  // From here to keep(), every return releases the record and leaves it uninitialised, which is
  // why callers need not clean up after a failure.
  quire::entity_guard entity_guard(*p_entity_information);
  if (!read_entity_value(p_buffer, p_position, entity_type_code,
                         &p_entity_information->type_specific_entity_info, p_new_position)) {
    return 0;
  }
  // The value is complete, so ownership passes to the caller.
  entity_guard.keep();
  return 1;
}

// Skips by reading the entity in full and releasing it, so it accepts exactly what
// get_entity_from_buffer accepts, at the cost of copying text entities. The dictionary walk uses
// skip_classified_entity instead to avoid that copy.
int32_t skip_entity_in_buffer(const buffer_information *p_buffer, const unsigned char *p_position,
                              const unsigned char **p_new_position) {
  if (!quire::is_start_in_buffer(p_buffer, p_position, "address of entity",
                                 "skip_entity_in_buffer")) {
    return 0;
  }
  // Starts uninitialised and is released only after a successful read; a failed one has already
  // been released by the guard inside get_entity_from_buffer.
  entity_information entity_information{0, "entity_information", 0, {}};
  if (!get_entity_from_buffer(p_buffer, p_position, &entity_information, p_new_position)) return 0;
  free_entity_information(&entity_information);
  return 1;
}

}  // extern "C"
