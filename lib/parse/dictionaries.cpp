// Reading dictionaries as text and skipping them.
#include "parse/structure_scanning.h"
#include "quire/quirelib.h"

namespace {

// The checks of get_dictionary_from_buffer, which leave the position after
// the dictionary's ">>" without copying anything.
int32_t find_dictionary_end(const buffer_information *p_buffer, const unsigned char *p_position,
                            const unsigned char **p_after_dictionary) {
  // The message names get_dictionary_from_buffer even when skip_dictionary_in_buffer is the
  // caller; that function therefore tests the start under its own name first.
  if (!quire::is_start_in_buffer(p_buffer, p_position, "first byte of dictionary",
                                 "get_dictionary_from_buffer")) {
    return 0;
  }
  return quire::scan_dictionary(p_buffer, p_position, 1, p_after_dictionary);
}

}  // namespace

extern "C" {

// The whole dictionary is scanned before anything is copied, so malformed text leaves the output
// buffer and *p_new_position as they were. The copy keeps both pairs of brackets, which
// get_dictionary_entry_value needs, since it skips "<<" at the first byte.
int32_t get_dictionary_from_buffer(const buffer_information *p_buffer,
                                   const unsigned char *p_position,
                                   buffer_information *p_dictionary_buffer,
                                   const unsigned char **p_new_position) {
  const unsigned char *p_after_dictionary = nullptr;
  if (!find_dictionary_end(p_buffer, p_position, &p_after_dictionary)) return 0;
  // The length is the distance from the first "<" to just past the last ">": "<</A 1>>" gives 8
  // bytes.
  if (!copy_data_to_buffer(p_dictionary_buffer, 0, p_position,
                           static_cast<uint32_t>(p_after_dictionary - p_position))) {
    return 0;
  }
  *p_new_position = p_after_dictionary;
  return 1;
}

// Runs the same scan as reading does, so both accept the same dictionaries, but allocates no copy
// here.
int32_t skip_dictionary_in_buffer(const buffer_information *p_buffer,
                                  const unsigned char *p_position,
                                  const unsigned char **p_new_position) {
  if (!quire::is_start_in_buffer(p_buffer, p_position, "address of dictionary",
                                 "skip_dictionary_in_buffer")) {
    return 0;
  }
  return find_dictionary_end(p_buffer, p_position, p_new_position);
}

}  // extern "C"
