// Indirect objects: finding an object's offset in the cross-reference table,
// measuring its definition (up to the next object in use or the table itself),
// reading it, checking its header and parsing its value.
#include "document/document_support.h"
#include "document/nearest_offset.h"
#include "foundation/messages.h"
#include "quire/quirelib.h"
#include "quire_records.h"

using quire::report_failure;

namespace {

// The first entry of the subsection whose type code is neither in use nor
// free, or the number of entries when there is none.
uint32_t first_invalid_entry(const xref_subsection_information &subsection) {
  const xref_entry_information *p_entries = quire::entries_of(subsection);
  uint32_t index = 0;
  // The index is tested before the entry is read, so a subsection without entries gives 0.
  // find_definition_extent calls this only after a type code outside the two valid ones was seen,
  // so there the result is the index of a real entry, ready for the message.
  while (index < subsection.number_of_entries &&
         (p_entries[index].entry_type_code == xref_entry_in_use ||
          p_entries[index].entry_type_code == xref_entry_free)) {
    ++index;
  }
  return index;
}

// Walks the subsections in table order and turns the object number into an index within the one
// that covers it. Only an entry in use with the same generation number gives success; each other
// outcome prints a message, returns 0 and leaves *p_offset as it was.
int32_t find_object_offset(const xref_and_trailer_information &xref_and_trailer,
                           const indirect_object_reference &reference, uint32_t *p_offset) {
  const xref_section_information &section = xref_and_trailer.xref_section_information;
  const xref_subsection_information *p_subsections = quire::subsections_of(section);
  for (uint32_t i = 0; i < section.number_of_subsections; ++i) {
    const xref_subsection_information &subsection = p_subsections[i];
    // Smaller numbers are passed over before the subtraction, which is unsigned and would wrap. In
    // a subsection that starts at 5 with 4 entries, object 7 gives k = 2, while object 9 gives k =
    // 4 and is left to a later subsection.
    if (reference.object_number < subsection.first_object_number) continue;
    const uint32_t k = reference.object_number - subsection.first_object_number;
    if (k >= subsection.number_of_entries) continue;
    // The first subsection that holds the number decides.
    const xref_entry_information &entry = quire::entries_of(subsection)[k];
    if (entry.entry_type_code == xref_entry_in_use) {
      // A different generation ends the search with a failure; a later subsection that also covers
      // the number is not consulted.
      if (entry.generation_number != reference.generation_number) {
        quire::print_message(
            "ERROR - Object generation number mismatch, subsection [%u], entry [%u] in "
            "get_object_offset.\n",
            i, k);
        return 0;
      }
      *p_offset = entry.object_offset;
      return 1;
    }
    if (entry.entry_type_code == xref_entry_free) {
      quire::print_message(
          "ERROR - Found object is free, subsection [%u], entry [%u] in get_object_offset.\n", i,
          k);
      return 0;
    }
    quire::print_message(
        "ERROR - Invalid entry type code, subsection [%u], entry [%u] in get_object_offset.\n", i,
        k);
    return 0;
  }
  return report_failure(
      "ERROR - Unable to find object in xref section information in get_object_offset.\n");
}

// The offset and length of the object's definition.
int32_t find_definition_extent(const xref_and_trailer_information &xref_and_trailer,
                               const indirect_object_reference &reference, uint32_t *p_offset,
                               uint32_t *p_length) {
  uint32_t offset = 0;
  if (!get_object_offset(&xref_and_trailer, &reference, &offset)) return 0;
  const uint32_t end = xref_and_trailer.trailer_information.xref_section_offset;
  // The object has to start before the table. Otherwise the subtraction below would wrap, and the
  // starting distance would break the limit that lower_smallest_distance relies on, which is to
  // stay below UINT32_MAX - offset.
  if (offset >= end) {
    return report_failure(
        "ERROR - Object begins after beginning of xref section in "
        "get_indirect_object_def_length.\n");
  }
  // The nearest offset of another object in use beyond this one ends it, or
  // the section: the length is the smallest distance found, plus one.
  const xref_section_information &section = xref_and_trailer.xref_section_information;
  const xref_subsection_information *p_subsections = quire::subsections_of(section);
  // Distances are kept one less than the real gap. With the object at 100 and the table at 500
  // this starts at 399; another object in use at 250 lowers it to 149, so the length becomes 150
  // and covers bytes 100 to 249. The object's own entry does not count, because its distance of -1
  // wraps to the largest value.
  uint32_t smallest = end - offset - 1;
  // All subsections are walked with the same running minimum, since the object that follows in the
  // file can have any number and so sit in any of them.
  for (uint32_t i = 0; i < section.number_of_subsections; ++i) {
    bool has_invalid_entry = false;
    quire::document::lower_smallest_distance(p_subsections[i], offset, &smallest,
                                             &has_invalid_entry);
    // One bad type code anywhere in the table fails the call, even when the entry belongs to an
    // unrelated object. The walk reports only that such a code exists, so the subsection is
    // scanned again to name the entry.
    if (has_invalid_entry) {
      quire::print_message(
          "ERROR - Invalid entry type code, subsection [%u], entry [%u] in "
          "get_indirect_object_def_length.\n",
          i, first_invalid_entry(p_subsections[i]));
      return 0;
    }
  }
  *p_offset = offset;
  *p_length = smallest + 1;
  return 1;
}

// Checks that the definition really carries the expected object and generation numbers before its
// value is parsed. The 1 makes the header skip go past the white space after "obj" too, so p_value
// ends up where the value is expected.
int32_t parse_object_definition(const buffer_information &definition,
                                const indirect_object_reference &reference,
                                entity_information *p_entity_information) {
  const unsigned char *p_value = nullptr;
  if (!skip_indirect_obj_def_header(&definition, &reference, definition.p_data, 1, &p_value)) {
    return 0;
  }
  const unsigned char *p_after_value = nullptr;
  // The position after the value is not used, so this function does not check what follows it,
  // such as the endobj keyword.
  return get_entity_from_buffer(&definition, p_value, p_entity_information, &p_after_value);
}

}  // namespace

