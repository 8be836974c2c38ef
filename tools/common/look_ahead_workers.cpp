// The look-ahead's workers: started and stopped around the pass, each takes
// the next page the pass will edit and runs the program's edit step on it.
#include "look_ahead_state.h"

#ifndef QUIRE_NO_LOOK_AHEAD

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>

#include "look_ahead_files.h"
#include "tool_buffer_guard.h"
#include "tool_output.h"

namespace quire_look_ahead {

look_ahead_state look_ahead;
thread_local bool is_worker_thread = false;
thread_local look_ahead_entry *p_current_entry = nullptr;

namespace {

// The thread name that silences the thread (quire_threads.h).
constexpr const char *worker_thread_name = quire::quiet_thread_name;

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
    if (is_page_edited_by_pass(page_records[index],
                               look_ahead.p_command_line_option->selected_page_number)) {
      *p_record_index = index;
      return true;
    }
  }
  return false;
}

// Under the lock, waiting as needed for a free entry and room in the budget:
// an entry for the next page, now `working`, or null when the worker is to end.
look_ahead_entry *take_next_page(std::unique_lock<std::mutex> &lock) {
  const auto *page_records =
      page_records_of(look_ahead.p_input_file_information->page_objects_information);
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
      const uint64_t cost = page_work_reserve(page_records[record_index]);
      if (cost > look_ahead.page_budget) {
        // The page could never fit: the pass does it alone.
        look_ahead.has_any_page_been_taken = true;
        look_ahead.last_taken_record_index = record_index;
        continue;
      }
      if (reserve_for_entry(*p_free_entry, cost)) {
        look_ahead.has_any_page_been_taken = true;
        look_ahead.last_taken_record_index = record_index;
        // An empty entry holds nothing and has no verdict (release_entry).
        p_free_entry->state = entry_state::working;
        p_free_entry->record_index = record_index;
        return p_free_entry;
      }
    }
    look_ahead.changed.wait(lock);
  }
}

// Under the lock: a worker's page is done; kept for the pass, holding only
// what it keeps, unless there is nothing to keep or the pass is past it.
void finish_page(look_ahead_entry &entry) {
  const bool is_passed =
      look_ahead.has_pass_begun && entry.record_index < look_ahead.pass_record_index;
  if (entry.verdict == page_verdict::none || is_passed || look_ahead.is_stopping) {
    release_entry(entry);
  } else {
    uint64_t kept = 0;
    for (const buffer_information *p_buffer :
         {&entry.key_data, &entry.compressed_data, &entry.report_text}) {
      if (p_buffer->is_initialized) kept += p_buffer->size;
    }
    reserve_for_entry(entry, kept);
    entry.state = entry_state::ready;
  }
  look_ahead.changed.notify_all();
}

// The worker's own handle on the input: the very file the pass has open,
// opened as a regular file.
bool open_worker_input(file_information *p_file_information) {
  const char *file_name =
      reinterpret_cast<const char *>(p_file_information->file_name_buffer_information.p_data);
  struct stat status;
  const int descriptor = open_regular_file(file_name, &status);
  if (descriptor < 0) return false;
  if (status.st_dev != look_ahead.input_device || status.st_ino != look_ahead.input_inode) {
    close(descriptor);
    return false;
  }
  std::FILE *p_file = fdopen(descriptor, "rb");
  if (p_file == nullptr) {
    close(descriptor);
    return false;
  }
  p_file_information->p_file = p_file;
  return true;
}

void *run_worker(void *) {
  pthread_setname_np(pthread_self(), worker_thread_name);
  is_worker_thread = true;

  // The worker's own input record: the same lists, which it only reads, and
  // a handle of its own on the same file. The name stays the pass's.
  pdf_file_information worker_input = *look_ahead.p_input_file_information;
  if (!open_worker_input(&worker_input.file_information)) return nullptr;
  command_line_option worker_options = *look_ahead.p_command_line_option;
  const auto *page_records = page_records_of(worker_input.page_objects_information);

  std::unique_lock<std::mutex> lock(look_ahead.mutex);
  while (look_ahead_entry *p_entry = take_next_page(lock)) {
    lock.unlock();
    p_current_entry = p_entry;
    p_tool_output_keeper = keep_report_text;
    look_ahead.page_job(&worker_input, &page_records[p_entry->record_index], &worker_options);
    p_tool_output_keeper = nullptr;
    p_current_entry = nullptr;
    lock.lock();
    finish_page(*p_entry);
  }
  lock.unlock();
  close_input_file(&worker_input.file_information);
  return nullptr;
}

// The new-handler while the workers run. On the main thread, out of memory
// or descriptors: the workers stop and give back all they hold, and the
// library tries once more. On a worker there is nothing to give back.
void give_back_look_ahead_room() {
  if (is_worker_thread) throw std::bad_alloc();
  stop_look_ahead();
}

}  // namespace

}  // namespace quire_look_ahead

using namespace quire_look_ahead;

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
  if (worker_count <= 1 || look_ahead.is_running) return;
  // No more workers than the budget can feed while they deflate pages.
  worker_count = workers_within_budget(worker_count);
  if (worker_count > largest_worker_count) worker_count = largest_worker_count;

  struct stat input_status;
  std::FILE *p_input_file = p_input_file_information->file_information.p_file;
  if (p_input_file == nullptr || fstat(fileno(p_input_file), &input_status) != 0) return;
  look_ahead.input_device = input_status.st_dev;
  look_ahead.input_inode = input_status.st_ino;

  const uint32_t entry_count = worker_count * results_per_worker;
  for (uint32_t slot = 0; slot < entry_count; ++slot) {
    look_ahead_entry &entry = look_ahead.entries[slot];
    entry.state = entry_state::empty;
    entry.record_index = 0;
    entry.verdict = page_verdict::none;
    entry.reserved = 0;
    name_buffer(entry.key_data, "look_ahead_entry .key_data");
    name_buffer(entry.compressed_data, "look_ahead_entry .compressed_data");
    name_buffer(entry.report_text, "look_ahead_entry .report_text");
    entry.report_length = 0;
    entry.is_report_whole = true;
  }

  look_ahead.heap_end_at_start = worker_memory::share_one_heap();

  look_ahead.entry_count = entry_count;
  look_ahead.p_input_file_information = p_input_file_information;
  look_ahead.p_command_line_option = p_command_line_option;
  look_ahead.page_job = page_job;
  look_ahead.has_pass_begun = false;
  look_ahead.has_any_page_been_taken = false;
  look_ahead.is_stopping = false;
  look_ahead.page_budget = page_budget_for_workers(worker_count);
  look_ahead.reserved_in_all = 0;
  look_ahead.previous_new_handler = std::set_new_handler(give_back_look_ahead_room);
  look_ahead.is_running = true;
  start_worker_threads(look_ahead.workers, worker_count, worker_stack_size, run_worker, nullptr);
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
  join_worker_threads(look_ahead.workers);
  for (uint32_t slot = 0; slot < look_ahead.entry_count; ++slot)
    release_entry(look_ahead.entries[slot]);
  std::set_new_handler(look_ahead.previous_new_handler);
  worker_memory::leave_one_heap(look_ahead.heap_end_at_start);
  look_ahead.entry_count = 0;
  look_ahead.is_running = false;
}

#endif
