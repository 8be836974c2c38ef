// Measuring the pages whose own Flate stream is kept (content_size), for the
// warning about pages the other programs cannot edit: on worker threads,
// where the platform has them, while the output is written; else at start.
// Each size goes to its own page, so the sizes do not depend on how many
// threads there are or how fast they run.
#ifndef QUIRE_FITLEAF_CONTENT_MEASURE_H
#define QUIRE_FITLEAF_CONTENT_MEASURE_H

#include <atomic>
#include <cstdint>

#include "conversion_plan.h"

#if defined(_WIN32) || defined(QUIRE_ALLOCATION_FAILURE_INJECTION)
#define QUIRE_FITLEAF_SERIAL_MEASURE 1
#else
#include <thread>
#endif

namespace fitleaf {

class kept_content_measure {
 public:
  kept_content_measure(const source_document &document, conversion_plan &plan)
      : document_(document), plan_(plan) {}
  // Waits for the workers.
  ~kept_content_measure() { join_workers(); }
  kept_content_measure(const kept_content_measure &) = delete;
  kept_content_measure &operator=(const kept_content_measure &) = delete;

  void start();
  // Measures what is left and waits for the workers. 0 after a message when
  // the data of a page could not be read.
  int32_t finish();

 private:
  static constexpr uint32_t most_threads = 16;

  // Takes pages until none is left.
  void measure_pages();
  void join_workers();

  const source_document &document_;
  conversion_plan &plan_;
  std::atomic<uint32_t> next_page_{0};
  std::atomic<bool> is_read_failed_{false};
#ifndef QUIRE_FITLEAF_SERIAL_MEASURE
  std::thread threads_[most_threads];
  uint32_t started_ = 0;
#endif
};

}  // namespace fitleaf

#endif
