// The pool of deflating workers: pages claimed in output order under one
// lock, two jobs a worker at most, and only while the page's cost fits in
// what is left of the budget.
#include "content_deflate.h"

#include "content_building.h"
#include "look_ahead.h"
#include "quire_threads.h"

namespace fitleaf {

#ifdef QUIRE_FITLEAF_SERIAL_DEFLATE

void page_deflate_pool::start() {}

int32_t page_deflate_pool::build(page_plan &page, stream_information *p_stream) {
  return build_page_content_stream(document_, plan_, page, p_stream);
}

#else

namespace {

page_deflate_pool *p_running_pool = nullptr;
thread_local bool is_deflate_worker = false;

// Whether the page's new stream is deflated from decoded data (a copy of a
// shared Flate stream keeps its data).
bool is_deflated(const page_plan &page) {
  return !(page.is_shared_copy && !page.is_decoded);
}

// The most a worker holds while it builds the page: the largest part as
// read, the content (its exact size, known from the survey), the block
// compress_data deflates into, zlib's states; the stages of a filter chain,
// each within the content's size, for a decoded page.
uint64_t page_cost(const page_plan &page) {
  uint64_t cost = uint64_t{page.largest_part_length} + page.content_size +
                  worker_memory::flate_limit + worker_memory::page_extras_size;
  if (page.is_decoded) cost += 3 * page.content_size;
  return cost;
}

// Whether workers may build the page: deflated from decoded data, and
// within the budget.
bool is_worker_page(const page_plan &page, uint64_t page_budget) {
  return is_deflated(page) && page_cost(page) <= page_budget;
}

}  // namespace

void page_deflate_pool::start() {
  uint32_t thread_count = count_usable_processors();
  // No more workers than the budget can feed on pages of the flate limit.
  const uint64_t fed_workers = (worker_memory::budget - worker_memory::heap_gap_share) /
                               (worker_memory::stack_share + 2 * worker_memory::flate_limit +
                                worker_memory::page_extras_size);
  if (thread_count > fed_workers) thread_count = static_cast<uint32_t>(fed_workers);
  if (thread_count > most_threads) thread_count = most_threads;
  if (thread_count < 2 || p_running_pool != nullptr) return;
  page_budget_ = worker_memory::budget - worker_memory::heap_gap_share -
                 thread_count * worker_memory::stack_share;
  uint32_t page_count = 0;
  for (uint32_t number = 1; number < plan_.number_of_objects && page_count < thread_count;
       ++number) {
    const object_plan &object = objects_of(plan_)[number];
    if (object.action == action_content &&
        is_worker_page(pages_of(plan_)[object.page_index], page_budget_)) {
      ++page_count;
    }
  }
  if (page_count < 2) return;
  if (thread_count > page_count) thread_count = page_count;
  job_count_ = jobs_per_worker * thread_count;
  for (uint32_t slot = 0; slot < job_count_; ++slot) {
    jobs_[slot] = deflate_job{job_state::empty, 0, 0, 0, {0, "deflated_page", 0, nullptr}};
  }
  last_claimed_ = 0;
  main_stream_ = 0;
  reserved_in_all_ = 0;
  is_stopping_ = false;
  heap_end_at_start_ = worker_memory::share_one_heap();
  p_running_pool = this;
  previous_new_handler_ = std::set_new_handler(give_back_room);
  is_running_ = true;
  start_worker_threads(workers_, thread_count, worker_stack_size, run_worker, this);
}

void *page_deflate_pool::run_worker(void *p_pool) {
  pthread_setname_np(pthread_self(), quire::quiet_thread_name);
  is_deflate_worker = true;
  static_cast<page_deflate_pool *>(p_pool)->run_jobs();
  return nullptr;
}

void page_deflate_pool::reserve(deflate_job &job, uint64_t size) {
  reserved_in_all_ = reserved_in_all_ - job.reserved + size;
  job.reserved = size;
}

page_deflate_pool::deflate_job *page_deflate_pool::claim_next_job(
    std::unique_lock<std::mutex> &lock) {
  for (;;) {
    if (is_stopping_) return nullptr;
    deflate_job *p_free_job = nullptr;
    for (uint32_t slot = 0; slot < job_count_ && p_free_job == nullptr; ++slot) {
      if (jobs_[slot].state == job_state::empty) p_free_job = &jobs_[slot];
    }
    if (p_free_job != nullptr) {
      // The next page after both the main thread and the pages claimed.
      uint32_t number = (last_claimed_ > main_stream_ ? last_claimed_ : main_stream_) + 1;
      for (; number < plan_.number_of_objects; ++number) {
        const object_plan &object = objects_of(plan_)[number];
        if (object.action == action_content &&
            is_worker_page(pages_of(plan_)[object.page_index], page_budget_)) {
          break;
        }
      }
      if (number >= plan_.number_of_objects) return nullptr;
      const uint32_t page_index = objects_of(plan_)[number].page_index;
      const uint64_t cost = page_cost(pages_of(plan_)[page_index]);
      if (reserved_in_all_ + cost <= page_budget_) {
        last_claimed_ = number;
        p_free_job->state = job_state::working;
        p_free_job->stream_number = number;
        p_free_job->page_index = page_index;
        reserve(*p_free_job, cost);
        return p_free_job;
      }
    }
    changed_.wait(lock);
  }
}

void page_deflate_pool::run_jobs() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (deflate_job *p_job = claim_next_job(lock)) {
    const page_plan &page = pages_of(plan_)[p_job->page_index];
    lock.unlock();
    // Held to the content's size, so that the worker stays within the cost.
    byte_sink content("worker_page_content", static_cast<uint32_t>(page.content_size));
    buffer_information compressed{0, "deflated_page", 0, nullptr};
    bool is_done = false;
    try {
      if (content.reserve_all() != 0 && decode_page_content(document_, plan_, page, content) != 0) {
        const buffer_information data = content.view();
        is_done = compress_data(&data, content.used() == 0 ? 1 : 0, &compressed) != 0;
      }
    } catch (...) {
      is_done = false;
    }
    lock.lock();
    if (is_done && !is_stopping_) {
      p_job->compressed = compressed;
      p_job->state = job_state::done;
      reserve(*p_job, compressed.size);
    } else {
      if (is_done) free_buffer(&compressed);
      p_job->state = job_state::failed;
      reserve(*p_job, 0);
    }
    changed_.notify_all();
  }
}

