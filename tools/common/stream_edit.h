// The work on a page's own content stream that the programs share: the check
// of its filter before the data are inflated, and the edit step of the
// programs that edit the inflated data (seekswap, thinrule), which deflates
// the new data again under the old dictionary with its Length corrected.
#ifndef QUIRE_TOOLS_STREAM_EDIT_H
#define QUIRE_TOOLS_STREAM_EDIT_H

#include <cstdint>

#include "tool_framework.h"

// 1 when the dictionary's Filter is the name FlateDecode. For another name it
// prints "ERROR - Filter entry of stream dictionary is not equal to FlateDecode
// (and is not supported by this program) in <routine_name>.\n" and returns 0;
// a missing Filter or an array of filters is refused by the library's check
// with its own message.
int32_t check_flate_decode_filter(const buffer_information *p_dictionary_buffer,
                                  const char *routine_name);

// The program's edit of one page's inflated data: copies the source into the
// destination (not initialised) with the program's changes, printing its
// report lines. *p_is_data_unchanged becomes 1 when nothing was changed; the
// destination may stay not initialised when the edit leaves no data at all.
// `p_context` is what the caller of edit_inflated_stream_data handed it for
// this stream (the page's resources, say), so the edit keeps no hidden state.
using stream_data_editor = int32_t (*)(const void *p_context,
                                       const buffer_information *p_source_buffer,
                                       uint32_t page_number,
                                       const command_line_option *p_command_line_option,
                                       int32_t *p_is_data_unchanged,
                                       buffer_information *p_destination_buffer);

// The edit of a program that needs nothing beyond the data and the options
// (seekswap, thinrule).
using plain_stream_data_editor = int32_t (*)(const buffer_information *p_source_buffer,
                                             uint32_t page_number,
                                             const command_line_option *p_command_line_option,
                                             int32_t *p_is_data_unchanged,
                                             buffer_information *p_destination_buffer);

// Fills the output stream (not initialised) from the page's input stream: a
// plain copy with *p_is_stream_object_unchanged 1 when the stream holds no
// data, inflates to nothing or is left unchanged by `edit_stream_data`; else
// the edited data deflated (the zlib stream of no data when the edit left
// none) under the input dictionary with its Length set to their size.
// `routine_name` is the program's name for its edit step, which ends the
// message about a filter other than FlateDecode. On failure the output stream
// is released.
int32_t edit_inflated_stream_data(const stream_information *p_input_stream_information,
                                  uint32_t page_number,
                                  const command_line_option *p_command_line_option,
                                  int32_t *p_is_stream_object_unchanged,
                                  stream_information *p_output_stream_information,
                                  stream_data_editor edit_stream_data, const void *p_editor_context,
                                  const char *routine_name);

// What a program that edits the inflated data of the page's own stream
// supplies (in its edit_step.cpp) to get the framework's edit step,
// common/stream_step/: its edit of the data, and its name for the edit step,
// which ends the message about a filter other than FlateDecode.
struct stream_edit_rules {
  plain_stream_data_editor edit_stream_data;
  const char *routine_name;
};
extern const stream_edit_rules program_stream_edit_rules;

#endif
