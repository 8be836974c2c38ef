// Worker threads on stacks the program maps and unmaps itself.
#include "worker_threads.h"

#if !defined(_WIN32) && !defined(__wasi__)
#include <sys/mman.h>
#include <unistd.h>

// Threads fill the set from index 0 without gaps, and the first failure ends the loop, so
// join_worker_threads can rely on entries 0 to count - 1 being valid.
uint32_t start_worker_threads(worker_thread_set &set, uint32_t count, size_t stack_size,
                              void *(*job)(void *), void *argument) {
  if (count > worker_thread_set::largest_count) count = worker_thread_set::largest_count;
  const size_t page_size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  set.stack_size = stack_size;
  set.count = 0;
  for (uint32_t worker = 0; worker < count; ++worker) {
    void *p_stack = mmap(nullptr, stack_size, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK | MAP_NORESERVE, -1, 0);
    if (p_stack == MAP_FAILED) break;
    mprotect(p_stack, page_size, PROT_NONE);  // the guard page below the stack
    pthread_attr_t attributes;
    bool is_started = false;
    if (pthread_attr_init(&attributes) == 0) {
      // The thread gets the range above the guard page, so its usable stack is one page smaller
      // than stack_size.
      is_started = pthread_attr_setstack(&attributes, static_cast<char *>(p_stack) + page_size,
                                         stack_size - page_size) == 0 &&
                   pthread_create(&set.threads[worker], &attributes, job, argument) == 0;
      pthread_attr_destroy(&attributes);
    }
    // This stack is not yet counted in the set, so joining would never unmap it.
    if (!is_started) {
      munmap(p_stack, stack_size);
      break;
    }
    set.stacks[worker] = p_stack;
    ++set.count;
  }
  return set.count;
}

void join_worker_threads(worker_thread_set &set) {
  for (uint32_t worker = 0; worker < set.count; ++worker) {
    // The join must come first, because the thread runs on this stack until it ends.
    pthread_join(set.threads[worker], nullptr);
    munmap(set.stacks[worker], set.stack_size);
  }
  set.count = 0;
}
#endif
