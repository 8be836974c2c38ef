/*
 * Runs the thinrule program in scratch directories and gathers what the tests judge it by. A list
 * of pages is built into a PDF file, written as in.pdf and edited into out.pdf, and the exit
 * status, printed text, output bytes and qpdf's verdict come back in one outcome. The directory is
 * removed when a run function returns, so everything needed later is read into memory before that.
 * Page content is then taken from the PDF bytes by object number, which works only while the file
 * keeps the numbering of make_score_pdf.
 */
#include "thinrule_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <stdexcept>

#include "pdf_checks.h"

namespace thinrule_test {

const char *const help_hint =
    "\nFor help, run the command \"thinrule /? |more\" or run the command\n"
    "\"thinrule /? >help.txt\" and open the file help.txt in a text editor.\n";

const char *const searching_line = "Searching PDF file in.pdf for final barlines...\n\n";

// The text is fetched once, on the first call, and shared afterwards; if that run throws, the next
// call tries again. It ends with the blank line, so expected output can be appended directly.
const std::string &banner() {
  // The publication line's wording is free; everything else of the banner is
  // fixed. It is taken from a run that prints nothing after it but a
  // command-line error.
  static const std::string text = [] {
    const std::string output = run_with_args({}).output;
    const std::string title =
        "\nTHINRULE: Final Barline Editor Utility  Version 6  11-15-00\nPublished 2000 by ";
    if (output.compare(0, title.size(), title) != 0) {
      throw std::runtime_error("unexpected banner: " + output);
    }
    const size_t end = output.find("\n\n", title.size());
    if (end == std::string::npos) throw std::runtime_error("banner without end: " + output);
    return output.substr(0, end + 2);
  }();
  return text;
}

quire_test::program_result run_with_args(const std::vector<std::string> &args) {
  quire_test::temporary_directory directory("thinrule_test");
  return quire_test::run_program(QUIRE_THINRULE_PATH, args, directory.path());
}

namespace {

// qpdf as found on the PATH (the program runner takes a full path).
std::string qpdf_path() {
  return quire_test::required_tool("qpdf");
}

}  // namespace

run_outcome run_on_pdf(const std::string &input_pdf, const std::vector<std::string> &args) {
  quire_test::temporary_directory directory("thinrule_test");
  quire_test::write_binary_file(directory.file("in.pdf"), input_pdf);
  std::vector<std::string> all_args = args;
  all_args.push_back("in.pdf");
  all_args.push_back("out.pdf");

  run_outcome outcome;
  outcome.input_pdf = input_pdf;
  outcome.result = quire_test::run_program(QUIRE_THINRULE_PATH, all_args, directory.path());
  if (std::filesystem::exists(directory.file("out.pdf"))) {
    outcome.output_pdf = quire_test::read_binary_file(directory.file("out.pdf"));
  }
  // After a failed run the qpdf fields keep their initial values. If the program reports success
  // but wrote no out.pdf, the check still runs and fails on the missing file.
  if (outcome.result.exit_status == 0) {
    const quire_test::program_result check =
        quire_test::run_program(qpdf_path(), {"--check", "out.pdf"}, directory.path());
    outcome.qpdf_check_status = check.exit_status;
    outcome.qpdf_check_output = check.output;
  }
  return outcome;
}

run_outcome run_on_pages(const page_list &pages, const std::vector<std::string> &args) {
  return run_on_pdf(quire_test::make_score_pdf(pages), args);
}

// The list must be the one the PDF was made from. A page without content gives nullopt, and an
// index past the list throws.
std::optional<std::string> page_content(const std::string &pdf, const page_list &pages,
                                        size_t page_index) {
  if (!pages.at(page_index)) return std::nullopt;
  // make_score_pdf numbers the content streams after the catalog, the page
  // tree, the info object and the pages, in page order.
  uint32_t object_number = 4 + static_cast<uint32_t>(pages.size());
  // Pages without content take no number. With three pages, the second of them empty, streams
  // start at 7, so the third page's stream is object 8.
  for (size_t index = 0; index < page_index; ++index) {
    if (pages[index]) ++object_number;
  }
  const std::map<uint32_t, uint32_t> offsets = quire_test::read_xref_offsets(pdf);
  const uint32_t offset = offsets.at(object_number);
  const std::string header = std::to_string(object_number) + " 0 obj";
  // Catches a wrong offset or a changed numbering before bytes of some other object are taken for
  // the page.
  if (pdf.compare(offset, header.size(), header) != 0) {
    throw std::runtime_error("no object header at the offset of object " + header);
  }
  const size_t stream_keyword = pdf.find("stream", offset);
  const std::string dictionary = pdf.substr(offset, stream_keyword - offset);
  std::smatch length_match;
  if (!std::regex_search(dictionary, length_match, std::regex("/Length (\\d+)"))) {
    throw std::runtime_error("no Length in " + dictionary);
  }
  // Six is the length of "stream". The keyword may be followed by a line feed or by a carriage
  // return and a line feed, and the Length bytes are counted from behind that.
  size_t data_start = stream_keyword + 6;
  if (pdf[data_start] == '\r') ++data_start;
  if (pdf[data_start] != '\n') throw std::runtime_error("no line end after stream");
  ++data_start;
  return quire_test::flate_uncompress(pdf.substr(data_start, std::stoul(length_match[1].str())));
}

}  // namespace thinrule_test
