// The look-ahead where no workers run (Windows, the allocation-failure test
// builds): every call does what the pass does alone.
#include "look_ahead_state.h"

#ifdef QUIRE_NO_LOOK_AHEAD

#include "look_ahead.h"

// Reports one processor, leaves starting, entering a page and stopping without effect, and passes
// reading and deflating straight to the library calls on the calling thread. Since nothing is ever
// kept ahead, the hand-over calls answer that there is no result to take.
uint32_t count_usable_processors(void) {
  return 1;
}
void start_look_ahead(const pdf_file_information *, const command_line_option *,
                      look_ahead_page_job) {}
void enter_look_ahead_page(uint32_t) {}
void stop_look_ahead(void) {}
int32_t read_page_data_file(const char *file_name, int32_t *p_is_file_empty,
                            buffer_information *p_destination) {
  return read_file_into_buffer(file_name, p_is_file_empty, p_destination);
}
int32_t deflate_page_data(buffer_information *p_uncompressed_data,
                          int32_t is_uncompressed_data_empty,
                          buffer_information *p_compressed_data) {
  return compress_data(p_uncompressed_data, is_uncompressed_data_empty, p_compressed_data);
}
void keep_unchanged_page_verdict(const buffer_information *, uint32_t) {}
int32_t keep_edited_page_ahead(const buffer_information *, buffer_information *,
                               buffer_information *) {
  // The worker build gives the same answer on the main thread; both buffers stay untouched with
  // the caller.
  return 0;
}
int32_t take_page_result_ahead(const buffer_information *, int32_t *p_is_taken, int32_t *,
                               buffer_information *) {
  *p_is_taken = 0;
  // 1 with nothing taken is no failure; the worker build returns 0 when memory runs out.
  return 1;
}

#endif
