// The programs' own messages and report lines: one formatted output call
// each, to the standard output, as printf writes them. A look-ahead worker
// (see look_ahead.h) marks its thread quiet, and everything it would print is
// discarded, so that only the single pass on the main thread is ever heard.
#ifndef QUIRE_TOOLS_TOOL_OUTPUT_H
#define QUIRE_TOOLS_TOOL_OUTPUT_H

#include <cstdarg>
#include <cstdio>

// Set by a look-ahead worker on its own thread, never cleared.
inline thread_local bool is_tool_output_discarded = false;

// Prints as printf does, or nothing on a quiet thread (and returns 0).
__attribute__((format(printf, 1, 2))) inline int print_output(const char *format, ...) {
  if (is_tool_output_discarded) return 0;
  va_list arguments;
  va_start(arguments, format);
  const int result = std::vprintf(format, arguments);
  va_end(arguments);
  return result;
}

#endif
