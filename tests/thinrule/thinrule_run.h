// Helpers for running thinrule end to end on small score files.
#ifndef QUIRE_TESTS_THINRULE_THINRULE_RUN_H
#define QUIRE_TESTS_THINRULE_THINRULE_RUN_H

#include <optional>
#include <string>
#include <vector>

#include "pdf_builder.h"
#include "program_runner.h"

namespace thinrule_test {

using page_list = std::vector<std::optional<std::string>>;

// The banner thinrule prints first on every run.
const std::string &banner();

// The hint printed after every command-line error.
extern const char *const help_hint;

// The progress line for the input name used by run_on_pages.
extern const char *const searching_line;

struct run_outcome {
  quire_test::program_result result;
  std::string input_pdf;
  std::string output_pdf;  // empty when no output file was written
  // qpdf --check on the output; only run when the exit status is 0.
  int qpdf_check_status = -1;
  std::string qpdf_check_output;
};

// Builds a score with the given page contents as in.pdf in a fresh directory
// and runs thinrule with args followed by "in.pdf out.pdf".
run_outcome run_on_pdf(const std::string &input_pdf, const std::vector<std::string> &args);
run_outcome run_on_pages(const page_list &pages, const std::vector<std::string> &args);

// Runs thinrule with exactly these arguments in a fresh, empty directory.
quire_test::program_result run_with_args(const std::vector<std::string> &args);

// The inflated content stream of page index (0-based) in a file built by
// make_score_pdf from pages; std::nullopt when the page has none.
std::optional<std::string> page_content(const std::string &pdf, const page_list &pages,
                                        size_t page_index);

}  // namespace thinrule_test

#endif
