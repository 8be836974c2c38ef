// Whole putleaf runs on mutated files: reading the input, the page list, and
// the rewriter putting the deflated page data files in place of the content
// streams (program_target.h says what each run must keep).
#include "program_target.h"

namespace {

// The data files putleaf reads for pages 1 to 8 of in.pdf.
std::map<std::string, std::string> page_data_files() {
  std::map<std::string, std::string> files;
  for (int page = 1; page <= 8; ++page) {
    files["in" + std::to_string(page) + ".dat"] =
        "q\n0.12 w\n72 " + std::to_string(700 - page) + " m 540 700 l S\nQ\n";
  }
  files["in2.dat"] = "";  // an empty page data file
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const quire_fuzz_program::program_setup setup{"putleaf", {}, page_data_files()};
  return quire_fuzz_program::run_program_stages(data, size, setup);
}
