// Whole seekswap runs on mutated files: reading the input, the page list,
// each content stream read, inflated, searched, changed and deflated, and the
// rewriter (program_target.h says what each run must keep).
#include "program_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // A replacement longer than what it replaces, so that every later offset moves.
  static const quire_fuzz_program::program_setup setup{
      "seekswap", {"/fs0.12 w", "/rs0.72 w 1 J"}, {}};
  return quire_fuzz_program::run_program_stages(data, size, setup);
}
