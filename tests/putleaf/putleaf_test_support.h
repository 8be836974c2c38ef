// What the putleaf suites share: the program's fixed texts, score-like page
// content and a scratch folder in which the program runs.
#ifndef QUIRE_TESTS_PUTLEAF_PUTLEAF_TEST_SUPPORT_H
#define QUIRE_TESTS_PUTLEAF_PUTLEAF_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pdf_builder.h"
#include "pdf_checks.h"
#include "program_fixtures.h"
#include "program_runner.h"
#include "score_content.h"

namespace putleaf_test {

inline const std::string banner =
    "\nPUTLEAF: PDF Page Replacement Utility  Version 6  11-15-00\n"
    "Published 2000 by the quire project.\n\n";

inline const std::string hint =
    "\nFor help, run the command \"putleaf /? |more\" or run the command\n"
    "\"putleaf /? >help.txt\" and open the file help.txt in a text editor.\n";

inline std::string searching(const std::string &input_name) {
  return "Searching PDF file " + input_name + " for page data...\n\n";
}

inline std::string replaced_line(unsigned page_number, const std::string &data_file_name) {
  return "Page " + std::to_string(page_number) + ": data replaced by " + data_file_name + ".\n";
}

inline std::string not_modified_line(unsigned page_number) {
  return "Page " + std::to_string(page_number) + ": Not modified. There is no content stream.\n";
}

inline const std::string nothing_modified = "No pages have been modified.\n";

using quire_test::score_page_content;

class putleaf_run : public quire_test::program_folder_test {
 protected:
  putleaf_run() : program_folder_test(QUIRE_PUTLEAF_PATH, "quire_putleaf") {}

  // The output is the input with exactly these content stream objects (by
  // object number) replaced by the deflated data, a cross-reference table whose
  // every entry points at its object, and a file that qpdf accepts.
  void expect_replaced(const std::string &input, const std::string &output,
                       const std::map<uint32_t, std::string> &new_data) const;
};

}  // namespace putleaf_test

#endif
