// Inputs that are dangerous for what they are rather than what they hold: a
// file of 4 GiB or more (made sparse, so that it costs no disk space), and an
// output name that leads back to the input file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>

#include "pdf_builder.h"
#include "pdf_checks.h"
#include "robust_support.h"

namespace {

using quire_robust::program_spec;

constexpr uint64_t four_gib = uint64_t{1} << 32;

// How the sparse file is laid out.
struct sparse_layout {
  const char *name;
  uint64_t extra_size;         // the file is 4 GiB plus this many bytes long,
  bool is_fixture_size_added;  // plus the fixture's size when this is set
  bool is_tail_copied;         // the fixture's "startxref" tail is written again at the very end
};
void PrintTo(const sparse_layout &layout, std::ostream *p_stream) {
  *p_stream << layout.name;
}

// Writes the fixture at the start of `path` and makes the file
// 4 GiB + extra_size bytes long without writing the bytes between.
void make_sparse_input(const std::string &path, const sparse_layout &layout) {
  const std::string fixture = quire_robust::fixture_pdf();
  quire_test::write_binary_file(path, fixture);
  const uint64_t size =
      four_gib + layout.extra_size + (layout.is_fixture_size_added ? fixture.size() : 0);
  ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(size)), 0);
  if (layout.is_tail_copied) {
    const std::string tail = fixture.substr(fixture.rfind("startxref"));
    const int descriptor = open(path.c_str(), O_WRONLY);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(pwrite(descriptor, tail.data(), tail.size(), static_cast<off_t>(size - tail.size())),
              static_cast<ssize_t>(tail.size()));
    close(descriptor);
  }
}

class sparse_input : public testing::TestWithParam<std::tuple<program_spec, sparse_layout>> {};

// The size does not fit the 32-bit offsets the programs use. Read modulo
// 2^32 the first layout looks exactly like the fixture, and the second holds a
// valid tail pointing at the fixture's table; either way the file must be
// refused before the output is opened.
TEST_P(sparse_input, is_refused_before_the_output) {
  const auto &[program, layout] = GetParam();
  if (program.path.empty()) GTEST_SKIP() << program.name << " is not built";
  const quire_robust::run_folder folder;
  make_sparse_input(folder.file(quire_robust::input_name), layout);
  if (testing::Test::HasFatalFailure()) return;
  quire_robust::rule_check check;
  check.stage = quire_robust::refusal::before_output;
  check.is_refusal_required = true;
  check_rule(program, folder, std::string("a sparse file of ") + layout.name, check);
  // The folder's destructor removes the file.
}

INSTANTIATE_TEST_SUITE_P(
    sizes, sparse_input,
    testing::Combine(
        testing::ValuesIn(quire_robust::programs_under_test()),
        testing::Values(sparse_layout{"4_GiB_plus_the_fixture", 0, true, false},
                        sparse_layout{"4_GiB_exactly_with_a_tail", 0, false, true},
                        sparse_layout{"4_GiB_plus_the_fixture_with_a_tail", 0, true, true},
                        sparse_layout{"12_GiB_with_a_tail", 2 * four_gib, false, true})),
    [](const auto &info) {
      return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
    });

// Ways of naming the input file as the output. The input must survive every
// one of them byte for byte.
enum class link_kind { symbolic_link, hard_link, other_spelling };
const char *const link_kind_names[] = {"symbolic_link", "hard_link", "other_spelling"};
void PrintTo(link_kind kind, std::ostream *p_stream) {
  *p_stream << link_kind_names[static_cast<int>(kind)];
}

class output_is_input : public testing::TestWithParam<std::tuple<program_spec, link_kind>> {};

TEST_P(output_is_input, leaves_the_input_intact) {
  const auto &[program, kind] = GetParam();
  if (program.path.empty()) GTEST_SKIP() << program.name << " is not built";
  if (!program.writes_pdf) GTEST_SKIP() << program.name << " takes no output file name";
  const std::string input = quire_robust::fixture_pdf();
  const quire_robust::run_folder folder(input);
  const std::string input_path = folder.file(quire_robust::input_name);
  std::string output_argument = "copy.pdf";
  std::filesystem::remove(folder.file(quire_robust::output_name));
  switch (kind) {
    case link_kind::symbolic_link:
      std::filesystem::create_symlink(quire_robust::input_name, folder.file("copy.pdf"));
      break;
    case link_kind::hard_link:
      std::filesystem::create_hard_link(input_path, folder.file("copy.pdf"));
      break;
    case link_kind::other_spelling:
      output_argument = "./in.pdf";
      break;
  }
  std::vector<std::string> args = program.options;
  args.push_back(quire_robust::input_name);
  args.push_back(output_argument);
  quire_robust::guarded_options options;
  options.working_dir = folder.path();
  const auto result = quire_robust::run_guarded(program.path, args, options);
  ASSERT_TRUE(result.is_exited) << result.describe();
  EXPECT_EQ(result.exit_status, 1) << result.output;
  EXPECT_NE(result.output.find("ERROR - "), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("WARNING - Possible memory leak"), std::string::npos);
  EXPECT_EQ(quire_test::read_binary_file(input_path), input) << result.output;
}

INSTANTIATE_TEST_SUITE_P(links, output_is_input,
                         testing::Combine(testing::ValuesIn(quire_robust::programs_under_test()),
                                          testing::Values(link_kind::symbolic_link,
                                                          link_kind::hard_link,
                                                          link_kind::other_spelling)),
                         [](const auto &info) {
                           return std::get<0>(info.param).name + "_" +
                                  link_kind_names[static_cast<int>(std::get<1>(info.param))];
                         });

}  // namespace
