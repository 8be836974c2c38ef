// Reading a stream object (its dictionary and still-encoded data) and telling
// whether its filter is FlateDecode.
#include <cstring>

#include "document/document_support.h"
#include "quire/quirelib.h"
#include "quire_records.h"

using quire::report_failure;

namespace {

// Finds the data after "stream" and its end-of-line marker and copies it.
int32_t copy_stream_data(const buffer_information &definition, const unsigned char *p_position,
                         stream_information *p_stream_information) {
  // The position handed in is the one just past the dictionary, so the keyword must be the next
  // thing after any white space and comments.
  if (!skip_white_space_and_comments(&definition, p_position, 0, &p_position) ||
      !skip_pdf_keyword_in_buffer(&definition, pdf_keyword_stream, p_position, &p_position)) {
    return 0;
  }
  // This is one past the last byte, so it must be compared with the cursor before each read
  // through it.
  const unsigned char *p_end = quire::buffer_end(&definition);
  if (p_position == p_end) {
    return report_failure(
        "ERROR - end of buffer reached before stream data in get_stream_object.\n");
  }
  // The end-of-line marker is LF, or CR followed by LF.
  if (*p_position == '\r') {
    // A CR as the very last byte has to be caught here, before the next byte is looked at.
    if (p_position + 1 == p_end) {
      return report_failure(
          "ERROR - end of buffer reached after carriage return before stream data in "
          "get_stream_object.\n");
    }
    if (p_position[1] != '\n') {
      return report_failure(
          "ERROR - line feed not found after carriage return in get_stream_object.\n");
    }
    // Exactly one marker is skipped, and a further line end already belongs to the data. After
    // "stream", the bytes CR LF LF A B with a length of 3 give the data LF A B.
    p_position += 2;
  } else if (*p_position == '\n') {
    p_position += 1;
  } else {
    return report_failure(
        "ERROR - carriage return or line feed not found after stream keyword in "
        "get_stream_object.\n");
  }
  // A length of 0 never gets this far, so at least one byte of data is expected.
  if (p_position == p_end) {
    return report_failure(
        "ERROR - end of buffer reached before stream data after end of line marker in "
        "get_stream_object.\n");
  }
  // The length comes from the file and is checked against the bytes at hand before the copy. With
  // 40 bytes left, a length of 50 fails, while 30 copies 30 bytes and ignores the other 10;
  // endstream is not looked for.
  if (static_cast<uint64_t>(p_end - p_position) < p_stream_information->stream_data_length) {
    return report_failure("ERROR - buffer is too short for stream data in get_stream_object.\n");
  }
  return copy_data_to_buffer(&p_stream_information->stream_data_buffer, 0, p_position,
                             p_stream_information->stream_data_length);
}

// Fills the dictionary first, because the data length is read from it. A failure in a later step
// can leave the dictionary buffer filled, and the caller releases it.
int32_t read_stream_object(const buffer_information &definition,
                           const indirect_object_reference &reference,
                           stream_information *p_stream_information) {
  const unsigned char *p_position = nullptr;
  if (!skip_indirect_obj_def_header(&definition, &reference, definition.p_data, 1, &p_position) ||
      !get_dictionary_from_buffer(&definition, p_position, &p_stream_information->dictionary_buffer,
                                  &p_position)) {
    return 0;
  }
  uint32_t length = 0;
  if (!get_unsigned_int_dict_entry_val(&p_stream_information->dictionary_buffer, "Length",
                                       &length)) {
    return 0;
  }
  // Stored before the test for 0, so an empty stream also reports its length, while its data
  // buffer keeps the state the caller gave it. copy_stream_data reads the length from this field.
  p_stream_information->stream_data_length = length;
  // A stream without data: "stream" is not looked for and nothing is read.
  if (length == 0) return 1;
  return copy_stream_data(definition, p_position, p_stream_information);
}

}  // namespace

extern "C" {

int32_t get_stream_object(file_information *p_file_information,
                          const xref_and_trailer_information *p_xref_and_trailer,
                          const indirect_object_reference *p_reference,
                          stream_information *p_stream_information) {
  // Both buffers are reset before anything can fail, so free_stream_information can tell which
  // were filled. The old contents are overwritten without being freed, so a structure that is used
  // again must be released first.
  p_stream_information->dictionary_buffer = {0, "p_stream_information -> dictionary_buffer", 0,
                                             nullptr};
  p_stream_information->stream_data_buffer = {0, "p_stream_information -> stream_data_buffer", 0,
                                              nullptr};
  buffer_information stream_object_definition_buffer{0, "stream_object_definition_buffer", 0,
                                                     nullptr};
  if (!read_indirect_obj_def_into_buff(p_file_information, p_xref_and_trailer, p_reference,
                                       &stream_object_definition_buffer)) {
    return 0;
  }
  quire::buffer_guard definition_guard(stream_object_definition_buffer);
  // The definition buffer is local to this call, so the results have to be in the structure's own
  // buffers by the time it returns. On success they stay there until free_stream_information is
  // called.
  if (!read_stream_object(stream_object_definition_buffer, *p_reference, p_stream_information)) {
    free_stream_information(p_stream_information);
    return 0;
  }
  return 1;
}

// The return value tells only whether the filter could be judged; the answer is in
// *p_is_flate_decode. A different filter name therefore returns 1 with the answer 0.
int32_t is_stream_filter_flate_decode(const buffer_information *p_dictionary_buffer,
                                      int32_t *p_is_flate_decode) {
  entity_information filter_entry_value{0, "filter_entry_value", 0, {}};
  if (!get_dictionary_entry_value(p_dictionary_buffer, "Filter", &filter_entry_value)) return 0;
  quire::entity_guard filter_guard(filter_entry_value);
  if (filter_entry_value.entity_type_code == entity_type_name) {
    // The name buffer holds the decoded name and its terminator.
    static constexpr char flate_decode[] = "FlateDecode";
    // The array's size is 12, eleven letters and the terminator, and the sizes are compared first.
    // A shorter or longer name is thus turned down without comparing bytes, and memcmp stays
    // within both.
    const buffer_information &name =
        filter_entry_value.type_specific_entity_info.name_information.name_buffer;
    *p_is_flate_decode =
        name.size == sizeof flate_decode && std::memcmp(name.p_data, flate_decode, name.size) == 0
            ? 1
            : 0;
    return 1;
  }
  // An array fails even when FlateDecode is its single element, and *p_is_flate_decode is not
  // written.
  if (filter_entry_value.entity_type_code == entity_type_array) {
    return report_failure(
        "ERROR - Filter entry of stream dictionary is an array (which is not supported by this "
        "program) in is_stream_filter_flate_decode.\n");
  }
  return report_failure(
      "ERROR - Filter entry of stream dictionary is not a name or array in "
      "is_stream_filter_flate_decode.\n");
}

// Each buffer is released only if it is marked as initialized, so this also suits a stream without
// data or one whose reading stopped after the dictionary.
int32_t free_stream_information(stream_information *p_stream_information) {
  if (p_stream_information->dictionary_buffer.is_initialized == 1) {
    free_buffer(&p_stream_information->dictionary_buffer);
  }
  if (p_stream_information->stream_data_buffer.is_initialized == 1) {
    free_buffer(&p_stream_information->stream_data_buffer);
  }
  return 1;
}

}  // extern "C"
