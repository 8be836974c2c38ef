/*
 * Builds small PDF files in memory and reads their cross-reference tables back. The builder's
 * setters just store bodies and trailer choices; build() then lays everything out in one pass,
 * noting each object's byte offset as it is appended so that the table and startxref agree with
 * the text. make_score_pdf drives the builder to make a whole document with a fixed numbering, and
 * read_xref_offsets walks the finished bytes from the end to recover the offsets. The zlib and
 * file helpers supply and store the bytes.
 */
#include "pdf_builder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <utility>

namespace quire_test {

std::string flate_compress(std::string_view raw) {
  // compressBound gives the worst-case size, so the buffer cannot be too small. compress2 then
  // overwrites size with the real length, and the string is cut to it.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string out(size, '\0');
  int result =
      compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                reinterpret_cast<const Bytef *>(raw.data()), static_cast<uLong>(raw.size()), 9);
  if (result != Z_OK) throw std::runtime_error("compress2 failed");
  out.resize(size);
  return out;
}

// Inflates in 64 KiB pieces because the output size is not known beforehand. Bytes after the end
// of the zlib stream are ignored.
std::string flate_uncompress(std::string_view zlib) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) throw std::runtime_error("inflateInit failed");
  stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zlib.data()));
  stream.avail_in = static_cast<uInt>(zlib.size());
  std::string out;
  char chunk[65536];
  int result = Z_OK;
  do {
    stream.next_out = reinterpret_cast<Bytef *>(chunk);
    stream.avail_out = sizeof chunk;
    result = inflate(&stream, Z_NO_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END) {
      // The zlib state is not released by a destructor, so it has to be freed before each throw.
      inflateEnd(&stream);
      throw std::runtime_error("inflate failed");
    }
    out.append(chunk, sizeof chunk - stream.avail_out);
    // Input used up with room left in the chunk means the stream stopped early. A full chunk
    // proves nothing, since inflate may still hold output, so the loop goes round again.
    if (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
      inflateEnd(&stream);
      throw std::runtime_error("truncated zlib data");
    }
  } while (result != Z_STREAM_END);
  inflateEnd(&stream);
  return out;
}

void write_binary_file(const std::string &path, std::string_view bytes) {
  // Binary mode keeps line ends as they are; a translated newline would shift every offset stored
  // in the file.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) throw std::runtime_error("cannot create " + path);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path);
}

std::string read_binary_file(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot open " + path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string stream_object_body(std::string_view encoded_data, std::string_view extra_entries) {
  // Length counts the encoded data alone, not the line break put before endstream. The extra
  // entries follow the number directly, so they must begin with a space or a delimiter such as a
  // slash.
  std::string body = "<</Length " + std::to_string(encoded_data.size());
  body += extra_entries;
  body += ">>\nstream\r\n";
  body += encoded_data;
  body += "\nendstream";
  return body;
}

// Hands out a number before its body exists, which lets objects refer to each other in both
// directions. A number that never gets a body is written as a free entry.
uint32_t pdf_builder::reserve_object() {
  return next_number_++;
}

void pdf_builder::set_object(uint32_t number, std::string body) {
  if (number == 0) throw std::invalid_argument("object 0 cannot have a body");
  // Keeps next_number_ above every number that has a body. Setting object 7 in a new builder makes
  // the next reserved number 8 and leaves 1 to 6 free until they are filled. Setting a number
  // again replaces its body.
  if (number >= next_number_) next_number_ = number + 1;
  bodies_[number] = std::move(body);
}

uint32_t pdf_builder::add_object(std::string body) {
  uint32_t number = reserve_object();
  set_object(number, std::move(body));
  return number;
}

uint32_t pdf_builder::add_stream(std::string_view encoded_data, std::string extra_entries) {
  uint32_t number = reserve_object();
  set_stream(number, encoded_data, std::move(extra_entries));
  return number;
}

void pdf_builder::set_stream(uint32_t number, std::string_view encoded_data,
                             std::string extra_entries) {
  set_object(number, stream_object_body(encoded_data, extra_entries));
}

void pdf_builder::set_root(uint32_t catalog_number) {
  root_ = catalog_number;
}
void pdf_builder::set_info(uint32_t info_number) {
  info_ = info_number;
}
void pdf_builder::set_file_order(std::vector<uint32_t> numbers) {
  file_order_ = std::move(numbers);
}
void pdf_builder::set_trailer_extra(std::string entries) {
  trailer_extra_ = std::move(entries);
}
void pdf_builder::set_id_present(bool present) {
  id_present_ = present;
}
void pdf_builder::set_size_present(bool present) {
  size_present_ = present;
}
// With a text given, the stored Root, Info, ID, Size and extra entries are not written, so the
// text must bring its own dictionary brackets and final newline. std::nullopt brings back the
// generated dictionary.
void pdf_builder::set_trailer_override(std::optional<std::string> trailer_text) {
  trailer_override_ = std::move(trailer_text);
}

