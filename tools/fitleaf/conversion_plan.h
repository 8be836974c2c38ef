// What the conversion will write for each object number, decided before the
// output is opened: the pages in page order with their content streams, the
// objects dropped, the page dictionaries and content streams that are built
// anew, and the numbers of the new streams.
#ifndef QUIRE_FITLEAF_CONVERSION_PLAN_H
#define QUIRE_FITLEAF_CONVERSION_PLAN_H

#include <cstdint>

#include "filters.h"
#include "fitleaf_document.h"
#include "tool_framework.h"

namespace fitleaf {

struct page_plan {
  uint32_t page_number;
  uint32_t page_object_number;
  uint32_t first_part;       // index of the page's first content stream in the part list
  uint32_t number_of_parts;  // content streams the page draws, in order
  int32_t is_contents_array;
  uint32_t stream_number;        // the stream the page's Contents names in the output
  uint32_t stream_generation;    // its generation
  int32_t is_reference_changed;  // the page dictionary gets a new Contents
  int32_t is_stream_built;       // the stream is made anew (joined, copied or decoded)
  int32_t is_shared_copy;
  int32_t is_decoded;           // its data go through filters other than FlateDecode alone
  int32_t is_contents_missing;  // Contents names no stream: the page is written without
  filter_description description;
  uint64_t content_size;         // the bytes the page's content inflates to (at most 4 GiB)
  uint32_t largest_part_length;  // built pages: the data of the largest part as stored
  int32_t is_kept;  // the page's own Flate stream is kept: its data are measured for the warning
  uint32_t kept_data_offset;  // where they stand in the input
  uint32_t kept_data_length;
  int32_t is_measured;  // content_size is known (kept pages: measured by a worker or at the end)
};

// What is written under one object number.
enum object_action : uint32_t {
  action_copy = 0,     // the object as it is (its Length made direct)
  action_drop = 1,     // not written: a free entry
  action_page = 2,     // the page dictionary of page_index, with its new Contents
  action_content = 3,  // the content stream of page_index, built anew
};

struct object_plan {
  uint32_t action;
  uint32_t page_index;
};

struct conversion_plan {
  buffer_information page_buffer;  // page_plan records in page order
  uint32_t number_of_pages;
  buffer_information part_buffer;  // uint32_t object numbers of content streams
  uint32_t number_of_parts;
  buffer_information object_buffer;  // object_plan records, by object number
  uint32_t number_of_objects;        // the output's Size
  buffer_information read_buffer;    // one byte per object number: 1 when the programs read it
  int32_t is_input_fitting;          // the input is written as a byte copy
};

void init_conversion_plan(conversion_plan &plan);
void free_conversion_plan(conversion_plan &plan);

inline page_plan *pages_of(conversion_plan &plan) {
  return reinterpret_cast<page_plan *>(plan.page_buffer.p_data);
}
inline uint32_t *parts_of(conversion_plan &plan) {
  return reinterpret_cast<uint32_t *>(plan.part_buffer.p_data);
}
inline object_plan *objects_of(conversion_plan &plan) {
  return reinterpret_cast<object_plan *>(plan.object_buffer.p_data);
}

// Reads the input: its cross-reference information (or a scan of the file),
// refusing an encrypted file. Prints the line about a damaged file.
int32_t read_source_document(pdf_file_information *p_input_file_information,
                             source_document &document);
// Walks the page tree and surveys every object; decides the plan.
int32_t make_conversion_plan(pdf_file_information *p_input_file_information,
                             source_document &document, conversion_plan &plan);
// Marks the objects other than streams that the other programs read with
// their number reader (read_buffer).
int32_t mark_objects_programs_read(source_document &document, conversion_plan &plan);
bool is_object_read_by_programs(const conversion_plan &plan, uint32_t number);
// Writes the output in the profile (the input's bytes when it fits).
int32_t write_profile_file(source_document &document, conversion_plan &plan,
                           output_pdf_file_information *p_output_file_information);
// The report lines: one per changed page, then one per kind of change, the
// warnings about large pages and the closing line.
int32_t print_page_lines(conversion_plan &plan);
int32_t print_change_lines(const source_document &document, conversion_plan &plan);

}  // namespace fitleaf

#endif
