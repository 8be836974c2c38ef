// The edit of a page's inflated content stream data, with the deflating and
// the new Length around the program's own edit of the data.
#include "stream_edit.h"

#include <cstdio>

#include "look_ahead.h"
#include "tool_buffer_guard.h"
#include "tool_output.h"

namespace {

// The page keeps its object: the output is a plain copy of the input stream.
int32_t copy_stream_unchanged(const stream_information *p_input_stream_information,
                              stream_information *p_output_stream_information) {
  // Failures here and in the other helpers return 0 without undoing anything. Whatever has been
  // filled by then is released in one place, by edit_inflated_stream_data.
  if (copy_buffer_to_buffer(&p_output_stream_information->dictionary_buffer,
                            &p_input_stream_information->dictionary_buffer) == 0) {
    return 0;
  }
  // With a length of 0 the data copy is skipped, so the output data buffer stays not initialised,
  // as edit_inflated_stream_data marked it, and only the dictionary and the zero length carry
  // over.
  if (p_input_stream_information->stream_data_length != 0 &&
      copy_buffer_to_buffer(&p_output_stream_information->stream_data_buffer,
                            &p_input_stream_information->stream_data_buffer) == 0) {
    return 0;
  }
  p_output_stream_information->stream_data_length = p_input_stream_information->stream_data_length;
  return 1;
}

// The page keeps its object, and the caller is told so.
int32_t keep_stream_unchanged(const stream_information *p_input_stream_information,
                              stream_information *p_output_stream_information,
                              int32_t *p_is_stream_object_unchanged) {
  // The flag is set only after the copy has succeeded, so a failed copy leaves the caller's value
  // untouched.
  if (copy_stream_unchanged(p_input_stream_information, p_output_stream_information) == 0) {
    return 0;
  }
  *p_is_stream_object_unchanged = 1;
  return 1;
}

// The new stream object's dictionary: the input dictionary with its Length
// set to the size of the new stream data, which are in place.
int32_t finish_edited_stream(const stream_information *p_input_stream_information,
                             stream_information *p_output_stream_information) {
  // The size is read from the output data buffer, so that buffer must be filled before this call:
  // by deflate_page_data in build_edited_stream, or by take_page_result_ahead when a worker's
  // result is used.
  const uint32_t compressed_size = p_output_stream_information->stream_data_buffer.size;
  entity_information length_entry_value;
  length_entry_value.is_initialized = 0;
  length_entry_value.variable_name = "length_entry_value";
  // The entity is marked not initialised before the guard takes it, since the guard tests that
  // mark on every return, including the one after a failed init.
  entity_release_guard length_release(length_entry_value);
  // The input dictionary is only the source; the changed copy goes to the output dictionary. If
  // the input says Length 500 and the new deflated data take 320 bytes, the output dictionary says
  // 320.
  if (init_unsigned_int_entity_info(&length_entry_value, compressed_size) == 0 ||
      set_dictionary_entry_value(&p_input_stream_information->dictionary_buffer, "Length",
                                 &length_entry_value,
                                 &p_output_stream_information->dictionary_buffer) == 0) {
    return 0;
  }
  p_output_stream_information->stream_data_length = compressed_size;
  return 1;
}

// The new stream object: the new data deflated (the zlib stream of no data
// when the edit left none), and the input dictionary with its Length set to
// their size.
int32_t build_edited_stream(const stream_information *p_input_stream_information,
                            buffer_information *p_new_data,
                            stream_information *p_output_stream_information) {
  // An edit that removes everything may leave its destination not initialised. That state, not a
  // size of 0, is what tells deflate_page_data that there are no data.
  const int32_t is_new_data_empty = p_new_data->is_initialized == 0 ? 1 : 0;
  if (deflate_page_data(p_new_data, is_new_data_empty,
                        &p_output_stream_information->stream_data_buffer) == 0) {
    return 0;
  }
  return finish_edited_stream(p_input_stream_information, p_output_stream_information);
}

// Goes from the cheapest outcome to the dearest: no data, a worker's finished result, then
// inflating, editing and deflating here. The unchanged flag is written only on the paths that
// return 1, so after a 0 it says nothing.
int32_t edit_stream(const stream_information *p_input_stream_information, uint32_t page_number,
                    const command_line_option *p_command_line_option,
                    int32_t *p_is_stream_object_unchanged,
                    stream_information *p_output_stream_information,
                    stream_data_editor edit_stream_data, const void *p_editor_context,
                    const char *routine_name) {
  // A stream without data has nothing to edit.
  if (p_input_stream_information->stream_data_length == 0) {
    return keep_stream_unchanged(p_input_stream_information, p_output_stream_information,
                                 p_is_stream_object_unchanged);
  }

  if (check_flate_decode_filter(&p_input_stream_information->dictionary_buffer, routine_name) ==
      0) {
    return 0;
  }

  // A look-ahead worker may have edited these very stream data already: then
  // they are not inflated, edited and deflated again.
  const buffer_information *p_stream_data = &p_input_stream_information->stream_data_buffer;
  // Both flags start at 0, and the return value of the call is separate from them: 0 there ends
  // the edit as a failure, while success with is_taken still 0 goes on to the full edit below.
  int32_t is_taken = 0;
  int32_t is_taken_unchanged = 0;
  if (take_page_result_ahead(p_stream_data, &is_taken, &is_taken_unchanged,
                             &p_output_stream_information->stream_data_buffer) == 0) {
    return 0;
  }
  if (is_taken == 1 && is_taken_unchanged == 1) {
    return keep_stream_unchanged(p_input_stream_information, p_output_stream_information,
                                 p_is_stream_object_unchanged);
  }
  // The worker's deflated data are already in the output data buffer, so only the dictionary and
  // the length remain to be made.
  if (is_taken == 1) {
    if (finish_edited_stream(p_input_stream_information, p_output_stream_information) == 0) {
      return 0;
    }
    *p_is_stream_object_unchanged = 0;
    return 1;
  }

  buffer_information uncompressed_stream_data_buffer;
  name_buffer(uncompressed_stream_data_buffer, "uncompressed_stream_data_buffer");
  buffer_release_guard uncompressed_release(uncompressed_stream_data_buffer);
  int32_t is_uncompressed_data_empty = 0;
  if (uncompress_data(&p_input_stream_information->stream_data_buffer, &is_uncompressed_data_empty,
                      &uncompressed_stream_data_buffer) == 0) {
    return 0;
  }

  // Starting at 1 covers data that inflate to nothing: the editor is then not called, the flag
  // stays 1, and the stream is kept as it was.
  int32_t is_data_unchanged = 1;
  buffer_information new_uncompressed_strm_data_buff;
  name_buffer(new_uncompressed_strm_data_buff, "new_uncompressed_strm_data_buff");
  buffer_release_guard new_data_release(new_uncompressed_strm_data_buff);
  if (is_uncompressed_data_empty == 0 &&
      edit_stream_data(p_editor_context, &uncompressed_stream_data_buffer, page_number,
                       p_command_line_option, &is_data_unchanged,
                       &new_uncompressed_strm_data_buff) == 0) {
    return 0;
  }

  // The buffer's size is read only when inflating gave data; otherwise 0 stands in for it.
  const uint32_t inflated_size =
      is_uncompressed_data_empty == 0 ? uncompressed_stream_data_buffer.size : 0;
  if (is_data_unchanged == 1) {
    keep_unchanged_page_verdict(p_stream_data, inflated_size);
    return keep_stream_unchanged(p_input_stream_information, p_output_stream_information,
                                 p_is_stream_object_unchanged);
  }
  // On a worker the step ends here, its result kept for the pass.
  if (keep_edited_page_ahead(p_stream_data, &uncompressed_stream_data_buffer,
                             &new_uncompressed_strm_data_buff) != 0) {
    // This 0 also covers a worker whose result was kept successfully. edit_inflated_stream_data
    // then releases the output stream and returns 0 as it does for an error, so on a worker that
    // return value alone does not mean the edit failed.
    return 0;
  }
  if (build_edited_stream(p_input_stream_information, &new_uncompressed_strm_data_buff,
                          p_output_stream_information) == 0) {
    return 0;
  }
  *p_is_stream_object_unchanged = 0;
  return 1;
}

}  // namespace

