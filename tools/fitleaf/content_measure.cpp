// Measuring the kept content streams for the warning about pages the other
// programs cannot edit: each page's data inflated and counted, the pages
// spread over worker threads. Each size goes to its own page's record, so the
// result is the same on any number of processors; the counting uses no
// buffer of the library.
#include <atomic>

#include "conversion_plan.h"
#include "look_ahead.h"

#if defined(_WIN32) || defined(QUIRE_ALLOCATION_FAILURE_INJECTION)
#define QUIRE_FITLEAF_SERIAL_MEASURE 1
#else
#include <system_error>
#include <thread>
#endif

namespace fitleaf {

namespace {

constexpr uint32_t most_measuring_threads = 16;

void measure_page(page_plan &page) {
  if (page.p_kept_data == nullptr) return;
  uint64_t count = 0;
  if (count_inflated_bytes(page.p_kept_data, page.kept_data_length, &count) != 0) {
    page.content_size = count;
  }
}

}  // namespace

void measure_kept_contents(conversion_plan &plan) {
  page_plan *p_pages = pages_of(plan);
#ifdef QUIRE_FITLEAF_SERIAL_MEASURE
  for (uint32_t index = 0; index < plan.number_of_pages; ++index) measure_page(p_pages[index]);
#else
  uint32_t thread_count = count_usable_processors();
  if (thread_count > most_measuring_threads) thread_count = most_measuring_threads;
  if (thread_count > plan.number_of_pages) thread_count = plan.number_of_pages;
  std::atomic<uint32_t> next_page{0};
  auto measure_pages = [&]() {
    for (uint32_t index = next_page++; index < plan.number_of_pages; index = next_page++) {
      measure_page(p_pages[index]);
    }
  };
  std::thread threads[most_measuring_threads];
  // A thread that cannot be started leaves its pages to the others.
  uint32_t started = 1;
  for (; started < thread_count; ++started) {
    try {
      threads[started] = std::thread(measure_pages);
    } catch (const std::system_error &) {
      break;
    }
  }
  measure_pages();
  for (uint32_t thread = 1; thread < started; ++thread) threads[thread].join();
#endif
}

}  // namespace fitleaf
