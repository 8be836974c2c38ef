// Sorting the page records into the order of their content stream objects in
// the file, which is the order of the rewriting pass. Pages without a content
// stream go last.
//
// The sort is stable, so records with equal keys (pages without a content
// stream, pages sharing one stream object) keep their page order. It works in
// place on the record buffer (merging by rotations), so it needs no memory
// beyond the buffer and cannot fail.
#include <algorithm>
#include <cstddef>

#include "quire/quirelib.h"

namespace {

using record = page_object_information;

bool is_before(const record &a, const record &b) {
  return compare_func_for_srt_pg_obj_inf(&a, &b) < 0;
}

// Below this length a run is sorted by insertion.
constexpr std::ptrdiff_t insertion_run_length = 16;

void insertion_sort(record *p_first, record *p_last) {
  for (record *p_current = p_first + 1; p_current < p_last; ++p_current) {
    record *p_place = std::upper_bound(p_first, p_current, *p_current, is_before);
    std::rotate(p_place, p_current, p_current + 1);
  }
}

// Merges the sorted runs [first, middle) and [middle, last) in place, stably.
void merge_in_place(record *p_first, record *p_middle, record *p_last) {
  const std::ptrdiff_t left_length = p_middle - p_first;
  const std::ptrdiff_t right_length = p_last - p_middle;
  if (left_length == 0 || right_length == 0) return;
  if (left_length + right_length == 2) {
    if (is_before(*p_middle, *p_first)) std::swap(*p_first, *p_middle);
    return;
  }
  record *p_left_cut = nullptr;
  record *p_right_cut = nullptr;
  if (left_length > right_length) {
    p_left_cut = p_first + left_length / 2;
    p_right_cut = std::lower_bound(p_middle, p_last, *p_left_cut, is_before);
  } else {
    p_right_cut = p_middle + right_length / 2;
    p_left_cut = std::upper_bound(p_first, p_middle, *p_right_cut, is_before);
  }
  record *p_new_middle = std::rotate(p_left_cut, p_middle, p_right_cut);
  merge_in_place(p_first, p_left_cut, p_new_middle);
  merge_in_place(p_new_middle, p_right_cut, p_last);
}

void stable_sort_records(record *p_first, record *p_last) {
  if (p_last - p_first <= insertion_run_length) {
    insertion_sort(p_first, p_last);
    return;
  }
  record *p_middle = p_first + (p_last - p_first) / 2;
  stable_sort_records(p_first, p_middle);
  stable_sort_records(p_middle, p_last);
  merge_in_place(p_first, p_middle, p_last);
}

}  // namespace

extern "C" {

int32_t sort_pg_obj_inf_by_cntnt_offset(page_objects_information *p_page_objects_information) {
  if (p_page_objects_information->number_of_page_objects == 0) return 1;
  record *p_records =
      reinterpret_cast<record *>(p_page_objects_information->page_object_information_buffer.p_data);
  stable_sort_records(p_records, p_records + p_page_objects_information->number_of_page_objects);
  return 1;
}

int compare_func_for_srt_pg_obj_inf(const void *p_first, const void *p_second) {
  const record &a = *static_cast<const record *>(p_first);
  const record &b = *static_cast<const record *>(p_second);
  if (!a.has_content_stream) return b.has_content_stream ? 1 : 0;
  if (!b.has_content_stream) return -1;
  if (a.content_stream_object_offset < b.content_stream_object_offset) return -1;
  return a.content_stream_object_offset > b.content_stream_object_offset ? 1 : 0;
}

}  // extern "C"
