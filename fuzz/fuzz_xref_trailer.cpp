// The cross-reference table and trailer reader, then the copy, offset shift
// and the offset lookups built on what it read.
#include "target_support.h"

namespace {

// Puts the three buffers of a record in the empty state. It has to run before the record is filled
// or copied into, since both callers free their record even after a failure.
void name_buffers(xref_and_trailer_information *p_record, const char *prefix_tag) {
  (void)prefix_tag;
  p_record->xref_section_information.subsection_information_buffer.is_initialized = 0;
  p_record->xref_section_information.subsection_information_buffer.variable_name =
      "subsection_information_buffer";
  file_id_strings_information *p_ids =
      &p_record->trailer_information.trailer_dictionary_information.file_id_strings_information;
  p_ids->permanent_id_string_buffer.is_initialized = 0;
  p_ids->permanent_id_string_buffer.variable_name = "permanent_id_string_buffer";
  p_ids->updated_id_string_buffer.is_initialized = 0;
  p_ids->updated_id_string_buffer.variable_name = "updated_id_string_buffer";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  quire_fuzz::silence_standard_output();
  buffer_information buffer;
  if (!quire_fuzz::make_buffer(data, size, "fuzz_buffer", &buffer)) return 0;

  xref_and_trailer_information table;
  name_buffers(&table, "input");
  const unsigned char *p_next = nullptr;
  // The trailer is read from where the table reader stopped, so p_next is used only once the first
  // call has set it.
  if (get_xref_info_from_buffer(&buffer, buffer.p_data, &table.xref_section_information, &p_next) &&
      get_trailer_info_from_buffer(&buffer, p_next, &table.trailer_information, &p_next)) {
    // The offset is set by hand, before the copy is made: for an input of 500 bytes it is 500, one
    // past the last byte.
    table.trailer_information.xref_section_offset = static_cast<uint32_t>(size);
    xref_and_trailer_information copy;
    name_buffers(&copy, "copy");
    if (copy_xref_and_trailer_info(&table, &copy)) {
      // Both calls work on the same copy, so the second starts from what the first left. The
      // lookups below use the table that was read, not this copy.
      adjust_xref_and_trailer_offsets(&copy, 17, 40, 29);
      adjust_xref_and_trailer_offsets(&copy, 17, 29, 4000);
    }
    free_xref_and_trailer_info(&copy);
    // Numbers 0 to 7 are asked for whether or not the table has them, so a failed lookup is a
    // normal outcome and its result is ignored.
    for (uint32_t number = 0; number < 8; ++number) {
      indirect_object_reference reference{number, 0};
      uint32_t value = 0;
      get_object_offset(&table, &reference, &value);
      get_indirect_object_def_length(&table, &reference, &value);
    }
  }
  free_xref_and_trailer_info(&table);
  free_buffer(&buffer);
  quire_fuzz::require_balanced_allocations();
  return 0;
}
