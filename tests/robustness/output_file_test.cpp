// The output file of the editing programs: it takes the place of an older file
// of its name only when the run succeeds; a failed run leaves the older file
// exactly as it was and nothing of its own. An existing output keeps its
// permissions, a symbolic link stays a link, and what is not a regular file
// (a device, a pipe) is written directly. Files opened for reading must be
// regular files, and putleaf refuses an output that is one of its data files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "pdf_builder.h"
#include "pdf_checks.h"
#include "program_paths.h"
#include "program_runner.h"
#include "robust_support.h"

namespace {

using quire_robust::program_spec;
namespace fs = std::filesystem;

std::vector<program_spec> pdf_writers() {
  std::vector<program_spec> writers;
  for (const program_spec &program : quire_robust::programs_under_test()) {
    if (program.writes_pdf && !program.path.empty()) writers.push_back(program);
  }
  return writers;
}

// A folder with the fixture as in.pdf and putleaf's data files.
struct output_folder {
  quire_test::temporary_directory directory{"quire_output"};
  explicit output_folder(const std::string &input = quire_robust::fixture_pdf()) {
    quire_test::write_binary_file(file("in.pdf"), input);
    for (const auto &[name, bytes] : quire_robust::putleaf_data_files()) {
      quire_test::write_binary_file(file(name), bytes);
    }
  }
  std::string file(const std::string &name) const { return directory.file(name); }
  std::set<std::string> entries() const {
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(directory.path())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
};

quire_test::program_result run(const program_spec &program, const output_folder &folder,
                               const std::string &output_name) {
  std::vector<std::string> args = program.options;
  args.push_back("in.pdf");
  args.push_back(output_name);
  return quire_test::run_program(program.path, args, folder.directory.path());
}

// What a successful run writes, made in a folder of its own.
std::string expected_output(const program_spec &program) {
  const output_folder folder;
  const auto result = run(program, folder, "out.pdf");
  EXPECT_EQ(result.exit_status, 0) << result.output;
  return quire_test::read_binary_file(folder.file("out.pdf"));
}

// Pages 1 and 3 draw one content stream: the first is replaced, the second
// then fails, after part of the output was written.
std::string input_failing_after_the_first_page() {
  quire_robust::score_parts parts = quire_robust::fixture_parts();
  parts.bodies[4] = parts.bodies[6];
  return quire_robust::build_score(parts);
}

class output_file : public testing::TestWithParam<program_spec> {};

TEST_P(output_file, a_failed_run_leaves_the_older_output_as_it_was) {
  const program_spec &program = GetParam();
  // The input fails in the one-pass rewriter, after part of the output was written.
  if (program.kind != quire_test::program_kind::rewrites) {
    GTEST_SKIP() << program.name << " does not rewrite pages, so the input does not fail it";
  }
  const output_folder folder(input_failing_after_the_first_page());
  const std::string older = "an older output\n";
  quire_test::write_binary_file(folder.file("out.pdf"), older);
  ASSERT_EQ(chmod(folder.file("out.pdf").c_str(), 0640), 0);
  const std::set<std::string> entries_before = folder.entries();
  const auto result = run(program, folder, "out.pdf");
  EXPECT_EQ(result.exit_status, 1) << result.output;
  EXPECT_NE(result.output.find("ERROR - input_file_offset greater than "
                               "content_stream_object_offset in write_output_pdf_file.\n"),
            std::string::npos)
      << result.output;
  EXPECT_EQ(quire_test::read_binary_file(folder.file("out.pdf")), older);
  EXPECT_EQ(folder.entries(), entries_before) << "a file was left behind";
  EXPECT_EQ(fs::status(folder.file("out.pdf")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  // Without an older file, nothing is left at all.
  fs::remove(folder.file("out.pdf"));
  EXPECT_EQ(run(program, folder, "out.pdf").exit_status, 1);
  EXPECT_FALSE(fs::exists(folder.file("out.pdf")));
}

TEST_P(output_file, a_successful_run_replaces_the_older_output_and_keeps_its_permissions) {
  const program_spec &program = GetParam();
  const std::string expected = expected_output(program);
  const output_folder folder;
  quire_test::write_binary_file(folder.file("out.pdf"), "an older output, longer than nothing\n");
  ASSERT_EQ(chmod(folder.file("out.pdf").c_str(), 0604), 0);
  const std::set<std::string> entries_before = folder.entries();
  const auto result = run(program, folder, "out.pdf");
  ASSERT_EQ(result.exit_status, 0) << result.output;
  EXPECT_TRUE(quire_test::read_binary_file(folder.file("out.pdf")) == expected);
  EXPECT_EQ(folder.entries(), entries_before);
  struct stat status;
  ASSERT_EQ(stat(folder.file("out.pdf").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0604u);
}

TEST_P(output_file, a_symbolic_link_stays_a_link_to_the_replaced_file) {
  const program_spec &program = GetParam();
  const std::string expected = expected_output(program);
  const output_folder folder;
  fs::create_directory(folder.file("scores"));
  quire_test::write_binary_file(folder.file("scores/final.pdf"), "older\n");
  // A relative link to a relative link.
  fs::create_symlink("scores/link.pdf", folder.file("out.pdf"));
  fs::create_symlink("final.pdf", folder.file("scores/link.pdf"));
  const auto result = run(program, folder, "out.pdf");
  ASSERT_EQ(result.exit_status, 0) << result.output;
  EXPECT_TRUE(fs::is_symlink(folder.file("out.pdf")));
  EXPECT_TRUE(fs::is_symlink(folder.file("scores/link.pdf")));
  EXPECT_TRUE(quire_test::read_binary_file(folder.file("scores/final.pdf")) == expected);
  EXPECT_EQ(fs::directory_entry(folder.file("scores")).exists(), true);
  std::set<std::string> scores;
  for (const auto &entry : fs::directory_iterator(folder.file("scores"))) {
    scores.insert(entry.path().filename().string());
  }
  EXPECT_EQ(scores, (std::set<std::string>{"final.pdf", "link.pdf"}));

  // A link that leads nowhere yet: the file it names is created.
  fs::remove(folder.file("scores/final.pdf"));
  ASSERT_EQ(run(program, folder, "out.pdf").exit_status, 0);
  EXPECT_TRUE(quire_test::read_binary_file(folder.file("scores/final.pdf")) == expected);
}

TEST_P(output_file, what_is_not_a_regular_file_is_written_directly) {
  const program_spec &program = GetParam();
  const std::string expected = expected_output(program);
  const output_folder folder;
  const auto to_device = run(program, folder, "/dev/null");
  EXPECT_EQ(to_device.exit_status, 0) << to_device.output;

  ASSERT_EQ(mkfifo(folder.file("pipe.pdf").c_str(), 0600), 0);
  std::string piped;
  std::thread reader([&] { piped = quire_test::read_binary_file(folder.file("pipe.pdf")); });
  const std::set<std::string> entries_before = folder.entries();
  run(program, folder, "pipe.pdf");
  reader.join();
  // The pipe is written as it always was (the offsets of the new table are
  // taken from the output's end, which a pipe cannot tell, so the run may
  // end there), and nothing takes its place.
  EXPECT_FALSE(piped.empty());
  EXPECT_EQ(piped, expected.substr(0, piped.size()));
  EXPECT_TRUE(fs::is_fifo(folder.file("pipe.pdf")));
  EXPECT_EQ(folder.entries(), entries_before);
}

TEST_P(output_file, an_input_that_is_not_a_regular_file_is_refused) {
  const program_spec &program = GetParam();
  const output_folder folder;
  fs::create_directory(folder.file("adir"));
  std::vector<std::string> args = program.options;
  args.push_back("adir");
  args.push_back("out.pdf");
  const auto result = quire_test::run_program(program.path, args, folder.directory.path());
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_NE(result.output.find("ERROR - Unable to open input file [adir].\n"), std::string::npos)
      << result.output;
  EXPECT_FALSE(fs::exists(folder.file("out.pdf")));
}

INSTANTIATE_TEST_SUITE_P(programs, output_file, testing::ValuesIn(pdf_writers()),
                         [](const auto &info) { return info.param.name; });

// The files read beside the input: a data file of putleaf and a find or
// replace file of seekswap that are directories are refused like a missing file.
TEST(files_read_by_name, a_directory_is_refused_with_the_open_message) {
  const struct {
    const char *program;
    std::vector<std::string> options;
    const char *directory;
  } cases[] = {
      {"putleaf", {}, "in1.dat"},
      {"seekswap", {"/ffadir", "/rs0.72 w"}, "adir"},
      {"seekswap", {"/fs0.12 w", "/rfadir"}, "adir"},
  };
  for (const auto &each : cases) {
    const std::string path = quire_test::program_path(each.program);
    if (path.empty()) continue;
    const output_folder folder;
    fs::remove(folder.file(each.directory));
    fs::create_directory(folder.file(each.directory));
    std::vector<std::string> args = each.options;
    args.push_back("in.pdf");
    args.push_back("out.pdf");
    const auto result = quire_test::run_program(path, args, folder.directory.path());
    EXPECT_EQ(result.exit_status, 1) << each.program;
    EXPECT_NE(result.output.find(std::string("ERROR - Unable to open input file [") +
                                 each.directory + "].\n"),
              std::string::npos)
        << result.output;
    EXPECT_FALSE(fs::exists(folder.file("out.pdf"))) << each.program;
  }
}

// putleaf reads page 1 from in1.dat while it writes the output: an output
// name that leads to in1.dat is refused before anything is written.
TEST(putleaf_output, that_is_a_data_file_of_a_replaced_page_is_refused) {
  const std::string path = quire_test::program_path("putleaf");
  if (path.empty()) GTEST_SKIP() << "putleaf is not built";
  enum class kind { symbolic_link, hard_link };
  for (const kind each : {kind::symbolic_link, kind::hard_link}) {
    const output_folder folder;
    const std::string data = quire_test::read_binary_file(folder.file("in3.dat"));
    if (each == kind::symbolic_link) {
      fs::create_symlink("in3.dat", folder.file("out.pdf"));
    } else {
      fs::create_hard_link(folder.file("in3.dat"), folder.file("out.pdf"));
    }
    const std::set<std::string> entries_before = folder.entries();
    const auto result =
        quire_test::run_program(path, {"in.pdf", "out.pdf"}, folder.directory.path());
    EXPECT_EQ(result.exit_status, 1);
    const std::string message =
        "ERROR - The output file [out.pdf] is the same file as the input file [in3.dat].\n";
    ASSERT_GE(result.output.size(), message.size());
    EXPECT_EQ(result.output.substr(result.output.size() - message.size()), message)
        << result.output;
    EXPECT_EQ(result.output.find("data replaced"), std::string::npos) << "a page was replaced";
    EXPECT_EQ(quire_test::read_binary_file(folder.file("in3.dat")), data);
    EXPECT_EQ(folder.entries(), entries_before);

    // A page the run does not replace may have its data file written over.
    const auto other_page =
        quire_test::run_program(path, {"/p1", "in.pdf", "out.pdf"}, folder.directory.path());
    EXPECT_EQ(other_page.exit_status, 0) << other_page.output;
  }
}

}  // namespace
