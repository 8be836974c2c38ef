// Writing entities back as PDF text, appended to the end of a text buffer:
// integers in plain decimal, reals in compact fixed-point decimal (".378",
// "501.12", "-.129", "2", "0"), names with a leading "/", references as
// "<object> <generation> R", keywords from the keyword table, and arrays,
// strings and dictionaries as the exact bytes that were read.
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/messages.h"
#include "parse/keyword_table.h"
#include "quire/quirelib.h"
#include "quire_records.h"

namespace {

constexpr uint32_t largest_fractional_value = 999999999;

// Room for "-2147483648" and a NUL.
constexpr uint32_t integer_string_size = 12;
// Room for a sign, ten whole digits, a point, nine fraction digits and a NUL.
constexpr uint32_t real_number_string_size = 23;
// Room for two ten-digit numbers, two spaces, the keyword "R" and a NUL.
constexpr uint32_t indirect_obj_ref_string_size =
    static_cast<uint32_t>(std::char_traits<char>::length(quire::pdf_keywords[pdf_keyword_r])) + 23;

int32_t append_bytes(buffer_information *p_target, const void *p_bytes, uint32_t length) {
  return append_data_to_buffer(p_target, p_target->size, p_bytes, length);
}

int32_t append_text(buffer_information *p_target, const char *text) {
  return append_bytes(p_target, text, static_cast<uint32_t>(std::strlen(text)));
}

int32_t append_character(buffer_information *p_target, char character) {
  return append_bytes(p_target, &character, 1);
}

// The leading separators of every append routine but the name writer: a space,
// then a line feed.
int32_t append_separators(buffer_information *p_target, int32_t flags) {
  if ((flags & QUIRE_SPACE_BEFORE) != 0 && !append_character(p_target, ' ')) return 0;
  if ((flags & QUIRE_LINE_FEED_BEFORE) != 0 && !append_character(p_target, '\n')) return 0;
  return 1;
}

// Formats into a temporary buffer of `capacity` bytes named `buffer_name`,
// optionally trims trailing zeros, and appends the text. The temporary buffer
// is released on every path.
template <typename... Values>
int32_t append_formatted(buffer_information *p_target, const char *buffer_name, uint32_t capacity,
                         bool is_trimmed, const char *format, Values... values) {
  buffer_information string_buffer{0, buffer_name, 0, nullptr};
  if (!allocate_buffer(&string_buffer, capacity)) return 0;
  quire::buffer_guard string_guard(string_buffer);
  char *text = reinterpret_cast<char *>(string_buffer.p_data);
  std::snprintf(text, capacity, format, values...);
  if (is_trimmed) trim_trailing_zeros_in_string(text);
  return append_text(p_target, text);
}

int32_t append_real_number(buffer_information *p_target, const number_information &number) {
  if (number.fractional_value > largest_fractional_value) {
    quire::print_message("ERROR - the fractional value is too large in append_number_to_buffer.\n");
    return 0;
  }
  const char *sign = number.is_negative != 0 ? "-" : "";
  const uint32_t whole = number.whole_value;
  const uint32_t fraction = number.fractional_value;
  constexpr const char *name = "real_number_string_buffer";
  constexpr uint32_t size = real_number_string_size;
  if (fraction != 0 && whole != 0) {
    return append_formatted(p_target, name, size, true, "%s%u.%09u", sign, whole, fraction);
  }
  if (fraction != 0) return append_formatted(p_target, name, size, true, "%s.%09u", sign, fraction);
  if (whole != 0) return append_formatted(p_target, name, size, false, "%s%u", sign, whole);
  // Zero carries no sign, even a negative zero.
  return append_formatted(p_target, name, size, false, "%s", "0");
}

}  // namespace

extern "C" {

int32_t append_entity_to_buffer(buffer_information *p_target,
                                const entity_information *p_entity_information, int32_t flags) {
  if (!append_separators(p_target, flags)) return 0;
  const type_specific_entity_info &value = p_entity_information->type_specific_entity_info;
  switch (p_entity_information->entity_type_code) {
    case entity_type_non_object_keyword:
    case entity_type_object_keyword:
      return append_pdf_keyword_to_buffer(p_target, value.keyword_index, 0);
    case entity_type_indirect_object_reference:
      return append_indirect_obj_ref_to_buff(p_target, &value.indirect_object_reference, 0);
    case entity_type_number:
      return append_number_to_buffer(p_target, &value.number_information, 0);
    case entity_type_name:
      return append_name_to_buffer(
          p_target, reinterpret_cast<const char *>(value.name_information.name_buffer.p_data), 0);
    case entity_type_array:
      return append_buffer_to_buffer(p_target, &value.array_information.array_buffer);
    case entity_type_literal_string:
      return append_buffer_to_buffer(p_target,
                                     &value.literal_string_information.literal_string_buffer);
    case entity_type_hexadecimal_string:
      return append_buffer_to_buffer(
          p_target, &value.hexadecimal_string_information.hexadecimal_string_buffer);
    case entity_type_dictionary:
      return append_buffer_to_buffer(p_target, &value.dictionary_information.dictionary_buffer);
    default:
      quire::print_message("ERROR - invalid entity type code in append_entity_to_buffer.\n");
      return 0;
  }
}

int32_t append_pdf_keyword_to_buffer(buffer_information *p_target, uint32_t pdf_keyword_index,
                                     int32_t flags) {
  if (!append_separators(p_target, flags)) return 0;
  if (pdf_keyword_index >= quire::number_of_pdf_keywords_in_table) {
    quire::print_message("ERROR - invalid pdf keyword index in append_pdf_keyword_to_buffer.\n");
    return 0;
  }
  return append_text(p_target, quire::pdf_keywords[pdf_keyword_index]);
}

int32_t append_indirect_obj_ref_to_buff(buffer_information *p_target,
                                        const indirect_object_reference *p_reference,
                                        int32_t flags) {
  if (!append_separators(p_target, flags)) return 0;
  return append_formatted(p_target, "indirect_obj_ref_string_buffer", indirect_obj_ref_string_size,
                          false, "%u %u %s", p_reference->object_number,
                          p_reference->generation_number, quire::pdf_keywords[pdf_keyword_r]);
}

int32_t append_number_to_buffer(buffer_information *p_target,
                                const number_information *p_number_information, int32_t flags) {
  if (!append_separators(p_target, flags)) return 0;
  switch (p_number_information->number_type_code) {
    case number_type_integer:
      return append_formatted(p_target, "integer_string_buffer", integer_string_size, false, "%d",
                              p_number_information->integer_value);
    case number_type_real:
      return append_real_number(p_target, *p_number_information);
    default:
      quire::print_message("ERROR - invalid number type code in append_number_to_buffer.\n");
      return 0;
  }
}

int32_t append_name_to_buffer(buffer_information *p_target, const char *name, int32_t flags) {
  if ((flags & QUIRE_NAME_SPACE_BEFORE) != 0 && !append_character(p_target, ' ')) return 0;
  if ((flags & QUIRE_NAME_LINE_FEED_BEFORE) != 0 && !append_character(p_target, '\n')) return 0;
  if (!append_character(p_target, '/')) return 0;
  if (!append_text(p_target, name)) return 0;
  if ((flags & QUIRE_NAME_SPACE_AFTER) != 0 && !append_character(p_target, ' ')) return 0;
  return 1;
}

int32_t trim_trailing_zeros_in_string(char *text) {
  char *p_end = text + std::strlen(text);
  while (p_end > text && p_end[-1] == '0') --p_end;
  *p_end = '\0';
  return 1;
}

}  // extern "C"
