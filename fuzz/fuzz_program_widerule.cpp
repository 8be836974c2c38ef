// Whole widerule runs on mutated files: reading the input, the page list,
// each content stream read, inflated, scanned for thin strokes, rewritten
// and deflated, and the rewriter (program_target.h says what each run must
// keep).
#include "program_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const quire_fuzz_program::program_setup setup{"widerule", {}, {}};
  return quire_fuzz_program::run_program_stages(data, size, setup);
}