int32_t page_deflate_pool::build(page_plan &page, stream_information *p_stream) {
  if (!is_running_) return build_page_content_stream(document_, plan_, page, p_stream);
  std::unique_lock<std::mutex> lock(mutex_);
  // From now on no worker claims this page or one before it.
  if (page.stream_number > main_stream_) main_stream_ = page.stream_number;
  deflate_job *p_job = nullptr;
  for (uint32_t slot = 0; slot < job_count_ && p_job == nullptr; ++slot) {
    if (jobs_[slot].state != job_state::empty && jobs_[slot].stream_number == page.stream_number)
      p_job = &jobs_[slot];
  }
  if (p_job == nullptr) {
    lock.unlock();
    return build_page_content_stream(document_, plan_, page, p_stream);
  }
  changed_.wait(lock, [p_job] { return p_job->state != job_state::working; });
  const bool is_done = p_job->state == job_state::done;
  if (is_done) p_stream->stream_data_buffer = p_job->compressed;
  p_job->compressed.is_initialized = 0;
  p_job->state = job_state::empty;
  reserve(*p_job, 0);
  changed_.notify_all();
  lock.unlock();
  if (!is_done) return build_page_content_stream(document_, plan_, page, p_stream);
  return add_deflated_stream_dictionary(p_stream);
}

// The new-handler while the workers run: on the main thread the workers stop
// and give back what they hold, then whoever held the handler before is asked
// too, and the library tries once more; on a worker nothing is given back.
void page_deflate_pool::give_back_room() {
  if (is_deflate_worker || p_running_pool == nullptr || gettid() != getpid())
    throw std::bad_alloc();
  const std::new_handler previous = p_running_pool->previous_new_handler_;
  p_running_pool->stop();
  if (previous != nullptr) {
    try {
      previous();
    } catch (...) {
    }
  }
}

void page_deflate_pool::stop() {
  if (!is_running_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    is_stopping_ = true;
  }
  changed_.notify_all();
  join_worker_threads(workers_);
  for (uint32_t slot = 0; slot < job_count_; ++slot) {
    if (jobs_[slot].compressed.is_initialized) free_buffer(&jobs_[slot].compressed);
    jobs_[slot].state = job_state::empty;
  }
  job_count_ = 0;
  reserved_in_all_ = 0;
  std::set_new_handler(previous_new_handler_);
  p_running_pool = nullptr;
  is_running_ = false;
  worker_memory::leave_one_heap(heap_end_at_start_);
}

#endif

}  // namespace fitleaf
