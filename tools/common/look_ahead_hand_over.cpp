// The look-ahead's hand-over: what a worker's edit step keeps for the pass,
// and the pass taking it in place of doing the work again.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "look_ahead_state.h"

#ifndef QUIRE_NO_LOOK_AHEAD

#include "look_ahead_files.h"
#include "tool_buffer_guard.h"
#include "tool_output.h"

namespace quire_look_ahead {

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

namespace {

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

}  // namespace

}  // namespace quire_look_ahead

using namespace quire_look_ahead;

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
