// The programs' own messages and report lines: one formatted output call
// each, to the standard output, as printf writes them. A look-ahead worker
// (see look_ahead.h) marks its thread quiet: what it would print is discarded,
// or kept for the pass, so that only the single pass on the main thread is
// ever heard.
#ifndef QUIRE_TOOLS_TOOL_OUTPUT_H
#define QUIRE_TOOLS_TOOL_OUTPUT_H

#include <cstdarg>
#include <cstdio>

// Set by a look-ahead worker on its own thread, never cleared.
inline thread_local bool is_tool_output_discarded = false;
// Set by a look-ahead worker while it runs a page's edit step: where what the
// step prints is kept for the pass, instead of being discarded.
inline thread_local void (*p_tool_output_keeper)(const char *format, va_list arguments) = nullptr;

// Prints as printf does, or nothing on a quiet thread (and returns 0).
__attribute__((format(printf, 1, 2))) inline int print_output(const char *format, ...) {
  if (is_tool_output_discarded && p_tool_output_keeper == nullptr) return 0;
  va_list arguments;
  va_start(arguments, format);
  int result = 0;
  if (is_tool_output_discarded) {
    p_tool_output_keeper(format, arguments);
  } else {
    result = std::vprintf(format, arguments);
  }
  va_end(arguments);
  return result;
}

#endif
