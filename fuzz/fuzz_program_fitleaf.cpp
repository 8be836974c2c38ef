// Whole fitleaf runs on mutated files: the cross-reference sections and
// streams, object streams, the scan of a damaged file, the filters and the
// profile writer (program_target.h says what each run must keep; an output
// must read back through the library).
#include "program_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const quire_fuzz_program::program_setup setup{"fitleaf", {}, {}, true, true};
  return quire_fuzz_program::run_program_stages(data, size, setup);
}
