// The library's messages go to the standard output, one formatted call each,
// but for the threads that the programs run ahead of their single pass: those
// work silently, and the pass meets and reports any fault itself.
#include "foundation/messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#ifndef _WIN32
#include <pthread.h>
#include <unistd.h>
#endif

namespace quire {

namespace {

// Whether this thread's messages are discarded; looked up once per thread.
// The process's first thread always prints, whatever its name. Windows
// builds run no look-ahead workers, so every thread prints there.
bool is_quiet_thread() {
#ifdef _WIN32
  return false;
#else
  thread_local const bool is_quiet = [] {
    if (gettid() == getpid()) return false;
    char name[16] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0) return false;
    return std::strncmp(name, look_ahead_thread_name_prefix,
                        sizeof look_ahead_thread_name_prefix - 1) == 0;
  }();
  return is_quiet;
#endif
}

}  // namespace

int print_message(const char *format, ...) {
  if (is_quiet_thread()) return 0;
  va_list arguments;
  va_start(arguments, format);
  const int result = std::vprintf(format, arguments);
  va_end(arguments);
  return result;
}

}  // namespace quire
