/*
 * Builds small PDF inputs, runs the editing programs on them and judges how each run ended. The
 * fixture functions turn a map of object bodies into file bytes, and the setters then patch single
 * fields of the cross-reference table in place. A run_folder holds an input beside outputs that
 * already exist, so a later comparison can tell whether a program touched them. apply_rule takes
 * fingerprints, runs the program under limits and gathers violations in a report; check_rule turns
 * that report into a test failure, while rule_tally sums up many reports and fails once at the
 * end.
 */
#include "robust_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "pdf_builder.h"
#include "pdf_checks.h"
#include "program_paths.h"
#include "quire/quirelib.h"
#include "quire_records.h"

namespace quire_robust {

namespace {

using quire_test::program_path;

bool contains(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

// Sends this process's standard output to /dev/null while it lives: the
// library's messages are not wanted among the test's.
class silenced_output {
 public:
  // Flushing first sends text that is already buffered to the real output; without it that text
  // would go to /dev/null after the switch. If /dev/null cannot be opened, output simply stays
  // visible.
  silenced_output() {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    const int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd >= 0) {
      dup2(null_fd, STDOUT_FILENO);
      close(null_fd);
    }
  }
  // The library's messages may still sit in the stdio buffer, so they are flushed while descriptor
  // 1 points at /dev/null, and only then is the saved descriptor put back.
  ~silenced_output() {
    std::fflush(stdout);
    if (saved_ >= 0) {
      dup2(saved_, STDOUT_FILENO);
      close(saved_);
    }
  }
  // A copy would restore and close the same saved descriptor a second time.
  silenced_output(const silenced_output &) = delete;
  silenced_output &operator=(const silenced_output &) = delete;

 private:
  int saved_ = -1;
};

// The options that make a program change every page of the fixture, for the
// programs that need some; the others run with none.
std::vector<std::string> options_for_every_page(std::string_view name) {
  if (name == "seekswap") return {"/fs0.12 w", "/rs0.72 w"};
  return {};
}

}  // namespace

// The list is built on the first call and lives until the process ends, so references into it stay
// valid. Programs of the kind converts are left out.
const std::vector<program_spec> &programs_under_test() {
  static const std::vector<program_spec> programs = [] {
    std::vector<program_spec> listed;
    for (const quire_test::listed_program &program : quire_test::listed_programs) {
      if (program.kind() == quire_test::program_kind::converts) continue;
      listed.push_back({std::string(program.name), std::string(program.path),
                        options_for_every_page(program.name), program.writes_pdf(),
                        program.kind()});
    }
    return listed;
  }();
  return programs;
}

std::string program_name_of(const program_spec &program) {
  return program.name;
}

// GoogleTest finds this by its name and prints a failing parameter as the program's name.
void PrintTo(const program_spec &program, std::ostream *p_stream) {
  *p_stream << program.name;
}

std::string score_page(int variant) {
  const std::string x = std::to_string(500 + variant);
  return "q\n0 G\n0.12 w\n72 " + std::to_string(700 - variant) + " m\n540 " +
         std::to_string(700 - variant) + " l\nS\n1 J 1 j 0.12 w\n" + x + ".12 700.08 m\n" + x +
         ".12 650.4 l\nS\n0 J 0 j 2.5 w\n" + std::to_string(504 + variant) + ".5 700.08 m\n" +
         std::to_string(504 + variant) + ".5 650.4 l\nS\nQ\n";
}

std::string flate_stream_body(const std::string &content, const std::string &extra_entries) {
  return quire_test::stream_object_body(quire_test::flate_compress(content), extra_entries);
}

score_parts fixture_parts() {
  score_parts parts;
  parts.bodies[1] = "<< /Type /Catalog /Pages 2 0 R >>";
  parts.bodies[2] = "<< /Type /Pages /Kids [4 0 R 5 0 R 6 0 R] /Count 3 >>";
  parts.bodies[3] = "<< /Producer (quire test fixture) /Title (Score) >>";
  const std::string page = "<< /Type /Page /Parent 2 0 R /Resources << >> /MediaBox [0 0 612 792]";
  parts.bodies[4] = page + " /Contents 7 0 R >>";
  // The second page has no /Contents, so programs also meet a page without a content stream.
  parts.bodies[5] = page + " >>";
  parts.bodies[6] = page + " /Contents 8 0 R >>";
  parts.bodies[7] = flate_stream_body(score_page(1));
  parts.bodies[8] = flate_stream_body(score_page(3));
  // Object 8 is written before object 7, so an object's end cannot be found by taking the offset
  // of the next higher number.
  parts.file_order = {1, 2, 3, 4, 5, 6, 8, 7};
  return parts;
}

// Object 1 must stay the catalog, whatever a caller changes in the bodies. Object 3 is the Info
// object; when a caller removes it, the trailer gets no reference to it.
std::string build_score(const score_parts &parts) {
  quire_test::pdf_builder builder;
  for (const auto &[number, body] : parts.bodies) builder.set_object(number, body);
  builder.set_file_order(parts.file_order);
  builder.set_root(1);
  if (parts.bodies.count(3) != 0) builder.set_info(3);
  builder.set_trailer_extra(parts.trailer_extra);
  builder.set_trailer_override(parts.trailer_override);
  return builder.build();
}

std::string fixture_pdf() {
  return build_score(fixture_parts());
}

namespace {

// Skips the "xref" line and the subsection line, then counts entries of 20 bytes. With the table
// at 1000 and a second line "0 9", the entries start at 1009 and that of object 3 at 1069. This
// holds for a table with one subsection that starts at object 0.
size_t entry_position(const std::string &pdf, uint32_t object_number) {
  const size_t xref = quire_test::read_startxref_offset(pdf);
  const size_t first_entry = pdf.find('\n', pdf.find('\n', xref) + 1) + 1;
  return first_entry + 20 * static_cast<size_t>(object_number);
}

}  // namespace

// Ten digits hold the largest 32-bit value, 4294967295, so the text is exactly as wide as the
// offset field; 17 becomes 0000000017.
std::string entry_text(uint32_t offset) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%010u", offset);
  return digits;
}

