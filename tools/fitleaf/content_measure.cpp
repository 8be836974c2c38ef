// Measuring the kept content streams for the warning about pages the other
// programs cannot edit: each page's data inflated and counted. The data are
// read in batches of bounded size, and the pages of a batch are spread over
// worker threads. Each size goes to its own page's record, so the result is
// the same on any number of processors; the workers use no buffer of the
// library (the batch is read and freed on the calling thread).
#include <atomic>

#include "conversion_plan.h"
#include "look_ahead.h"
#include "tool_buffer_guard.h"

#if defined(_WIN32) || defined(QUIRE_ALLOCATION_FAILURE_INJECTION)
#define QUIRE_FITLEAF_SERIAL_MEASURE 1
#else
#include <system_error>
#include <thread>
#endif

namespace fitleaf {

namespace {

constexpr uint32_t most_measuring_threads = 16;
// The kept data read at once (a page with more is read alone).
constexpr uint32_t batch_length = 4194304;

void measure_page(page_plan &page) {
  if (!page.is_kept) return;
  uint64_t count = 0;
  if (count_inflated_bytes(page.p_measured_data, page.kept_data_length, &count) != 0) {
    page.content_size = count;
  }
}

void measure_pages(page_plan *p_pages, uint32_t first, uint32_t end) {
#ifdef QUIRE_FITLEAF_SERIAL_MEASURE
  for (uint32_t index = first; index < end; ++index) measure_page(p_pages[index]);
#else
  uint32_t thread_count = count_usable_processors();
  if (thread_count > most_measuring_threads) thread_count = most_measuring_threads;
  if (thread_count > end - first) thread_count = end - first;
  std::atomic<uint32_t> next_page{first};
  auto measure_some = [&]() {
    for (uint32_t index = next_page++; index < end; index = next_page++) {
      measure_page(p_pages[index]);
    }
  };
  std::thread threads[most_measuring_threads];
  // A thread that cannot be started leaves its pages to the others.
  uint32_t started = 1;
  for (; started < thread_count; ++started) {
    try {
      threads[started] = std::thread(measure_some);
    } catch (const std::system_error &) {
      break;
    }
  }
  measure_some();
  for (uint32_t thread = 1; thread < started; ++thread) threads[thread].join();
#endif
}

}  // namespace

int32_t measure_kept_contents(const source_document &document, conversion_plan &plan) {
  page_plan *p_pages = pages_of(plan);
  buffer_information batch;
  name_buffer(batch, "measured_batch");
  buffer_release_guard batch_guard(batch);
  uint32_t first = 0;
  while (first < plan.number_of_pages) {
    // The pages from `first` on whose kept data fill one batch.
    uint32_t end = first;
    uint32_t total = 0;
    for (; end < plan.number_of_pages; ++end) {
      const page_plan &page = p_pages[end];
      if (!page.is_kept) continue;
      if (total != 0 && page.kept_data_length > batch_length - total) break;
      total += page.kept_data_length;
    }
    if (total != 0 && (!batch.is_initialized || batch.size < total)) {
      const int32_t is_ready =
          batch.is_initialized ? reallocate_buffer(&batch, total) : allocate_buffer(&batch, total);
      if (is_ready == 0) return 0;
    }
    uint32_t used = 0;
    for (uint32_t index = first; index < end; ++index) {
      page_plan &page = p_pages[index];
      if (!page.is_kept) continue;
      if (read_source_bytes(document, page.kept_data_offset, page.kept_data_length,
                            batch.p_data + used) == 0) {
        return 0;
      }
      page.p_measured_data = batch.is_initialized ? batch.p_data + used : nullptr;
      used += page.kept_data_length;
    }
    measure_pages(p_pages, first, end);
    for (uint32_t index = first; index < end; ++index) p_pages[index].p_measured_data = nullptr;
    first = end;
  }
  return 1;
}

}  // namespace fitleaf
