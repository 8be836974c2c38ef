// The look-ahead of the editing programs: while the single forward pass runs
// on the main thread, worker threads run the edit step of the pages it will
// come to and keep the deflated new data of each, so that the pass, when it
// reaches the page with the very same data to deflate, takes the result
// instead of deflating again. Deflating at the strongest level gives the same
// bytes for the same data, so the output does not change.
//
// The main thread alone prints and writes. Each worker reads the input
// through a handle of its own; its messages and report lines are discarded
// (the library's by the thread's name, the programs' by tool_output.h), and a
// page it fails at is simply not kept: the pass meets the fault itself and
// reports it as it would without workers. The workers stay a few pages ahead
// of the pass, so what they hold does not grow with the file.
//
// Workers start only when the process may use more than one processor (its
// CPU affinity); there are as many as it may use. Windows builds and the
// allocation-failure test builds of the library never start them.
#ifndef QUIRE_TOOLS_LOOK_AHEAD_H
#define QUIRE_TOOLS_LOOK_AHEAD_H

#include <cstdint>

#include "tool_framework.h"

// What a worker does with one page: run the program's edit step on its own
// input record and release whatever the step left. Everything it deflates
// goes through deflate_page_data, which keeps the result.
using look_ahead_page_job = void (*)(pdf_file_information *p_worker_input_file_information,
                                     const page_object_information *p_page_object_information,
                                     command_line_option *p_worker_command_line_option);

// The number of processors this process may run on (1 when it cannot be told).
uint32_t count_usable_processors(void);

// Starts the workers for the pass over the pages of the input in their order
// in the file, when there is more than one usable processor. The input and
// the options are only read while the workers run.
void start_look_ahead(const pdf_file_information *p_input_file_information,
                      const command_line_option *p_command_line_option,
                      look_ahead_page_job page_job);

// Called by the pass as it begins the edit step of page record `record_index`
// (an index in the page list): results kept for earlier pages are released.
void enter_look_ahead_page(uint32_t record_index);

// Stops and joins the workers and releases every result they kept. Safe to
// call when none were started.
void stop_look_ahead(void);

// The edit steps' deflating of new page data, in place of compress_data, with
// the same arguments and messages. On the main thread: the worker's result
// for the current page when its data were byte for byte these, else
// compress_data. On a worker: the data and their deflated form are kept for
// the pass, and 0 is returned without a message, which ends the worker's
// edit step there (nothing after it is needed).
int32_t deflate_page_data(const buffer_information *p_uncompressed_data,
                          int32_t is_uncompressed_data_empty,
                          buffer_information *p_compressed_data);

#endif
