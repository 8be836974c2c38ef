// Checks on the PDF files that the programs write, for the end-to-end tests:
// the layout of the objects, the cross-reference entries, the stream data, and
// what outside readers (qpdf, pdftoppm) make of a file.
#ifndef QUIRE_TESTS_SUPPORT_PDF_CHECKS_H
#define QUIRE_TESTS_SUPPORT_PDF_CHECKS_H

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "program_runner.h"

namespace quire_test {

// Where one indirect object definition lies: from its offset up to the next
// object or the cross-reference section, as the programs measure it.
struct object_extent {
  uint32_t offset;
  uint32_t length;
};
// Every in-use object of a file of one classic xref table.
std::map<uint32_t, object_extent> read_object_extents(std::string_view pdf);

// The offset given after "startxref" at the end of a file.
uint32_t read_startxref_offset(std::string_view pdf);

// The definition the programs write for a new content stream object of
// generation 0: header, "<<\n/Length n\n/Filter /FlateDecode\n>>", the stream
// keywords and the deflated data.
std::string new_stream_object(uint32_t object_number, std::string_view deflated_data);

// The input with each listed object's definition replaced by the given text,
// up to the input's cross-reference section: what an edited output holds
// before its new cross-reference table.
std::string replace_object_definitions(std::string_view pdf,
                                       const std::map<uint32_t, std::string> &new_definitions);

// The stream data of an object of the file, inflated; throws when the object
// is no stream with a direct Length or the data do not inflate.
std::string inflated_stream_data(std::string_view pdf, uint32_t object_number);

// The object number of each page's content stream, in page order (0 for a
// page without Contents), for the files of make_score_pdf.
std::vector<uint32_t> score_content_streams(std::string_view pdf);

// Empty when every in-use xref entry of the file points at its own
// "N G obj" header; otherwise a description of the first entry that does not.
std::string check_xref_entries(std::string_view pdf);

// The full path of a program found on PATH, or "" when there is none.
std::string find_on_path(const std::string &program_name);

// The full path of an outside reader the tests judge with (qpdf, pdftoppm,
// mutool). scripts/install-deps.sh installs them all, so a missing one is a
// fault of the set-up: this throws, and the test fails instead of passing
// without the check.
std::string required_tool(const std::string &program_name);

// qpdf --check on a file: the exit status and the report.
program_result run_qpdf_check(const std::string &pdf_path);

// Each page of the file rendered by pdftoppm (PPM, 72 dpi), in page order.
// Throws when pdftoppm fails.
std::vector<std::string> render_pages(const std::string &pdf_path, const std::string &scratch_dir);

}  // namespace quire_test

#endif
