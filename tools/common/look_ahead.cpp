// The look-ahead workers and the results they keep for the pass.
#include "look_ahead.h"

#include <cstring>

#include "tool_buffer_guard.h"
#include "tool_output.h"

#if defined(_WIN32) || defined(QUIRE_ALLOCATION_FAILURE_INJECTION)
// No workers: every page is deflated by the pass itself. (An allocation
// failure test counts the allocations of one thread in their order.)
#define QUIRE_NO_LOOK_AHEAD 1
#endif

#ifndef QUIRE_NO_LOOK_AHEAD
#include <pthread.h>
#include <sched.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#endif

#ifdef QUIRE_NO_LOOK_AHEAD

uint32_t count_usable_processors(void) {
  return 1;
}
void start_look_ahead(const pdf_file_information *, const command_line_option *,
                      look_ahead_page_job) {}
void enter_look_ahead_page(uint32_t) {}
void stop_look_ahead(void) {}
int32_t deflate_page_data(const buffer_information *p_uncompressed_data,
                          int32_t is_uncompressed_data_empty,
                          buffer_information *p_compressed_data) {
  return compress_data(p_uncompressed_data, is_uncompressed_data_empty, p_compressed_data);
}

#else

namespace {

// The thread name that silences the thread (quire_threads.h).
constexpr const char *worker_thread_name = quire::quiet_thread_name;

constexpr uint32_t largest_worker_count = 256;
// Pages each worker may hold or work on ahead of the pass.
constexpr uint32_t results_per_worker = 2;

enum class entry_state { empty, working, ready };

// One page a worker has taken: its record, and once ready, the data it was
// about to deflate and their deflated form.
struct look_ahead_entry {
  entry_state state;
  uint32_t record_index;
  int32_t is_kept;  // 1 when both buffers below are filled
  buffer_information uncompressed_data;
  buffer_information compressed_data;
};

// The state shared by the pass and the workers; all of it under `mutex`
// except the buffers of an entry, which belong to the worker while the entry
// is `working` and to the pass while it is `ready`.
struct look_ahead_state {
  std::mutex mutex;
  std::condition_variable changed;
  bool is_running = false;
  bool is_stopping = false;
  const pdf_file_information *p_input_file_information = nullptr;
  const command_line_option *p_command_line_option = nullptr;
  look_ahead_page_job page_job = nullptr;
  // The page the pass is on; none before the first.
  bool has_pass_begun = false;
  uint32_t pass_record_index = 0;
  // The last page a worker took; none before the first.
  bool has_any_page_been_taken = false;
  uint32_t last_taken_record_index = 0;
  look_ahead_entry entries[largest_worker_count * results_per_worker];
  uint32_t entry_count = 0;  // the entries in use
  uint32_t worker_count = 0;
  std::thread workers[largest_worker_count];
};

look_ahead_state look_ahead;

// The entry a worker thread is working on; null on the main thread.
thread_local look_ahead_entry *p_current_entry = nullptr;

void release_entry(look_ahead_entry &entry) {
  if (entry.is_kept) {
    free_buffer(&entry.uncompressed_data);
    free_buffer(&entry.compressed_data);
  }
  entry.is_kept = 0;
  entry.state = entry_state::empty;
}

bool is_page_edited_by_pass(const page_object_information &page) {
  const uint32_t selected_page_number = look_ahead.p_command_line_option->selected_page_number;
  return (selected_page_number == 0 || selected_page_number == page.page_number) &&
         page.has_content_stream != 0;
}

// Under the lock: the next page after both the pass and the pages already
// taken that the pass will edit, or false when there is none.
bool find_next_page(uint32_t *p_record_index) {
  const page_objects_information &pages =
      look_ahead.p_input_file_information->page_objects_information;
  const auto *page_records = page_records_of(pages);
  uint32_t index = 0;
  if (look_ahead.has_any_page_been_taken) index = look_ahead.last_taken_record_index + 1;
  if (look_ahead.has_pass_begun && index <= look_ahead.pass_record_index) {
    index = look_ahead.pass_record_index + 1;
  }
  for (; index < pages.number_of_page_objects; ++index) {
    if (is_page_edited_by_pass(page_records[index])) {
      *p_record_index = index;
      return true;
    }
  }
  return false;
}

// Under the lock, waiting as needed: an empty entry for the next page, now
// `working`, or null when the worker is to end.
look_ahead_entry *take_next_page(std::unique_lock<std::mutex> &lock) {
  for (;;) {
    if (look_ahead.is_stopping) return nullptr;
    look_ahead_entry *p_free_entry = nullptr;
    for (uint32_t slot = 0; slot < look_ahead.entry_count && p_free_entry == nullptr; ++slot) {
      if (look_ahead.entries[slot].state == entry_state::empty)
        p_free_entry = &look_ahead.entries[slot];
    }
    if (p_free_entry != nullptr) {
      uint32_t record_index = 0;
      if (!find_next_page(&record_index)) return nullptr;
      look_ahead.has_any_page_been_taken = true;
      look_ahead.last_taken_record_index = record_index;
      p_free_entry->state = entry_state::working;
      p_free_entry->record_index = record_index;
      p_free_entry->is_kept = 0;
      return p_free_entry;
    }
    look_ahead.changed.wait(lock);
  }
}

// Under the lock: a worker's page is done; kept for the pass unless the pass
// is already past it.
void finish_page(look_ahead_entry &entry) {
  const bool is_passed =
      look_ahead.has_pass_begun && entry.record_index < look_ahead.pass_record_index;
  if (entry.is_kept == 0 || is_passed || look_ahead.is_stopping) {
    release_entry(entry);
  } else {
    entry.state = entry_state::ready;
  }
  look_ahead.changed.notify_all();
}

void run_worker() {
  pthread_setname_np(pthread_self(), worker_thread_name);

  // The worker's own input record: the same lists, which it only reads, and
  // a handle of its own on the same file. The name stays the pass's.
  pdf_file_information worker_input = *look_ahead.p_input_file_information;
  if (open_input_file(&worker_input.file_information) == 0) return;
  command_line_option worker_options = *look_ahead.p_command_line_option;
  const auto *page_records = page_records_of(worker_input.page_objects_information);

  std::unique_lock<std::mutex> lock(look_ahead.mutex);
  while (look_ahead_entry *p_entry = take_next_page(lock)) {
    lock.unlock();
    p_current_entry = p_entry;
    look_ahead.page_job(&worker_input, &page_records[p_entry->record_index], &worker_options);
    p_current_entry = nullptr;
    lock.lock();
    finish_page(*p_entry);
  }
  lock.unlock();
  close_input_file(&worker_input.file_information);
}

// On a worker: keeps the data and their deflated form in the worker's entry.
void keep_deflated_data(const buffer_information *p_uncompressed_data) {
  look_ahead_entry &entry = *p_current_entry;
  {
    std::lock_guard<std::mutex> lock(look_ahead.mutex);
    if (look_ahead.is_stopping) return;
  }
  name_buffer(entry.uncompressed_data, "look_ahead_entry .uncompressed_data");
  name_buffer(entry.compressed_data, "look_ahead_entry .compressed_data");
  if (copy_buffer_to_buffer(&entry.uncompressed_data, p_uncompressed_data) == 0) return;
  if (compress_data(p_uncompressed_data, 0, &entry.compressed_data) == 0) {
    free_buffer(&entry.uncompressed_data);
    return;
  }
  entry.is_kept = 1;
}

// On the main thread, under the lock: the worker's entry for the page the
// pass is on, once no worker is still at it; null when there is none.
look_ahead_entry *wait_for_current_page(std::unique_lock<std::mutex> &lock) {
  for (;;) {
    look_ahead_entry *p_found = nullptr;
    for (uint32_t slot = 0; slot < look_ahead.entry_count && p_found == nullptr; ++slot) {
      look_ahead_entry &entry = look_ahead.entries[slot];
      if (entry.state != entry_state::empty && entry.record_index == look_ahead.pass_record_index) {
        p_found = &entry;
      }
    }
    if (p_found == nullptr || p_found->state == entry_state::ready) return p_found;
    look_ahead.changed.wait(lock);
  }
}

bool is_same_data(const buffer_information &kept, const buffer_information *p_data) {
  return kept.size == p_data->size && std::memcmp(kept.p_data, p_data->p_data, kept.size) == 0;
}

}  // namespace

