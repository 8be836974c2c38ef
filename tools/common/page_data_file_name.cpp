/*
 * Builds a page's data file name in one growing buffer: the input name loses its extension, then
 * the page digits and the extension are appended, and a failed append gives the buffer back.
 */
#include "page_data_file_name.h"

#include <cstdio>
#include <cstring>

int32_t get_data_file_name_for_page(const pdf_file_information *p_input_file_information,
                                    uint32_t page_number, buffer_information *p_destination) {
  const char *input_file_name = reinterpret_cast<const char *>(
      p_input_file_information->file_information.file_name_buffer_information.p_data);
  if (remove_extension_from_file_name(input_file_name, p_destination) == 0) return 0;

  char page_number_digits[11];  // at most 10 digits and the terminator
  snprintf(page_number_digits, sizeof page_number_digits, "%u", page_number);
  // The array's size counts its terminator, so the finished text is NUL-terminated. For "in.pdf"
  // and page 38 the text grows from "in" to "in38" to "in38.dat".
  static constexpr char data_file_extension[] = ".dat";
  // The digits overwrite the terminator; the extension brings a new one.
  if (append_data_to_buffer(p_destination, p_destination->size - 1, page_number_digits,
                            static_cast<uint32_t>(strlen(page_number_digits))) == 0 ||
      append_data_to_buffer(p_destination, p_destination->size, data_file_extension,
                            sizeof data_file_extension) == 0) {
    if (p_destination->is_initialized) free_buffer(p_destination);
    return 0;
  }
  return 1;
}
