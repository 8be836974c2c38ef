/* The public header must compile as C and link from a C program. */
#include "quire/quirelib.h"

int quire_c_header_check(void) {
  buffer_information buffer;
  buffer.is_initialized = 0;
  buffer.variable_name = "buffer";
  if (!copy_data_to_buffer(&buffer, 0, "abc", 3)) return 0;
  free_buffer(&buffer);
  return print_memory_allocation_report();
}