// Ten characters replace ten, so nothing else in the file moves. The entry is found through the
// startxref number, so entries must be patched before set_startxref_text spoils that number.
void set_entry_offset(std::string &pdf, uint32_t object_number, uint32_t offset) {
  pdf.replace(entry_position(pdf, object_number), 10, entry_text(offset));
}

// Replaces what follows the last startxref keyword up to the line's end. The text may have another
// length or be no number at all, as just the bytes after it move.
void set_startxref_text(std::string &pdf, const std::string &text) {
  const size_t keyword = pdf.rfind("startxref\n");
  const size_t start = keyword + 10;
  const size_t end = pdf.find('\n', start);
  pdf.replace(start, end - start, text);
}

uint32_t object_offset(const std::string &pdf, uint32_t object_number) {
  return static_cast<uint32_t>(std::stoul(pdf.substr(entry_position(pdf, object_number), 10)));
}

std::map<std::string, std::string> putleaf_data_files(uint32_t page_count) {
  std::map<std::string, std::string> files;
  for (uint32_t page = 1; page <= page_count; ++page) {
    // Page 1 gets variant 11, page 2 variant 12 and so on, which keeps this data different from
    // the fixture's own pages, made with variants 1 and 3.
    files["in" + std::to_string(page) + ".dat"] = score_page(static_cast<int>(page) + 10);
  }
  return files;
}

// Joins size, modification time and up to 64 KiB from either end. The time reveals a rewrite with
// the same bytes, and it or the size must reveal a change in the unread middle of a file larger
// than 128 KiB. A missing file has its own text, so creating or deleting one also shows.
std::string file_fingerprint(const std::string &path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return "missing";
  std::string fingerprint = std::to_string(status.st_size) + " " +
                            std::to_string(status.st_mtim.tv_sec) + "." +
                            std::to_string(status.st_mtim.tv_nsec) + "\n";
  std::ifstream file(path, std::ios::binary);
  const std::streamoff size = status.st_size;
  constexpr std::streamoff part = 65536;
  std::string head(static_cast<size_t>(std::min(size, part)), '\0');
  file.read(head.data(), static_cast<std::streamsize>(head.size()));
  fingerprint += head;
  if (size > part) {
    // The tail begins no earlier than the head's end: for 100000 bytes the head takes 65536 and
    // the tail the other 34464.
    const std::streamoff tail_size = std::min(size - part, part);
    std::string tail(static_cast<size_t>(tail_size), '\0');
    file.seekg(size - tail_size);
    file.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    fingerprint += tail;
  }
  return fingerprint;
}

