// The output file's own copy of the cross-reference table and trailer, made
// before the rewriting pass so that its offsets can be shifted independently.
#include "document/document_support.h"
#include "foundation/messages.h"
#include "quire/quirelib.h"

namespace {

// Makes a deep copy: one block of subsection records, and for each non-empty subsection a separate
// block of entries. It releases nothing on failure; copy_xref_section_information does that. The
// destination's buffer descriptor must be initialised by the caller, as both the allocation and
// the release look at it.
int32_t copy_subsections(const xref_section_information &source,
                         xref_section_information *p_destination) {
  uint32_t bytes = 0;
  // Turns the record count into a byte count and refuses one that is too large, before anything is
  // allocated.
  if (!quire::document::checked_record_bytes(source.number_of_subsections,
                                             sizeof(xref_subsection_information), &bytes)) {
    quire::print_message(
        "ERROR - xref subsection count [%u] is too large in copy_xref_section_information.\n",
        source.number_of_subsections);
    return 0;
  }
  // No subsections asks for a block of 0 bytes, which the buffer routines grant.
  if (!allocate_buffer(&p_destination->subsection_information_buffer, bytes)) return 0;
  // Set only once the block exists, because the release walks as many records as this count says.
  p_destination->number_of_subsections = source.number_of_subsections;
  xref_subsection_information *p_destination_subsections = quire::subsections_of(*p_destination);
  // All records are made empty before the first entry block is copied. If copying fails at the
  // third of five subsections, the release visits all five and must find a valid descriptor in the
  // last two as well.
  for (uint32_t index = 0; index < source.number_of_subsections; ++index) {
    p_destination_subsections[index].number_of_entries = 0;
    p_destination_subsections[index].entry_information_buffer = {
        0, "p_curr_dest_xref_subsect_info -> entry_information_buffer", 0, nullptr};
  }
  const xref_subsection_information *p_source_subsections = quire::subsections_of(source);
  for (uint32_t index = 0; index < source.number_of_subsections; ++index) {
    const xref_subsection_information &source_subsection = p_source_subsections[index];
    xref_subsection_information &destination_subsection = p_destination_subsections[index];
    destination_subsection.first_object_number = source_subsection.first_object_number;
    // An empty subsection keeps its first object number, a count of 0 and an uninitialised entry
    // buffer, so no block is requested for it.
    if (source_subsection.number_of_entries == 0) continue;
    uint32_t entry_bytes = 0;
    if (!quire::document::checked_record_bytes(source_subsection.number_of_entries,
                                               sizeof(xref_entry_information), &entry_bytes)) {
      quire::print_message(
          "ERROR - xref subsection entry count [%u] is too large in "
          "copy_xref_section_information.\n",
          source_subsection.number_of_entries);
      return 0;
    }
    // The size comes from the entry count, so the source block must hold at least that many
    // records.
    if (!copy_data_to_buffer(&destination_subsection.entry_information_buffer, 0,
                             source_subsection.entry_information_buffer.p_data, entry_bytes)) {
      return 0;
    }
    // Follows the copy, so the count never promises entries that the buffer does not hold.
    destination_subsection.number_of_entries = source_subsection.number_of_entries;
  }
  return 1;
}

}  // namespace

extern "C" {

// Either both parts are copied or the destination keeps neither block of memory. The two halves
// share no memory with the source, so shifting offsets in one leaves the other alone.
int32_t copy_xref_and_trailer_info(const xref_and_trailer_information *p_source,
                                   xref_and_trailer_information *p_destination) {
  if (!copy_xref_section_information(&p_source->xref_section_information,
                                     &p_destination->xref_section_information)) {
    return 0;
  }
  if (!copy_trailer_information(&p_source->trailer_information,
                                &p_destination->trailer_information)) {
    // The failed trailer copy has already released its own strings, so only the finished table is
    // left to undo.
    free_xref_section_information(&p_destination->xref_section_information);
    return 0;
  }
  return 1;
}

int32_t copy_xref_section_information(const xref_section_information *p_source,
                                      xref_section_information *p_destination) {
  if (!copy_subsections(*p_source, p_destination)) {
    // Covers every stage of failure: before the first allocation the buffer is still marked
    // uninitialised and the release returns at once.
    free_xref_section_information(p_destination);
    return 0;
  }
  return 1;
}

// Copies the plain fields by assignment and the two ID strings as buffers of their own, since
// plain assignment would leave two records pointing to the same bytes.
int32_t copy_trailer_information(const trailer_information *p_source,
                                 trailer_information *p_destination) {
  const trailer_dictionary_information &source = p_source->trailer_dictionary_information;
  trailer_dictionary_information &destination = p_destination->trailer_dictionary_information;
  p_destination->xref_section_offset = p_source->xref_section_offset;
  destination.size_entry_value = source.size_entry_value;
  destination.catalog_object_reference = source.catalog_object_reference;
  destination.is_info_entry_present = source.is_info_entry_present;
  // Copied even when there is no Info entry; the flag copied above tells whether it counts.
  destination.info_object_reference = source.info_object_reference;
  destination.is_id_entry_present = source.is_id_entry_present;
  // Without an ID the destination's two string buffers are not touched. A later release still
  // tests them, so the caller must have initialised them.
  if (source.is_id_entry_present == 0) return 1;
  // The second copy is tried only after the first succeeded. If the second fails, the release
  // below gives back the first.
  if (!copy_buffer_to_buffer(&destination.file_id_strings_information.permanent_id_string_buffer,
                             &source.file_id_strings_information.permanent_id_string_buffer) ||
      !copy_buffer_to_buffer(&destination.file_id_strings_information.updated_id_string_buffer,
                             &source.file_id_strings_information.updated_id_string_buffer)) {
    free_trailer_information(p_destination);
    return 0;
  }
  return 1;
}

}  // extern "C"