std::string xref_table_line(uint32_t offset, uint32_t generation, char type) {
  char line[32];
  // The space before the newline makes a two-byte line end, which brings the line to 20 bytes as
  // long as the generation has at most five digits.
  std::snprintf(line, sizeof line, "%010u %05u %c \n", offset, generation, type);
  return line;
}

// The object's recorded offset is where this text starts, so the table entry still points at
// whatever header is given. A header for a number without a body is not written.
void pdf_builder::set_object_header(uint32_t number, std::string header) {
  headers_[number] = std::move(header);
}

// Can be called repeatedly: it leaves the stored objects alone and changes only the mutable
// offsets, which describe the latest call.
std::string pdf_builder::build() const {
  std::string out = "%PDF-1.3\n%\xE2\xE3\xCF\xD3\n";
  offsets_.clear();

  std::vector<uint32_t> order;
  std::set<uint32_t> placed;
  for (uint32_t number : file_order_) {
    // Numbers without a body and repeats are dropped. With bodies 1, 2 and 3, the order {3, 9, 3}
    // writes 3, 1, 2.
    if (bodies_.count(number) && placed.insert(number).second) order.push_back(number);
  }
  for (const auto &[number, body] : bodies_) {
    if (placed.insert(number).second) order.push_back(number);
  }
  for (uint32_t number : order) {
    // The offset must be taken before the header is appended. The opening two lines are 15 bytes
    // long, so the first object written lies at offset 15.
    offsets_[number] = static_cast<uint32_t>(out.size());
    const auto header = headers_.find(number);
    out += header != headers_.end() ? header->second : std::to_string(number) + " 0 obj\n";
    out += bodies_.at(number) + "\nendobj\n";
  }

  const uint32_t size = next_number_;
  xref_offset_ = static_cast<uint32_t>(out.size());
  out += "xref\n0 " + std::to_string(size) + "\n";
  // Free entries form a list from object 0 through every number without a body.
  std::vector<uint32_t> free_numbers;
  for (uint32_t number = 1; number < size; ++number) {
    if (!bodies_.count(number)) free_numbers.push_back(number);
  }
  // Past the last free number the answer is 0, which closes the list at object 0. With 2 and 5
  // free, entry 0 names 2, entry 2 names 5 and entry 5 names 0.
  auto next_free = [&](size_t index) {
    return index < free_numbers.size() ? free_numbers[index] : 0u;
  };
  out += xref_table_line(next_free(0), 65535, 'f');
  size_t free_index = 0;
  for (uint32_t number = 1; number < size; ++number) {
    if (bodies_.count(number)) {
      out += xref_table_line(offsets_.at(number), 0, 'n');
    } else {
      // Moves on first, because a free entry stores the number after its own. This relies on
      // free_numbers being in the same ascending order as this loop.
      ++free_index;
      out += xref_table_line(next_free(free_index), 1, 'f');
    }
  }

  out += "trailer\n";
  if (trailer_override_) {
    out += *trailer_override_;
  } else {
    out += "<<\n";
    if (size_present_) out += "/Size " + std::to_string(size) + "\n";
    if (root_) out += "/Root " + std::to_string(*root_) + " 0 R\n";
    if (info_) out += "/Info " + std::to_string(*info_) + " 0 R\n";
    if (id_present_) {
      out += "/ID [<8A1F3C5D9E2B4F6071829304A5B6C7D8><8A1F3C5D9E2B4F6071829304A5B6C7D8>]\n";
    }
    if (!trailer_extra_.empty()) {
      out += trailer_extra_;
      if (trailer_extra_.back() != '\n') out += "\n";
    }
    out += ">>\n";
  }
  out += "startxref\n" + std::to_string(xref_offset_) + "\n%%EOF\n";
  return out;
}

