// Finding an object's value from the table: in the file after its "N G obj",
// or in a decoded object stream; for a stream, its data, whose end is found
// from Length (direct or by reference) or, when Length does not end at
// "endstream", from the keyword itself.
#include "fitleaf_document.h"
#include "silent_scan.h"
#include "tool_buffer_guard.h"
#include "tool_output.h"

namespace fitleaf {

namespace {

constexpr uint32_t most_reference_levels = 8;

int32_t locate_at_depth(source_document &document, uint32_t object_number,
                        object_location *p_location, uint32_t depth);

// The Length value, following a reference only from a stream that is not
// itself being read for another stream's Length.
int32_t read_length_entry(source_document &document, const buffer_information &dictionary,
                          uint32_t depth, object_location *p_location, int64_t *p_length) {
  *p_length = -1;
  entity_information length{0, "length_entry_value", 0, {}};
  entity_release_guard length_guard(length);
  if (get_dictionary_entry_value(&dictionary, "Length", &length) == 0) return 0;
  if (length.entity_type_code == entity_type_indirect_object_reference) {
    p_location->is_length_indirect = 1;
    if (depth > 0) return 1;
    const uint32_t length_object =
        length.type_specific_entity_info.indirect_object_reference.object_number;
    if (!is_object_in_use(document, length_object)) return 1;
    object_location length_location{};
    if (locate_at_depth(document, length_object, &length_location, depth + 1) == 0) return 0;
    free_entity_information(&length);
    length.is_initialized = 0;
    const unsigned char *p_after = nullptr;
    if (get_entity_from_buffer(length_location.p_text, length_location.p_value, &length,
                               &p_after) == 0) {
      return 0;
    }
  }
  const number_information &number = length.type_specific_entity_info.number_information;
  if (length.entity_type_code == entity_type_number && number.number_type_code == 0 &&
      number.integer_value >= 0) {
    *p_length = number.integer_value;
  }
  return 1;
}

// The data of the stream whose "stream" keyword is at p_keyword.
int32_t locate_stream_data(source_document &document, uint32_t object_number, uint32_t depth,
                           const unsigned char *p_keyword, object_location *p_location) {
  const buffer_information &file = document.file_buffer;
  const unsigned char *p_end = file.p_data + file.size;
  const buffer_information dictionary =
      view_of(p_location->p_value, p_location->p_value_end, "stream_dictionary");
  int64_t length = -1;
  if (read_length_entry(document, dictionary, depth, p_location, &length) == 0) return 0;
  const unsigned char *p_data = p_keyword + 6;
  if (p_data < p_end && *p_data == '\r') ++p_data;
  if (p_data < p_end && *p_data == '\n') ++p_data;
  const unsigned char *p_data_end = nullptr;
  if (length >= 0 && length <= p_end - p_data) {
    const unsigned char *p_after = skip_space(p_data + length, p_end);
    if (match_word(p_after, p_end, "endstream")) p_data_end = p_data + length;
  }
  if (p_data_end == nullptr) {
    const unsigned char *p_endstream = find_bytes(p_data, p_end, "endstream");
    if (p_endstream == nullptr) {
      print_output("ERROR - The stream of object [%u] has no end in locate_object.\n",
                   object_number);
      return 0;
    }
    p_data_end = p_endstream;
    if (p_data_end > p_data && p_data_end[-1] == '\n') --p_data_end;
    if (p_data_end > p_data && p_data_end[-1] == '\r') --p_data_end;
    p_location->is_length_corrected = 1;
  }
  p_location->is_stream = 1;
  p_location->p_data = p_data;
  p_location->data_length = static_cast<uint32_t>(p_data_end - p_data);
  const unsigned char *p_endstream = skip_space(p_data_end, p_end);
  if (match_word(p_endstream, p_end, "endstream")) p_endstream += 9;
  const unsigned char *p_endobj = skip_space(p_endstream, p_end);
  p_location->p_definition_end = match_word(p_endobj, p_end, "endobj") ? p_endobj + 6 : p_endstream;
  return 1;
}

int32_t locate_in_file(source_document &document, uint32_t object_number, const object_entry &entry,
                       object_location *p_location, uint32_t depth) {
  const buffer_information &file = document.file_buffer;
  const unsigned char *p_end = file.p_data + file.size;
  uint32_t number = 0;
  uint32_t generation = 0;
  const unsigned char *p_after_header = nullptr;
  if (entry.location >= file.size ||
      !read_object_header(file.p_data + entry.location, p_end, number, generation,
                          p_after_header) ||
      number != object_number) {
    print_output(
        "ERROR - The cross-reference entry of object [%u] does not point at its definition in "
        "locate_object.\n",
        object_number);
    return 0;
  }
  p_location->p_text = &file;
  p_location->generation = generation;
  p_location->is_in_file = 1;
  p_location->p_after_header = p_after_header;
  p_location->is_header_followed_by_white_space =
      p_after_header < p_end && (is_white_space_byte(*p_after_header) || *p_after_header == '%');
  p_location->p_value = skip_space(p_after_header, p_end);
  if (skip_entity_in_buffer(&file, p_location->p_value, &p_location->p_value_end) == 0) return 0;
  const unsigned char *p_next = skip_space(p_location->p_value_end, p_end);
  if (*p_location->p_value == '<' && match_word(p_next, p_end, "stream")) {
    return locate_stream_data(document, object_number, depth, p_next, p_location);
  }
  p_location->p_definition_end =
      match_word(p_next, p_end, "endobj") ? p_next + 6 : p_location->p_value_end;
  return 1;
}

int32_t locate_in_object_stream(source_document &document, uint32_t object_number,
                                const object_entry &entry, object_location *p_location) {
  const object_stream_record *p_record = nullptr;
  if (get_object_stream(document, entry.location, &p_record) == 0) return 0;
  const auto *p_pairs = reinterpret_cast<const uint32_t *>(p_record->offsets_buffer.p_data);
  uint32_t index = entry.detail;
  if (index >= p_record->number_of_objects || p_pairs[2 * index] != object_number) {
    for (index = 0; index < p_record->number_of_objects; ++index) {
      if (p_pairs[2 * index] == object_number) break;
    }
  }
  const buffer_information &data = p_record->data_buffer;
  const uint64_t offset = static_cast<uint64_t>(p_record->first_offset) + p_pairs[2 * index + 1];
  if (index >= p_record->number_of_objects || offset >= data.size) {
    print_output("ERROR - Object [%u] is not in object stream [%u] in locate_object.\n",
                 object_number, entry.location);
    return 0;
  }
  p_location->p_text = &data;
  p_location->generation = 0;
  p_location->p_value = skip_space(data.p_data + offset, data.p_data + data.size);
  return skip_entity_in_buffer(&data, p_location->p_value, &p_location->p_value_end);
}

int32_t locate_at_depth(source_document &document, uint32_t object_number,
                        object_location *p_location, uint32_t depth) {
  *p_location = object_location{};
  const object_entry *p_entry = entry_of(document, object_number);
  if (!is_object_in_use(document, object_number)) {
    print_output("ERROR - Object [%u] is not in use in locate_object.\n", object_number);
    return 0;
  }
  if (p_entry->kind == entry_in_file) {
    return locate_in_file(document, object_number, *p_entry, p_location, depth);
  }
  return locate_in_object_stream(document, object_number, *p_entry, p_location);
}

}  // namespace

int32_t locate_object(source_document &document, uint32_t object_number,
                      object_location *p_location) {
  return locate_at_depth(document, object_number, p_location, 0);
}

int32_t locate_definition(source_document &document, uint32_t offset, uint32_t *p_object_number,
                          object_location *p_location) {
  const buffer_information &file = document.file_buffer;
  uint32_t generation = 0;
  const unsigned char *p_after_header = nullptr;
  if (offset >= file.size || !read_object_header(file.p_data + offset, file.p_data + file.size,
                                                 *p_object_number, generation, p_after_header)) {
    return 0;
  }
  *p_location = object_location{};
  return locate_in_file(document, *p_object_number, object_entry{entry_in_file, offset, generation},
                        p_location, 0) != 0
             ? 1
             : -1;
}

int32_t resolve_entity(source_document &document, entity_information &entity) {
  for (uint32_t level = 0; level < most_reference_levels; ++level) {
    if (entity.entity_type_code != entity_type_indirect_object_reference) return 1;
    const uint32_t number =
        entity.type_specific_entity_info.indirect_object_reference.object_number;
    free_entity_information(&entity);
    entity.is_initialized = 0;
    if (!is_object_in_use(document, number)) {
      return init_object_keyword_entity_info(&entity, pdf_keyword_null);
    }
    object_location location{};
    if (locate_object(document, number, &location) == 0) return 0;
    const unsigned char *p_after = nullptr;
    if (get_entity_from_buffer(location.p_text, location.p_value, &entity, &p_after) == 0) return 0;
  }
  print_output("ERROR - References lead to references more than [%u] times in resolve_entity.\n",
               most_reference_levels);
  return 0;
}

int32_t get_resolved_entry(source_document &document, const buffer_information &dictionary,
                           const char *key, entity_information &value) {
  return get_dictionary_entry_value(&dictionary, key, &value) && resolve_entity(document, value);
}

}  // namespace fitleaf
