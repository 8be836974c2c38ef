// Each kept page's data read in blocks from the file and inflated only to be
// counted. The workers print nothing and use no buffer of the library.
#include "content_measure.h"

#include "look_ahead.h"
#include "tool_output.h"

#ifndef QUIRE_FITLEAF_SERIAL_MEASURE
#include <system_error>
#endif

namespace fitleaf {

void kept_content_measure::measure_pages() {
  page_plan *p_pages = pages_of(plan_);
  for (uint32_t index = next_page_++; index < plan_.number_of_pages; index = next_page_++) {
    page_plan &page = p_pages[index];
    if (!page.is_kept) continue;
    uint64_t count = 0;
    const int32_t result =
        count_inflated_source(document_, page.kept_data_offset, page.kept_data_length, &count);
    if (result == 1) page.content_size = count;
    if (result < 0) is_read_failed_ = true;
  }
}

void kept_content_measure::start() {
#ifdef QUIRE_FITLEAF_SERIAL_MEASURE
  measure_pages();
#else
  uint32_t thread_count = count_usable_processors();
  if (thread_count > most_threads) thread_count = most_threads;
  if (thread_count > plan_.number_of_pages) thread_count = plan_.number_of_pages;
  // A thread that cannot be started leaves its pages to the others, or to
  // finish().
  for (; started_ < thread_count; ++started_) {
    try {
      threads_[started_] = std::thread([this] { measure_pages(); });
    } catch (const std::system_error &) {
      break;
    }
  }
#endif
}

void kept_content_measure::join_workers() {
#ifndef QUIRE_FITLEAF_SERIAL_MEASURE
  for (uint32_t thread = 0; thread < started_; ++thread) threads_[thread].join();
  started_ = 0;
#endif
}

int32_t kept_content_measure::finish() {
  measure_pages();
  join_workers();
  if (!is_read_failed_) return 1;
  print_output(
      "ERROR - Unable to read file [%s] in kept_content_measure::finish.\n",
      reinterpret_cast<const char *>(document_.p_file->file_name_buffer_information.p_data));
  return 0;
}

}  // namespace fitleaf