std::string make_score_pdf(const std::vector<std::optional<std::string>> &page_contents,
                           const score_options &options) {
  pdf_builder builder;
  // The order of these reservations fixes the numbering: catalog 1, pages node 2, info 3, then the
  // pages. score_content_streams depends on pages starting at 4.
  const uint32_t catalog = builder.reserve_object();
  const uint32_t pages = builder.reserve_object();
  const uint32_t info = builder.reserve_object();
  std::vector<uint32_t> page_numbers;
  for (size_t i = 0; i < page_contents.size(); ++i)
    page_numbers.push_back(builder.reserve_object());
  std::vector<std::optional<uint32_t>> stream_numbers(page_contents.size());
  for (size_t i = 0; i < page_contents.size(); ++i) {
    // A page without contents uses up no stream number. For three pages with the second one empty,
    // the pages are 4, 5 and 6 and the streams 7 and 8.
    if (page_contents[i]) stream_numbers[i] = builder.add_stream(flate_compress(*page_contents[i]));
  }

  builder.set_object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  std::string kids;
  for (uint32_t number : page_numbers) {
    if (!kids.empty()) kids += " ";
    kids += std::to_string(number) + " 0 R";
  }
  builder.set_object(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                                std::to_string(page_numbers.size()) + " >>");
  builder.set_object(info, "<< /Producer (quire test fixture) /Title (Score) >>");
  for (size_t i = 0; i < page_contents.size(); ++i) {
    // score_content_streams recognises a page by the text "/Type /Page " with its trailing space,
    // so this spelling has to stay in step with it.
    std::string body = "<< /Type /Page /Parent " + std::to_string(pages) +
                       " 0 R /Resources << >> /MediaBox [0 0 612 792]";
    if (stream_numbers[i]) body += " /Contents " + std::to_string(*stream_numbers[i]) + " 0 R";
    body += " >>";
    builder.set_object(page_numbers[i], body);
  }

  std::vector<uint32_t> file_order = {catalog, pages, info};
  file_order.insert(file_order.end(), page_numbers.begin(), page_numbers.end());
  // Indexes out of range or of pages without contents are passed over, and build() drops repeats.
  for (size_t index : options.stream_file_order) {
    if (index < stream_numbers.size() && stream_numbers[index]) {
      file_order.push_back(*stream_numbers[index]);
    }
  }
  builder.set_file_order(file_order);  // streams left out follow by number
  builder.set_root(catalog);
  builder.set_info(info);
  return builder.build();
}

namespace {

bool is_pdf_space(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// Splits text at whitespace alone, moving position past each token. next() throws at the end of
// the text, so callers never get an empty token.
struct token_reader {
  std::string_view text;
  size_t position;

  std::string_view next() {
    while (position < text.size() && is_pdf_space(text[position])) ++position;
    size_t start = position;
    while (position < text.size() && !is_pdf_space(text[position])) ++position;
    if (start == position) throw std::runtime_error("unexpected end of xref table");
    return text.substr(start, position - start);
  }

  uint64_t number() {
    std::string_view token = next();
    uint64_t value = 0;
    for (char c : token) {
      if (c < '0' || c > '9') throw std::runtime_error("number expected in xref table");
      value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value;
  }
};

}  // namespace

std::map<uint32_t, uint32_t> read_xref_offsets(std::string_view pdf) {
  // The search runs from the end, so the last section counts in a file with several. Earlier
  // sections are not followed.
  size_t keyword = pdf.rfind("startxref");
  if (keyword == std::string_view::npos) throw std::runtime_error("no startxref");
  token_reader tail{pdf, keyword + 9};
  size_t xref = static_cast<size_t>(tail.number());
  if (xref >= pdf.size() || pdf.substr(xref, 4) != "xref") {
    throw std::runtime_error("startxref does not point at an xref table");
  }
  token_reader reader{pdf, xref + 4};
  std::map<uint32_t, uint32_t> offsets;
  while (true) {
    // Looks one token ahead: a digit means another subsection header, and the position is put back
    // so that number() can read it again. Anything else, normally "trailer", ends the table.
    size_t saved = reader.position;
    std::string_view token = reader.next();
    if (token.empty() || token[0] < '0' || token[0] > '9') break;
    reader.position = saved;
    uint64_t first = reader.number();
    uint64_t count = reader.number();
    for (uint64_t k = 0; k < count; ++k) {
      uint64_t offset = reader.number();
      reader.number();  // generation
      std::string_view type = reader.next();
      if (type == "n") {
        // Entries are numbered from the subsection's first number, so the third line of a
        // subsection starting at 4 is object 6. Free entries are read past and left out of the
        // result.
        offsets[static_cast<uint32_t>(first + k)] = static_cast<uint32_t>(offset);
      } else if (type != "f") {
        throw std::runtime_error("bad xref entry type");
      }
    }
  }
  return offsets;
}

}  // namespace quire_test
