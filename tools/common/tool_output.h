// The programs' own messages and report lines: one formatted output call
// each, to the standard output, as printf writes them. On a look-ahead
// worker's thread (see look_ahead.h) everything is dropped by the same rule
// as the library's messages (quire_threads.h), or kept for the pass while the
// worker runs a page's edit step, so that only the single pass on the main
// thread is ever heard.
#ifndef QUIRE_TOOLS_TOOL_OUTPUT_H
#define QUIRE_TOOLS_TOOL_OUTPUT_H

#include <cstdarg>
#include <cstdio>

#include "quire_threads.h"

// Set by a look-ahead worker while it runs a page's edit step: where what the
// step prints is kept for the pass, instead of being discarded.
inline thread_local void (*p_tool_output_keeper)(const char *format, va_list arguments) = nullptr;

// Prints as printf does; on a quiet thread hands the line to the keeper, if
// one is set, and prints nothing (and returns 0).
__attribute__((format(printf, 1, 2))) inline int print_output(const char *format, ...) {
  const bool is_quiet = quire::is_quiet_thread();
  if (is_quiet && p_tool_output_keeper == nullptr) return 0;
  va_list arguments;
  va_start(arguments, format);
  int result = 0;
  if (is_quiet) {
    p_tool_output_keeper(format, arguments);
  } else {
    result = std::vprintf(format, arguments);
  }
  va_end(arguments);
  return result;
}

#endif
