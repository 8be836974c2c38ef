/*
 * Compares what an input's cross-reference table and trailer claim with the bytes they describe,
 * and stops at the first claim that does not hold. The table and trailer must already be in the
 * input record. The object header check first gathers and sorts the offsets of all objects in use,
 * then bounds each object by the next offset and reads only as much of it as its header needs. The
 * content stream check stands apart: it reads one page's object and steps through it up to the
 * stream keyword.
 */
#include "input_checks.h"

#include <algorithm>
#include <cstring>

#include "tool_buffer_guard.h"
#include "tool_output.h"

namespace {

using quire::entries_of;
using quire::subsections_of;

// The first bytes read of an object for its header: two numbers, the white
// space or comments between them, and "obj". A header that runs on past them
// is read again with more of the object, up to the whole of it.
constexpr uint32_t header_probe_length = 256;

// Takes the greatest end of any subsection, so their order does not matter: one of 5 entries from
// object 0 and one of 3 from object 10 cover up to 13, and the trailer must say 13.
int32_t check_size_entry(const xref_and_trailer_information &table) {
  const xref_section_information &section = table.xref_section_information;
  uint64_t objects_covered = 0;
  for (uint32_t index = 0; index < section.number_of_subsections; ++index) {
    const xref_subsection_information &subsection = subsections_of(section)[index];
    // An empty subsection covers no object, whatever its first number; counted, one that starts at
    // 50 would demand a size of at least 50.
    if (subsection.number_of_entries == 0) continue;
    // Added in 64 bits: first object 4294967295 with one entry ends at 4294967296, which no 32-bit
    // size equals, where a 32-bit sum would wrap to 0.
    const uint64_t end =
        static_cast<uint64_t>(subsection.first_object_number) + subsection.number_of_entries;
    if (end > objects_covered) objects_covered = end;
  }
  const uint32_t size = table.trailer_information.trailer_dictionary_information.size_entry_value;
  if (size != objects_covered) {
    print_output(
        "ERROR - The trailer's Size [%u] is not one more than the highest object number of "
        "the cross-reference table in check_input_for_rewriting.\n",
        size);
    return 0;
  }
  return 1;
}

// Whether `bytes` could be the beginning of an object header that goes on
// past them: digits, white space or comments, digits, white space or comments
// and the first bytes of "obj", with the end of the bytes inside that.
bool is_header_cut_short(const unsigned char *bytes, uint32_t size) {
  uint32_t index = 0;
  // A run of no digits is accepted too. Calling a malformed header cut short costs only a longer
  // read, since the verdict on the header is left to skip_indirect_obj_def_header.
  const auto skip_digits = [&] {
    while (index < size && bytes[index] >= '0' && bytes[index] <= '9') ++index;
  };
  const auto skip_white_space_and_comments = [&] {
    while (index < size) {
      // A comment ends before its line end, which the next turn skips as white space. One that the
      // bytes cut off runs to `size`, which counts as cut short.
      if (bytes[index] == '%') {
        while (index < size && bytes[index] != '\r' && bytes[index] != '\n') ++index;
      } else if (is_pdf_white_space_character(bytes[index]) != 0) {
        ++index;
      } else {
        return;
      }
    }
  };
  skip_digits();
  skip_white_space_and_comments();
  skip_digits();
  skip_white_space_and_comments();
  constexpr char keyword[] = "obj";
  // After "12 0 ob" the rest is 2 bytes that match, so the header is cut short. After "12 0 obj"
  // it is 3, so the keyword is whole, and "12 0 xy" fails the comparison. With no bytes left
  // nothing is compared and the answer is true.
  const uint32_t rest = size - index;
  return rest < sizeof keyword - 1 && std::memcmp(bytes + index, keyword, rest) == 0;
}

// The header of the object in use at `offset` must name that object. It is
// read within the object's extent, which ends at `extent_end`.
int32_t check_object_header(pdf_file_information *p_input, uint32_t object_number,
                            const xref_entry_information &entry, uint32_t extent_end) {
  // At least 1: the caller has refused offsets at or past the cross-reference section and passes
  // an end beyond this object's offset, so the subtraction cannot wrap.
  const uint32_t extent = extent_end - entry.object_offset;
  buffer_information header_buffer;
  name_buffer(header_buffer, "header_buffer");
  buffer_release_guard header_guard(header_buffer);
  uint32_t probe_length = std::min(extent, header_probe_length);
  for (;;) {
    if (read_file_block_into_buffer(&p_input->file_information, entry.object_offset, probe_length,
                                    &header_buffer) == 0) {
      return 0;
    }
    // Once the whole extent is read there is nothing more to fetch, so even a header that still
    // looks cut short goes on to the final check.
    if (probe_length == extent || !is_header_cut_short(header_buffer.p_data, probe_length)) break;
    // The next read starts again at the object's first byte, so the shorter block is given up
    // first.
    free_buffer(&header_buffer);
    // Doubles until less than another such length is left, then takes the whole extent: 1000 bytes
    // are probed as 256, 512 and 1000. The length thus never passes the extent or overflows.
    probe_length = extent - probe_length < probe_length ? extent : 2 * probe_length;
  }
  // A header that does not name the object has its fault reported by the reader.
  const indirect_object_reference reference{object_number, entry.generation_number};
  const unsigned char *p_after_header = nullptr;
  return skip_indirect_obj_def_header(&header_buffer, &reference, header_buffer.p_data, 0,
                                      &p_after_header);
}

// The offsets of the objects in use, in increasing order, in
// `p_offsets_buffer` (not initialised); none when the table has none.
int32_t get_sorted_object_offsets(const xref_section_information &section,
                                  buffer_information *p_offsets_buffer, uint32_t *p_count) {
  // Counting first allows one allocation of the exact size. The filling loop below must select
  // entries by the same test, or it would write past the end of the block.
  uint64_t count = 0;
  for (uint32_t index = 0; index < section.number_of_subsections; ++index) {
    const xref_subsection_information &subsection = subsections_of(section)[index];
    for (uint32_t entry_index = 0; entry_index < subsection.number_of_entries; ++entry_index) {
      if (entries_of(subsection)[entry_index].entry_type_code == xref_entry_in_use) ++count;
    }
  }
  *p_count = 0;
  // The buffer stays unallocated here, which is still a success.
  if (count == 0) return 1;
  // Buffer sizes are 32-bit: 1073741823 offsets still fit, while one more would need 4294967296
  // bytes, which the cast below would turn into 0.
  if (count > UINT32_MAX / sizeof(uint32_t)) {
    print_output("ERROR - Too many objects in check_input_for_rewriting.\n");
    return 0;
  }
  if (allocate_buffer(p_offsets_buffer, static_cast<uint32_t>(count * sizeof(uint32_t))) == 0) {
    return 0;
  }
  auto *offsets = reinterpret_cast<uint32_t *>(p_offsets_buffer->p_data);
  uint32_t filled = 0;
  for (uint32_t index = 0; index < section.number_of_subsections; ++index) {
    const xref_subsection_information &subsection = subsections_of(section)[index];
    for (uint32_t entry_index = 0; entry_index < subsection.number_of_entries; ++entry_index) {
      const xref_entry_information &entry = entries_of(subsection)[entry_index];
      if (entry.entry_type_code == xref_entry_in_use) offsets[filled++] = entry.object_offset;
    }
  }
  // Equal offsets all stay in the list; the caller's search steps over them together.
  std::sort(offsets, offsets + filled);
  *p_count = filled;
  return 1;
}

int32_t check_object_headers(pdf_file_information *p_input) {
  const xref_and_trailer_information &table = p_input->xref_and_trailer_information;
  const xref_section_information &section = table.xref_section_information;
  const uint32_t xref_section_offset = table.trailer_information.xref_section_offset;
  // The braces matter when no object is in use: p_data is read below even though nothing was
  // allocated.
  buffer_information object_offsets_buffer{};
  name_buffer(object_offsets_buffer, "object_offsets_buffer");
  // `offsets` points into this buffer, so it has to live until the loop over the entries ends.
  buffer_release_guard offsets_guard(object_offsets_buffer);
  uint32_t offset_count = 0;
  if (get_sorted_object_offsets(section, &object_offsets_buffer, &offset_count) == 0) return 0;
  const auto *offsets = reinterpret_cast<const uint32_t *>(object_offsets_buffer.p_data);

  for (uint32_t index = 0; index < section.number_of_subsections; ++index) {
    const xref_subsection_information &subsection = subsections_of(section)[index];
    for (uint32_t entry_index = 0; entry_index < subsection.number_of_entries; ++entry_index) {
      const xref_entry_information &entry = entries_of(subsection)[entry_index];
      if (entry.entry_type_code != xref_entry_in_use) continue;
      // Cannot overflow, because check_size_entry ran before and found the end of the highest
      // subsection equal to a 32-bit size.
      const uint32_t object_number = subsection.first_object_number + entry_index;
      // Has to come before the extent is worked out, as it ensures that the section offset, the
      // furthest end possible, lies beyond the object.
      if (entry.object_offset >= xref_section_offset) {
        print_output(
            "ERROR - Object [%u %u R] does not begin before the cross-reference section in "
            "check_input_for_rewriting.\n",
            object_number, entry.generation_number);
        return 0;
      }
      // The extent as the object readers take it: up to the nearest offset
      // of another object beyond this one, or the cross-reference section.
      const uint32_t *p_next =
          std::upper_bound(offsets, offsets + offset_count, entry.object_offset);
      // With offsets 15, 80, 80 and 200 and the section at 300, both objects at 80 end at 200 and
      // the one at 200 ends at 300. The minimum is needed because a later entry, not yet checked,
      // may hold an offset past the section.
      const uint32_t extent_end = p_next == offsets + offset_count
                                      ? xref_section_offset
                                      : std::min(*p_next, xref_section_offset);
      if (check_object_header(p_input, object_number, entry, extent_end) == 0) return 0;
    }
  }
  return 1;
}

// The object is read only to learn whether it can be; what was read is released at once. A trailer
// without the entry passes.
int32_t check_info_object(pdf_file_information *p_input) {
  const trailer_dictionary_information &trailer =
      p_input->xref_and_trailer_information.trailer_information.trailer_dictionary_information;
  if (trailer.is_info_entry_present == 0) return 1;
  entity_information info_dictionary;
  // Marks the record as holding nothing before the reader gets it.
  info_dictionary.is_initialized = 0;
  info_dictionary.variable_name = "info_dictionary";
  if (get_indirect_object(&p_input->file_information, &p_input->xref_and_trailer_information,
                          &trailer.info_object_reference, &info_dictionary) == 0) {
    return 0;
  }
  free_entity_information(&info_dictionary);
  return 1;
}

// For "<4A 6f>" the five bytes between the brackets are tested, and "<>" passes with none. The
// loop compares index + 1 with the size because size - 1 would wrap for an empty buffer.
bool is_hexadecimal_string(const buffer_information &text) {
  // "<" and ">" enclose hexadecimal digits and white space only.
  for (uint32_t index = 1; index + 1 < text.size; ++index) {
    const unsigned char byte = text.p_data[index];
    const bool is_digit = (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'f') ||
                          (byte >= 'A' && byte <= 'F');
    if (!is_digit && is_pdf_white_space_character(byte) == 0) return false;
  }
  return true;
}

int32_t check_file_identifiers(const pdf_file_information *p_input) {
  const trailer_dictionary_information &trailer =
      p_input->xref_and_trailer_information.trailer_information.trailer_dictionary_information;
  // Without the entry the identifier buffers are not looked at.
  if (trailer.is_id_entry_present == 0) return 1;
  const file_id_strings_information &ids = trailer.file_id_strings_information;
  if (!is_hexadecimal_string(ids.permanent_id_string_buffer) ||
      !is_hexadecimal_string(ids.updated_id_string_buffer)) {
    print_output(
        "ERROR - A file identifier of the trailer is not a hexadecimal string in "
        "check_input_for_rewriting.\n");
    return 0;
  }
  return 1;
}

}  // namespace

