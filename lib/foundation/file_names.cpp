// File names: removing or extracting an extension, upper-casing, and comparing
// names without regard to the case of ASCII letters.
#include <cstring>

#include "foundation/text_buffer.h"
#include "quire/quirelib.h"
#include "quire_records.h"

namespace {

constexpr bool is_extension_scan_stop(char character) {
  return character == '.' || character == '\\' || character == '/' || character == ':';
}

// The dot that begins the name's extension, or null when it has none. The scan
// goes back from the terminator and stops at the first dot, path separator or
// drive colon, or at the first byte, which is looked at like any other: a dot
// in a directory name or a drive letter's colon ends the scan without giving
// an extension.
const char *find_extension_dot(const char *file_name) {
  const char *p_position = file_name + std::strlen(file_name);
  while (p_position > file_name) {
    --p_position;
    if (is_extension_scan_stop(*p_position)) break;
  }
  return *p_position == '.' ? p_position : nullptr;
}

// Only the 26 ASCII letters change; bytes of 128 and above stay as they are.
constexpr unsigned char to_ascii_uppercase(unsigned char character) {
  return character >= 'a' && character <= 'z' ? static_cast<unsigned char>(character - 'a' + 'A')
                                              : character;
}

}  // namespace

extern "C" {

int32_t remove_extension_from_file_name(const char *file_name, buffer_information *p_destination) {
  quire::buffer_guard destination_guard(*p_destination);
  if (!quire::copy_text_to_buffer(p_destination, file_name)) return 0;
  char *p_copy = reinterpret_cast<char *>(p_destination->p_data);
  if (char *p_dot = const_cast<char *>(find_extension_dot(p_copy))) {
    *p_dot = '\0';
    const auto new_size = static_cast<uint32_t>(p_dot - p_copy) + 1;
    if (!reallocate_buffer(p_destination, new_size)) return 0;
  }
  destination_guard.keep();
  return 1;
}

int32_t get_file_name_extension(const char *file_name, buffer_information *p_destination) {
  quire::buffer_guard destination_guard(*p_destination);
  const char *p_dot = find_extension_dot(file_name);
  if (!quire::copy_text_to_buffer(p_destination, p_dot != nullptr ? p_dot + 1 : "")) return 0;
  destination_guard.keep();
  return 1;
}

int32_t convert_string_to_uppercase(const char *text, buffer_information *p_destination) {
  quire::buffer_guard destination_guard(*p_destination);
  if (!quire::copy_text_to_buffer(p_destination, text)) return 0;
  for (uint32_t index = 0; index + 1 < p_destination->size; ++index) {
    p_destination->p_data[index] = to_ascii_uppercase(p_destination->p_data[index]);
  }
  destination_guard.keep();
  return 1;
}

int32_t compare_strings_case_insensitiv(const char *text_1, const char *text_2,
                                        int32_t *p_is_equal) {
  buffer_information uppercase_string_1_buffer{0, "uppercase_string_1_buffer", 0, nullptr};
  buffer_information uppercase_string_2_buffer{0, "uppercase_string_2_buffer", 0, nullptr};
  quire::buffer_guard guard_1(uppercase_string_1_buffer);
  quire::buffer_guard guard_2(uppercase_string_2_buffer);
  if (!convert_string_to_uppercase(text_1, &uppercase_string_1_buffer)) return 0;
  if (!convert_string_to_uppercase(text_2, &uppercase_string_2_buffer)) return 0;
  // Both copies end with their terminator, so equal sizes and equal bytes
  // mean equal texts.
  *p_is_equal =
      uppercase_string_1_buffer.size == uppercase_string_2_buffer.size &&
              std::memcmp(uppercase_string_1_buffer.p_data, uppercase_string_2_buffer.p_data,
                          uppercase_string_1_buffer.size) == 0
          ? 1
          : 0;
  return 1;
}

}  // extern "C"
