// The checks the interoperability tests share, and the figures each test
// leaves in the build directory (what it covered: its corpus file, pages,
// objects compared, pages rendered, program runs).
#ifndef QUIRE_TESTS_INTEROP_INTEROP_CHECKS_H
#define QUIRE_TESTS_INTEROP_INTEROP_CHECKS_H

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "interop_corpus.h"
#include "interop_tools.h"
#include "page_images.h"
#include "pdf_reading.h"

namespace interop {

// What the running test covered; written to interop-figures/ when it ends.
struct test_figures {
  std::string file;  // the corpus file the test ran on
  size_t pages = 0;
  size_t objects_compared = 0;
  size_t pages_rendered = 0;
  size_t program_runs = 0;
};
test_figures &current_figures();
std::string figures_directory();

// Skips the test when a corpus file could not be made because a writer is
// missing, and fails it when a writer or qpdf failed.
#define INTEROP_REQUIRE_FILE(corpus_file_value)                        \
  do {                                                                 \
    const ::interop::corpus_file &required_file = (corpus_file_value); \
    if (!required_file.is_available) {                                 \
      if (required_file.is_failure) FAIL() << required_file.reason;    \
      GTEST_SKIP() << required_file.reason;                            \
    }                                                                  \
  } while (0)

// Fails the test when an outside reader is missing: scripts/install-deps.sh
// installs them all, so a missing one is a fault of the set-up, never a pass.
#define INTEROP_REQUIRE_TOOL(name)                                                   \
  do {                                                                               \
    if (!::interop::find_tool(name))                                                 \
      FAIL() << (name) << " is not installed (scripts/install-deps.sh installs it)"; \
  } while (0)

// Notes the corpus file for the figures (and, in the test's output, how it was
// made when that is worth knowing, such as a fallback manual page).
void note_corpus_file(const std::string &name, const corpus_file &file);

// Copies a corpus file into the directory under the given name.
void copy_into(const std::string &pdf_path, const std::string &directory, const std::string &name);

// Runs one of the programs, counted in the figures.
program_run run_counted(program which, const std::vector<std::string> &args,
                        const std::string &directory);

// qpdf --check must pass (exit status 0) on the file.
void expect_qpdf_check_passes(const std::string &pdf_path);

// The output's objects compared with the input's (see compare_objects).
void expect_objects(const std::string &input, const std::string &output,
                    const std::map<uint32_t, std::string> &replaced);

// Renders the file with both readers and expects every page (but those
// numbered in `pages_left_out`, from 1) to be byte-identical to the reference
// renders.
void expect_renders_as(const std::string &pdf_path, const std::string &work_directory,
                       const std::map<renderer, std::vector<std::string>> &reference,
                       const std::set<unsigned> &pages_left_out = {});

// Renders the file with both readers, counted in the figures.
std::map<renderer, std::vector<std::string>> render_with_both(const std::string &pdf_path,
                                                              const std::string &work_directory);

// Renders the file with one reader into a fresh subdirectory of work_directory,
// counted in the figures.
std::vector<std::string> render_counted(renderer which, const std::string &pdf_path,
                                        const std::string &work_directory);

}  // namespace interop

#endif
