// What the look-ahead's three parts share: the budget (look_ahead_budget.cpp),
// the workers (look_ahead_workers.cpp) and the hand-over of their results to
// the pass (look_ahead_hand_over.cpp). Without workers (Windows, WebAssembly,
// the allocation-failure test builds) only look_ahead_alone.cpp is compiled in.
#ifndef QUIRE_TOOLS_LOOK_AHEAD_STATE_H
#define QUIRE_TOOLS_LOOK_AHEAD_STATE_H

#if defined(_WIN32) || defined(__wasi__) || defined(QUIRE_ALLOCATION_FAILURE_INJECTION)
// No workers: every page is done by the pass itself. (An allocation failure
// test counts the allocations of one thread in their order.)
#define QUIRE_NO_LOOK_AHEAD 1
#endif

#ifndef QUIRE_NO_LOOK_AHEAD
#include <sys/stat.h>

#include <condition_variable>
#include <cstdarg>
#include <cstdint>
#include <mutex>
#include <new>

#include "look_ahead.h"
#include "worker_memory.h"
#include "worker_threads.h"

namespace quire_look_ahead {

constexpr uint32_t largest_worker_count = worker_thread_set::largest_count;
// Pages each worker may hold or work on ahead of the pass.
constexpr uint32_t results_per_worker = 2;

// The most the workers hold at once (worker_memory.h).
using worker_memory::flate_limit;
using worker_memory::mebibyte;
constexpr uint64_t memory_budget = worker_memory::budget;
// A worker's stack is mapped in full, but only what it touches is resident.
constexpr size_t worker_stack_size = 2 * mebibyte;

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
  uintptr_t heap_end_at_start = 0;
};

extern look_ahead_state look_ahead;

// Set on a worker thread for its whole life.
extern thread_local bool is_worker_thread;
// The entry a worker thread is working on; null on the main thread.
extern thread_local look_ahead_entry *p_current_entry;

// The budget (look_ahead_budget.cpp).

// How many of `wanted` workers the budget can feed while they deflate pages.
uint32_t workers_within_budget(uint32_t wanted);
// What the budget leaves for the pages and results of that many workers.
uint64_t page_budget_for_workers(uint32_t worker_count);
// What a worker holds at the page from the start (see page_work_reserve).
uint64_t page_work_reserve(const page_object_information &page);
// Under the lock: the entry's part of the budget becomes `wanted` bytes, when
// that fits. A smaller part always fits.
bool reserve_for_entry(look_ahead_entry &entry, uint64_t wanted);
// On a worker, about to deflate new data of `size` bytes (at most the limit):
// the entry's part of the budget becomes what deflating holds, which is no
// more than was held from the start. False when the workers are stopping.
bool reserve_for_deflating(look_ahead_entry &entry, uint32_t size);
// Under the lock, or with no worker left: the entry holds nothing again.
void release_entry(look_ahead_entry &entry);

// The hand-over (look_ahead_hand_over.cpp).

// On a worker: what the edit step prints is kept in the entry (the pass
// prints it when it takes the page), with a closing null byte.
void keep_report_text(const char *format, va_list arguments);

}  // namespace quire_look_ahead

#endif
#endif