// Runs the library's reading stages inside the test process, as a reference for whether an input
// should be refused before any output is made. A linearized file counts as not read.
bool is_read_by_library(const std::string &path) {
  silenced_output silence;
  file_information file;
  quire::name_buffer(file.file_name_buffer_information, "file .file_name_buffer_information");
  file.p_file = nullptr;
  if (!init_file_name_of_file_info(&file, path.c_str())) return false;

  xref_and_trailer_information table;
  quire::name_xref_and_trailer_buffers(table, "subsections", "permanent_id_string_buffer",
                                       "updated_id_string_buffer");
  page_objects_information pages;
  quire::name_page_list(pages, "page_object_information_buffer");

  bool is_read = false;
  if (open_input_file(&file)) {
    uint32_t file_size = 0;
    int32_t is_linearized = 0;
    // The order matters: the later stages need the file size, and the page list needs the table.
    // The first failure ends the chain, so the page buffer may not have been set up, which is why
    // it is tested before it is freed.
    is_read = get_file_size(&file, &file_size) &&
              is_pdf_file_linearized(&file, file_size, &is_linearized) && !is_linearized &&
              get_xref_and_trailer_info(&file, file_size, &table) &&
              get_page_objects_information(&file, &table, &pages);
    if (pages.page_object_information_buffer.is_initialized) {
      free_buffer(&pages.page_object_information_buffer);
    }
    close_input_file(&file);
  }
  free_xref_and_trailer_info(&table);
  free_file_information(&file);
  return is_read;
}

// The delegated constructor has already put the data files and the old output in place; the one
// without arguments leaves the input for the caller to write.
run_folder::run_folder(const std::string &input_bytes) : run_folder() {
  quire_test::write_binary_file(file(input_name), input_bytes);
}

run_folder::run_folder() {
  for (const auto &[name, bytes] : putleaf_data_files()) {
    quire_test::write_binary_file(file(name), bytes);
  }
  // These known bytes let check_success_output notice a program that reports success without
  // writing anything.
  quire_test::write_binary_file(file(output_name), existing_output_bytes);
}

// Sanitizers reserve far more address space than 1 GiB for their shadow memory, so the limit is 0
// in such builds. The build of this test decides it, so the programs have to be built the same
// way.
unsigned long long program_address_space_limit() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
  return 0;
#else
  return 1ull << 30;
#endif
#else
  return 1ull << 30;
#endif
}

guarded_result run_qpdf_check(const std::string &path) {
  static const std::string qpdf = quire_test::required_tool("qpdf");
  guarded_options options;
  options.time_limit_seconds = 120;
  return run_guarded(qpdf, {"--check", path}, options);
}

