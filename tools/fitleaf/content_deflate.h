// Deflating the pages fitleaf builds on worker threads while the main thread
// writes the output. Workers decode and deflate the next pages in the order
// the output names them, at most two pages a worker ahead of the page being
// written, and keep the deflated bytes; the main thread takes them when it
// reaches the page, or builds the page itself when no worker has it (and no
// worker takes it after that). Level 9
// gives the same bytes for the same data, so the output, the report and the
// exit status never depend on the number of processors or on timing.
//
// What the workers hold stays within the fixed budget of worker_memory.h: a
// worker claims a page only when the most it can hold for it (known from the
// survey, which decoded every page to be built) fits beside what the others
// hold, and fewer workers start when the budget could not feed more. A page
// that could never fit is left to the main thread.
//
// Workers are silent (quiet threads) and a worker that fails keeps nothing:
// the main thread builds that page and meets the same fault. While they run,
// the main thread's failure to allocate stops them and gives back all they
// hold; the rest of the run is then the run of one processor.
#ifndef QUIRE_FITLEAF_CONTENT_DEFLATE_H
#define QUIRE_FITLEAF_CONTENT_DEFLATE_H

#include <cstdint>

#include "conversion_plan.h"

#if defined(_WIN32) || defined(__wasi__) || defined(QUIRE_ALLOCATION_FAILURE_INJECTION)
#define QUIRE_FITLEAF_SERIAL_DEFLATE 1
#else
#include <condition_variable>
#include <mutex>
#include <new>

#include "worker_memory.h"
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
  enum class job_state : uint32_t { empty, working, done, failed };
  // A page a worker has claimed, and its deflated data once done.
  struct deflate_job {
    job_state state;
    uint32_t stream_number;  // the page's new stream in the output
    uint32_t page_index;
    uint64_t reserved;  // the part of the budget held for the job
    buffer_information compressed;
  };
  static constexpr uint32_t most_threads = 16;
  static constexpr uint32_t jobs_per_worker = 2;
  static constexpr size_t worker_stack_size = 1024 * 1024;

  void run_jobs();
  // Under the lock, waiting as needed for a free job and room in the budget:
  // a job for the next page, now `working`, or null when the worker is to end.
  deflate_job *claim_next_job(std::unique_lock<std::mutex> &lock);
  // Under the lock: the job's part of the budget becomes `size` bytes.
  void reserve(deflate_job &job, uint64_t size);
  static void *run_worker(void *p_pool);
  static void give_back_room();
  // Stops and joins the workers and frees what they hold.
  void stop();

  deflate_job jobs_[most_threads * jobs_per_worker];
  uint32_t job_count_ = 0;     // the jobs in use: two for each worker
  uint32_t last_claimed_ = 0;  // the stream a worker claimed last; 0: none yet
  uint32_t main_stream_ = 0;   // the stream the main thread builds or took last
  uint64_t page_budget_ = 0;
  uint64_t reserved_in_all_ = 0;
  bool is_stopping_ = false;
  bool is_running_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  worker_thread_set workers_;
  std::new_handler previous_new_handler_ = nullptr;
  uintptr_t heap_end_at_start_ = 0;
#else
  void stop() {}
#endif
  source_document &document_;
  conversion_plan &plan_;
};

}  // namespace fitleaf

#endif