// The order matters: the header check relies on the size check for its object numbers. The && ends
// at the first failure and turns any nonzero result into 1.
int32_t check_input_for_rewriting(pdf_file_information *p_input_file_information) {
  return check_size_entry(p_input_file_information->xref_and_trailer_information) &&
         check_object_headers(p_input_file_information) &&
         check_info_object(p_input_file_information) &&
         check_file_identifiers(p_input_file_information);
}

// Reads the object's definition into memory and walks over its beginning; the data after the
// stream keyword are not examined.
int32_t check_content_stream_object(pdf_file_information *p_input_file_information,
                                    const page_object_information *p_page_object_information) {
  const indirect_object_reference &reference =
      p_page_object_information->content_stream_object_reference;
  buffer_information definition_buffer;
  name_buffer(definition_buffer, "content_stream_definition_buff");
  if (read_indirect_obj_def_into_buff(&p_input_file_information->file_information,
                                      &p_input_file_information->xref_and_trailer_information,
                                      &reference, &definition_buffer) == 0) {
    return 0;
  }
  // Set up only after the read succeeded, and from here on it releases the definition on either
  // outcome.
  buffer_release_guard definition_guard(definition_buffer);
  const unsigned char *p_position = nullptr;
  int32_t is_stream = 0;
  // Each step starts where the one before left p_position: past the header, past the dictionary,
  // past white space and comments, then at the keyword. The first step that fails ends the chain,
  // so none starts from a position that was not reached, and is_stream stays 0.
  if (skip_indirect_obj_def_header(&definition_buffer, &reference, definition_buffer.p_data, 1,
                                   &p_position) != 0 &&
      skip_dictionary_in_buffer(&definition_buffer, p_position, &p_position) != 0 &&
      skip_white_space_and_comments(&definition_buffer, p_position, 0, &p_position) != 0 &&
      skip_pdf_keyword_in_buffer(&definition_buffer, pdf_keyword_stream, p_position, &p_position) !=
          0) {
    is_stream = 1;
  }
  // Each reader above reports the fault it finds.
  return is_stream;
}
