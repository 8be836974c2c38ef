/*
 * Takes PDF files apart by scanning their bytes and checks the objects of one file against those
 * of another. object_extents is the base: it turns the table's offsets into byte ranges, from
 * which object_bytes cuts the views that read_stream_object splits into dictionary and data.
 * pages_in_file_order joins these ranges with the page list from qpdf_pages, so both must come
 * from the same file. The writing helpers build the bytes of a stream object, in the form
 * compare_objects takes as replacements. The readers throw std::runtime_error on input they cannot
 * take, which compare_objects turns into difference lines.
 */
#include "pdf_reading.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "interop_tools.h"
#include "pdf_builder.h"

namespace interop {

namespace {

// The six bytes that PDF counts as white space, NUL included. std::isspace would miss NUL and add
// the vertical tab.
bool is_white_space(char byte) {
  return byte == ' ' || byte == '\n' || byte == '\r' || byte == '\t' || byte == '\f' ||
         byte == '\0';
}

// Returns text.size() when only white space is left. Callers can still pass that position to
// compare(), which then finds no match instead of throwing.
size_t skip_white_space(std::string_view text, size_t position) {
  while (position < text.size() && is_white_space(text[position])) ++position;
  return position;
}

// The position just after the ">>" that closes the dictionary opening at `start`.
size_t dictionary_end(std::string_view text, size_t start) {
  // Counts open "<<" pairs, so a nested dictionary does not end the outer one: in "<</A<</B 1>>/C
  // 2>>" the first ">>" only brings the depth from 2 to 1.
  int depth = 0;
  size_t position = start;
  while (position + 1 < text.size()) {
    if (text[position] == '(') {
      // A literal string, with its escapes and nested parentheses.
      int parentheses = 0;
      // The body runs before the test because the count is still 0 at the opening parenthesis.
      // Brackets inside the string, as in "(a>>b)", are passed over here and never reach the depth
      // count.
      do {
        if (text[position] == '\\') {
          // Together with the step below this passes the backslash and the byte it escapes, so
          // "\)" does not close the string.
          ++position;
        } else if (text[position] == '(') {
          ++parentheses;
        } else if (text[position] == ')') {
          --parentheses;
        }
        ++position;
      } while (position < text.size() && parentheses > 0);
      // The position is already past the string, and the byte there may open another string, so
      // the loop starts afresh.
      continue;
    }
    if (text.compare(position, 2, "<<") == 0) {
      ++depth;
      position += 2;
    } else if (text.compare(position, 2, ">>") == 0) {
      --depth;
      position += 2;
      if (depth == 0) return position;
    } else {
      ++position;
    }
  }
  throw std::runtime_error("dictionary without its closing brackets");
}

// Turns each run of white space into one space and drops it next to most brackets, so that two
// layouts of the same value compare equal: " [ <AB>  <CD> ] " becomes "[<AB><CD>]". Trailing white
// space goes too, as a pending space is written only when another byte follows.
std::string collapse_white_space(std::string_view text) {
  std::string result;
  bool pending_space = false;
  for (char byte : text) {
    if (is_white_space(byte)) {
      // White space before the first kept byte leaves nothing pending, which trims the front.
      pending_space = !result.empty();
      continue;
    }
    const bool is_bracket = byte == '[' || byte == ']' || byte == '<' || byte == '>';
    const bool after_bracket =
        !result.empty() && (result.back() == '[' || result.back() == '<' || result.back() == '>');
    if (pending_space && !is_bracket && !after_bracket) result += ' ';
    pending_space = false;
    result += byte;
  }
  return result;
}

}  // namespace

// The last keyword counts, since a file that was updated by appending has an earlier one for each
// older section.
uint32_t startxref_value(std::string_view pdf) {
  const size_t keyword = pdf.rfind("startxref");
  if (keyword == std::string_view::npos) throw std::runtime_error("no startxref");
  size_t position = skip_white_space(pdf, keyword + 9);
  // Summed in 64 bits so that a number such as 5000000000 is seen to be too large instead of
  // wrapping into a plausible 32-bit offset.
  uint64_t value = 0;
  size_t digits = 0;
  while (position < pdf.size() && std::isdigit(static_cast<unsigned char>(pdf[position]))) {
    value = value * 10 + static_cast<uint64_t>(pdf[position] - '0');
    ++position;
    ++digits;
  }
  // The digit count tells a missing number from a written 0, as both leave the value at 0.
  if (digits == 0 || value > UINT32_MAX) throw std::runtime_error("no number after startxref");
  return static_cast<uint32_t>(value);
}

// An object's length is the distance to the next start in the file. With objects at 15 and 80 and
// the table at 200, the lengths are 65 and 120. Whatever stands between one object's end and the
// next start belongs to the earlier object's extent.
std::map<uint32_t, object_extent> object_extents(std::string_view pdf) {
  const std::map<uint32_t, uint32_t> offsets = quire_test::read_xref_offsets(pdf);
  const uint32_t table = startxref_value(pdf);
  std::vector<uint32_t> starts;
  for (const auto &[number, offset] : offsets) starts.push_back(offset);
  // The table acts as one more start, so the last object before it ends there and does not run on
  // into the table and trailer.
  starts.push_back(table);
  // The map is ordered by object number, which need not be the order in the file, and upper_bound
  // needs sorted offsets.
  std::sort(starts.begin(), starts.end());
  std::map<uint32_t, object_extent> extents;
  for (const auto &[number, offset] : offsets) {
    // Finds the first start strictly greater than this offset, so objects that share an offset get
    // the same extent and not an empty one.
    const auto next = std::upper_bound(starts.begin(), starts.end(), offset);
    const uint32_t end = next == starts.end() ? static_cast<uint32_t>(pdf.size()) : *next;
    if (offset >= pdf.size() || end > pdf.size()) {
      throw std::runtime_error("object " + std::to_string(number) + " lies past the end");
    }
    extents[number] = {offset, end - offset};
  }
  return extents;
}

// The result is a view into the file's bytes and is valid only as long as they are.
std::string_view object_bytes(std::string_view pdf, const object_extent &extent) {
  return pdf.substr(extent.offset, extent.length);
}

// Expects an object's bytes from its header on, as object_bytes returns them. The data is cut by
// Length alone and "endstream" is not searched for, because compressed data may contain any byte
// sequence.
stream_parts read_stream_object(std::string_view object) {
  const size_t keyword = object.find("obj");
  if (keyword == std::string_view::npos) throw std::runtime_error("no object header");
  const size_t start = skip_white_space(object, keyword + 3);
  if (object.compare(start, 2, "<<") != 0) throw std::runtime_error("no stream dictionary");
  const size_t end = dictionary_end(object, start);
  stream_parts parts;
  parts.dictionary = std::string(object.substr(start, end - start));

  // The first Length entry, which must be a direct number.
  const size_t key = parts.dictionary.find("/Length");
  if (key == std::string::npos) throw std::runtime_error("stream without Length");
  size_t position = skip_white_space(parts.dictionary, key + 7);
  size_t length = 0;
  size_t digits = 0;
  while (position < parts.dictionary.size() &&
         std::isdigit(static_cast<unsigned char>(parts.dictionary[position]))) {
    length = length * 10 + static_cast<size_t>(parts.dictionary[position] - '0');
    ++position;
    ++digits;
  }
  if (digits == 0) throw std::runtime_error("Length is not a number");
  // A second number means a reference: "/Length 12 0 R" would otherwise be read as a length of 12,
  // which is really an object number. In "/Length 345 /Filter" the next byte is a slash, and 345
  // stands.
  const size_t after = skip_white_space(parts.dictionary, position);
  if (after < parts.dictionary.size() &&
      std::isdigit(static_cast<unsigned char>(parts.dictionary[after]))) {
    throw std::runtime_error("Length is an indirect reference");
  }

  size_t data_start = skip_white_space(object, end);
  if (object.compare(data_start, 6, "stream") != 0) throw std::runtime_error("no stream keyword");
  data_start += 6;
  // Exactly one line end is taken, CR LF or LF. Skipping white space here would eat data that
  // happens to begin with such bytes.
  if (object.compare(data_start, 2, "\r\n") == 0) {
    data_start += 2;
  } else if (object.compare(data_start, 1, "\n") == 0) {
    data_start += 1;
  } else {
    throw std::runtime_error("no line end after the stream keyword");
  }
  if (data_start + length > object.size()) throw std::runtime_error("stream data cut short");
  parts.data = std::string(object.substr(data_start, length));
  return parts;
}

// Follows qpdf's indented listing: a "page 1: 3 0 R" line opens a page, "  content:" opens its
// list, and deeper lines such as "    4 0 R" name the streams. std::stoul stops at the first
// space, so it returns just the object number.
std::vector<page_reference> qpdf_pages(const std::string &pdf_path) {
  const tool_result listing = run_named_tool("qpdf", {"--show-pages", pdf_path}, "");
  if (listing.exit_status != 0) {
    throw std::runtime_error("qpdf --show-pages failed: " + listing.errors);
  }
  std::vector<page_reference> pages;
  std::istringstream lines(listing.output);
  std::string line;
  bool in_content = false;
  size_t content_count = 0;
  while (std::getline(lines, line)) {
    if (line.rfind("page ", 0) == 0) {
      const size_t colon = line.find(": ");
      if (colon == std::string::npos) throw std::runtime_error("unexpected qpdf page line");
      // The page number is counted from the order of the listing and not read from the line. The
      // content object stays 0 unless a content line follows.
      pages.push_back({static_cast<unsigned>(pages.size() + 1),
                       static_cast<uint32_t>(std::stoul(line.substr(colon + 2))), 0});
      in_content = false;
      content_count = 0;
    } else if (line == "  content:") {
      in_content = true;
    } else if (in_content && line.rfind("    ", 0) == 0 && !pages.empty()) {
      if (++content_count > 1) {
        throw std::runtime_error("page " + std::to_string(pages.size()) +
                                 " has more than one content stream");
      }
      pages.back().content_object = static_cast<uint32_t>(std::stoul(line.substr(4)));
    }
  }
  return pages;
}

// The pages must have been listed from the same file as the given bytes, since their object
// numbers are looked up in its table. Pages without a content stream are left out, so the result
// can be shorter than the list.
std::vector<page_content> pages_in_file_order(std::string_view pdf,
                                              const std::vector<page_reference> &pages) {
  const std::map<uint32_t, object_extent> extents = object_extents(pdf);
  std::vector<page_content> contents;
  for (const page_reference &page : pages) {
    if (page.content_object == 0) continue;
    const auto extent = extents.find(page.content_object);
    if (extent == extents.end()) {
      throw std::runtime_error("content stream " + std::to_string(page.content_object) +
                               " is not in the table");
    }
    const stream_parts parts = read_stream_object(object_bytes(pdf, extent->second));
    if (parts.dictionary.find("/FlateDecode") == std::string::npos) {
      throw std::runtime_error("content stream " + std::to_string(page.content_object) +
                               " is not Flate-encoded");
    }
    page_content content;
    content.page_number = page.page_number;
    content.object_number = page.content_object;
    content.object_offset = extent->second.offset;
    content.dictionary = parts.dictionary;
    content.data = quire_test::flate_uncompress(parts.data);
    contents.push_back(std::move(content));
  }
  // Sorts by position in the file, which can differ from page order. The sort is stable, so pages
  // that share one content stream keep their page order.
  std::stable_sort(contents.begin(), contents.end(),
                   [](const page_content &a, const page_content &b) {
                     return a.object_offset < b.object_offset;
                   });
  return contents;
}

// Reads the last trailer before the last "startxref". From "<< /Size 8 /Root 1 0 R >>" it makes
// Size -> "8" and Root -> "1 0 r".
std::map<std::string, std::string> trailer_entries(std::string_view pdf) {
  const size_t end_keyword = pdf.rfind("startxref");
  const size_t keyword = pdf.rfind("trailer", end_keyword);
  if (keyword == std::string_view::npos) throw std::runtime_error("no trailer");
  const size_t start = skip_white_space(pdf, keyword + 7);
  if (pdf.compare(start, 2, "<<") != 0) throw std::runtime_error("no trailer dictionary");
  const size_t end = dictionary_end(pdf, start);
  // Cuts off the outer "<<" and ">>", two bytes at each end, hence the 4.
  const std::string_view body = pdf.substr(start + 2, end - start - 4);
  std::map<std::string, std::string> entries;
  size_t position = 0;
  while (true) {
    const size_t name = body.find('/', position);
    if (name == std::string_view::npos) break;
    size_t name_end = name + 1;
    // A name also ends at a delimiter, as in "/ID[<AB><CD>]", where no space separates the key
    // from its value.
    while (name_end < body.size() && !is_white_space(body[name_end]) &&
           std::string_view("/[<(").find(body[name_end]) == std::string_view::npos) {
      ++name_end;
    }
    // The value runs up to the next key outside an array.
    size_t value_end = name_end;
    int brackets = 0;
    // A slash inside an array starts a name that belongs to the value, so it ends the value only
    // when no bracket is open.
    while (value_end < body.size() && (body[value_end] != '/' || brackets > 0)) {
      if (body[value_end] == '[') ++brackets;
      if (body[value_end] == ']') --brackets;
      ++value_end;
    }
    std::string value = collapse_white_space(body.substr(name_end, value_end - name_end));
    // Lower-cases the whole value, not just hex strings, so <AB> and <ab> compare equal. Keys keep
    // their case.
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char byte) { return static_cast<char>(std::tolower(byte)); });
    entries[std::string(body.substr(name + 1, name_end - name - 1))] = value;
    position = value_end;
  }
  return entries;
}

