// The pool of deflating workers: jobs claimed in output order under one lock,
// never more than `window_` ahead of the page the main thread takes.
#include "content_deflate.h"

#include "content_building.h"
#include "look_ahead.h"
#include "quire_threads.h"

namespace fitleaf {

namespace {

// Whether the page's new stream is deflated from decoded data (a copy of a
// shared Flate stream keeps its data).
bool is_deflated(const page_plan &page) {
  return !(page.is_shared_copy && !page.is_decoded);
}

}  // namespace

#ifdef QUIRE_FITLEAF_SERIAL_DEFLATE

void page_deflate_pool::start() {}

int32_t page_deflate_pool::build(page_plan &page, stream_information *p_stream) {
  return build_page_content_stream(document_, plan_, page, p_stream);
}

#else

namespace {

page_deflate_pool *p_running_pool = nullptr;
thread_local bool is_deflate_worker = false;

}  // namespace

void page_deflate_pool::start() {
  uint32_t thread_count = count_usable_processors();
  if (thread_count > most_threads) thread_count = most_threads;
  if (thread_count < 2 || p_running_pool != nullptr) return;
  uint32_t count = 0;
  for (uint32_t number = 1; number < plan_.number_of_objects; ++number) {
    const object_plan &object = objects_of(plan_)[number];
    if (object.action == action_content && is_deflated(pages_of(plan_)[object.page_index])) ++count;
  }
  if (count < 2) return;
  if (allocate_buffer(&job_buffer_, count * static_cast<uint32_t>(sizeof(deflate_job))) == 0) {
    return;
  }
  // The jobs in the order the output names the pages.
  for (uint32_t number = 1; number < plan_.number_of_objects; ++number) {
    const object_plan &object = objects_of(plan_)[number];
    if (object.action != action_content || !is_deflated(pages_of(plan_)[object.page_index]))
      continue;
    jobs()[job_count_++] =
        deflate_job{object.page_index, job_waiting, 0, {0, "deflated_page", 0, nullptr}};
  }
  if (thread_count > job_count_) thread_count = job_count_;
  window_ = 2 * thread_count;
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

void page_deflate_pool::run_jobs() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] {
      return is_stopping_ || next_job_ >= job_count_ || next_job_ < next_taken_ + window_;
    });
    if (is_stopping_ || next_job_ >= job_count_) return;
    deflate_job &job = jobs()[next_job_++];
    job.state = job_working;
    lock.unlock();
    page_plan &page = pages_of(plan_)[job.page_index];
    byte_sink content("worker_page_content");
    buffer_information compressed{0, "deflated_page", 0, nullptr};
    bool is_done = false;
    try {
      if (decode_page_content(document_, plan_, page, content) != 0) {
        const buffer_information data = content.view();
        is_done = compress_data(&data, content.used() == 0 ? 1 : 0, &compressed) != 0;
      }
    } catch (...) {
      is_done = false;
    }
    const uint64_t size = content.used();
    lock.lock();
    if (is_done && !is_stopping_) {
      job.compressed = compressed;
      job.content_size = size;
      job.state = job_done;
    } else {
      if (is_done) free_buffer(&compressed);
      job.state = job_failed;
    }
    changed_.notify_all();
  }
}

page_deflate_pool::deflate_job *page_deflate_pool::job_of(uint32_t page_index) {
  for (uint32_t index = next_taken_; index < job_count_; ++index) {
    if (jobs()[index].page_index == page_index) return &jobs()[index];
  }
  return nullptr;
}

int32_t page_deflate_pool::build(page_plan &page, stream_information *p_stream) {
  if (!is_running_) return build_page_content_stream(document_, plan_, page, p_stream);
  std::unique_lock<std::mutex> lock(mutex_);
  deflate_job *p_job = job_of(static_cast<uint32_t>(&page - pages_of(plan_)));
  if (p_job == nullptr) {
    lock.unlock();
    return build_page_content_stream(document_, plan_, page, p_stream);
  }
  const auto index = static_cast<uint32_t>(p_job - jobs());
  if (p_job->state == job_waiting && index == next_job_) ++next_job_;
  changed_.wait(lock, [p_job] { return p_job->state != job_working; });
  const bool is_done = p_job->state == job_done;
  if (is_done) p_stream->stream_data_buffer = p_job->compressed;
  p_job->compressed.is_initialized = 0;
  p_job->state = job_taken;
  next_taken_ = index + 1;
  if (next_job_ < next_taken_) next_job_ = next_taken_;
  const uint64_t size = p_job->content_size;
  changed_.notify_all();
  lock.unlock();
  if (!is_done) return build_page_content_stream(document_, plan_, page, p_stream);
  page.content_size = size;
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
  if (!is_running_) {
    if (job_buffer_.is_initialized) free_buffer(&job_buffer_);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    is_stopping_ = true;
  }
  changed_.notify_all();
  join_worker_threads(workers_);
  for (uint32_t index = 0; index < job_count_; ++index) {
    if (jobs()[index].compressed.is_initialized) free_buffer(&jobs()[index].compressed);
  }
  free_buffer(&job_buffer_);
  job_count_ = 0;
  std::set_new_handler(previous_new_handler_);
  p_running_pool = nullptr;
  is_running_ = false;
}

#endif

}  // namespace fitleaf
