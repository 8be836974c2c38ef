// What the fitleaf suites share: the fixed texts of a run, a small document
// whose page contents are given as Contents values, and the check that an
// output is in the profile (qpdf, fitleaf again, the other programs, renders).
#ifndef QUIRE_TESTS_FITLEAF_TEST_SUPPORT_H
#define QUIRE_TESTS_FITLEAF_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "pdf_builder.h"
#include "program_fixtures.h"

namespace quire_test {

extern const std::string fitleaf_banner;
extern const std::string fitleaf_hint;
extern const std::string fitleaf_fits_line;
extern const std::string fitleaf_written_line;
extern const std::string fitleaf_damaged_line;
std::string fitleaf_searching(const std::string &input_name);

// A document of catalog (1), Pages (2), Info (3) and `page_count` pages
// (4 on); each page's Contents is set with set_contents.
struct fixture_document {
  pdf_builder builder;
  std::vector<uint32_t> page_objects;
  void set_contents(size_t page_index, const std::string &contents_value);
  void set_no_contents(size_t page_index);
};
fixture_document make_fixture_document(size_t page_count);

class fitleaf_folder_test : public program_folder_test {
 protected:
  fitleaf_folder_test();

  // Runs fitleaf on `input` (written as in.pdf) and checks its output
  // (banner, progress line, `report_lines`, the closing line), exit status 0,
  // qpdf --check, a second run that copies the output unchanged, takeleaf's
  // page data equal to `page_contents` (std::nullopt: a page without a
  // content stream), thinrule accepting it, and renders equal to the input's.
  void expect_conversion(const std::string &input, const std::string &report_lines,
                         const std::vector<std::optional<std::string>> &page_contents);
  // The page data files that takeleaf writes for out.pdf, checked against
  // the expected contents.
  void expect_page_data(const std::vector<std::optional<std::string>> &page_contents);
};

}  // namespace quire_test

#endif
