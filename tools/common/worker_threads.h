// Worker threads on stacks of their own: each stack is mapped when its thread
// starts and unmapped when it is joined. The C library keeps the stacks of
// the threads it made for later threads, so a run that has joined its
// workers would otherwise still hold their address space, and the main
// thread could fail to allocate under an address-space limit where a run
// without workers succeeds. Not on Windows or WebAssembly, where no program
// starts workers.
#ifndef QUIRE_TOOLS_WORKER_THREADS_H
#define QUIRE_TOOLS_WORKER_THREADS_H

#if !defined(_WIN32) && !defined(__wasi__)
#include <pthread.h>

#include <cstddef>
#include <cstdint>

struct worker_thread_set {
  static constexpr uint32_t largest_count = 256;
  pthread_t threads[largest_count];
  void *stacks[largest_count];
  size_t stack_size = 0;
  uint32_t count = 0;  // the threads started and not yet joined
};

// Starts up to `count` threads running job(argument), each on a stack of
// `stack_size` bytes (with a guard page below it). Where memory or the
// system's limits allow fewer, fewer start; returns how many did.
uint32_t start_worker_threads(worker_thread_set &set, uint32_t count, size_t stack_size,
                              void *(*job)(void *), void *argument);

// Waits for every started thread and unmaps its stack.
void join_worker_threads(worker_thread_set &set);
#endif

#endif
