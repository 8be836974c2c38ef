// Damaged copies of the fixture: cut short at every byte offset, and every
// byte of the cross-reference table and trailer flipped. Each run must keep
// the rule of robust_support.h.
#include <gtest/gtest.h>

#include <string>

#include "pdf_builder.h"
#include "pdf_checks.h"
#include "robust_support.h"

namespace {

using quire_robust::apply_rule_on;
using quire_robust::check_rule;
using quire_robust::program_spec;
using quire_robust::rule_check;

class damaged_file : public testing::TestWithParam<program_spec> {
 protected:
  void SetUp() override {
    if (GetParam().path.empty()) GTEST_SKIP() << GetParam().name << " is not built";
  }
};

INSTANTIATE_TEST_SUITE_P(programs, damaged_file,
                         testing::ValuesIn(quire_robust::programs_under_test()),
                         [](const auto &info) {
                           return quire_robust::program_name_of(info.param);
                         });

// The undamaged fixture is edited: the rule's success branch, and the base
// every damaged copy is made from.
TEST_P(damaged_file, fixture_itself_is_edited) {
  const std::string input = quire_robust::fixture_pdf();
  const quire_robust::run_folder folder(input);
  const auto result = check_rule(GetParam(), folder, "the fixture");
  ASSERT_TRUE(result.is_exited);
  EXPECT_EQ(result.exit_status, 0) << result.output;
  if (GetParam().kind == quire_test::program_kind::rewrites) {
    EXPECT_NE(quire_test::read_binary_file(folder.file(quire_robust::output_name)), input);
  } else if (GetParam().kind == quire_test::program_kind::copies) {
    EXPECT_EQ(quire_test::read_binary_file(folder.file(quire_robust::output_name)), input);
  } else {
    EXPECT_EQ(quire_test::read_binary_file(folder.file("in1.dat")), quire_robust::score_page(1));
  }
}

// Every prefix of the fixture, from the empty file to all bytes but the last.
TEST_P(damaged_file, truncated_at_every_offset) {
  const std::string input = quire_robust::fixture_pdf();
  quire_robust::rule_tally tally;
  for (size_t length = 0; length < input.size(); ++length) {
    const std::string name = "the fixture cut to " + std::to_string(length) + " bytes";
    tally.add(name, apply_rule_on(GetParam(), input.substr(0, length), name));
  }
  tally.expect_all_kept();
  RecordProperty("runs", static_cast<int>(tally.number_of_runs()));
}

// Every byte from the "xref" keyword to the end, changed in two ways: its
// lowest bit flipped (digits stay digits, so offsets and counts change) and
// all its bits flipped.
TEST_P(damaged_file, table_and_trailer_bytes_flipped) {
  const std::string input = quire_robust::fixture_pdf();
  const size_t xref = quire_test::read_startxref_offset(input);
  ASSERT_EQ(input.compare(xref, 5, "xref\n"), 0);
  quire_robust::rule_tally tally;
  for (size_t position = xref; position < input.size(); ++position) {
    for (const unsigned char mask : {0x01, 0xFF}) {
      std::string damaged = input;
      damaged[position] = static_cast<char>(static_cast<unsigned char>(damaged[position]) ^ mask);
      const std::string name = "byte " + std::to_string(position) + " xor " + std::to_string(mask) +
                               " ('" + input[position] + "')";
      tally.add(name, apply_rule_on(GetParam(), damaged, name));
    }
  }
  tally.expect_all_kept();
  RecordProperty("runs", static_cast<int>(tally.number_of_runs()));
}

}  // namespace
