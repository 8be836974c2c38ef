// Shifting the output copy's offsets behind one replaced object whose new
// definition is longer or shorter than the old one.
#include "document/document_support.h"
#include "foundation/messages.h"
#include "quire/quirelib.h"

using quire::report_failure;

namespace {

constexpr uint64_t largest_offset = UINT32_MAX;

// How an offset behind the replaced object moves.
struct offset_shift {
  uint32_t object_offset;
  uint64_t old_end;  // object offset plus old length
  bool is_shrinking;
  uint32_t change;
};

enum class shift_result { moved, inside_object, too_large };

// Moves an offset that lies strictly behind the replaced object's start.
shift_result shift_offset(const offset_shift &shift, uint32_t *p_offset) {
  if (shift.is_shrinking) {
    // Shrinking would move an offset inside the old object before its start.
    if (*p_offset < shift.old_end) return shift_result::inside_object;
    *p_offset -= shift.change;
    return shift_result::moved;
  }
  if (uint64_t{*p_offset} + shift.change > largest_offset) return shift_result::too_large;
  *p_offset += shift.change;
  return shift_result::moved;
}

int32_t shift_entries(xref_section_information *p_section, const offset_shift &shift) {
  xref_subsection_information *p_subsections = quire::subsections_of(*p_section);
  for (uint32_t i = 0; i < p_section->number_of_subsections; ++i) {
    xref_entry_information *p_entries = quire::entries_of(p_subsections[i]);
    // Kept aside: the entries are written, and the compiler cannot tell that
    // they never overlap the count.
    const uint32_t number_of_entries = p_subsections[i].number_of_entries;
    for (uint32_t j = 0; j < number_of_entries; ++j) {
      xref_entry_information &entry = p_entries[j];
      if (entry.entry_type_code == xref_entry_free) continue;
      if (entry.entry_type_code != xref_entry_in_use) {
        quire::print_message(
            "ERROR - Invalid entry type code, subsection [%u], entry [%u] in "
            "adjust_xref_and_trailer_offsets.\n",
            i, j);
        return 0;
      }
      if (entry.object_offset <= shift.object_offset) continue;
      switch (shift_offset(shift, &entry.object_offset)) {
        case shift_result::moved:
          break;
        case shift_result::inside_object:
          quire::print_message(
              "ERROR - object falls within modified object: subsection [%u], entry [%u] in "
              "adjust_xref_and_trailer_offsets.\n",
              i, j);
          return 0;
        case shift_result::too_large:
          return report_failure(
              "ERROR - object offset plus data length change exceeds maximum unsigned int in "
              "adjust_xref_and_trailer_offsets.\n");
      }
    }
  }
  return 1;
}

}  // namespace

extern "C" {

int32_t adjust_xref_and_trailer_offsets(xref_and_trailer_information *p_xref_and_trailer,
                                        uint32_t object_offset, uint32_t old_length,
                                        uint32_t new_length) {
  if (new_length == old_length) return 1;
  const bool is_shrinking = new_length < old_length;
  const offset_shift shift{object_offset, uint64_t{object_offset} + old_length, is_shrinking,
                           is_shrinking ? old_length - new_length : new_length - old_length};
  if (shift.old_end > largest_offset) {
    return report_failure(
        "ERROR - object definition offset plus length exceeds maximum unsigned int in "
        "adjust_xref_and_trailer_offsets.\n");
  }
  if (!shift_entries(&p_xref_and_trailer->xref_section_information, shift)) return 0;

  uint32_t &xref_section_offset = p_xref_and_trailer->trailer_information.xref_section_offset;
  if (xref_section_offset <= object_offset) return 1;
  switch (shift_offset(shift, &xref_section_offset)) {
    case shift_result::moved:
      return 1;
    case shift_result::inside_object:
      return report_failure(
          "ERROR - xref section offset falls within modified object in "
          "adjust_xref_and_trailer_offsets.\n");
    case shift_result::too_large:
      break;
  }
  return report_failure(
      "ERROR - xref_section_offset plus data length change exceeds maximum unsigned int in "
      "adjust_xref_and_trailer_offsets.\n");
}

}  // extern "C"
