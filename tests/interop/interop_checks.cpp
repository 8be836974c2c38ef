/*
 * Keeps one record of what the running test covered and provides the shared checks that fill it. A
 * listener added to GoogleTest at program start clears the record when a test begins and writes it
 * to a text file when the test ends. In between, the run, compare and render helpers do their work
 * through the corpus and tool helpers, add to the record's counters and report mismatches as test
 * failures. The counts therefore belong to a test only if the helpers are called while it runs.
 */
#include "interop_checks.h"

#include <filesystem>
#include <fstream>

#include "pdf_builder.h"

namespace interop {

namespace {

// Writes each test's figures to a file named after it when it ends.
class figures_listener : public testing::EmptyTestEventListener {
  // Tests in one process share the record, so without this reset a test would carry over the
  // counts of the one before.
  void OnTestStart(const testing::TestInfo &) override { current_figures() = {}; }

  void OnTestEnd(const testing::TestInfo &info) override {
    std::string name = std::string(info.test_suite_name()) + "." + info.name();
    // Parameterised tests have slashes in their names, which would otherwise be read as
    // directories: "Corpus/Fit.Runs/chorale" becomes "Corpus-Fit.Runs-chorale".
    for (char &byte : name) {
      if (byte == '/') byte = '-';
    }
    const testing::TestResult &result = *info.result();
    const char *outcome = result.Skipped() ? "skipped" : result.Passed() ? "passed" : "failed";
    const test_figures &figures = current_figures();
    std::error_code ignored;
    std::filesystem::create_directories(figures_directory(), ignored);
    std::ofstream out(figures_directory() + "/" + name + ".txt");
    out << "test=" << name << " result=" << outcome << " file=" << figures.file
        << " pages=" << figures.pages << " objects_compared=" << figures.objects_compared
        << " pages_rendered=" << figures.pages_rendered << " program_runs=" << figures.program_runs
        << "\n";
  }
};

// Runs during static initialisation, before the tests start. Append hands the listener over to
// GoogleTest, which deletes it.
const bool is_listener_registered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new figures_listener);
  return true;
}();

}  // namespace

test_figures &current_figures() {
  static test_figures figures;
  return figures;
}

std::string figures_directory() {
  return std::string(QUIRE_BINARY_DIR) + "/interop-figures";
}

void note_corpus_file(const std::string &name, const corpus_file &file) {
  current_figures().file = name;
  current_figures().pages = file.pages;
  // An available file can carry a reason too, such as the note on a fallback manual page.
  if (!file.reason.empty()) testing::Test::RecordProperty("corpus_note", file.reason);
}

void copy_into(const std::string &pdf_path, const std::string &directory, const std::string &name) {
  std::filesystem::copy_file(pdf_path, directory + "/" + name,
                             std::filesystem::copy_options::overwrite_existing);
}

program_run run_counted(program which, const std::vector<std::string> &args,
                        const std::string &directory) {
  ++current_figures().program_runs;
  return run_program(which, args, directory);
}

void expect_qpdf_check_passes(const std::string &pdf_path) {
  const tool_result check = run_named_tool("qpdf", {"--check", pdf_path}, "");
  // qpdf exits with 3 when it has only warnings, so a file with warnings fails here as well.
  EXPECT_EQ(check.exit_status, 0) << "qpdf --check " << pdf_path << ":\n"
                                  << check.output << check.errors;
}

void expect_objects(const std::string &input, const std::string &output,
                    const std::map<uint32_t, std::string> &replaced) {
  const object_comparison comparison = compare_objects(input, output, replaced);
  current_figures().objects_compared += comparison.objects_compared;
  std::string report;
  // Lists at most 20 differences to keep the message readable; the full number is still printed.
  for (size_t index = 0; index < comparison.differences.size() && index < 20; ++index) {
    report += comparison.differences[index] + "\n";
  }
  EXPECT_TRUE(comparison.differences.empty())
      << comparison.differences.size() << " differences, the first:\n"
      << report;
}

std::vector<std::string> render_counted(renderer which, const std::string &pdf_path,
                                        const std::string &work_directory) {
  // The reader and the file's stem name the directory, so files rendered under one work directory
  // need different stems to be kept apart.
  const std::string directory = work_directory + "/render-" + renderer_name(which) + "-" +
                                std::filesystem::path(pdf_path).stem().string();
  std::filesystem::create_directories(directory);
  std::vector<std::string> pages = render_pages(which, pdf_path, directory);
  current_figures().pages_rendered += pages.size();
  return pages;
}

std::map<renderer, std::vector<std::string>> render_with_both(const std::string &pdf_path,
                                                              const std::string &work_directory) {
  std::map<renderer, std::vector<std::string>> pages;
  for (renderer which : all_renderers) {
    pages[which] = render_counted(which, pdf_path, work_directory);
  }
  return pages;
}

void expect_renders_as(const std::string &pdf_path, const std::string &work_directory,
                       const std::map<renderer, std::vector<std::string>> &reference,
                       const std::set<unsigned> &pages_left_out) {
  for (const auto &[which, expected] : reference) {
    const std::vector<std::string> pages = render_counted(which, pdf_path, work_directory);
    // A fatal assertion returns from this function, which keeps the loop below from indexing past
    // the expected pages.
    ASSERT_EQ(pages.size(), expected.size()) << renderer_name(which) << " page count";
    for (size_t index = 0; index < pages.size(); ++index) {
      // Index 0 is page 1 in pages_left_out. Images are compared only once the bytes differ, to
      // describe a failure that is already certain.
      if (pages[index] == expected[index] || pages_left_out.count(index + 1) != 0) continue;
      const image_difference difference = compare_images(expected[index], pages[index]);
      ADD_FAILURE() << renderer_name(which) << ": page " << index + 1 << " renders differently ("
                    << (difference.same_size
                            ? std::to_string(difference.differing_pixels) + " pixels differ"
                            : std::string("another size"))
                    << ")";
    }
  }
}

}  // namespace interop
