// Each kept page's data read in blocks from the file and inflated only to be
// counted. The workers print nothing and use no buffer of the library: their
// blocks are on their own stacks.
#include "content_measure.h"

#include "look_ahead.h"
#include "tool_buffer_guard.h"
#include "tool_output.h"

namespace fitleaf {

namespace {

#ifndef QUIRE_FITLEAF_SERIAL_MEASURE
// The measure whose workers run, for the new-handler; one at a time.
kept_content_measure *p_running_measure = nullptr;
#endif
thread_local bool is_measure_worker = false;

}  // namespace

void kept_content_measure::measure_pages() {
  unsigned char input[inflate_block_size];
  unsigned char output[inflate_block_size];
  const inflate_blocks blocks{input, output, &is_stopping_};
  page_plan *p_pages = pages_of(plan_);
  while (!is_stopping_.load()) {
    const uint32_t index = next_page_++;
    if (index >= plan_.number_of_pages) break;
    page_plan &page = p_pages[index];
    if (!page.is_kept) continue;
    uint64_t count = 0;
    const int32_t result = count_inflated_source(document_, page.kept_data_offset,
                                                 page.kept_data_length, blocks, &count);
    // Stopped or short of memory: left for the main thread.
    if (result == inflate_stopped || result == inflate_out_of_memory) continue;
    if (result == 1) page.content_size = count;
    if (result == -1) is_read_failed_ = true;
    page.is_measured = 1;
  }
}

void *kept_content_measure::run_worker(void *p_measure) {
  is_measure_worker = true;
  static_cast<kept_content_measure *>(p_measure)->measure_pages();
  return nullptr;
}

// The new-handler while the workers run: on the main thread the workers stop
// and give back what they hold, and the library tries once more; on a worker
// there is nothing to give back. (Not needed where no workers run.)
#ifndef QUIRE_FITLEAF_SERIAL_MEASURE
void kept_content_measure::give_back_room() {
  if (is_measure_worker || p_running_measure == nullptr) throw std::bad_alloc();
  p_running_measure->stop_workers();
}
#endif

void kept_content_measure::start() {
#ifndef QUIRE_FITLEAF_SERIAL_MEASURE
  uint32_t thread_count = count_usable_processors();
  if (thread_count > most_threads) thread_count = most_threads;
  if (thread_count > plan_.number_of_pages) thread_count = plan_.number_of_pages;
  if (thread_count == 0 || p_running_measure != nullptr) return;
  p_running_measure = this;
  previous_new_handler_ = std::set_new_handler(give_back_room);
  is_running_ = true;
  // Where fewer threads start, finish() measures what they leave.
  start_worker_threads(workers_, thread_count, worker_stack_size, run_worker, this);
#endif
}

void kept_content_measure::join_workers() {
#ifndef QUIRE_FITLEAF_SERIAL_MEASURE
  if (!is_running_) return;
  join_worker_threads(workers_);
  std::set_new_handler(previous_new_handler_);
  p_running_measure = nullptr;
  is_running_ = false;
#endif
}

void kept_content_measure::stop_workers() {
#ifndef QUIRE_FITLEAF_SERIAL_MEASURE
  if (!is_running_) return;
  is_stopping_ = true;
  join_workers();
#endif
}

int32_t kept_content_measure::finish() {
  // The workers go on until every page is taken; then they are joined.
  join_workers();
  // What no worker measured, on this thread alone, with blocks on the heap
  // (the main thread's stack may not grow where memory is short).
  buffer_information block_buffer;
  name_buffer(block_buffer, "measure_blocks");
  if (allocate_buffer(&block_buffer, 2 * inflate_block_size) == 0) return 0;
  buffer_release_guard block_guard(block_buffer);
  const inflate_blocks blocks{block_buffer.p_data, block_buffer.p_data + inflate_block_size,
                              nullptr};
  page_plan *p_pages = pages_of(plan_);
  for (uint32_t index = 0; index < plan_.number_of_pages && !is_read_failed_; ++index) {
    page_plan &page = p_pages[index];
    if (!page.is_kept || page.is_measured) continue;
    uint64_t count = 0;
    const int32_t result = count_inflated_source(document_, page.kept_data_offset,
                                                 page.kept_data_length, blocks, &count);
    if (result == inflate_out_of_memory) {
      print_output(
          "ERROR - Not enough memory to inflate the content of page [%u] in "
          "kept_content_measure::finish.\n",
          page.page_number);
      return 0;
    }
    if (result == 1) page.content_size = count;
    if (result == -1) is_read_failed_ = true;
    page.is_measured = 1;
  }
  if (!is_read_failed_) return 1;
  print_output(
      "ERROR - Unable to read file [%s] in kept_content_measure::finish.\n",
      reinterpret_cast<const char *>(document_.p_file->file_name_buffer_information.p_data));
  return 0;
}

}  // namespace fitleaf