int32_t check_flate_decode_filter(const buffer_information *p_dictionary_buffer,
                                  const char *routine_name) {
  int32_t is_flate_decode = 0;
  // A 0 from the library check is passed on without a message from here; the message below is for
  // a filter that was read but is another one.
  if (is_stream_filter_flate_decode(p_dictionary_buffer, &is_flate_decode) == 0) return 0;
  if (is_flate_decode == 0) {
    print_output(
        "ERROR - Filter entry of stream dictionary is not equal to FlateDecode (and is not "
        "supported by this program) in %s.\n",
        routine_name);
    return 0;
  }
  return 1;
}

// Wraps edit_stream, which returns from many places, so that preparing the output record and
// releasing it after a failure are each written once.
int32_t edit_inflated_stream_data(const stream_information *p_input_stream_information,
                                  uint32_t page_number,
                                  const command_line_option *p_command_line_option,
                                  int32_t *p_is_stream_object_unchanged,
                                  stream_information *p_output_stream_information,
                                  stream_data_editor edit_stream_data, const void *p_editor_context,
                                  const char *routine_name) {
  // Both buffers are marked before the first step that can fail, because the failure path releases
  // the record however little of it has been filled.
  name_buffer(p_output_stream_information->dictionary_buffer,
              "p_output_stream_information -> dictionary_buffer");
  name_buffer(p_output_stream_information->stream_data_buffer,
              "p_output_stream_information -> stream_data_buffer");
  p_output_stream_information->stream_data_length = 0;

  if (edit_stream(p_input_stream_information, page_number, p_command_line_option,
                  p_is_stream_object_unchanged, p_output_stream_information, edit_stream_data,
                  p_editor_context, routine_name) == 0) {
    free_stream_information(p_output_stream_information);
    return 0;
  }
  return 1;
}
