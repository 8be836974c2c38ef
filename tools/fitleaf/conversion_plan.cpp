// Deciding what the output holds: every object in use is surveyed (its
// header, its Length, whether it is a cross-reference stream, an object
// stream, the linearization dictionary or the hint stream, which are
// dropped); every page gets one content stream of its own.
#include "conversion_plan.h"

#include <cstring>
#include <initializer_list>

#include "content_building.h"
#include "page_tree_walk.h"
#include "silent_scan.h"
#include "tool_buffer_guard.h"
#include "tool_output.h"

namespace fitleaf {

// Decides, before any output is written, what becomes of each object number and where each page's
// content comes from. make_conversion_plan runs the steps in a fixed order: the page tree is
// walked, the linearization dictionary is looked for, each object number gets an action, each
// page's stream is settled, and the trailer is surveyed. The steps share the plan's buffers and
// the counts kept in the source document, and those counts decide at the end whether the input
// already fits. A step that gives 0 ends the chain. A plan goes through init_conversion_plan first
// and free_conversion_plan last.
void init_conversion_plan(conversion_plan &plan) {
  name_buffer(plan.page_buffer, "p_conversion_plan -> page_buffer");
  name_buffer(plan.part_buffer, "p_conversion_plan -> part_buffer");
  name_buffer(plan.object_buffer, "p_conversion_plan -> object_buffer");
  name_buffer(plan.read_buffer, "p_conversion_plan -> read_buffer");
  plan.number_of_pages = 0;
  plan.number_of_parts = 0;
  plan.number_of_objects = 0;
  plan.is_input_fitting = 0;
}

// Buffers that were never allocated are passed over, so a plan that failed halfway can be released
// as well.
void free_conversion_plan(conversion_plan &plan) {
  for (buffer_information *p_buffer :
       {&plan.page_buffer, &plan.part_buffer, &plan.object_buffer, &plan.read_buffer}) {
    if (p_buffer->is_initialized) free_buffer(p_buffer);
  }
}

namespace {

// How many bytes at the end of the file are searched for startxref.
constexpr uint32_t startxref_profile_length = 128;

// 1 when the dictionary's Type is the name, 0 when not, -1 after a message.
int32_t is_of_type(const buffer_information &dictionary, const char *name) {
  int32_t is_of_type = 0;
  if (check_dictionary_type(&dictionary, name, &is_of_type) == 0) return -1;
  return is_of_type != 0 ? 1 : 0;
}

// The first object of the file, when its dictionary begins with Linearized:
// it and the primary hint stream (at the first offset of H) are dropped.
int32_t find_linearization(source_document &document) {
  // The first object is the one at the lowest offset, whatever its number: object 12 at offset 15
  // comes before object 1 at offset 900. The starting offset is the highest 32-bit value, so that
  // any real one is lower.
  uint32_t first_number = 0;
  uint32_t first_offset = 0xffffffffu;
  for (uint32_t number = 1; number < document.number_of_entries; ++number) {
    const object_entry &entry = *entry_of(document, number);
    if (entry.kind == entry_in_file && entry.location < first_offset) {
      first_offset = entry.location;
      first_number = number;
    }
  }
  if (first_number == 0) return 1;
  object_location location{};
  if (locate_object(document, first_number, &location) == 0) return 0;
  // A file that is not linearized is an ordinary result, so this and the tests below give 1 and
  // not 0.
  if (*location.p_value != '<') return 1;
  const buffer_information dictionary =
      view_of(location.p_value, location.p_value_end, "first_object_dictionary");
  entity_information value{0, "linearized_entry_value", 0, {}};
  entity_release_guard value_guard(value);
  if (get_dictionary_entry_value(&dictionary, "Linearized", &value) == 0) return 0;
  if (value.entity_type_code != entity_type_number) return 1;
  // Set before H is looked at, so that the dictionary is dropped even when it names no usable hint
  // stream.
  document.linearization_object_number = first_number;
  document.is_linearized = 1;
  entity_information hints{0, "hint_entry_value", 0, {}};
  entity_release_guard hints_guard(hints);
  if (get_dictionary_entry_value(&dictionary, "H", &hints) == 0) return 0;
  if (hints.entity_type_code != entity_type_array) return 1;
  const buffer_information &array = hints.type_specific_entity_info.array_information.array_buffer;
  // The array's bytes include its brackets, hence the step over the first one. From `[ 548 187 ]`
  // only 548 is read, the offset of the primary hint stream.
  const unsigned char *p = skip_space(array.p_data + 1, array.p_data + array.size);
  uint32_t offset = 0;
  if (read_unsigned(p, array.p_data + array.size, offset)) document.hint_stream_offset = offset;
  return 1;
}

// Numbers at the end of the table that are not in use are left out: with 10 entries of which 8 and
// 9 are free, the result is 7. It is 0 when no object is in use.
uint32_t highest_object_in_use(const source_document &document) {
  uint32_t highest = 0;
  for (uint32_t number = 1; number < document.number_of_entries; ++number) {
    if (is_object_in_use(document, number)) highest = number;
  }
  return highest;
}

// The survey of one object in use: what is dropped, and the counts.
int32_t survey_object(source_document &document, conversion_plan &plan, uint32_t number) {
  object_location location{};
  if (locate_object(document, number, &location) == 0) return 0;
  conversion_counts &counts = document.counts;
  object_plan &object = objects_of(plan)[number];
  // An object out of an object stream keeps action_copy. It has no header or offset of its own in
  // the file, so the tests below do not apply to it.
  if (!location.is_in_file) {
    ++counts.objects_from_object_streams;
    return 1;
  }
  const object_entry &entry = *entry_of(document, number);
  // The linearization number is 0 when none was found, and the survey starts at 1, so nothing
  // matches by mistake.
  if (number == document.linearization_object_number) {
    ++counts.linearization_dictionaries;
    object.action = action_drop;
    return 1;
  }
  // H gives a byte offset and no object number, so the hint stream is known by where it starts. An
  // offset of 0 means that there is none.
  if (document.hint_stream_offset != 0 && entry.location == document.hint_stream_offset &&
      location.is_stream) {
    ++counts.hint_streams;
    object.action = action_drop;
    return 1;
  }
  if (location.is_stream) {
    const buffer_information dictionary =
        view_of(location.p_value, location.p_value_end, "surveyed_dictionary");
    const int32_t is_xref = is_of_type(dictionary, "XRef");
    // The second question is asked only when the first answer was a clear no; a failure of either
    // is caught by the test below.
    const int32_t is_object_stream = is_xref == 0 ? is_of_type(dictionary, "ObjStm") : 0;
    if (is_xref < 0 || is_object_stream < 0) return 0;
    if (is_xref) {
      object.action = action_drop;
      return 1;
    }
    if (is_object_stream) {
      ++counts.object_streams;
      object.action = action_drop;
      return 1;
    }
    // One stream raises one of these counts at most; a corrected length goes before an indirect
    // one.
    if (location.is_length_corrected) {
      ++counts.corrected_lengths;
    } else if (location.is_length_indirect) {
      ++counts.indirect_lengths;
    }
  }
  if (!location.is_header_followed_by_white_space) ++counts.rewritten_headers;
  // In a stream such numbers always count; in another object only when is_object_read_by_programs
  // says so.
  if (location.fitted_numbers != 0 &&
      (location.is_stream || is_object_read_by_programs(plan, number))) {
    ++counts.objects_with_unfit_numbers;
  }
  return 1;
}

int32_t make_object_plan(source_document &document, conversion_plan &plan) {
  // With 120 as the highest number and 10 pages, the plan gets 131 entries, for numbers 0 to 130.
  const uint32_t highest = highest_object_in_use(document);
  // Room for one new stream per page after the highest number in use.
  const uint64_t count = static_cast<uint64_t>(highest) + 1 + plan.number_of_pages;
  // The sum is made in 64 bits and compared here, before it is narrowed for the allocation.
  if (count > most_object_numbers) {
    print_output("ERROR - The output would need more than [%u] objects in make_object_plan.\n",
                 most_object_numbers);
    return 0;
  }
  if (allocate_buffer(&plan.object_buffer, static_cast<uint32_t>(count * sizeof(object_plan))) ==
      0) {
    return 0;
  }
  for (uint32_t number = 0; number < count; ++number) {
    // The spare entries after the highest number are filled too; plan_page overwrites one when it
    // gives a page a new number.
    objects_of(plan)[number] =
        object_plan{is_object_in_use(document, number) ? action_copy : action_drop, 0};
  }
  // Counts number 0 but not the spare entries, so it is also the next free number: 121 in a file
  // whose highest is 120. plan_page raises it.
  plan.number_of_objects = highest + 1;
  for (uint32_t number = 1; number <= highest; ++number) {
    if (objects_of(plan)[number].action == action_copy &&
        survey_object(document, plan, number) == 0)
      return 0;
  }
  return 1;
}

// Settles where one page's stream comes from. `claimed` holds a byte for each object number, 1
// once a page has taken that stream as its own. The first page that names a stream directly keeps
// its number, and later ones get a copy: if pages 1 and 2 both name object 9, page 1 stays with 9
// and page 2 gets a new number. The result therefore depends on the pages being planned in order.
int32_t plan_page(source_document &document, conversion_plan &plan, uint32_t page_index,
                  buffer_information &claimed) {
  page_plan &page = pages_of(plan)[page_index];
  if (page.is_contents_missing) {
    // Readers draw nothing for such a page; its Contents becomes null.
    objects_of(plan)[page.page_object_number] = object_plan{action_page, page_index};
    ++document.counts.missing_contents;
    return 1;
  }
  // A page with no parts and no array gets no stream. An empty array does go on, and gets an empty
  // stream of its own.
  if (page.number_of_parts == 0 && !page.is_contents_array) return 1;
  // The survey has already dropped the streams that only describe the file
  // (cross-reference and object streams, hint streams); a page that draws one
  // of them would lose its content in the output.
  for (uint32_t part = 0; part < page.number_of_parts; ++part) {
    const uint32_t number = parts_of(plan)[page.first_part + part];
    if (objects_of(plan)[number].action == action_drop) {
      print_output(
          "ERROR - Contents of page [%u] name object [%u], which describes the file's structure, "
          "in plan_page.\n",
          page.page_number, number);
      return 0;
    }
  }
  conversion_counts &counts = document.counts;
  // For an empty array the 0 is only a filler; it is never used as an index, as the array test
  // below comes first.
  const uint32_t first_part = page.number_of_parts == 0 ? 0 : parts_of(plan)[page.first_part];
  object_location location{};
  int32_t is_plain = 0;
  if (page.number_of_parts != 0) {
    // Only the first part is looked at here. The other parts of an array are checked when
    // decode_page_content reads them, and is_plain matters only for a page that names its stream
    // directly.
    if (locate_object(document, first_part, &location) == 0) return 0;
    if (!location.is_stream) {
      print_output(
          "ERROR - Contents of page [%u] name object [%u], which is not a stream, in plan_page.\n",
          page.page_number, first_part);
      return 0;
    }
    const buffer_information dictionary =
        view_of(location.p_value, location.p_value_end, "content_stream_dictionary");
    if (is_plain_flate_stream(document, dictionary, &is_plain, &page.description) == 0) return 0;
  }
  // An array never claims its streams, so a page that names one of them directly can still take
  // it.
  if (!page.is_contents_array && claimed.p_data[first_part] == 0) {
    // The page's own stream: kept, or decoded and deflated in its place.
    claimed.p_data[first_part] = 1;
    page.stream_number = first_part;
    const object_entry &stream_entry = *entry_of(document, first_part);
    // The detail field is used as a generation number only for an entry in the file.
    page.stream_generation = stream_entry.kind == entry_in_file ? stream_entry.detail : 0;
    if (is_plain) {
      page.is_kept = 1;
      // Where the data lie in the file, so that kept_content_measure can inflate them straight
      // from there. The object itself stays action_copy.
      page.kept_data_offset = location.data_offset;
      page.kept_data_length = location.data_length;
      return 1;
    }
    page.is_stream_built = 1;
    page.is_decoded = 1;
    ++counts.decoded_streams;
    // The stream is replaced under its old number, so the page object needs no change.
    objects_of(plan)[first_part] = object_plan{action_content, page_index};
    return 1;
  }
  // A stream of its own under a new number.
  page.stream_number = plan.number_of_objects++;
  page.stream_generation = 0;
  page.is_stream_built = 1;
  page.is_reference_changed = 1;
  objects_of(plan)[page.stream_number] = object_plan{action_content, page_index};
  // The page object changes as well, since its Contents has to name the new number.
  objects_of(plan)[page.page_object_number] = object_plan{action_page, page_index};
  if (page.is_contents_array) {
    ++counts.joined_arrays;
  } else {
    page.is_shared_copy = 1;
    ++counts.shared_copies;
    // A plain Flate stream is copied as it is stored; anything else is decoded and deflated again,
    // and so counts twice, as a shared copy and as a decoded stream.
    if (!is_plain) {
      page.is_decoded = 1;
      ++counts.decoded_streams;
    }
  }
  return 1;
}

int32_t plan_pages(source_document &document, conversion_plan &plan) {
  buffer_information claimed;
  name_buffer(claimed, "claimed_content_streams");
  // Sized before new numbers are given out, which is enough because only the numbers of the
  // input's parts are looked up in it.
  if (allocate_buffer(&claimed, plan.number_of_objects + 1) == 0) return 0;
  buffer_release_guard claimed_guard(claimed);
  for (uint32_t number = 0; number <= plan.number_of_objects; ++number) claimed.p_data[number] = 0;
  for (uint32_t index = 0; index < plan.number_of_pages; ++index) {
    if (plan_page(document, plan, index, claimed) == 0) return 0;
  }
  // Every stream to be built is decoded once now, so that bad data are
  // refused before the output is created.
  for (uint32_t index = 0; index < plan.number_of_pages; ++index) {
    page_plan &page = pages_of(plan)[index];
    // Kept streams and copies that keep their deflated data are never decoded for the output, so
    // they are passed over.
    if (!page.is_stream_built || (page.is_shared_copy && !page.is_decoded)) continue;
    byte_sink content("checked_page_content");
    // The two sizes found here are what page_deflate_pool later reckons a page's memory cost from,
    // and a worker's content is held to content_size.
    if (decode_page_content(document, plan, page, content, &page.largest_part_length) == 0)
      return 0;
    page.content_size = content.used();
  }
  // Streams that only arrays named are now inside the joined streams.
  for (uint32_t index = 0; index < plan.number_of_pages; ++index) {
    const page_plan &page = pages_of(plan)[index];
    if (!page.is_contents_array) continue;
    for (uint32_t part = 0; part < page.number_of_parts; ++part) {
      const uint32_t number = parts_of(plan)[page.first_part + part];
      // Done after all pages are planned, since a later page may still claim a stream, and
      // plan_page refuses a page whose stream is already dropped. If page 1 has the array `[4 0 R
      // 5 0 R]` and page 2 names 5 directly, 4 is dropped and 5 stays. A stream named twice is
      // simply found dropped the second time.
      if (claimed.p_data[number] == 0 && objects_of(plan)[number].action == action_copy) {
        objects_of(plan)[number].action = action_drop;
      }
    }
  }
  return 1;
}

// The trailer entries the output carries: Info only when it names an object
// in use; ID written in hexadecimal.
int32_t survey_trailer(source_document &document) {
  const buffer_information &trailer = document.trailer_buffer;
  entity_information info{0, "info_entry_value", 0, {}};
  entity_release_guard info_guard(info);
  if (get_dictionary_entry_value(&trailer, "Info", &info) == 0) return 0;
  // A keyword such as null is not counted as a dropped entry.
  const bool is_null = info.entity_type_code == entity_type_object_keyword;
  if (!is_null &&
      (info.entity_type_code != entity_type_indirect_object_reference ||
       !is_reference_in_use(document, info.type_specific_entity_info.indirect_object_reference))) {
    ++document.counts.dropped_trailer_entries;
  }
  entity_information id{0, "id_entry_value", 0, {}};
  entity_release_guard id_guard(id);
  if (get_dictionary_entry_value(&trailer, "ID", &id) == 0) return 0;
  if (id.entity_type_code != entity_type_array) return 1;
  const buffer_information &array = id.type_specific_entity_info.array_information.array_buffer;
  // Two hexadecimal strings of digits only are what the other programs read.
  for (uint32_t index = 1; index + 1 < array.size; ++index) {
    // The loop leaves out the array's two brackets. `[<0A1B> <0A1B>]` passes, while `[(ab) (cd)]`
    // is counted at its first parenthesis; one find is enough, so the count rises by 1 at most.
    const unsigned char byte = array.p_data[index];
    if (byte == '(' || byte == '\\') {
      ++document.counts.rewritten_identifiers;
      break;
    }
  }
  return 1;
}

// 1 or 0 in *p_is_near; 0 after a message.
int32_t is_startxref_near_end(const source_document &document, bool *p_is_near) {
  // The length is cut to the file's size so that the subtraction below cannot wrap: a file of 1000
  // bytes is read from 872, one of 90 bytes from 0.
  const uint32_t size = document.file_size;
  const uint32_t length = size < startxref_profile_length ? size : startxref_profile_length;
  source_window tail("file_tail");
  if (tail.load(document, size - length, length) == 0) return 0;
  *p_is_near = find_bytes(tail.begin(), tail.end(), "startxref") != nullptr;
  return 1;
}

// A generation number the table cannot hold in its five digits.
bool has_large_generation(const source_document &document) {
  // Number 0 is included. The head of the free list usually carries 65535, which still passes
  // because only larger values are refused.
  for (uint32_t number = 0; number < document.number_of_entries; ++number) {
    const object_entry &entry = *entry_of(document, number);
    if ((entry.kind == entry_in_file || entry.kind == entry_free) && entry.detail > 65535)
      return true;
  }
  return false;
}

bool is_nothing_to_change(const source_document &document) {
  const conversion_counts &counts = document.counts;
  // The number of classic sections is tested apart from the others because it has to be 1, not 0.
  // A file with an appended update has more than one and does not pass.
  if (document.is_repaired || document.is_linearized || counts.classic_sections != 1) return false;
  // One count above 0 is enough for the input not to be taken as fitting.
  const uint32_t changes[] = {counts.xref_streams,
                              counts.objects_from_object_streams,
                              counts.object_streams,
                              counts.linearization_dictionaries,
                              counts.hint_streams,
                              counts.indirect_lengths,
                              counts.corrected_lengths,
                              counts.joined_arrays,
                              counts.shared_copies,
                              counts.decoded_streams,
                              counts.rewritten_headers,
                              counts.dropped_trailer_entries,
                              counts.rewritten_tables,
                              counts.rewritten_identifiers,
                              counts.objects_with_unfit_numbers};
  for (uint32_t change : changes) {
    if (change != 0) return false;
  }
  return true;
}

}  // namespace

// Needs a plan that has been through init_conversion_plan. Nothing is released here on failure, so
// the caller frees the plan in either case.
int32_t make_conversion_plan(pdf_file_information *p_input_file_information,
                             source_document &document, conversion_plan &plan) {
  if (is_pdf_file_linearized(&p_input_file_information->file_information,
                             p_input_file_information->file_size,
                             &p_input_file_information->is_linearized) == 0) {
    return 0;
  }
  // The flag is only ever raised here; find_linearization may still set it when this test did not.
  if (p_input_file_information->is_linearized) document.is_linearized = 1;
  bool is_near = false;
  if (is_startxref_near_end(document, &is_near) == 0) return 0;
  // Either reason has the table rewritten, and both together count once.
  if (!is_near || has_large_generation(document)) ++document.counts.rewritten_tables;
  // The order matters. make_object_plan needs the number of pages from the walk, and its survey
  // compares objects with what find_linearization stored. plan_pages relies on the survey's drops
  // to refuse a page that draws a structural stream. The first step to give 0 keeps the later ones
  // from running.
  if (walk_page_tree(document, plan) == 0 || mark_objects_programs_read(document, plan) == 0 ||
      find_linearization(document) == 0 || make_object_plan(document, plan) == 0 ||
      plan_pages(document, plan) == 0 || survey_trailer(document) == 0) {
    return 0;
  }
  // Read last, when each step above has added its counts.
  plan.is_input_fitting = is_nothing_to_change(document) ? 1 : 0;
  return 1;
}

}  // namespace fitleaf
