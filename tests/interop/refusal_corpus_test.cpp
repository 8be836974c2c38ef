// The files of the corpus that lie outside the profile the programs read: the
// writers' originals, and files qpdf (or the test) derived from fitleaf's
// output of them. Each program of the program list that reads the profile
// must refuse each of them with exit status 1 and the message for what it
// found, and must not create its output when the refusal comes before the
// output stage.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string_view>
#include <tuple>

#include "interop_checks.h"
#include "pdf_builder.h"
#include "program_paths.h"
#include "program_runner.h"

namespace interop {
namespace {

// What the judge must know of each program besides its kind: the options
// of a run (before the file names) and whether it reads the content streams
// of the input's pages. A listed program without a row does not compile.
struct refusal_row {
  std::string_view name;
  std::string_view options[2];  // those given, from the first
  bool reads_content_streams;
};

constexpr refusal_row refusal_rows[] = {
    {"putleaf", {}, false},  // it writes new streams without reading the old ones
    {"seekswap", {"/fs Tf\n", "/rs Tf\n"}, true},  // a search that changes nothing
    {"thinrule", {}, true},
    {"widerule", {}, true},
    {"takeleaf", {}, true},
};

constexpr const refusal_row *refusal_row_of(std::string_view name) {
  for (const refusal_row &row : refusal_rows) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

constexpr bool is_judged(const quire_test::listed_program &listed) {
  return listed.kind() != quire_test::program_kind::converts;
}

constexpr bool every_judged_program_has_a_row() {
  for (const quire_test::listed_program &listed : quire_test::listed_programs) {
    if (is_judged(listed) && refusal_row_of(listed.name) == nullptr) return false;
  }
  return true;
}
static_assert(every_judged_program_has_a_row(),
              "a program of tools/programs.txt has no row in refusal_rows");

struct expected_refusal {
  std::string message;
  bool is_before_output = true;
};

// Why a program refuses a file, or nothing when the file is inside that
// program's profile.
std::optional<expected_refusal> refusal_for(const refusal_case_file &file, program which) {
  switch (file.kind) {
    case derivation::linearized:
      return expected_refusal{
          "ERROR - Unable to process input PDF file because it is linearized.\n"};
    case derivation::encrypted:
      return expected_refusal{
          "ERROR - Unable to process ENCRYPT key of trailer dictionary.\nEncrypted PDF files are "
          "not supported by this program."};
    case derivation::incremental_update:
      return expected_refusal{
          "ERROR - Unable to process PREV key of trailer dictionary.\nPDF files with more than "
          "one cross-reference section are not supported by this program."};
    case derivation::xref_streams:
      // startxref points at a cross-reference stream object, not at "xref".
      return expected_refusal{"ERROR - keyword not found in skip_pdf_keyword_in_buffer.\n"};
    case derivation::original:
      break;
  }
  for (const corpus_entry &entry : corpus_entries()) {
    if (file.base != entry.name) continue;
    if (entry.made_by == writer::pdftex) {
      // pdfTeX writes a cross-reference stream: startxref points at a stream
      // object, not at "xref".
      return expected_refusal{"ERROR - keyword not found in skip_pdf_keyword_in_buffer.\n"};
    }
    if (entry.made_by == writer::groff) {
      // groff lists each page's content stream in an array.
      return expected_refusal{
          "ERROR - Contents entry of page object is an array (which is not supported by this "
          "program) in process_page_tree_object.\n"};
    }
    // Ghostscript writes each content stream's Length as an indirect
    // reference; putleaf never reads the old stream.
    if (!refusal_row_of(which.name())->reads_content_streams) return std::nullopt;
    return expected_refusal{
        "ERROR - Dictionary entry is not a number in get_unsigned_int_dict_entry_val.\n", false};
  }
  return std::nullopt;
}

using refusal_param = std::tuple<refusal_case_file, program>;

std::vector<refusal_param> refusal_cases() {
  std::vector<refusal_param> cases;
  for (const refusal_case_file &file : refusal_case_files()) {
    for (program which : program::every()) {
      if (is_judged(which.listed()) && refusal_for(file, which)) cases.emplace_back(file, which);
    }
  }
  return cases;
}

std::string case_name(const testing::TestParamInfo<refusal_param> &info) {
  return std::get<0>(info.param).name() + "_" + program_name(std::get<1>(info.param));
}

class RefusalOfCorpusFile : public testing::TestWithParam<refusal_param> {};

TEST_P(RefusalOfCorpusFile, PrintsTheMessageForWhatItFound) {
  const auto &[case_file, which] = GetParam();
  const corpus_file &file = refusal_file(case_file);
  INTEROP_REQUIRE_FILE(file);
  note_corpus_file(
      (case_file.kind == derivation::original ? "original/" : "derived/") + case_file.name(), file);
  const expected_refusal refusal = *refusal_for(case_file, which);

  quire_test::temporary_directory directory("interop_refusal");
  copy_into(file.path, directory.path(), "in.pdf");
  std::vector<std::string> args;
  for (std::string_view option : refusal_row_of(which.name())->options) {
    if (!option.empty()) args.emplace_back(option);
  }
  args.push_back("in.pdf");
  if (which.listed().writes_pdf()) args.push_back("out.pdf");

  const program_run run = run_counted(which, args, directory.path());
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.messages, progress_line(which, "in.pdf") + refusal.message);
  if (refusal.is_before_output) {
    for (const auto &written : std::filesystem::directory_iterator(directory.path())) {
      EXPECT_EQ(written.path().filename(), "in.pdf")
          << "the refused run created " << written.path().filename();
    }
  }
  // The file itself is untouched.
  EXPECT_TRUE(quire_test::read_binary_file(directory.file("in.pdf")) ==
              quire_test::read_binary_file(file.path));
}

INSTANTIATE_TEST_SUITE_P(Corpus, RefusalOfCorpusFile, testing::ValuesIn(refusal_cases()),
                         case_name);

}  // namespace
}  // namespace interop