extern "C" {

int32_t get_object_offset(const xref_and_trailer_information *p_xref_and_trailer,
                          const indirect_object_reference *p_reference, uint32_t *p_object_offset) {
  return find_object_offset(*p_xref_and_trailer, *p_reference, p_object_offset);
}

// Gives the length alone and drops the offset found on the way. The reading routine below calls
// find_definition_extent itself, which yields both from a single lookup.
int32_t get_indirect_object_def_length(const xref_and_trailer_information *p_xref_and_trailer,
                                       const indirect_object_reference *p_reference,
                                       uint32_t *p_definition_length) {
  uint32_t offset = 0;
  return find_definition_extent(*p_xref_and_trailer, *p_reference, &offset, p_definition_length);
}

int32_t read_indirect_obj_def_into_buff(file_information *p_file_information,
                                        const xref_and_trailer_information *p_xref_and_trailer,
                                        const indirect_object_reference *p_reference,
                                        buffer_information *p_definition_buffer) {
  uint32_t offset = 0;
  uint32_t length = 0;
  // The block runs up to the next object in use or the table, so it can also hold bytes that lie
  // between the two definitions. Its length is at least 1, as one is added to an unsigned
  // distance.
  if (!find_definition_extent(*p_xref_and_trailer, *p_reference, &offset, &length)) return 0;
  return read_file_block_into_buffer(p_file_information, offset, length, p_definition_buffer);
}

// Matches a header such as "12 0 obj" and compares both numbers with the reference. The p_position
// parameter serves as the cursor, and *p_next_position is written only when everything has
// matched.
int32_t skip_indirect_obj_def_header(const buffer_information *p_buffer,
                                     const indirect_object_reference *p_reference,
                                     const unsigned char *p_position,
                                     int32_t is_white_space_required,
                                     const unsigned char **p_next_position) {
  if (!quire::is_start_in_buffer(p_buffer, p_position, "address of header",
                                 "skip_indirect_obj_def_header")) {
    return 0;
  }
  if (*p_position < '0' || *p_position > '9') {
    return report_failure(
        "ERROR - the first character is not a digit in skip_indirect_obj_def_header.\n");
  }
  uint32_t object_number = 0;
  uint32_t generation_number = 0;
  // Each step starts where the one before it stopped, and the first failure ends the chain. For
  // "12 0 obj" the cursor passes 12, the white space, 0, the white space and then the keyword.
  if (!get_unsigned_int_from_buffer(p_buffer, p_position, &object_number, &p_position) ||
      !skip_white_space_and_comments(p_buffer, p_position, 1, &p_position) ||
      !get_unsigned_int_from_buffer(p_buffer, p_position, &generation_number, &p_position) ||
      !skip_white_space_and_comments(p_buffer, p_position, 1, &p_position) ||
      !skip_pdf_keyword_in_buffer(p_buffer, pdf_keyword_obj, p_position, &p_position)) {
    return 0;
  }
  // With the flag at 0 the cursor stays directly behind "obj", and whatever comes next is left to
  // the caller.
  if (is_white_space_required != 0 &&
      !skip_white_space_and_comments(p_buffer, p_position, 1, &p_position)) {
    return 0;
  }
  // The numbers are compared only once the header has parsed as a whole. This catches a table
  // entry whose offset leads to a well-formed header of some other object.
  if (object_number != p_reference->object_number) {
    return report_failure(
        "ERROR - incorrect object number found in skip_indirect_obj_def_header.\n");
  }
  if (generation_number != p_reference->generation_number) {
    return report_failure(
        "ERROR - incorrect generation number found in skip_indirect_obj_def_header.\n");
  }
  *p_next_position = p_position;
  return 1;
}

int32_t get_indirect_object(file_information *p_file_information,
                            const xref_and_trailer_information *p_xref_and_trailer,
                            const indirect_object_reference *p_reference,
                            entity_information *p_entity_information) {
  buffer_information indirect_object_definition_buff{0, "indirect_object_definition_buff", 0,
                                                     nullptr};
  if (!read_indirect_obj_def_into_buff(p_file_information, p_xref_and_trailer, p_reference,
                                       &indirect_object_definition_buff)) {
    return 0;
  }
  // Declared after the read has succeeded, so the early return above does not involve it. Its
  // destructor runs after the parse has produced its result, which keeps the definition's bytes
  // available for the whole parse.
  quire::buffer_guard definition_guard(indirect_object_definition_buff);
  return parse_object_definition(indirect_object_definition_buff, *p_reference,
                                 p_entity_information);
}

}  // extern "C"
