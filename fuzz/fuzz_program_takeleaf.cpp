// Whole takeleaf runs on mutated files: reading the input, the page list, and
// each content stream read, inflated and written to its page data file
// (program_target.h says what each run must keep).
#include "program_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const quire_fuzz_program::program_setup setup{"takeleaf", {}, {}, false};
  return quire_fuzz_program::run_program_stages(data, size, setup);
}
