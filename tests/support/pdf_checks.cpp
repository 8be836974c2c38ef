/*
 * Reads PDF bytes back through their classic cross-reference table, so tests can compare what a
 * program wrote with what they expect. The xref offsets and the startxref value are turned into
 * object extents, and the helpers that replace definitions, inflate stream data and list page
 * contents all slice the file by those extents. Other helpers find outside tools on PATH and run
 * them on a file on disk. Malformed input and absent tools mostly surface as exceptions, which
 * fail the calling test.
 */
#include "pdf_checks.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "pdf_builder.h"

namespace quire_test {

// Searches from the end, so in a file with several sections the last startxref wins. Digits are
// counted separately because an offset of 0 would otherwise look the same as no number at all.
uint32_t read_startxref_offset(std::string_view pdf) {
  const size_t keyword = pdf.rfind("startxref");
  if (keyword == std::string_view::npos) throw std::runtime_error("no startxref");
  size_t position = keyword + 9;
  while (position < pdf.size() && (pdf[position] == '\r' || pdf[position] == '\n')) ++position;
  uint32_t offset = 0;
  size_t digits = 0;
  for (; position < pdf.size() && pdf[position] >= '0' && pdf[position] <= '9'; ++position) {
    offset = offset * 10 + static_cast<uint32_t>(pdf[position] - '0');
    ++digits;
  }
  if (digits == 0) throw std::runtime_error("no offset after startxref");
  return offset;
}

std::map<uint32_t, object_extent> read_object_extents(std::string_view pdf) {
  const std::map<uint32_t, uint32_t> offsets = read_xref_offsets(pdf);
  std::vector<uint32_t> boundaries;
  for (const auto &[number, offset] : offsets) boundaries.push_back(offset);
  // The section's own offset closes the last object. With objects at 15 and 80 and the section at
  // 200, the extents are 15 with length 65 and 80 with length 120.
  boundaries.push_back(read_startxref_offset(pdf));
  std::sort(boundaries.begin(), boundaries.end());
  std::map<uint32_t, object_extent> extents;
  for (const auto &[number, offset] : offsets) {
    // The boundaries are sorted by position, since object numbers need not follow file order.
    // upper_bound finds the first one strictly greater, so an object never ends at its own start.
    const uint32_t next = *std::upper_bound(boundaries.begin(), boundaries.end(), offset);
    extents[number] = {offset, next - offset};
  }
  return extents;
}

// Length counts the deflated bytes alone, and endstream follows them directly with no line break,
// unlike the streams pdf_builder writes.
std::string new_stream_object(uint32_t object_number, std::string_view deflated_data) {
  return std::to_string(object_number) + " 0 obj\n<<\n/Length " +
         std::to_string(deflated_data.size()) + "\n/Filter /FlateDecode\n>>\nstream\r\n" +
         std::string(deflated_data) + "endstream\nendobj\n";
}

std::string replace_object_definitions(std::string_view pdf,
                                       const std::map<uint32_t, std::string> &new_definitions) {
  const std::map<uint32_t, object_extent> extents = read_object_extents(pdf);
  // Keyed by offset so the replacements are made in file order; position then only moves forward,
  // and the text between replaced objects is copied as it stands. A number without an in-use entry
  // makes at() throw.
  std::map<uint32_t, uint32_t> replaced_by_offset;  // offset -> object number
  for (const auto &[number, text] : new_definitions) {
    replaced_by_offset[extents.at(number).offset] = number;
  }
  std::string result;
  uint32_t position = 0;
  for (const auto &[offset, number] : replaced_by_offset) {
    result.append(pdf.substr(position, offset - position));
    result.append(new_definitions.at(number));
    position = offset + extents.at(number).length;
  }
  const uint32_t xref_offset = read_startxref_offset(pdf);
  result.append(pdf.substr(position, xref_offset - position));
  return result;
}

std::string inflated_stream_data(std::string_view pdf, uint32_t object_number) {
  const object_extent extent = read_object_extents(pdf).at(object_number);
  const std::string_view object = pdf.substr(extent.offset, extent.length);
  const size_t length_key = object.find("/Length");
  const size_t keyword = object.find("stream");
  if (length_key == std::string_view::npos || keyword == std::string_view::npos) {
    throw std::runtime_error("object " + std::to_string(object_number) + " is no stream");
  }
  // Copying a short slice gives strtoul a terminated string; it stops at the first character after
  // the digits.
  const uint32_t length = static_cast<uint32_t>(
      std::strtoul(std::string(object.substr(length_key + 7, 16)).c_str(), nullptr, 10));
  size_t data_start = keyword + 6;
  // CR LF must be skipped as a pair, or the LF would be taken for the first data byte.
  if (object.substr(data_start, 2) == "\r\n") {
    data_start += 2;
  } else if (object[data_start] == '\n') {
    data_start += 1;
  }
  // substr would silently cut the data short, so the length is checked first.
  if (data_start + length > object.size()) throw std::runtime_error("stream data too short");
  return flate_uncompress(object.substr(data_start, length));
}

std::vector<uint32_t> score_content_streams(std::string_view pdf) {
  const std::map<uint32_t, object_extent> extents = read_object_extents(pdf);
  std::vector<uint32_t> streams;
  // Pages are objects 4 on, in page order, up to the first object that is no page.
  for (uint32_t number = 4; extents.count(number) != 0; ++number) {
    const std::string_view object =
        pdf.substr(extents.at(number).offset, extents.at(number).length);
    // The trailing space keeps "/Type /Pages" from matching.
    if (object.find("/Type /Page ") == std::string_view::npos) break;
    const size_t contents = object.find("/Contents ");
    // The 0 holds the page's place, so index i in the result stays page i.
    streams.push_back(
        contents == std::string_view::npos
            ? 0
            : static_cast<uint32_t>(std::strtoul(
                  std::string(object.substr(contents + 10, 12)).c_str(), nullptr, 10)));
  }
  return streams;
}

std::string check_xref_entries(std::string_view pdf) {
  for (const auto &[number, offset] : read_xref_offsets(pdf)) {
    const std::string header = std::to_string(number) + " 0 obj";
    // Only generation 0 headers match.
    if (pdf.substr(offset, header.size()) != header) {
      return "entry " + std::to_string(number) + " points at offset " + std::to_string(offset) +
             ", which holds [" + std::string(pdf.substr(offset, 16)) + "]";
    }
  }
  return "";
}

std::string find_on_path(const std::string &program_name) {
  const char *path = std::getenv("PATH");
  std::string_view directories = path == nullptr ? "/usr/bin:/bin" : path;
  while (!directories.empty()) {
    const size_t colon = directories.find(':');
    const std::string directory(directories.substr(0, colon));
    const std::filesystem::path candidate = std::filesystem::path(directory) / program_name;
    // With an error_code, a directory that can't be examined counts as no match instead of
    // throwing.
    std::error_code error;
    if (!directory.empty() && std::filesystem::is_regular_file(candidate, error)) {
      return candidate.string();
    }
    if (colon == std::string_view::npos) break;
    directories.remove_prefix(colon + 1);
  }
  return "";
}

std::string required_tool(const std::string &program_name) {
  const std::string path = find_on_path(program_name);
  if (path.empty()) {
    throw std::runtime_error(program_name +
                             " is not installed (scripts/install-deps.sh installs it)");
  }
  return path;
}

program_result run_qpdf_check(const std::string &pdf_path) {
  return run_program(required_tool("qpdf"), {"--check", pdf_path});
}

std::vector<std::string> render_pages(const std::string &pdf_path, const std::string &scratch_dir) {
  const std::string pdftoppm = required_tool("pdftoppm");
  const std::string prefix = make_temporary_directory("quire_render");
  const program_result result =
      run_program(pdftoppm, {"-r", "72", pdf_path, prefix + "/page"}, scratch_dir);
  std::vector<std::string> pages;
  std::vector<std::filesystem::path> files;
  for (const auto &entry : std::filesystem::directory_iterator(prefix))
    files.push_back(entry.path());
  // pdftoppm pads the page numbers to one width, so the names sort in page order.
  std::sort(files.begin(), files.end());
  for (const auto &file : files) pages.push_back(read_binary_file(file.string()));
  // The images are already in memory, and removing the directory before the status check means a
  // failed run leaves nothing behind.
  std::filesystem::remove_all(prefix);
  if (result.exit_status != 0) {
    throw std::runtime_error("pdftoppm failed on " + pdf_path + ": " + result.output);
  }
  return pages;
}

}  // namespace quire_test
