// The programs' own messages and report lines: one formatted output call
// each, to the standard output, as printf writes them. On a look-ahead
// worker's thread (see look_ahead.h) everything is dropped by the same rule
// as the library's messages (quire_threads.h), so that only the single pass
// on the main thread is ever heard.
#ifndef QUIRE_TOOLS_TOOL_OUTPUT_H
#define QUIRE_TOOLS_TOOL_OUTPUT_H

#include <cstdarg>
#include <cstdio>

#include "quire_threads.h"

// Prints as printf does, or nothing on a quiet thread (and returns 0).
__attribute__((format(printf, 1, 2))) inline int print_output(const char *format, ...) {
  if (quire::is_quiet_thread()) return 0;
  va_list arguments;
  va_start(arguments, format);
  const int result = std::vprintf(format, arguments);
  va_end(arguments);
  return result;
}

#endif
