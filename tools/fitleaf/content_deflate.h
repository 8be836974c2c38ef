// Deflating the pages fitleaf builds on worker threads while the main thread
// writes the output. Workers decode and deflate the next pages in the order
// the output names them, at most a few pages ahead of the page being written,
// and keep the deflated bytes; the main thread takes them when it reaches the
// page, or builds the page itself when no worker has finished it. Level 9
// gives the same bytes for the same data, so the output, the report and the
// exit status never depend on the number of processors or on timing.
//
// Workers are silent (quiet threads) and a worker that fails keeps nothing:
// the main thread builds that page and meets the same fault. While they run,
// the main thread's failure to allocate stops them and gives back all they
// hold; the rest of the run is then the run of one processor.
#ifndef QUIRE_FITLEAF_CONTENT_DEFLATE_H
#define QUIRE_FITLEAF_CONTENT_DEFLATE_H

#include <cstdint>

#include "conversion_plan.h"

#if defined(_WIN32) || defined(QUIRE_ALLOCATION_FAILURE_INJECTION)
#define QUIRE_FITLEAF_SERIAL_DEFLATE 1
#else
#include <condition_variable>
#include <mutex>
#include <new>

#include "worker_threads.h"
#endif

namespace fitleaf {

class page_deflate_pool {
 public:
  page_deflate_pool(source_document &document, conversion_plan &plan)
      : document_(document), plan_(plan) {}
  ~page_deflate_pool() { stop(); }
  page_deflate_pool(const page_deflate_pool &) = delete;
  page_deflate_pool &operator=(const page_deflate_pool &) = delete;

  // Starts the workers where there is more than one processor and more than
  // one page to deflate. Nothing is printed; without workers nothing changes.
  void start();
  // The page's new stream (buffers named, not initialised), built by a
  // worker or here: as build_page_content_stream gives it.
  int32_t build(page_plan &page, stream_information *p_stream);

 private:
#ifndef QUIRE_FITLEAF_SERIAL_DEFLATE
  enum job_state : uint32_t { job_waiting = 0, job_working, job_done, job_failed, job_taken };
  struct deflate_job {
    uint32_t page_index;
    uint32_t state;
    uint64_t content_size;
    buffer_information compressed;
  };
  static constexpr uint32_t most_threads = 16;
  static constexpr size_t worker_stack_size = 1024 * 1024;

  deflate_job *jobs() {
    return reinterpret_cast<deflate_job *>(job_buffer_.p_data);
  }
  void run_jobs();
  static void *run_worker(void *p_pool);
  static void give_back_room();
  // Stops and joins the workers and frees what they hold.
  void stop();
  // The job of the page, or null.
  deflate_job *job_of(uint32_t page_index);

  buffer_information job_buffer_{0, "page_deflate_jobs", 0, nullptr};
  uint32_t job_count_ = 0;
  uint32_t next_job_ = 0;    // the first job no thread has claimed
  uint32_t next_taken_ = 0;  // the first job the main thread has not taken
  uint32_t window_ = 0;      // jobs a worker may run ahead of the main thread
  bool is_stopping_ = false;
  bool is_running_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  worker_thread_set workers_;
  std::new_handler previous_new_handler_ = nullptr;
#else
  void stop() {}
#endif
  source_document &document_;
  conversion_plan &plan_;
};

}  // namespace fitleaf

#endif
