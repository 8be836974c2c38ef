// The look-ahead workers, the results they keep for the pass and the memory
// budget they stay within.
#include "look_ahead.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "tool_buffer_guard.h"
#include "tool_output.h"

#if defined(_WIN32) || defined(__wasi__) || defined(QUIRE_ALLOCATION_FAILURE_INJECTION)
// No workers: every page is done by the pass itself. (An allocation failure
// test counts the allocations of one thread in their order.)
#define QUIRE_NO_LOOK_AHEAD 1
#endif

#ifndef QUIRE_NO_LOOK_AHEAD
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <new>

#include "look_ahead_files.h"
#include "worker_threads.h"
#ifdef __GLIBC__
#include <malloc.h>
#endif
#endif

#ifdef QUIRE_NO_LOOK_AHEAD

uint32_t count_usable_processors(void) {
  return 1;
}
void start_look_ahead(const pdf_file_information *, const command_line_option *,
                      look_ahead_page_job) {}
void enter_look_ahead_page(uint32_t) {}
void stop_look_ahead(void) {}
int32_t read_page_data_file(const char *file_name, int32_t *p_is_file_empty,
                            buffer_information *p_destination) {
  return read_file_into_buffer(file_name, p_is_file_empty, p_destination);
}
int32_t deflate_page_data(buffer_information *p_uncompressed_data,
                          int32_t is_uncompressed_data_empty,
                          buffer_information *p_compressed_data) {
  return compress_data(p_uncompressed_data, is_uncompressed_data_empty, p_compressed_data);
}
void keep_unchanged_page_verdict(const buffer_information *, uint32_t) {}
int32_t keep_edited_page_ahead(const buffer_information *, buffer_information *,
                               buffer_information *) {
  return 0;
}
int32_t take_page_result_ahead(const buffer_information *, int32_t *p_is_taken, int32_t *,
                               buffer_information *) {
  *p_is_taken = 0;
  return 1;
}

#else