uint32_t count_usable_processors(void) {
  cpu_set_t processors;
  CPU_ZERO(&processors);
  if (sched_getaffinity(0, sizeof processors, &processors) != 0) return 1;
  const int count = CPU_COUNT(&processors);
  return count > 1 ? static_cast<uint32_t>(count) : 1;
}

void start_look_ahead(const pdf_file_information *p_input_file_information,
                      const command_line_option *p_command_line_option,
                      look_ahead_page_job page_job) {
  uint32_t worker_count = count_usable_processors();
  if (worker_count <= 1) return;
  if (worker_count > largest_worker_count) worker_count = largest_worker_count;

  const uint32_t entry_count = worker_count * results_per_worker;
  for (uint32_t slot = 0; slot < entry_count; ++slot) {
    look_ahead_entry &entry = look_ahead.entries[slot];
    entry.state = entry_state::empty;
    entry.record_index = 0;
    entry.is_kept = 0;
  }

  look_ahead.entry_count = entry_count;
  look_ahead.p_input_file_information = p_input_file_information;
  look_ahead.p_command_line_option = p_command_line_option;
  look_ahead.page_job = page_job;
  look_ahead.has_pass_begun = false;
  look_ahead.has_any_page_been_taken = false;
  look_ahead.is_stopping = false;
  look_ahead.is_running = true;
  look_ahead.worker_count = 0;
  for (uint32_t worker = 0; worker < worker_count; ++worker) {
    try {
      look_ahead.workers[worker] = std::thread(run_worker);
    } catch (...) {
      break;  // fewer workers
    }
    ++look_ahead.worker_count;
  }
}