namespace {

// The files a run may write: out.pdf, or for takeleaf the page data files.
std::vector<std::string> output_files(const program_spec &program) {
  // The names come from the same list that run_folder writes, so each of these files exists before
  // the run.
  if (program.writes_pdf) return {output_name};
  std::vector<std::string> names;
  for (const auto &[name, bytes] : putleaf_data_files()) names.push_back(name);
  return names;
}

std::string fingerprints(const run_folder &folder, const std::vector<std::string> &names) {
  std::string text;
  for (const std::string &name : names) text += file_fingerprint(folder.file(name)) + "\n";
  return text;
}

// What is wrong with a successful run's output, or "" when nothing is. An
// edited PDF file must pass qpdf --check; a program that copies may also
// write its input's bytes as they are, damage and all; takeleaf's data file
// of each page must hold what qpdf decodes from that page's content stream.
std::string check_success_output(const program_spec &program, const run_folder &folder,
                                 std::string *p_details) {
  const std::string input_path = folder.file(input_name);
  if (program.writes_pdf) {
    const std::string output_path = folder.file(output_name);
    const std::string output_bytes = quire_test::read_binary_file(output_path);
    if (output_bytes == existing_output_bytes) return "succeeded without writing its output";
    if (program.kind == quire_test::program_kind::copies &&
        output_bytes == quire_test::read_binary_file(input_path)) {
      return "";
    }
    const guarded_result qpdf = run_qpdf_check(output_path);
    // Status 0 is required here: qpdf ends with 3 when it has only warnings, and that counts as a
    // failed check too.
    if (qpdf.is_exited && qpdf.exit_status == 0) return "";
    *p_details +=
        "\n--- qpdf --check (" + qpdf.describe() + ") ---\n" + qpdf.output.substr(0, 2000);
    // The input is checked just to word the message; both answers are violations.
    const guarded_result input_check = run_qpdf_check(input_path);
    return input_check.is_exited && input_check.exit_status == 0
               ? "succeeded with an output that fails qpdf --check"
               : "succeeded with an output that fails qpdf --check, carrying over damage of its "
                 "input";
  }
  static const std::string qpdf = quire_test::required_tool("qpdf");
  guarded_options quiet;
  // The output is parsed by line and compared byte for byte below, so qpdf's warnings must not be
  // mixed into it.
  quiet.is_standard_error_captured = false;
  const guarded_result pages = run_guarded(qpdf, {"--show-pages", input_path}, quiet);
  // Status 3 means that qpdf read the file with warnings, which is acceptable for a damaged input.
  if (!pages.is_exited || (pages.exit_status != 0 && pages.exit_status != 3)) {
    *p_details += "\n--- qpdf --show-pages ---\n" + pages.output.substr(0, 2000);
    return "succeeded on an input that qpdf cannot read";
  }
  // Lines "page 3: 6 0 R", "  content:", "    8 0 R" (one line per stream).
  std::istringstream lines(pages.output);
  std::string line;
  unsigned page = 0;
  bool is_in_content = false;
  while (std::getline(lines, line)) {
    if (std::sscanf(line.c_str(), "page %u:", &page) == 1) {
      is_in_content = false;
      continue;
    }
    if (line == "  content:") {
      is_in_content = true;
      continue;
    }
    unsigned object = 0, generation = 0;
    // Object lines count only after a "  content:" line, so references listed under other headings
    // are passed over. "    8 0 R" yields object 8, generation 0. A page without content has no
    // such line and is not compared.
    if (!is_in_content || std::sscanf(line.c_str(), " %u %u R", &object, &generation) != 2) {
      continue;
    }
    is_in_content = false;  // the programs read pages with one content stream only
    const guarded_result data =
        run_guarded(qpdf,
                    {"--show-object=" + std::to_string(object) + "," + std::to_string(generation),
                     "--filtered-stream-data", input_path},
                    quiet);
    if (!data.is_exited || (data.exit_status != 0 && data.exit_status != 3)) {
      return "succeeded on a page whose content qpdf cannot decode (page " + std::to_string(page) +
             ")";
    }
    const std::string data_file = folder.file("in" + std::to_string(page) + ".dat");
    // A data file left untouched is caught on the fixture as well: in3.dat starts with variant 13,
    // whereas page 3 holds variant 3.
    if (quire_test::read_binary_file(data_file) != data.output) {
      return "wrote a data file that differs from the page's content (page " +
             std::to_string(page) + ")";
    }
  }
  return "";
}

}  // namespace

