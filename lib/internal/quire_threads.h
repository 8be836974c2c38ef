// The one rule that silences a thread: the programs' look-ahead workers
// prepare pages ahead of the single pass and must never be heard, so a worker
// names its thread quiet_thread_name as its first act, and every message of
// the library and of the programs is dropped on such a thread. The pass on
// the main thread meets any fault again and reports it itself.
//
// Shared by the library (its messages) and the programs (their output and
// the workers), header only and not installed; the thread's name is the
// only thing that crosses from a program into the library.
#ifndef QUIRE_INTERNAL_QUIRE_THREADS_H
#define QUIRE_INTERNAL_QUIRE_THREADS_H

#if !defined(_WIN32) && !defined(__wasi__)
#include <pthread.h>
#include <unistd.h>

#include <cstring>
#endif

namespace quire {

// The thread name of a look-ahead worker (at most 15 characters in all).
inline constexpr char quiet_thread_name[] = "quire-lookahead";
static_assert(sizeof quiet_thread_name <= 16, "a thread name has at most 15 characters");

// Whether this thread's messages are dropped; looked up once per thread, so a
// worker names itself before it prints or calls the library. The process's
// first thread always prints, whatever its name. Windows and WebAssembly
// builds run no look-ahead workers, so every thread prints there.
inline bool is_quiet_thread() {
#if defined(_WIN32) || defined(__wasi__)
  return false;
#else
  thread_local const bool is_quiet = [] {
    if (gettid() == getpid()) return false;
    char name[16] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0) return false;
    return std::strncmp(name, quiet_thread_name, sizeof quiet_thread_name - 1) == 0;
  }();
  return is_quiet;
#endif
}

}  // namespace quire

#endif
