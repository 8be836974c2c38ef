// The checks the editing programs make before they create an output: an
// object header is read within the object's extent as the object readers read
// it, and each fault they find is reported by one message.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pdf_builder.h"
#include "pdf_checks.h"
#include "program_paths.h"
#include "program_runner.h"
#include "robust_support.h"

namespace {

using quire_robust::program_spec;

size_t count_of(const std::string &text, const std::string &part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

std::vector<program_spec> pdf_writers() {
  std::vector<program_spec> writers;
  for (const program_spec &program : quire_robust::programs_under_test()) {
    if (program.writes_pdf && !program.path.empty()) writers.push_back(program);
  }
  return writers;
}

quire_test::program_result run_on(const program_spec &program, const std::string &input,
                                  const quire_test::temporary_directory &folder) {
  quire_test::write_binary_file(folder.file("in.pdf"), input);
  for (const auto &[name, bytes] : quire_robust::putleaf_data_files()) {
    quire_test::write_binary_file(folder.file(name), bytes);
  }
  std::vector<std::string> args = program.options;
  args.push_back("in.pdf");
  args.push_back("out.pdf");
  return quire_test::run_program(program.path, args, folder.path());
}

// The fixture with the header of its Info object (3) written as given.
std::string fixture_with_info_header(const std::string &header) {
  const quire_robust::score_parts parts = quire_robust::fixture_parts();
  quire_test::pdf_builder builder;
  for (const auto &[number, body] : parts.bodies) builder.set_object(number, body);
  builder.set_file_order(parts.file_order);
  builder.set_root(1);
  builder.set_info(3);
  builder.set_object_header(3, header);
  return builder.build();
}

class rewriting_check : public testing::TestWithParam<program_spec> {};

TEST_P(rewriting_check, reads_a_long_header_within_the_objects_extent) {
  const program_spec &program = GetParam();
  const std::string comment = "%" + std::string(300, 'c') + "\n";
  for (const std::string &header : {"3 0 " + comment + "obj\n", "3 " + comment + "0 obj\n",
                                    "3\n" + comment + comment + "0\n" + comment + "obj\n"}) {
    const quire_test::temporary_directory folder("quire_checks");
    const auto result = run_on(program, fixture_with_info_header(header), folder);
    EXPECT_EQ(result.exit_status, 0) << result.output;
    const auto check = quire_test::run_qpdf_check(folder.file("out.pdf"));
    EXPECT_EQ(check.exit_status, 0) << check.output;
  }
}

TEST_P(rewriting_check, reports_a_header_fault_once) {
  const program_spec &program = GetParam();
  const struct {
    std::string header;
    std::string message;
  } cases[] = {
      {"x3 0 obj\n",
       "ERROR - the first character is not a digit in skip_indirect_obj_def_header.\n"},
      {"4 0 obj\n", "ERROR - incorrect object number found in skip_indirect_obj_def_header.\n"},
      // The object ends (at the next object) inside its header.
      {"3 0 %" + std::string(300, 'c'), ""},
  };
  for (const auto &each : cases) {
    const quire_test::temporary_directory folder("quire_checks");
    const auto result = run_on(program, fixture_with_info_header(each.header), folder);
    EXPECT_EQ(result.exit_status, 1) << result.output;
    EXPECT_EQ(count_of(result.output, "ERROR - "), 1u) << result.output;
    if (!each.message.empty()) {
      EXPECT_NE(result.output.find(each.message), std::string::npos) << result.output;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.file("out.pdf")));
  }
}

INSTANTIATE_TEST_SUITE_P(programs, rewriting_check, testing::ValuesIn(pdf_writers()),
                         [](const auto &info) { return info.param.name; });

// putleaf replaces the content stream object without reading its data, so it
// checks first that the object is a stream; what is not one is reported once.
TEST(content_stream_check, reports_an_object_that_is_no_stream_once) {
  const std::string path = quire_test::program_path("putleaf");
  if (path.empty()) GTEST_SKIP() << "putleaf is not built";
  const program_spec putleaf{"putleaf", path, {}, true};
  quire_robust::score_parts parts = quire_robust::fixture_parts();
  parts.bodies[6] = "<< /Type /Page /Parent 2 0 R /Contents 1 0 R >>";
  const quire_test::temporary_directory folder("quire_checks");
  const auto result = run_on(putleaf, quire_robust::build_score(parts), folder);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(count_of(result.output, "ERROR - "), 1u) << result.output;
  EXPECT_FALSE(std::filesystem::exists(folder.file("out.pdf")));
}

}  // namespace
