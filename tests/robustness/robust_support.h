// What the robustness suite shares: the programs under test with the options
// that make each of them edit every page of the fixture, the small fixture
// itself, and the check of the rule every run on bad input must keep:
//
//   - the program ends by itself (no signal, no hang);
//   - it either ends with exit status 1 and an "ERROR - " message, or with exit
//     status 0 and a correct output: an output PDF file that passes
//     qpdf --check (a program that copies: or the input's own bytes), or
//     (takeleaf) page data files that hold what qpdf decodes from each page's
//     content stream;
//   - it prints no leak warning and asks for no more memory than the input
//     calls for;
//   - the input file is unchanged;
//   - an output file that existed before the run is untouched when the input
//     is refused before the output stage.
#ifndef QUIRE_TESTS_ROBUSTNESS_ROBUST_SUPPORT_H
#define QUIRE_TESTS_ROBUSTNESS_ROBUST_SUPPORT_H

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "guarded_run.h"
#include "program_paths.h"
#include "program_runner.h"

namespace quire_robust {

// One program and the options of a run that changes (or, for takeleaf,
// extracts) every page of the fixture.
struct program_spec {
  std::string name;
  std::string path;                  // empty when the program is not built
  std::vector<std::string> options;  // before the file names
  bool writes_pdf = true;            // false: a program that writes page data files
  quire_test::program_kind kind = quire_test::program_kind::rewrites;
};

// Every program of the program list (tools/programs.txt) but those that
// convert other files (they have tables of their own), in the list's order,
// each with the options of program_options_for_every_page.
const std::vector<program_spec> &programs_under_test();
// gtest parameter names and printing.
std::string program_name_of(const program_spec &program);
void PrintTo(const program_spec &program, std::ostream *p_stream);

// The fixture, object by object, so that hostile variants can change any part
// of it and still get a correct cross-reference table: catalog 1, page tree
// root 2, Info 3, pages 4 to 6, content streams 7 (page 1) and 8 (page 3).
// Page 2 has no Contents. The objects lie in the file in the order 1 to 6, 8,
// 7, so that the content streams are not in page order.
struct score_parts {
  std::map<uint32_t, std::string> bodies;  // object number -> text between "obj\n" and "\nendobj"
  std::vector<uint32_t> file_order;
  std::string trailer_extra;                    // entries added to the trailer dictionary
  std::optional<std::string> trailer_override;  // the whole text after "trailer\n"
};
score_parts fixture_parts();
std::string build_score(const score_parts &parts);
std::string fixture_pdf();  // build_score(fixture_parts())

// One page's drawing, with a final barline and a 0.12 w line; `variant`
// shifts the coordinates so that pages differ.
std::string score_page(int variant);
// The body of a FlateDecode content stream object holding `content` deflated.
std::string flate_stream_body(const std::string &content,
                              const std::string &extra_entries = " /Filter /FlateDecode");

// Length-keeping edits of a built file: the offset in the table entry of
// `object_number` (the table's single subsection starts at object 0), and
// the text after "startxref".
void set_entry_offset(std::string &pdf, uint32_t object_number, uint32_t offset);
void set_startxref_text(std::string &pdf, const std::string &text);
// The first ten characters of a table entry for `offset`.
std::string entry_text(uint32_t offset);
// The offset of an object's definition in a built file (from its table).
uint32_t object_offset(const std::string &pdf, uint32_t object_number);

// The page data files putleaf reads for an input named in.pdf: in1.dat to
// in<page_count>.dat. Every run folder holds them; for takeleaf they are the
// existing output files.
std::map<std::string, std::string> putleaf_data_files(uint32_t page_count = 8);

// The name of the input and output file in a run's folder.
inline constexpr const char *input_name = "in.pdf";
inline constexpr const char *output_name = "out.pdf";
// The bytes of the output file made before each run.
inline constexpr const char *existing_output_bytes = "existing output file, to be left alone\n";

// Enough of a file to tell whether it changed: size, modification time and
// the first and last 64 KiB (the whole file for small ones).
std::string file_fingerprint(const std::string &path);

// Whether the library's reading stages accept the file (open, size,
// linearization check, cross-reference table and trailer, page tree): a
// program must refuse an input that fails them before it opens its output.
bool is_read_by_library(const std::string &path);

// A folder holding in.pdf, the data files and an existing out.pdf.
class run_folder {
 public:
  explicit run_folder(const std::string &input_bytes);
  // For inputs made in place (the sparse file): the folder without in.pdf.
  run_folder();
  const std::string &path() const { return directory_.path(); }
  std::string file(const std::string &name) const { return directory_.file(name); }

 private:
  quire_test::temporary_directory directory_{"quire_robust"};
};

enum class refusal {
  by_library_reading,  // refused before the output stage exactly when is_read_by_library fails
  before_output,       // must be refused before the output stage
  any,                 // no expectation about the stage
};

struct rule_check {
  refusal stage = refusal::by_library_reading;
  bool is_refusal_required = false;  // exit status 0 is not acceptable
  int time_limit_seconds = 60;
};

// The address space each program run gets: enough for the 4 MiB inflate and
// deflate buffers many times over, far too little for a table or page list
// sized by a count that the file cannot hold. A run that reports a failed
// allocation under this limit breaks the rule: the memory a run needs must
// follow from the size of its input. 0 in builds with sanitizers, whose
// shadow memory does not fit under such a limit.
unsigned long long program_address_space_limit();

// What one run did and which parts of the rule it broke.
struct rule_report {
  guarded_result run;
  std::vector<std::string> violations;  // empty when the rule held
  std::string details;                  // the case, the program's output, qpdf's report
};

// Runs the program in the folder on in.pdf and out.pdf and checks the rule
// above. `case_name` says what the input is, for the report.
rule_report apply_rule(const program_spec &program, const run_folder &folder,
                       const std::string &case_name, const rule_check &check = {});
// The same on a fresh folder holding `input_bytes`.
rule_report apply_rule_on(const program_spec &program, const std::string &input_bytes,
                          const std::string &case_name, const rule_check &check = {});

// apply_rule with a gtest failure for each broken part; returns the run.
guarded_result check_rule(const program_spec &program, const run_folder &folder,
                          const std::string &case_name, const rule_check &check = {});
guarded_result check_rule_on(const program_spec &program, const std::string &input_bytes,
                             const std::string &case_name, const rule_check &check = {});

// Collects the reports of many runs and fails once for all that broke the
// rule: how many, the first few in full, and the names of the others.
class rule_tally {
 public:
  void add(const std::string &case_name, const rule_report &report);
  size_t number_of_runs() const { return runs_; }
  size_t number_of_successes() const { return successes_; }
  // One gtest failure when any run broke the rule.
  void expect_all_kept() const;

 private:
  size_t runs_ = 0;
  size_t successes_ = 0;
  std::vector<std::string> broken_cases_;
  std::vector<std::string> first_reports_;
};

// qpdf --check on a file: exit status and report.
guarded_result run_qpdf_check(const std::string &path);

}  // namespace quire_robust

#endif
