// Option values that are numbers in the suite's number syntax, such as the
// width of "/wnnn".
#include <cstring>

#include "tool_buffer_guard.h"
#include "tool_framework.h"
#include "tool_output.h"

// The number reader works on buffers, so the text is held in a temporary one
// named buffer_name.
int32_t read_real_option_value(const char *value, const char *buffer_name,
                               number_information *p_real) {
  buffer_information value_buffer;
  name_buffer(value_buffer, buffer_name);
  if (copy_data_to_buffer(&value_buffer, 0, value, static_cast<uint32_t>(std::strlen(value))) ==
      0) {
    return 0;
  }
  buffer_release_guard value_release(value_buffer);
  number_information number;
  const unsigned char *p_after_number = nullptr;
  number_information real;
  if (get_number_from_buffer(&value_buffer, value_buffer.p_data, &number, &p_after_number) == 0 ||
      convert_number_to_real_number(&number, &real) == 0) {
    return 0;
  }
  *p_real = real;
  return 1;
}

int32_t get_width_option_value(const char *option_value, const char *buffer_name,
                               number_information *p_width) {
  if (option_value[0] == '\0') {
    print_output("ERROR - Width missing after option /w.\n");
    return 0;
  }
  return read_real_option_value(option_value, buffer_name, p_width);
}
