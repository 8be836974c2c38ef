// Reading PDF files for the interoperability checks, independently of the
// library under test: the objects as the cross-reference table places them,
// stream data, the trailer, and the pages as qpdf lists them.
#ifndef QUIRE_TESTS_INTEROP_PDF_READING_H
#define QUIRE_TESTS_INTEROP_PDF_READING_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace interop {

// The number after the last "startxref".
uint32_t startxref_value(std::string_view pdf);

// One object of a file with a classic cross-reference table: its bytes run
// from its offset up to the next object's offset or the table.
struct object_extent {
  uint32_t offset = 0;
  uint32_t length = 0;
};
std::map<uint32_t, object_extent> object_extents(std::string_view pdf);
std::string_view object_bytes(std::string_view pdf, const object_extent &extent);

// The dictionary text ("<<" to ">>") and the raw data of a stream object
// whose Length is a direct number. Throws std::runtime_error otherwise.
struct stream_parts {
  std::string dictionary;
  std::string data;
};
stream_parts read_stream_object(std::string_view object);

// A page as qpdf lists it: its number (from 1), its page object and its
// content stream object (0 when it has none).
struct page_reference {
  unsigned page_number = 0;
  uint32_t page_object = 0;
  uint32_t content_object = 0;
};
// Runs qpdf --show-pages on the file. Throws when qpdf fails or a page has
// more than one content stream.
std::vector<page_reference> qpdf_pages(const std::string &pdf_path);

// A page's content stream, inflated.
struct page_content {
  unsigned page_number = 0;
  uint32_t object_number = 0;
  uint32_t object_offset = 0;
  std::string dictionary;  // of the stream object
  std::string data;        // inflated
};
// The pages with a content stream, in the order of their content stream
// objects in the file (the order in which the programs visit them).
std::vector<page_content> pages_in_file_order(std::string_view pdf,
                                              const std::vector<page_reference> &pages);

// The trailer's entries, each value with its white space normalised and hex
// strings in lower case: key (without "/") -> value text.
std::map<std::string, std::string> trailer_entries(std::string_view pdf);

// Byte sequences in data, counted and replaced the way seekswap scans: left
// to right, resuming after each match.
size_t count_occurrences(std::string_view data, std::string_view sequence);
// Replaces occurrence `only` (from 1), or every occurrence when it is 0.
std::string replace_occurrences(std::string_view data, std::string_view sequence,
                                std::string_view replacement, size_t only = 0);

// The stream object the programs write: "N 0 obj\n", the dictionary,
// "\nstream\r\n", the data deflated at level 9, "endstream\nendobj\n".
std::string written_stream_object(uint32_t object_number, std::string_view dictionary,
                                  std::string_view data);
// The dictionary that putleaf builds for a new content stream of `length` bytes.
std::string new_stream_dictionary(size_t length);
// The dictionary with the value of its first Length entry set to `length`.
std::string with_length(std::string_view dictionary, size_t length);

// Compares every object of `input` with the same object of `output`: objects
// named in `replaced` must be exactly the given bytes, all others byte for byte
// the input's. The bytes before the first object and the trailer entries must
// be the same too. Returns one line per difference (empty when all agree) and
// counts the objects compared.
struct object_comparison {
  size_t objects_compared = 0;
  std::vector<std::string> differences;
};
object_comparison compare_objects(std::string_view input, std::string_view output,
                                  const std::map<uint32_t, std::string> &replaced);

}  // namespace interop

#endif