// The fingerprints must be taken before the program starts, and the violations are collected
// rather than stopping at the first, so one report can name several.
rule_report apply_rule(const program_spec &program, const run_folder &folder,
                       const std::string &case_name, const rule_check &check) {
  const std::string input_path = folder.file(input_name);
  const std::vector<std::string> outputs = output_files(program);
  const std::string input_before = file_fingerprint(input_path);
  const std::string outputs_before = fingerprints(folder, outputs);
  const bool is_refusal_before_output =
      check.stage == refusal::before_output ||
      (check.stage == refusal::by_library_reading && !is_read_by_library(input_path));

  std::vector<std::string> args = program.options;
  args.push_back(input_name);
  if (program.writes_pdf) args.push_back(output_name);
  guarded_options options;
  options.working_dir = folder.path();
  options.time_limit_seconds = check.time_limit_seconds;
  options.address_space_limit = program_address_space_limit();

  rule_report report;
  report.run = run_guarded(program.path, args, options);
  const guarded_result &result = report.run;
  std::vector<std::string> &violations = report.violations;
  report.details = program.name + " on " + case_name + ": " + result.describe() +
                   "\n--- its output ---\n" + result.output.substr(0, 3000);

  if (result.is_timed_out) violations.push_back("did not end within the time limit");
  // A run stopped at the time limit is already reported, so it is not listed again as ended by a
  // signal.
  if (!result.is_exited && !result.is_timed_out) violations.push_back("ended by a signal");
  if (contains(result.output, "WARNING - Possible memory leak")) {
    violations.push_back("printed the leak warning");
  }
  if (file_fingerprint(input_path) != input_before) violations.push_back("changed its input");
  // Such a run may also exit with 1 and an error message, which would otherwise pass for a proper
  // refusal.
  if (contains(result.output, "ERROR - Unable to allocate [") ||
      contains(result.output, "ERROR - Unable to reallocate [")) {
    violations.push_back("asked for more memory than its input calls for (" +
                         std::to_string(options.address_space_limit >> 20) + " MiB limit)");
  }
  if (result.is_exited && result.exit_status == 0) {
    if (check.is_refusal_required) violations.push_back("accepted an input it must refuse");
    if (is_refusal_before_output) {
      violations.push_back("succeeded on an input that the reading stages refuse");
    }
    const std::string fault = check_success_output(program, folder, &report.details);
    if (!fault.empty()) violations.push_back(fault);
  } else if (result.is_exited) {
    if (result.exit_status != 1)
      violations.push_back("ended with an exit status other than 0 or 1");
    if (!contains(result.output, "ERROR - "))
      violations.push_back("failed without an error message");
    // Outputs are compared only when the refusal was due before the output stage; a later failure
    // may leave a changed file behind.
    if (is_refusal_before_output && fingerprints(folder, outputs) != outputs_before) {
      violations.push_back("touched an existing output file although the input was refused first");
    }
  }
  return report;
}

rule_report apply_rule_on(const program_spec &program, const std::string &input_bytes,
                          const std::string &case_name, const rule_check &check) {
  const run_folder folder(input_bytes);
  return apply_rule(program, folder, case_name, check);
}

namespace {

std::string joined(const std::vector<std::string> &parts) {
  std::string text;
  for (const std::string &part : parts) text += (text.empty() ? "" : "; ") + part;
  return text;
}

}  // namespace

guarded_result check_rule(const program_spec &program, const run_folder &folder,
                          const std::string &case_name, const rule_check &check) {
  const rule_report report = apply_rule(program, folder, case_name, check);
  // EXPECT rather than ASSERT lets the test go on, and the caller still gets the run's result.
  EXPECT_TRUE(report.violations.empty()) << joined(report.violations) << "\n" << report.details;
  return report.run;
}

guarded_result check_rule_on(const program_spec &program, const std::string &input_bytes,
                             const std::string &case_name, const rule_check &check) {
  const run_folder folder(input_bytes);
  return check_rule(program, folder, case_name, check);
}

// Successes count runs that exit with 0, even if they broke the rule. Every broken case keeps a
// short line, but full details are stored for the first three only, which keeps a long fuzzing
// run's message readable.
void rule_tally::add(const std::string &case_name, const rule_report &report) {
  ++runs_;
  if (report.run.is_exited && report.run.exit_status == 0) ++successes_;
  if (report.violations.empty()) return;
  broken_cases_.push_back(case_name + " (" + joined(report.violations) + ")");
  if (first_reports_.size() < 3) {
    first_reports_.push_back(joined(report.violations) + "\n" + report.details);
  }
}

// Meant for the end of a series, since it reports one failure for all the runs added so far. With
// 250 broken cases the first line gives the full count, while the list stops after 200.
void rule_tally::expect_all_kept() const {
  if (broken_cases_.empty()) return;
  std::string message = std::to_string(broken_cases_.size()) + " of " + std::to_string(runs_) +
                        " runs broke the rule.\n";
  for (const std::string &text : first_reports_) message += "\n" + text + "\n";
  message += "\nAll broken cases:\n";
  for (size_t index = 0; index < broken_cases_.size() && index < 200; ++index) {
    message += "  " + broken_cases_[index] + "\n";
  }
  ADD_FAILURE() << message;
}

}  // namespace quire_robust