void enter_look_ahead_page(uint32_t record_index) {
  if (!look_ahead.is_running) return;
  std::lock_guard<std::mutex> lock(look_ahead.mutex);
  look_ahead.has_pass_begun = true;
  look_ahead.pass_record_index = record_index;
  for (uint32_t slot = 0; slot < look_ahead.entry_count; ++slot) {
    look_ahead_entry &entry = look_ahead.entries[slot];
    if (entry.state == entry_state::ready && entry.record_index < record_index) {
      release_entry(entry);
    }
  }
  look_ahead.changed.notify_all();
}

void stop_look_ahead(void) {
  if (!look_ahead.is_running) return;
  {
    std::lock_guard<std::mutex> lock(look_ahead.mutex);
    look_ahead.is_stopping = true;
    look_ahead.changed.notify_all();
  }
  for (uint32_t worker = 0; worker < look_ahead.worker_count; ++worker) {
    look_ahead.workers[worker].join();
  }
  for (uint32_t slot = 0; slot < look_ahead.entry_count; ++slot)
    release_entry(look_ahead.entries[slot]);
  look_ahead.entry_count = 0;
  look_ahead.worker_count = 0;
  look_ahead.is_running = false;
}

int32_t deflate_page_data(const buffer_information *p_uncompressed_data,
                          int32_t is_uncompressed_data_empty,
                          buffer_information *p_compressed_data) {
  if (p_current_entry != nullptr) {
    // A worker: no data deflate in no time, so the pass does those itself.
    if (is_uncompressed_data_empty == 0) keep_deflated_data(p_uncompressed_data);
    return 0;
  }
  if (look_ahead.is_running && is_uncompressed_data_empty == 0) {
    std::unique_lock<std::mutex> lock(look_ahead.mutex);
    if (look_ahead_entry *p_entry = wait_for_current_page(lock)) {
      const bool is_match = is_same_data(p_entry->uncompressed_data, p_uncompressed_data);
      if (is_match) {
        // The block passes to the caller's record, which keeps its own name.
        p_compressed_data->p_data = p_entry->compressed_data.p_data;
        p_compressed_data->size = p_entry->compressed_data.size;
        p_compressed_data->is_initialized = 1;
        free_buffer(&p_entry->uncompressed_data);
        p_entry->is_kept = 0;
      }
      release_entry(*p_entry);
      look_ahead.changed.notify_all();
      if (is_match) return 1;
    }
  }
  return compress_data(p_uncompressed_data, is_uncompressed_data_empty, p_compressed_data);
}

#endif
