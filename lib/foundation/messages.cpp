// The library's messages go to the standard output, one formatted call each,
// but for the threads that the programs run ahead of their single pass: those
// work silently (quire_threads.h), and the pass meets and reports any fault
// itself.
#include "foundation/messages.h"

#include <cstdarg>
#include <cstdio>

#include "quire_threads.h"

namespace quire {

int print_message(const char *format, ...) {
  if (is_quiet_thread()) return 0;
  va_list arguments;
  va_start(arguments, format);
  const int result = std::vprintf(format, arguments);
  va_end(arguments);
  return result;
}

}  // namespace quire
