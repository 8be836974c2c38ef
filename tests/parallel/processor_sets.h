// The processor sets the look-ahead tests run the programs on: the one
// processor case, where no worker starts, and every processor the test may
// use. A program started from the test's thread inherits its set.
#ifndef QUIRE_TESTS_PARALLEL_PROCESSOR_SETS_H
#define QUIRE_TESTS_PARALLEL_PROCESSOR_SETS_H

#include <sched.h>

namespace quire_test {

// Sets the test thread's processors and puts the old ones back at the end of
// the scope.
class processor_restriction {
 public:
  explicit processor_restriction(const cpu_set_t &processors) {
    sched_getaffinity(0, sizeof saved_, &saved_);
    is_set_ = sched_setaffinity(0, sizeof processors, &processors) == 0;
  }
  ~processor_restriction() { sched_setaffinity(0, sizeof saved_, &saved_); }
  processor_restriction(const processor_restriction &) = delete;
  processor_restriction &operator=(const processor_restriction &) = delete;
  bool is_set() const { return is_set_; }

 private:
  cpu_set_t saved_;
  bool is_set_ = false;
};

// Every processor the test may use, and the first of them alone.
struct processor_sets {
  cpu_set_t every_processor;
  cpu_set_t one_processor;
  bool has_several() const { return CPU_COUNT(&every_processor) >= 2; }
};

inline processor_sets usable_processor_sets() {
  processor_sets sets;
  CPU_ZERO(&sets.every_processor);
  CPU_ZERO(&sets.one_processor);
  if (sched_getaffinity(0, sizeof sets.every_processor, &sets.every_processor) != 0) {
    return sets;
  }
  for (int processor = 0; processor < CPU_SETSIZE; ++processor) {
    if (CPU_ISSET(processor, &sets.every_processor)) {
      CPU_SET(processor, &sets.one_processor);
      break;
    }
  }
  return sets;
}

}  // namespace quire_test

#endif
