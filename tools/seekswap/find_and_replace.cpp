// The search and replacement in one page's inflated content stream data.
//
// The new data are built in two scans over the source: the first counts the
// occurrences that will be replaced, which gives the new size, so that the
// destination is allocated once at exactly that size; the second copies the
// pieces into it and prints the report lines. Both scans stop at the last
// replaced occurrence, so with /o neither looks further than that one.
#include "find_and_replace.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "quire_records.h"
#include "tool_output.h"

namespace {

using quire::largest_buffer_size;

// Walks the non-overlapping occurrences of the search data in the source from
// its first byte on, calling visit(p_match, occurrence_number, is_replaced)
// for each; visit returns 1 to go on and 0 on failure. The walk ends after
// occurrence number last_occurrence_number, when that is not 0.
template <typename Visit>
int32_t walk_occurrences(const buffer_information *p_source_buffer,
                         const command_line_option *p_command_line_option,
                         uint32_t last_occurrence_number, Visit visit) {
  const buffer_information &search_data = p_command_line_option->search_data_buffer_info;
  const uint32_t selected_occurrence = p_command_line_option->selected_occurrence_number;
  const unsigned char *p_scan = p_source_buffer->p_data;
  const unsigned char *const p_end = p_source_buffer->p_data + p_source_buffer->size;
  uint32_t occurrence_number = 0;
  while (p_scan < p_end &&
         (last_occurrence_number == 0 || occurrence_number < last_occurrence_number)) {
    int32_t is_found = 0;
    const unsigned char *p_match = nullptr;
    if (is_matching_data_in_buffer(p_source_buffer, p_scan, search_data.p_data, search_data.size,
                                   &is_found, &p_match) == 0) {
      return 0;
    }
    if (is_found == 0) break;
    ++occurrence_number;
    const bool is_replaced = selected_occurrence == 0 || selected_occurrence == occurrence_number;
    if (visit(p_match, occurrence_number, is_replaced) == 0) return 0;
    // Matches do not overlap: the search resumes after this one.
    p_scan = p_match + search_data.size;
  }
  return 1;
}

// Copies length bytes to p_write and moves it past them.
void put_bytes(unsigned char *&p_write, const unsigned char *p_source, size_t length) {
  if (length == 0) return;
  std::memcpy(p_write, p_source, length);
  p_write += length;
}

}  // namespace

int32_t find_and_replace_stream_data(const buffer_information *p_source_buffer,
                                     uint32_t page_number,
                                     const command_line_option *p_command_line_option,
                                     int32_t *p_is_data_unchanged,
                                     buffer_information *p_destination_buffer) {
  if (p_source_buffer->is_initialized == 0 || p_source_buffer->size == 0) {
    print_output("ERROR - Input buffer has zero size in find_and_replace_stream_data.\n");
    return 0;
  }
  const uint32_t search_length = p_command_line_option->search_data_buffer_info.size;
  const bool is_deleting = p_command_line_option->is_replace_with_no_data == 1;
  const buffer_information &replace_data = p_command_line_option->replace_data_buffer_info;
  const uint32_t replacement_length = is_deleting ? 0 : replace_data.size;

  // First scan: how many occurrences are replaced, and the last one's number.
  uint32_t number_of_replacements = 0;
  uint32_t last_replaced_occurrence = 0;
  if (walk_occurrences(p_source_buffer, p_command_line_option,
                       p_command_line_option->selected_occurrence_number,
                       [&](const unsigned char *, uint32_t occurrence_number, bool is_replaced) {
                         if (is_replaced) {
                           ++number_of_replacements;
                           last_replaced_occurrence = occurrence_number;
                         }
                         return 1;
                       }) == 0) {
    return 0;
  }

  if (number_of_replacements == 0) {
    // Nothing replaced: the new data are a plain copy of the source.
    if (copy_buffer_to_buffer(p_destination_buffer, p_source_buffer) == 0) return 0;
    *p_is_data_unchanged = 1;
    return 1;
  }

  const uint64_t new_size = uint64_t{p_source_buffer->size} -
                            uint64_t{number_of_replacements} * search_length +
                            uint64_t{number_of_replacements} * replacement_length;
  if (new_size > largest_buffer_size) {
    print_output("ERROR - New data are too large in find_and_replace_stream_data.\n");
    return 0;
  }
  // When every byte was a deleted match there is nothing to hold: the
  // destination stays not initialised, and the report lines are still printed.
  if (new_size != 0 &&
      allocate_buffer(p_destination_buffer, static_cast<uint32_t>(new_size)) == 0) {
    return 0;
  }
  unsigned char *p_write = new_size != 0 ? p_destination_buffer->p_data : nullptr;

  // Second scan: the pieces, with a report line after each replacement. The
  // occurrences that are kept travel with the bytes before the next piece.
  const unsigned char *p_copied_up_to = p_source_buffer->p_data;
  if (walk_occurrences(
          p_source_buffer, p_command_line_option, last_replaced_occurrence,
          [&](const unsigned char *p_match, uint32_t occurrence_number, bool is_replaced) {
            if (!is_replaced) return 1;
            put_bytes(p_write, p_copied_up_to, static_cast<size_t>(p_match - p_copied_up_to));
            put_bytes(p_write, replace_data.p_data, replacement_length);
            p_copied_up_to = p_match + search_length;
            return print_replacement_report(page_number, occurrence_number);
          }) == 0) {
    if (p_destination_buffer->is_initialized == 1) free_buffer(p_destination_buffer);
    return 0;
  }
  const unsigned char *const p_source_end = p_source_buffer->p_data + p_source_buffer->size;
  put_bytes(p_write, p_copied_up_to, static_cast<size_t>(p_source_end - p_copied_up_to));
  *p_is_data_unchanged = 0;
  return 1;
}

int32_t print_replacement_report(uint32_t page_number, uint32_t occurrence_number) {
  char page_number_text[12];
  char occurrence_number_text[12];
  std::snprintf(page_number_text, sizeof page_number_text, "%u", page_number);
  std::snprintf(occurrence_number_text, sizeof occurrence_number_text, "%u", occurrence_number);
  const std::string_view pieces[] = {"Page ", page_number_text, ": replaced occurrence number ",
                                     occurrence_number_text, std::string_view(".\n", 3)};
  uint32_t line_size = 0;
  for (std::string_view piece : pieces) line_size += static_cast<uint32_t>(piece.size());

  buffer_information report_line_string_buffer;
  report_line_string_buffer.is_initialized = 0;
  report_line_string_buffer.variable_name = "report_line_string_buffer";
  if (allocate_buffer(&report_line_string_buffer, line_size) == 0) return 0;
  unsigned char *p_write = report_line_string_buffer.p_data;
  for (std::string_view piece : pieces) {
    put_bytes(p_write, reinterpret_cast<const unsigned char *>(piece.data()), piece.size());
  }
  print_output("%s", reinterpret_cast<const char *>(report_line_string_buffer.p_data));
  free_buffer(&report_line_string_buffer);
  return 1;
}
