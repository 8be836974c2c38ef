/*
 * Works backwards from the end of the file: the last startxref gives the table's offset, and
 * everything from there to the end is read into one string and parsed as subsections followed by
 * the trailer. The trailer values are kept as text for the output's trailer. The lookups then use
 * the filled layout: find_object_offset searches the subsections, and object_extent the sorted
 * offsets.
 */
#include "pdf_layout.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

bool read_at(std::FILE *file, std::uint64_t offset, std::size_t size, std::string &bytes) {
  bytes.resize(size);
  return std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0 &&
         std::fread(bytes.data(), 1, size, file) == size;
}

bool is_white(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// The text of the value after `key` in the trailer, up to the next key or the end.
std::string trailer_value(const std::string &trailer, const char *key) {
  std::size_t at = trailer.find(key);
  if (at == std::string::npos) return {};
  at += std::strlen(key);
  std::size_t end = at;
  // Inside square brackets a slash or ">>" does not end the value, so an array is taken whole.
  int depth = 0;
  for (; end < trailer.size(); ++end) {
    char c = trailer[end];
    if (c == '[') ++depth;
    if (c == ']') --depth;
    // Two signs are needed because a single one closes a hexadecimal string. In "/Root 1 0 R/Info
    // 2 0 R>>" the first value ends at the slash and the second at ">>".
    bool is_dictionary_end = c == '>' && end + 1 < trailer.size() && trailer[end + 1] == '>';
    if (depth == 0 && (c == '/' || is_dictionary_end)) break;
  }
  std::string value = trailer.substr(at, end - at);
  while (!value.empty() && is_white(value.front())) value.erase(value.begin());
  while (!value.empty() && is_white(value.back())) value.pop_back();
  return value;
}

// Turns "1 0 R" into "1 0"; the R is added again when the new trailer is written. An empty value
// stays empty, which marks an absent key.
std::string without_reference_keyword(std::string value) {
  if (!value.empty() && value.back() == 'R') value.pop_back();
  while (!value.empty() && is_white(value.back())) value.pop_back();
  return value;
}

// The two hexadecimal strings of the ID array, brackets kept, nothing between.
std::string id_strings(const std::string &value) {
  std::string strings;
  // The search resumes behind each closing sign, so "[<AB> <CD>]" gives "<AB><CD>".
  for (std::size_t at = value.find('<'); at != std::string::npos; at = value.find('<', at)) {
    std::size_t end = value.find('>', at);
    if (end == std::string::npos) break;
    strings += value.substr(at, end - at + 1);
    at = end + 1;
  }
  return strings;
}

}  // namespace

bool read_pdf_layout(std::FILE *file, PdfLayout &layout) {
  if (std::fseek(file, 0, SEEK_END) != 0) return false;
  layout.file_size = static_cast<std::uint64_t>(std::ftell(file));
  // The minimum keeps the start of the tail from falling below zero in files shorter than 128
  // bytes.
  std::uint64_t tail_size = std::min<std::uint64_t>(layout.file_size, 128);
  std::string tail;
  if (!read_at(file, layout.file_size - tail_size, tail_size, tail)) return false;
  // Searching from the back finds the last startxref if the tail holds more than one.
  std::size_t keyword = tail.rfind("startxref");
  if (keyword == std::string::npos) {
    std::fprintf(stderr, "limit_work: no startxref\n");
    return false;
  }
  layout.xref_offset = std::strtoull(tail.c_str() + keyword + 9, nullptr, 10);
  std::string table;
  // The offset is compared with the file size first, since the unsigned subtraction for the read
  // would otherwise wrap.
  if (layout.xref_offset >= layout.file_size ||
      !read_at(file, layout.xref_offset, layout.file_size - layout.xref_offset, table) ||
      table.compare(0, 4, "xref") != 0) {
    std::fprintf(stderr, "limit_work: no cross-reference table at the startxref offset\n");
    return false;
  }
  const char *at = table.c_str() + 4;
  for (;;) {
    while (is_white(*at)) ++at;
    // A subsection starts with a digit, so the first other character, such as the t of trailer,
    // ends the table.
    if (*at < '0' || *at > '9') break;
    char *end = nullptr;
    Subsection subsection;
    subsection.first_object = static_cast<std::uint32_t>(std::strtoul(at, &end, 10));
    std::size_t count = std::strtoul(end, &end, 10);
    at = end;
    for (std::size_t k = 0; k < count; ++k) {
      CrossReferenceEntry entry;
      // "0000000017 00000 n" gives offset 17, generation 0 and an entry in use; `at` then moves
      // past the letter to the next entry.
      entry.offset = std::strtoull(at, &end, 10);
      entry.generation = static_cast<std::uint32_t>(std::strtoul(end, &end, 10));
      while (is_white(*end)) ++end;
      entry.is_in_use = *end == 'n';
      at = end + 1;
      subsection.entries.push_back(entry);
      // Free entries are left out because their first field is no position and would give false
      // object ends.
      if (entry.is_in_use) layout.sorted_offsets.push_back(entry.offset);
    }
    layout.subsections.push_back(std::move(subsection));
  }
  std::size_t trailer_start = table.find("trailer", static_cast<std::size_t>(at - table.c_str()));
  // A search that starts at npos finds nothing, so a missing trailer is caught by the test below
  // as well.
  std::size_t trailer_end = table.find("startxref", trailer_start);
  if (trailer_start == std::string::npos || trailer_end == std::string::npos) {
    std::fprintf(stderr, "limit_work: no trailer\n");
    return false;
  }
  std::string trailer = table.substr(trailer_start + 7, trailer_end - trailer_start - 7);
  layout.size = trailer_value(trailer, "/Size");
  layout.root = without_reference_keyword(trailer_value(trailer, "/Root"));
  layout.info = without_reference_keyword(trailer_value(trailer, "/Info"));
  layout.id = id_strings(trailer_value(trailer, "/ID"));
  // object_extent uses a binary search, which needs ascending order.
  std::sort(layout.sorted_offsets.begin(), layout.sorted_offsets.end());
  return true;
}

bool find_object_offset(const PdfLayout &layout, std::uint32_t number, std::uint64_t &offset) {
  for (const Subsection &subsection : layout.subsections) {
    // The first comparison protects the unsigned subtraction in the second from wrapping.
    if (number >= subsection.first_object &&
        number - subsection.first_object < subsection.entries.size()) {
      const CrossReferenceEntry &entry = subsection.entries[number - subsection.first_object];
      if (!entry.is_in_use) return false;
      offset = entry.offset;
      return true;
    }
  }
  return false;
}

std::uint64_t object_extent(const PdfLayout &layout, std::uint64_t offset) {
  // Looks for the first offset strictly greater, so the object does not find itself. With objects
  // at 17 and 300 and the table at 900, the extents are 283 and 600; white space before the next
  // object is included.
  auto next = std::upper_bound(layout.sorted_offsets.begin(), layout.sorted_offsets.end(), offset);
  std::uint64_t end = next == layout.sorted_offsets.end() ? layout.xref_offset : *next;
  return std::min(end, layout.xref_offset) - offset;
}