// Matches do not overlap: "aa" occurs once in "aaa". The sequence must not be empty, or the search
// would resume at the same place for ever.
size_t count_occurrences(std::string_view data, std::string_view sequence) {
  size_t count = 0;
  for (size_t at = data.find(sequence); at != std::string_view::npos;
       at = data.find(sequence, at + sequence.size())) {
    ++count;
  }
  return count;
}

// The search runs over the original data, so a replacement that contains the sequence is not
// replaced again. As in count_occurrences, the sequence must not be empty.
std::string replace_occurrences(std::string_view data, std::string_view sequence,
                                std::string_view replacement, size_t only) {
  std::string result;
  size_t copied = 0;
  size_t count = 0;
  for (size_t at = data.find(sequence); at != std::string_view::npos;
       at = data.find(sequence, at + sequence.size())) {
    ++count;
    // A passed-over match stays in the stretch not yet copied and goes out with the next append.
    // Replacing the second "-" of "a-b-c" by "+" appends "a-b", then "+", then the rest "c".
    if (only != 0 && count != only) continue;
    result += data.substr(copied, at - copied);
    result += replacement;
    copied = at + sequence.size();
  }
  result += data.substr(copied);
  return result;
}

// Takes the data uncompressed and deflates it here, but leaves the dictionary as given. The caller
// must therefore have put the deflated size into Length beforehand.
std::string written_stream_object(uint32_t object_number, std::string_view dictionary,
                                  std::string_view data) {
  return std::to_string(object_number) + " 0 obj\n" + std::string(dictionary) + "\nstream\r\n" +
         quire_test::flate_compress(data) + "endstream\nendobj\n";
}

