// The look-ahead of the editing programs: while the single forward pass runs
// on the main thread, worker threads run the edit step of the pages it will
// come to and keep what the pass can take instead of doing the work again:
//   - the deflated new data of a page, taken when the pass's own data to
//     deflate are byte for byte the same (deflating at the strongest level
//     gives the same bytes for the same data, so the output does not change);
//   - the result of the edit of a page's stream data: the verdict that the
//     edit leaves the page unchanged, or the edited data deflated with the
//     report lines the edit printed, taken when the stream data the pass read
//     for the page are byte for byte the ones the worker inflated and edited
//     (the edit gives the same result for the same data, page and options),
//     so that the page is inflated, searched and deflated once.
//
// The main thread alone prints and writes, and a run does on any number of
// processors what it does on one, under any limit:
//   - A worker reads the input through a handle of its own and opens only
//     regular files, never waiting on one (look_ahead_files.h). Its messages
//     are discarded (the library's by the thread's name), its report lines
//     kept for the pass (tool_output.h), and a page it fails at is not kept:
//     the pass meets the fault itself and reports it as it would alone.
//   - While the workers run, the program's new-handler is set: when the
//     library, on the main thread, runs out of memory or descriptors, the
//     handler stops the workers and releases all they hold, the library tries
//     once more, and the run goes on without workers. So the pass fails only
//     where it fails on one processor.
//   - Where the pass takes a worker's work, it still asks for the memory the
//     work would have asked for (the blocks of the flate limit, the inflated
//     and the new data) and gives it back, so that it fails there too, with
//     the same message, when a run on one processor would.
//   - What the workers hold (their results and the pages they are at) stays
//     within a fixed memory budget, whatever the number of processors; fewer
//     workers start when the budget could not feed more.
//
// Workers start only when the process may use more than one processor (its
// CPU affinity). Windows builds and the allocation-failure test builds of the
// library never start them, and every call below then does what the pass
// does alone.
//
// The rewriter's side: start_look_ahead before the pass, enter_look_ahead_page
// as the pass begins a page's edit step, stop_look_ahead after it (also when
// it failed). The edit steps' side: read data files with read_page_data_file,
// deflate new page data with deflate_page_data, and for a stream they inflate
// to edit, ask take_page_result_ahead first and, on a worker, hand over the
// result with keep_unchanged_page_verdict or keep_edited_page_ahead. An edit
// step for another kind of stream object uses the same calls the same way.
#ifndef QUIRE_TOOLS_LOOK_AHEAD_H
#define QUIRE_TOOLS_LOOK_AHEAD_H

#include <cstdint>

#include "tool_framework.h"

// What a worker does with one page: run the program's edit step on its own
// input record and release whatever the step left. Its results reach the
// look-ahead through the edit steps' calls below.
using look_ahead_page_job = void (*)(pdf_file_information *p_worker_input_file_information,
                                     const page_object_information *p_page_object_information,
                                     command_line_option *p_worker_command_line_option);

// The number of processors this process may run on (1 when it cannot be told).
uint32_t count_usable_processors(void);

// Starts the workers for the pass over the pages of the input in their order
// in the file, when there is more than one usable processor. The input and
// the options are only read while the workers run, and the edit step must
// give the same result for the same page, stream and options.
void start_look_ahead(const pdf_file_information *p_input_file_information,
                      const command_line_option *p_command_line_option,
                      look_ahead_page_job page_job);

// Called by the pass as it begins the edit step of page record `record_index`
// (an index in the page list): results kept for earlier pages are released.
void enter_look_ahead_page(uint32_t record_index);

// Stops and joins the workers and releases every result they kept. Safe to
// call when none were started or they were stopped already. The pass calls it
// as soon as it ends, so that no worker reads past a page the pass failed at.
void stop_look_ahead(void);

// The edit steps' reading of a page's data file, in place of
// read_file_into_buffer, with the same arguments and messages. On a worker:
// only a regular file of at most the flate limit is read, without a message.
int32_t read_page_data_file(const char *file_name, int32_t *p_is_file_empty,
                            buffer_information *p_destination);

// The edit steps' deflating of new page data, in place of compress_data, with
// the same arguments and messages. On the main thread: the worker's result
// for the current page when its data were byte for byte these, else
// compress_data. On a worker: the data's block passes to the look-ahead (the
// record is left not initialised), their deflated form is kept for the pass,
// and 0 is returned without a message, which ends the worker's edit step.
int32_t deflate_page_data(buffer_information *p_uncompressed_data,
                          int32_t is_uncompressed_data_empty,
                          buffer_information *p_compressed_data);

// The edit steps that inflate a page's stream data to edit them
// (stream_edit.cpp) hand their result to the pass through these three:
//
// On the main thread, before inflating the current page's stream data:
// *p_is_taken becomes 1 when a worker ran the edit from exactly these stream
// data. Then *p_is_unchanged tells whether the edit leaves the page as it
// is; when it does not, the report lines the edit printed on the worker have
// been printed and *p_compressed_data (not initialised) holds the edited data
// deflated. Returns 0 (with the library's message) only when the memory the
// work would have taken cannot be had. On a worker, *p_is_taken is 0.
int32_t take_page_result_ahead(const buffer_information *p_stream_data, int32_t *p_is_taken,
                               int32_t *p_is_unchanged, buffer_information *p_compressed_data);

// On a worker, when the edit leaves the page's data unchanged: the stream
// data and the size they inflated to are kept with the verdict. Nothing on
// the main thread.
void keep_unchanged_page_verdict(const buffer_information *p_stream_data, uint32_t inflated_size);

// On a worker, when the edit made new data (not empty) from the stream data
// it inflated into `p_inflated_data`: the inflated data are released, the
// new data deflated and kept with the stream data and the edit's report
// lines, and 1 is returned: the worker's edit step ends there. On the main
// thread 0, and nothing is done.
int32_t keep_edited_page_ahead(const buffer_information *p_stream_data,
                               buffer_information *p_inflated_data, buffer_information *p_new_data);

#endif
