// Building the dictionary of a new Flate stream and writing stream objects in
// their one fixed byte layout, reporting the bytes written so that later
// offsets can be shifted.
#include <cstring>

#include "document/document_support.h"
#include "quire/quirelib.h"

using quire::report_failure;

namespace {

// Starts with a line feed because the dictionary text ends in ">>" without one. With that line
// feed and the closing CR LF it adds 9 bytes to the object.
constexpr char stream_keyword_line[] = "\nstream\r\n";
constexpr char stream_end_lines[] = "endstream\nendobj\n";
// One digit, a blank, one digit, a blank, "obj" and the line feed make 8 bytes. Larger numbers
// only lengthen the header, so a smaller count from the print call means failure.
constexpr uint32_t shortest_object_header = 8;  // "0 0 obj\n"

// Uses the current size as the write offset, so the text lands directly behind what the buffer
// already holds. The terminating zero is not copied.
int32_t append_text(buffer_information *p_buffer, const char *text) {
  return append_data_to_buffer(p_buffer, p_buffer->size, text,
                               static_cast<uint32_t>(std::strlen(text)));
}

// For a length of 42 and the filter name "FlateDecode" the result is "<<\n/Length 42\n/Filter
// /FlateDecode\n>>", 37 bytes. The slash is part of the fixed text, so the filter name must be
// passed without one.
int32_t fill_stream_dictionary(buffer_information *p_dictionary_buffer, uint32_t data_length,
                               const char *filter_name) {
  static constexpr char opening[] = "<<\n/Length";
  number_information length{};
  if (!init_unsigned_int_number_info(&length, data_length)) return 0;
  // The opening goes to offset 0 and the other pieces are appended behind it, so their order here
  // is the order in the file. The chain stops at the first failing step and may leave a half-built
  // text, which build_stream_dictionary releases.
  return copy_data_to_buffer(p_dictionary_buffer, 0, opening, sizeof opening - 1) &&
         append_number_to_buffer(p_dictionary_buffer, &length, QUIRE_SPACE_BEFORE) &&
         append_text(p_dictionary_buffer, "\n/Filter /") &&
         append_text(p_dictionary_buffer, filter_name) && append_text(p_dictionary_buffer, "\n>>");
}

// Adds to the running total only after a successful write, using the count the write reports.
int32_t write_text(file_information *p_output_file_information, const char *text,
                   uint64_t *p_total) {
  int32_t number_of_characters = 0;
  if (!write_string_to_file(p_output_file_information, text, &number_of_characters)) return 0;
  *p_total += static_cast<uint32_t>(number_of_characters);
  return 1;
}

}  // namespace

extern "C" {

int32_t build_stream_dictionary(buffer_information *p_dictionary_buffer, uint32_t data_length,
                                const char *filter_name) {
  if (!fill_stream_dictionary(p_dictionary_buffer, data_length, filter_name)) {
    // The number conversion can fail before the buffer has been touched, hence the test. The flag
    // must therefore be valid when the caller hands the buffer in, and after a failure the caller
    // has no partial text to deal with.
    if (p_dictionary_buffer->is_initialized == 1) free_buffer(p_dictionary_buffer);
    return 0;
  }
  return 1;
}

int32_t write_indirect_obj_def_header(file_information *p_output_file_information,
                                      const indirect_object_reference *p_reference,
                                      uint32_t *p_number_of_bytes_written) {
  const int count = std::fprintf(p_output_file_information->p_file, "%u %u obj\n",
                                 p_reference->object_number, p_reference->generation_number);
  // fprintf returns a negative value on error. The limit is cast to int so that the comparison
  // stays signed; as unsigned values, -1 would look like a huge count and pass.
  if (count < static_cast<int>(shortest_object_header)) {
    return report_failure(
        "ERROR - Unable to write indirect object definition header in "
        "write_indirect_obj_def_header.\n");
  }
  if (p_number_of_bytes_written != nullptr) {
    *p_number_of_bytes_written = static_cast<uint32_t>(count);
  }
  return 1;
}

// Writes header, dictionary, "stream" line, data and end lines in that order, summing their sizes.
// Object 12 0 with the 37-byte dictionary and 42 data bytes gives 9 + 37 + 9 + 42 + 17 = 114. A
// failure returns 0 at once; what was already written stays in the file and the count is not
// reported.
int32_t write_stream_object(file_information *p_output_file_information,
                            const indirect_object_reference *p_reference,
                            const stream_information *p_stream_information,
                            uint32_t *p_number_of_bytes_written) {
  uint32_t header_size = 0;
  if (!write_indirect_obj_def_header(p_output_file_information, p_reference, &header_size)) {
    return 0;
  }
  uint64_t total = header_size;
  if (!write_buffer_to_file(p_output_file_information, &p_stream_information->dictionary_buffer)) {
    return 0;
  }
  // The buffer write reports no count, so the buffer's own size is added once the write has
  // succeeded.
  total += p_stream_information->dictionary_buffer.size;
  if (!write_text(p_output_file_information, stream_keyword_line, &total)) return 0;
  // No line end between the data and "endstream".
  if (p_stream_information->stream_data_length != 0) {
    if (!write_buffer_to_file(p_output_file_information,
                              &p_stream_information->stream_data_buffer)) {
      return 0;
    }
    total += p_stream_information->stream_data_buffer.size;
  }
  if (!write_text(p_output_file_information, stream_end_lines, &total)) return 0;
  if (p_number_of_bytes_written != nullptr) {
    *p_number_of_bytes_written = static_cast<uint32_t>(total);
  }
  return 1;
}

}  // extern "C"
