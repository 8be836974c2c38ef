// Reading a run of regular characters into a NUL-terminated text.
#include <cstdint>
#include <cstring>

#include "foundation/failure.h"
#include "parse/character_class.h"
#include "quire/quirelib.h"

extern "C" {

int32_t get_regular_string_from_buffer(const buffer_information *p_buffer,
                                       const unsigned char *p_position,
                                       buffer_information *p_string_buffer,
                                       const unsigned char **p_new_position) {
  if (!quire::is_start_in_buffer(p_buffer, p_position, "first regular character",
                                 "get_regular_string_from_buffer")) {
    return 0;
  }
  if (!quire::is_regular_byte(*p_position)) {
    return quire::report_failure(
        "ERROR - the first character is not regular in get_regular_string_from_buffer.\n");
  }
  const unsigned char *p_end = quire::buffer_end(p_buffer);
  const unsigned char *p_run_end = p_position;
  while (p_run_end < p_end && quire::is_regular_byte(*p_run_end)) ++p_run_end;
  // A run that fills a buffer of the largest size leaves no room for the
  // terminator in a 32-bit size.
  const auto length = static_cast<uint64_t>(p_run_end - p_position);
  if (length + 1 > UINT32_MAX) {
    return quire::report_failure(
        "ERROR - the regular string is too long for its terminator in "
        "get_regular_string_from_buffer.\n");
  }
  // A failed allocation leaves the out buffer as it was, owned block and all.
  if (!allocate_buffer(p_string_buffer, static_cast<uint32_t>(length + 1))) return 0;
  std::memcpy(p_string_buffer->p_data, p_position, length);
  p_string_buffer->p_data[length] = '\0';
  *p_new_position = p_run_end;
  return 1;
}

}  // extern "C"
