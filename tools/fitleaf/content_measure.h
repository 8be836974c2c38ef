// Measuring the pages whose own Flate stream is kept (content_size), for the
// warning about pages the other programs cannot edit: on worker threads,
// where the platform has them, while the output is written; else at start.
// Each size goes to its own page, so the sizes do not depend on how many
// threads there are or how fast they run.
//
// The workers never stand in the way of the main thread: while they run, the
// main thread's failure to allocate or to open a file (the library asks the
// new-handler for room) stops them and they give back all they hold; a page
// a worker could not finish, stopped or short of memory itself, is measured
// by the main thread after the workers have ended. So a run fails only where
// a run without workers fails.
#ifndef QUIRE_FITLEAF_CONTENT_MEASURE_H
#define QUIRE_FITLEAF_CONTENT_MEASURE_H

#include <atomic>
#include <cstdint>
#include <new>

#include "conversion_plan.h"

#if defined(_WIN32) || defined(__wasi__) || defined(QUIRE_ALLOCATION_FAILURE_INJECTION)
#define QUIRE_FITLEAF_SERIAL_MEASURE 1
#else
#include "worker_threads.h"
#endif

namespace fitleaf {

class kept_content_measure {
 public:
  kept_content_measure(const source_document &document, conversion_plan &plan)
      : document_(document), plan_(plan) {}
  // Stops the workers.
  ~kept_content_measure() { stop_workers(); }
  kept_content_measure(const kept_content_measure &) = delete;
  kept_content_measure &operator=(const kept_content_measure &) = delete;

  void start();
  // Waits for the workers and measures what they left. 0 after a message
  // when the data of a page could not be read, or inflating them found no
  // memory.
  int32_t finish();

 private:
  static constexpr uint32_t most_threads = 16;
  static constexpr size_t worker_stack_size = 512 * 1024;

  // Takes pages until none is left or the workers are stopped.
  void measure_pages();
  // Waits for the workers and puts the new-handler back; stop_workers asks
  // them to stop first.
  void join_workers();
  void stop_workers();
  static void *run_worker(void *p_measure);
  static void give_back_room();

  const source_document &document_;
  conversion_plan &plan_;
  std::atomic<uint32_t> next_page_{0};
  std::atomic<bool> is_stopping_{false};
  std::atomic<bool> is_read_failed_{false};
#ifndef QUIRE_FITLEAF_SERIAL_MEASURE
  worker_thread_set workers_;
  std::new_handler previous_new_handler_ = nullptr;
  bool is_running_ = false;
#endif
};

}  // namespace fitleaf

#endif
