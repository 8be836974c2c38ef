// Small helpers shared by the document structure routines.
#ifndef QUIRE_DOCUMENT_DOCUMENT_SUPPORT_H
#define QUIRE_DOCUMENT_DOCUMENT_SUPPORT_H

#include <cstdint>
#include <cstdio>

#include "foundation/messages.h"
#include "quire/quirelib.h"

namespace quire::document {

// Prints a message and gives the failure result, for one-line failure paths.
inline int32_t fail_with(const char *message) {
  quire::print_message("%s", message);
  return 0;
}

// One past the last byte of the buffer.
inline const unsigned char *end_of(const buffer_information &buffer) {
  return buffer.p_data + buffer.size;
}

// True when the position is a byte of the buffer; otherwise prints the
// "before" or "after" message. Positions may come from anywhere, so they are
// compared as addresses.
inline bool is_position_in_buffer(const buffer_information &buffer, const unsigned char *p_position,
                                  const char *before_message, const char *after_message) {
  const auto position = reinterpret_cast<std::uintptr_t>(p_position);
  const auto first = reinterpret_cast<std::uintptr_t>(buffer.p_data);
  if (position < first) {
    fail_with(before_message);
    return false;
  }
  if (position - first >= buffer.size) {
    fail_with(after_message);
    return false;
  }
  return true;
}

// The byte size of `count` records of `record_size` bytes, when it fits in the
// unsigned 32 bits that buffer sizes have. Counts come from the file, so the
// product is checked before any block is sized from it.
inline bool checked_record_bytes(uint64_t count, uint32_t record_size, uint32_t *p_bytes) {
  const uint64_t bytes = count * record_size;
  if (count > UINT32_MAX || bytes > UINT32_MAX) return false;
  *p_bytes = static_cast<uint32_t>(bytes);
  return true;
}

inline const xref_subsection_information *subsections_of(const xref_section_information &section) {
  return reinterpret_cast<const xref_subsection_information *>(
      section.subsection_information_buffer.p_data);
}

inline xref_subsection_information *subsections_of(xref_section_information &section) {
  return reinterpret_cast<xref_subsection_information *>(
      section.subsection_information_buffer.p_data);
}

inline const xref_entry_information *entries_of(const xref_subsection_information &subsection) {
  return reinterpret_cast<const xref_entry_information *>(
      subsection.entry_information_buffer.p_data);
}

inline xref_entry_information *entries_of(xref_subsection_information &subsection) {
  return reinterpret_cast<xref_entry_information *>(subsection.entry_information_buffer.p_data);
}

}  // namespace quire::document

#endif
