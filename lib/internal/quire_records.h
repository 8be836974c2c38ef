// Accessors and scope guards for the library's records, shared by the
// library, the programs, the tests and the fuzz targets. Header only and not
// installed: everything here is inline and calls the library only through its
// exported functions, so it adds no export.
#ifndef QUIRE_INTERNAL_QUIRE_RECORDS_H
#define QUIRE_INTERNAL_QUIRE_RECORDS_H

#include <cstdint>

#include "quire/quirelib.h"

namespace quire {

// The largest block a buffer_information can describe: its size is 32 bits.
inline constexpr uint64_t largest_buffer_size = 0xFFFFFFFFu;

// The largest integer a number_information holds (integer_value is signed).
inline constexpr uint32_t largest_integer_value = 2147483647u;

// Marks the record not initialised and gives it the name used in messages,
// as every record must be before a routine fills it.
inline void name_buffer(buffer_information &buffer, const char *variable_name) {
  buffer.is_initialized = 0;
  buffer.variable_name = variable_name;
}

// Names the three buffers of a cross-reference record that its release
// routine tests, so that it can be released whatever a read left in it.
inline void name_xref_and_trailer_buffers(xref_and_trailer_information &record,
                                          const char *subsections_name,
                                          const char *permanent_id_name,
                                          const char *updated_id_name) {
  name_buffer(record.xref_section_information.subsection_information_buffer, subsections_name);
  file_id_strings_information &id_strings =
      record.trailer_information.trailer_dictionary_information.file_id_strings_information;
  name_buffer(id_strings.permanent_id_string_buffer, permanent_id_name);
  name_buffer(id_strings.updated_id_string_buffer, updated_id_name);
}

// An empty page list with its buffer named.
inline void name_page_list(page_objects_information &pages, const char *buffer_name) {
  pages.number_of_page_objects = 0;
  name_buffer(pages.page_object_information_buffer, buffer_name);
}

// The records held in the buffers of the table, the page list and an array.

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

inline const page_object_information *page_records_of(const page_objects_information &pages) {
  return reinterpret_cast<const page_object_information *>(
      pages.page_object_information_buffer.p_data);
}

inline const entity_information *elements_of(const entity_array_information &array) {
  return reinterpret_cast<const entity_information *>(array.entity_information_buffer.p_data);
}

// Scope guards. Each releases its record when the scope ends, on every path,
// if the record owns anything then; keep() hands the record on to the caller
// instead (for out-records that a routine fills only on success).

// Whether a release routine has anything to release (free_stream_information
// tests both of its buffers itself; an array owns its elements' buffer).
inline bool owns_anything(const buffer_information &buffer) {
  return buffer.is_initialized == 1;
}
inline bool owns_anything(const entity_information &entity) {
  return entity.is_initialized == 1;
}
inline bool owns_anything(const stream_information &) {
  return true;
}
inline bool owns_anything(const entity_array_information &array) {
  return array.entity_information_buffer.is_initialized == 1;
}

template <typename Record, int32_t (*release)(Record *)>
class release_guard {
 public:
  explicit release_guard(Record &record) noexcept : p_record_(&record) {}
  ~release_guard() {
    if (p_record_ != nullptr && owns_anything(*p_record_)) release(p_record_);
  }
  release_guard(const release_guard &) = delete;
  release_guard &operator=(const release_guard &) = delete;

  void keep() noexcept { p_record_ = nullptr; }

 private:
  Record *p_record_;
};

using buffer_guard = release_guard<buffer_information, free_buffer>;
using entity_guard = release_guard<entity_information, free_entity_information>;
using stream_guard = release_guard<stream_information, free_stream_information>;
using entity_array_guard = release_guard<entity_array_information, free_entity_array_information>;

}  // namespace quire

#endif