// The length is that of the deflated data, not of the page's text.
std::string new_stream_dictionary(size_t length) {
  return "<<\n/Length " + std::to_string(length) + "\n/Filter /FlateDecode\n>>";
}

// Replaces the key, the white space after it and its digits, and keeps the rest byte for byte:
// "<</Length  12/Filter" with 7 becomes "<</Length 7/Filter".
std::string with_length(std::string_view dictionary, size_t length) {
  const size_t key = dictionary.find("/Length");
  if (key == std::string_view::npos) throw std::runtime_error("dictionary without Length");
  size_t value_end = skip_white_space(dictionary, key + 7);
  while (value_end < dictionary.size() &&
         std::isdigit(static_cast<unsigned char>(dictionary[value_end]))) {
    ++value_end;
  }
  return std::string(dictionary.substr(0, key)) + "/Length " + std::to_string(length) +
         std::string(dictionary.substr(value_end));
}

// Objects are matched by number and compared by content, so they may lie at other offsets in the
// output. The table itself and the startxref number are not compared, as they change when a
// replaced object has another size.
object_comparison compare_objects(std::string_view input, std::string_view output,
                                  const std::map<uint32_t, std::string> &replaced) {
  object_comparison comparison;
  std::map<uint32_t, object_extent> input_extents;
  std::map<uint32_t, object_extent> output_extents;
  try {
    input_extents = object_extents(input);
  } catch (const std::exception &error) {
    // Without both tables no object can be matched, so an unreadable one ends the comparison with
    // this single difference.
    comparison.differences.push_back(std::string("input table unreadable: ") + error.what());
    return comparison;
  }
  try {
    output_extents = object_extents(output);
  } catch (const std::exception &error) {
    comparison.differences.push_back(std::string("output table unreadable: ") + error.what());
    return comparison;
  }
  for (const auto &[number, extent] : input_extents) {
    const auto found = output_extents.find(number);
    if (found == output_extents.end()) {
      comparison.differences.push_back("object " + std::to_string(number) +
                                       " is missing from the output table");
      continue;
    }
    const std::string_view old_bytes = object_bytes(input, extent);
    const std::string_view new_bytes = object_bytes(output, found->second);
    const auto replacement = replaced.find(number);
    const std::string_view expected =
        replacement == replaced.end() ? old_bytes : std::string_view(replacement->second);
    // Counts only objects found in both files, whether equal or not, so a caller can tell a real
    // agreement from a run that compared nothing.
    ++comparison.objects_compared;
    if (new_bytes != expected) {
      // When one side is the beginning of the other, this stops at the shorter length: "abc"
      // against "abcd" gives byte 3.
      size_t first = 0;
      while (first < new_bytes.size() && first < expected.size() &&
             new_bytes[first] == expected[first]) {
        ++first;
      }
      comparison.differences.push_back(
          "object " + std::to_string(number) +
          (replacement == replaced.end() ? " (not replaced)" : " (replaced)") + ": " +
          std::to_string(new_bytes.size()) + " bytes where " + std::to_string(expected.size()) +
          " were expected, first difference at byte " + std::to_string(first));
    }
  }
  // The loop above starts from the input's objects and cannot notice ones that were added.
  for (const auto &[number, extent] : output_extents) {
    if (input_extents.count(number) == 0) {
      comparison.differences.push_back("object " + std::to_string(number) +
                                       " is in the output table only");
    }
  }
  // A replacement for a number the input lacks is never looked up above, so without this check a
  // wrong number in the map would go unnoticed.
  for (const auto &[number, bytes] : replaced) {
    if (input_extents.count(number) == 0) {
      comparison.differences.push_back("replaced object " + std::to_string(number) +
                                       " is not in the input");
    }
  }
  // What stands before the first object (header and marker comment).
  auto first_offset = [](const std::map<uint32_t, object_extent> &extents) {
    // With no objects this value stays, and substr then takes the whole file as the part before
    // the first object.
    uint32_t first = UINT32_MAX;
    for (const auto &[number, extent] : extents) first = std::min(first, extent.offset);
    return first;
  };
  const uint32_t input_first = first_offset(input_extents);
  const uint32_t output_first = first_offset(output_extents);
  if (input.substr(0, input_first) != output.substr(0, output_first)) {
    comparison.differences.push_back("the bytes before the first object differ");
  }
  // Caught separately, so the differences already found are kept when a trailer cannot be read.
  try {
    if (trailer_entries(input) != trailer_entries(output)) {
      comparison.differences.push_back("the trailer entries differ");
    }
  } catch (const std::exception &error) {
    comparison.differences.push_back(std::string("trailer unreadable: ") + error.what());
  }
  return comparison;
}

}  // namespace interop