namespace {

// The thread name that silences the thread (quire_threads.h).
constexpr const char *worker_thread_name = quire::quiet_thread_name;

constexpr uint32_t largest_worker_count = worker_thread_set::largest_count;
// Pages each worker may hold or work on ahead of the pass.
constexpr uint32_t results_per_worker = 2;

constexpr uint64_t mebibyte = 1024 * 1024;
constexpr uint64_t flate_limit = QUIRE_FLATE_DATA_LIMIT;
// The most the workers hold at once, whatever the number of processors:
// their stacks, the pages they are at and the results they keep, and room
// for the gaps their blocks leave in the heap.
constexpr uint64_t memory_budget = 64 * mebibyte;
constexpr uint64_t heap_gap_share = 8 * mebibyte;
// A worker's stack is mapped in full, but only what it touches is resident;
// the budget counts this much of it.
constexpr size_t worker_stack_size = 2 * mebibyte;
constexpr uint64_t worker_stack_share = mebibyte / 4;
// zlib's state while deflating at the strongest level, the report lines and
// the like, with room to spare.
constexpr uint64_t page_extras_size = mebibyte / 2;

// Blocks from this size on are mapped on their own while the workers run.
constexpr int mapped_block_threshold = 1024 * 1024;

// The budget counts blocks at their size as allocated, though a mapped block
// is resident only where it is written.
//
// The most a worker holds at a page, from the start: the stream as read, the
// block of the flate limit that inflating asks for, shrunk to the inflated
// data, the new data of the edit (larger than the limit they would not
// deflate), then, with the inflated data released, the block of the limit
// that deflating asks for and the copy of the stream kept for the pass.
uint64_t page_work_reserve(const page_object_information &page) {
  return 2 * uint64_t{page.content_stream_object_length} + 2 * flate_limit + page_extras_size;
}

// What it holds while it deflates new data of `size` bytes: the stream as
// read and a copy, the data and the deflating block, zlib's state.
uint64_t deflating_reserve(const page_object_information &page, uint64_t size) {
  return 2 * uint64_t{page.content_stream_object_length} + size + flate_limit + page_extras_size;
}

enum class entry_state { empty, working, ready };

// What a worker found for its page.
enum class page_verdict {
  none,           // nothing the pass can take
  deflated_data,  // key_data are new data, compressed_data their deflated form
  edited_stream,  // key_data are the stream data, compressed_data the edited data
                  // deflated, report_text the report lines the edit printed
  unchanged       // key_data are the stream data, which the edit leaves unchanged
};

// One page a worker has taken, and what it keeps for the pass.
struct look_ahead_entry {
  entry_state state;
  uint32_t record_index;
  page_verdict verdict;
  buffer_information key_data;  // what the pass's own bytes must equal
  buffer_information compressed_data;
  buffer_information report_text;  // with a closing null byte once anything was printed
  uint32_t report_length;
  bool is_report_whole;    // false when a report line could not be kept
  uint32_t inflated_size;  // of the stream data (edited_stream, unchanged)
  uint32_t edited_size;    // of the new data (edited_stream)
  uint64_t reserved;       // the part of the budget held for the entry
};

// The state shared by the pass and the workers; all of it under `mutex`
// except the buffers of an entry, which belong to the worker while the entry
// is `working` and to the pass while it is `ready`.
struct look_ahead_state {
  std::mutex mutex;
  std::condition_variable changed;
  bool is_running = false;  // read and written by the main thread only
  bool is_stopping = false;
  const pdf_file_information *p_input_file_information = nullptr;
  const command_line_option *p_command_line_option = nullptr;
  look_ahead_page_job page_job = nullptr;
  // The input file as the pass has it open; a worker reads only that file.
  dev_t input_device = 0;
  ino_t input_inode = 0;
  // The page the pass is on; none before the first.
  bool has_pass_begun = false;
  uint32_t pass_record_index = 0;
  // The last page a worker took; none before the first.
  bool has_any_page_been_taken = false;
  uint32_t last_taken_record_index = 0;
  // The budget for the pages and results, and the part of it held.
  uint64_t page_budget = 0;
  uint64_t reserved_in_all = 0;
  look_ahead_entry entries[largest_worker_count * results_per_worker];
  uint32_t entry_count = 0;  // the entries in use
  worker_thread_set workers;
  std::new_handler previous_new_handler = nullptr;
};

look_ahead_state look_ahead;

// Set on a worker thread for its whole life.
thread_local bool is_worker_thread = false;
// The entry a worker thread is working on; null on the main thread.
thread_local look_ahead_entry *p_current_entry = nullptr;

const page_object_information &page_of(const look_ahead_entry &entry) {
  return page_records_of(
      look_ahead.p_input_file_information->page_objects_information)[entry.record_index];
}

// Under the lock: the entry's part of the budget becomes `wanted` bytes, when
// that fits. A smaller part always fits.
bool reserve_for_entry(look_ahead_entry &entry, uint64_t wanted) {
  const uint64_t others = look_ahead.reserved_in_all - entry.reserved;
  if (others + wanted > look_ahead.page_budget) return false;
  look_ahead.reserved_in_all = others + wanted;
  entry.reserved = wanted;
  return true;
}

// Under the lock, or with no worker left.
void release_entry(look_ahead_entry &entry) {
  for (buffer_information *p_buffer :
       {&entry.key_data, &entry.compressed_data, &entry.report_text}) {
    if (p_buffer->is_initialized) free_buffer(p_buffer);
  }
  entry.report_length = 0;
  entry.is_report_whole = true;
  look_ahead.reserved_in_all -= entry.reserved;
  entry.reserved = 0;
  entry.verdict = page_verdict::none;
  entry.state = entry_state::empty;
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

// On a worker, about to deflate new data of `size` bytes (at most the limit):
// the entry's part of the budget becomes what deflating holds, which is no
// more than was held from the start. False when the workers are stopping.
bool reserve_for_deflating(look_ahead_entry &entry, uint32_t size) {
  std::lock_guard<std::mutex> lock(look_ahead.mutex);
  if (look_ahead.is_stopping) return false;
  reserve_for_entry(entry, deflating_reserve(page_of(entry), size));
  return true;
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

// On a worker: what the edit step prints is kept in the entry (the pass
// prints it when it takes the page), with a closing null byte.
void keep_report_text(const char *format, va_list arguments) {
  look_ahead_entry &entry = *p_current_entry;
  if (!entry.is_report_whole) return;
  va_list measuring;
  va_copy(measuring, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, measuring);
  va_end(measuring);
  entry.is_report_whole = false;
  if (length < 0) return;
  const uint64_t needed = uint64_t{entry.report_length} + static_cast<uint64_t>(length) + 1;
  if (needed > UINT32_MAX) return;
  buffer_information &text = entry.report_text;
  if (!text.is_initialized) {
    if (allocate_buffer(&text, static_cast<uint32_t>(needed)) == 0) return;
  } else if (text.size < needed && reallocate_buffer(&text, static_cast<uint32_t>(needed)) == 0) {
    return;
  }
  std::vsnprintf(reinterpret_cast<char *>(text.p_data) + entry.report_length,
                 static_cast<size_t>(length) + 1, format, arguments);
  entry.report_length += static_cast<uint32_t>(length);
  entry.is_report_whole = true;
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

// On a worker: the new data's block passes to the worker's entry, where it is
// deflated and kept, when the budget has room for the deflating.
void keep_deflated_data(buffer_information *p_uncompressed_data) {
  look_ahead_entry &entry = *p_current_entry;
  if (p_uncompressed_data->size > flate_limit) return;  // would not deflate within the limit
  if (!reserve_for_deflating(entry, p_uncompressed_data->size)) return;
  entry.key_data = *p_uncompressed_data;
  entry.key_data.variable_name = "look_ahead_entry .key_data";
  p_uncompressed_data->is_initialized = 0;
  if (compress_data(&entry.key_data, 0, &entry.compressed_data) == 0) return;
  entry.verdict = page_verdict::deflated_data;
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

// The entry's deflated data pass to the caller's record, which keeps its own name.
void pass_compressed_data(look_ahead_entry &entry, buffer_information *p_compressed_data) {
  p_compressed_data->p_data = entry.compressed_data.p_data;
  p_compressed_data->size = entry.compressed_data.size;
  p_compressed_data->is_initialized = 1;
  entry.compressed_data.is_initialized = 0;
}

bool is_same_data(const buffer_information &kept, const buffer_information *p_data) {
  return kept.is_initialized && p_data->is_initialized && kept.size == p_data->size &&
         std::memcmp(kept.p_data, p_data->p_data, kept.size) == 0;
}

// On the main thread, where the pass takes a worker's work: the memory the
// work would have taken is asked for as it would have been (and given back
// at the end of the scope), so that the pass fails there, with the same
// message, where a run on one processor fails. Inflating and deflating each
// begin with a block of the flate limit; the inflated data keep their size,
// and the edit makes new data of theirs.
class room_claim {
 public:
  room_claim() {
    for (buffer_information &block : blocks_) name_buffer(block, "room_claim .blocks");
  }
  ~room_claim() {
    for (buffer_information &block : blocks_) {
      if (block.is_initialized) free_buffer(&block);
    }
  }
  room_claim(const room_claim &) = delete;
  room_claim &operator=(const room_claim &) = delete;

  bool claim_flate_block() { return claim(static_cast<uint32_t>(flate_limit)); }
  // The last block claimed shrinks to `size` bytes, as inflated data do.
  bool keep_inflated_size(uint32_t size) {
    return count_ == 0 || reallocate_buffer(&blocks_[count_ - 1], size) != 0;
  }
  bool claim(uint32_t size) {
    if (count_ == largest_block_count) return true;
    if (allocate_buffer(&blocks_[count_], size) == 0) return false;
    ++count_;
    return true;
  }

 private:
  static constexpr uint32_t largest_block_count = 3;
  buffer_information blocks_[largest_block_count];
  uint32_t count_ = 0;
};

// The new-handler while the workers run. On the main thread, out of memory
// or descriptors: the workers stop and give back all they hold, and the
// library tries once more. On a worker there is nothing to give back.
void give_back_look_ahead_room() {
  if (is_worker_thread) throw std::bad_alloc();
  stop_look_ahead();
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
  if (worker_count <= 1 || look_ahead.is_running) return;
  // No more workers than the budget can feed while they deflate pages.
  const uint64_t fed_workers =
      (memory_budget - heap_gap_share) / (worker_stack_share + flate_limit + page_extras_size);
  if (worker_count > fed_workers) worker_count = static_cast<uint32_t>(fed_workers);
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

#ifdef __GLIBC__
  // One heap for all threads: another thread's heap would reserve 64 MiB of
  // address space for good, and what the workers give back when the pass
  // runs out could serve only them. Blocks of a MiB and more (the flate
  // limit's) are mapped on their own and unmapped when freed, so that only
  // what is written of them is resident: reused from a heap that several
  // threads share, they would leave resident gaps beyond the budget.
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, mapped_block_threshold);
#endif

  look_ahead.entry_count = entry_count;
  look_ahead.p_input_file_information = p_input_file_information;
  look_ahead.p_command_line_option = p_command_line_option;
  look_ahead.page_job = page_job;
  look_ahead.has_pass_begun = false;
  look_ahead.has_any_page_been_taken = false;
  look_ahead.is_stopping = false;
  look_ahead.page_budget = memory_budget - heap_gap_share - worker_count * worker_stack_share;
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
#ifdef __GLIBC__
  malloc_trim(0);  // what the heap can return to the system of what they held
#endif
  look_ahead.entry_count = 0;
  look_ahead.is_running = false;
}

int32_t read_page_data_file(const char *file_name, int32_t *p_is_file_empty,
                            buffer_information *p_destination) {
  if (is_worker_thread) {
    return read_regular_file(file_name, static_cast<uint32_t>(flate_limit), p_is_file_empty,
                             p_destination);
  }
  return read_file_into_buffer(file_name, p_is_file_empty, p_destination);
}

int32_t deflate_page_data(buffer_information *p_uncompressed_data,
                          int32_t is_uncompressed_data_empty,
                          buffer_information *p_compressed_data) {
  if (is_worker_thread) {
    // No data deflate in no time, so the pass does those itself.
    if (p_current_entry != nullptr && is_uncompressed_data_empty == 0)
      keep_deflated_data(p_uncompressed_data);
    return 0;
  }
  if (!look_ahead.is_running || is_uncompressed_data_empty != 0) {
    return compress_data(p_uncompressed_data, is_uncompressed_data_empty, p_compressed_data);
  }
  {
    // The first thing deflating does is to ask for the block of the limit.
    room_claim claim;
    if (!claim.claim_flate_block()) return 0;
    if (look_ahead.is_running) {
      std::unique_lock<std::mutex> lock(look_ahead.mutex);
      if (look_ahead_entry *p_entry = wait_for_current_page(lock)) {
        const bool is_match = p_entry->verdict == page_verdict::deflated_data &&
                              is_same_data(p_entry->key_data, p_uncompressed_data);
        if (is_match) pass_compressed_data(*p_entry, p_compressed_data);
        release_entry(*p_entry);
        look_ahead.changed.notify_all();
        if (is_match) return 1;
      }
    }
  }
  return compress_data(p_uncompressed_data, is_uncompressed_data_empty, p_compressed_data);
}

void keep_unchanged_page_verdict(const buffer_information *p_stream_data, uint32_t inflated_size) {
  if (p_current_entry == nullptr) return;
  look_ahead_entry &entry = *p_current_entry;
  {
    std::lock_guard<std::mutex> lock(look_ahead.mutex);
    if (look_ahead.is_stopping) return;  // the copy fits in what was held from the start
  }
  if (copy_buffer_to_buffer(&entry.key_data, p_stream_data) != 0) {
    entry.inflated_size = inflated_size;
    entry.verdict = page_verdict::unchanged;
  }
}

int32_t keep_edited_page_ahead(const buffer_information *p_stream_data,
                               buffer_information *p_inflated_data,
                               buffer_information *p_new_data) {
  if (!is_worker_thread) return 0;
  if (p_current_entry == nullptr || !p_new_data->is_initialized) return 1;
  look_ahead_entry &entry = *p_current_entry;
  const uint32_t inflated_size = p_inflated_data->is_initialized ? p_inflated_data->size : 0;
  if (p_inflated_data->is_initialized) free_buffer(p_inflated_data);
  if (p_new_data->size > flate_limit) return 1;  // would not deflate within the limit
  if (!reserve_for_deflating(entry, p_new_data->size)) return 1;
  if (!entry.is_report_whole || copy_buffer_to_buffer(&entry.key_data, p_stream_data) == 0 ||
      compress_data(p_new_data, 0, &entry.compressed_data) == 0) {
    return 1;
  }
  entry.inflated_size = inflated_size;
  entry.edited_size = p_new_data->size;
  entry.verdict = page_verdict::edited_stream;
  return 1;
}

int32_t take_page_result_ahead(const buffer_information *p_stream_data, int32_t *p_is_taken,
                               int32_t *p_is_unchanged, buffer_information *p_compressed_data) {
  *p_is_taken = 0;
  if (is_worker_thread || !look_ahead.is_running) return 1;
  // The first thing inflating does is to ask for the block of the limit.
  room_claim claim;
  if (!claim.claim_flate_block()) return 0;
  if (!look_ahead.is_running) return 1;

  page_verdict verdict = page_verdict::none;
  uint32_t inflated_size = 0;
  uint32_t edited_size = 0;
  buffer_information report_text;
  name_buffer(report_text, "report_text");
  buffer_release_guard report_release(report_text);
  {
    std::unique_lock<std::mutex> lock(look_ahead.mutex);
    look_ahead_entry *p_entry = wait_for_current_page(lock);
    if (p_entry == nullptr ||
        (p_entry->verdict != page_verdict::unchanged &&
         p_entry->verdict != page_verdict::edited_stream) ||
        !is_same_data(p_entry->key_data, p_stream_data)) {
      return 1;
    }
    verdict = p_entry->verdict;
    inflated_size = p_entry->inflated_size;
    edited_size = p_entry->edited_size;
    if (verdict == page_verdict::edited_stream) {
      pass_compressed_data(*p_entry, p_compressed_data);
      report_text = p_entry->report_text;
      p_entry->report_text.is_initialized = 0;
    }
    release_entry(*p_entry);
    look_ahead.changed.notify_all();
  }

  // The rest of what the work would have asked for: the inflated data keep
  // their size, the edit copies them (unchanged) or makes the new data and
  // prints its report lines, and deflating asks for a block of the limit.
  const bool is_unchanged = verdict == page_verdict::unchanged;
  bool is_had = claim.keep_inflated_size(inflated_size) &&
                claim.claim(is_unchanged ? inflated_size : edited_size);
  if (is_had && !is_unchanged) {
    if (report_text.is_initialized)
      print_output("%s", reinterpret_cast<const char *>(report_text.p_data));
    is_had = claim.claim_flate_block();
  }
  if (!is_had) {
    if (p_compressed_data->is_initialized) free_buffer(p_compressed_data);
    return 0;
  }
  *p_is_taken = 1;
  *p_is_unchanged = is_unchanged ? 1 : 0;
  return 1;
}

#endif
