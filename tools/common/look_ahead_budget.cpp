// The look-ahead's memory budget: how many workers it feeds and the part of
// it each page a worker takes holds.
#include "look_ahead_state.h"

#ifndef QUIRE_NO_LOOK_AHEAD

#include "tool_buffer_guard.h"

namespace quire_look_ahead {

namespace {

using worker_memory::heap_gap_share;
using worker_memory::page_extras_size;
constexpr uint64_t worker_stack_share = worker_memory::stack_share;

// What it holds while it deflates new data of `size` bytes: the stream as
// read and a copy, the data and the deflating block, zlib's state.
uint64_t deflating_reserve(const page_object_information &page, uint64_t size) {
  return 2 * uint64_t{page.content_stream_object_length} + size + flate_limit + page_extras_size;
}

const page_object_information &page_of(const look_ahead_entry &entry) {
  return page_records_of(
      look_ahead.p_input_file_information->page_objects_information)[entry.record_index];
}

}  // namespace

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

uint32_t workers_within_budget(uint32_t wanted) {
  const uint64_t fed_workers =
      (memory_budget - heap_gap_share) / (worker_stack_share + flate_limit + page_extras_size);
  return wanted > fed_workers ? static_cast<uint32_t>(fed_workers) : wanted;
}

uint64_t page_budget_for_workers(uint32_t worker_count) {
  return memory_budget - heap_gap_share - worker_count * worker_stack_share;
}

bool reserve_for_entry(look_ahead_entry &entry, uint64_t wanted) {
  const uint64_t others = look_ahead.reserved_in_all - entry.reserved;
  if (others + wanted > look_ahead.page_budget) return false;
  look_ahead.reserved_in_all = others + wanted;
  entry.reserved = wanted;
  return true;
}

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

bool reserve_for_deflating(look_ahead_entry &entry, uint32_t size) {
  std::lock_guard<std::mutex> lock(look_ahead.mutex);
  if (look_ahead.is_stopping) return false;
  reserve_for_entry(entry, deflating_reserve(page_of(entry), size));
  return true;
}

}  // namespace quire_look_ahead

#endif
