// Inputs that once broke the rule of robust_support.h, kept under
// regressions/ next to this file and run through every editing program:
//   - <name>.pdf: a whole input file, as found (or made smaller by hand);
//   - <name>.table: a cross-reference section and trailer as the table
//     fuzzer found it; the fixture's objects are put before it and a
//     "startxref" line pointing at it after it. Such a file must be refused
//     before the output stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "pdf_builder.h"
#include "pdf_checks.h"
#include "robust_support.h"

namespace {

std::filesystem::path regressions_folder() {
  return std::filesystem::path(QUIRE_SOURCE_DIR) / "tests" / "robustness" / "regressions";
}

std::vector<std::string> regression_names() {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto &entry : std::filesystem::directory_iterator(regressions_folder(), error)) {
    const std::string extension = entry.path().extension().string();
    if (extension == ".pdf" || extension == ".table") {
      names.push_back(entry.path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The input a regression file stands for.
std::string regression_input(const std::string &name) {
  const std::string bytes = quire_test::read_binary_file((regressions_folder() / name).string());
  if (name.ends_with(".pdf")) return bytes;
  const std::string fixture = quire_robust::fixture_pdf();
  const uint32_t xref = quire_test::read_startxref_offset(fixture);
  std::string input = fixture.substr(0, xref) + bytes;
  if (!input.ends_with("\n")) input += "\n";
  return input + "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
}

std::string test_name_of(const std::string &file_name) {
  std::string name;
  for (const char character : file_name) {
    name += std::isalnum(static_cast<unsigned char>(character)) ? character : '_';
  }
  return name;
}

class regression
    : public testing::TestWithParam<std::tuple<quire_robust::program_spec, std::string>> {};

TEST_P(regression, keeps_the_rule) {
  const auto &[program, name] = GetParam();
  if (program.path.empty()) GTEST_SKIP() << program.name << " is not built";
  quire_robust::rule_check check;
  if (name.ends_with(".table")) {
    check.stage = quire_robust::refusal::before_output;
    check.is_refusal_required = true;
  }
  quire_robust::check_rule_on(program, regression_input(name), "regressions/" + name, check);
}

INSTANTIATE_TEST_SUITE_P(files, regression,
                         testing::Combine(testing::ValuesIn(quire_robust::programs_under_test()),
                                          testing::ValuesIn(regression_names())),
                         [](const auto &info) {
                           return std::get<0>(info.param).name + "_" +
                                  test_name_of(std::get<1>(info.param));
                         });

}  // namespace
