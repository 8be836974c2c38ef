// pdf_builder's today forms and incremental updates: object streams,
// cross-reference streams (optionally with the PNG Up predictor), indirect
// stream lengths, hybrid files.
#include <set>
#include <stdexcept>

#include "pdf_builder.h"

namespace quire_test {

namespace {

// A fixed identifier, the same in both halves, keeps the built files identical from run to run.
constexpr const char *file_identifier =
    "[<0123456789abcdef0123456789abcdef> <0123456789abcdef0123456789abcdef>]";

// Type 0 is a free number. Type 1 is an object in the file, with its offset in field_2 and its
// generation in field_3. Type 2 is an object in an object stream, with the stream's number in
// field_2 and its index there in field_3.
struct xref_row {
  uint8_t type;
  uint32_t field_2;
  uint16_t field_3;
};

// Rows of widths 1, 4, 2, with the PNG Up predictor when asked.
std::string encode_rows(const std::vector<xref_row> &rows, bool png_predictor) {
  std::string data;
  std::string previous(7, '\0');
  for (const xref_row &row : rows) {
    std::string bytes(7, '\0');
    // Fields are stored high byte first: an offset of 300 becomes the bytes 0, 0, 1, 44.
    bytes[0] = static_cast<char>(row.type);
    for (int index = 0; index < 4; ++index)
      bytes[1 + index] = static_cast<char>(row.field_2 >> (24 - 8 * index));
    bytes[5] = static_cast<char>(row.field_3 >> 8);
    bytes[6] = static_cast<char>(row.field_3);
    if (png_predictor) {
      // Each predicted row starts with a tag byte, 2 for Up, followed by the differences from the
      // row above, modulo 256. The first row is taken against zeros.
      data += '\x02';
      for (int index = 0; index < 7; ++index)
        data += static_cast<char>(static_cast<unsigned char>(bytes[index]) -
                                  static_cast<unsigned char>(previous[index]));
      // The next row is predicted from the plain bytes, not from the differences.
      previous = bytes;
    } else {
      data += bytes;
    }
  }
  return flate_compress(data);
}

std::string xref_stream_object(uint32_t number, const std::vector<xref_row> &rows,
                               const std::string &extra_entries, bool png_predictor) {
  const std::string data = encode_rows(rows, png_predictor);
  // Without an Index entry the rows stand for the numbers from 0 upwards, so the caller must pass
  // one for every number, free ones included.
  std::string body = "<</Type /XRef /Size " + std::to_string(rows.size()) + " /W [1 4 2]" +
                     extra_entries + " /Filter /FlateDecode";
  if (png_predictor) body += " /DecodeParms <</Predictor 12 /Columns 7>>";
  body += " /Length " + std::to_string(data.size()) + ">>\nstream\r\n" + data + "\nendstream";
  return std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
}

// An object stream of the given objects: its body, and each object's index.
std::string object_stream_body(const std::map<uint32_t, std::string> &bodies,
                               const std::vector<uint32_t> &numbers, const std::string &extra) {
  // The header lists number and offset pairs, offsets counted from First, the end of the header.
  // Object 4 with body <<>> and object 7 with body null give "4 0 7 5 " and First 8: the first
  // body takes 4 bytes and a line feed. A number without a body makes at() throw.
  std::string header;
  std::string objects;
  for (uint32_t number : numbers) {
    header += std::to_string(number) + " " + std::to_string(objects.size()) + " ";
    objects += bodies.at(number) + "\n";
  }
  const std::string data = flate_compress(header + objects);
  return "<</Type /ObjStm /N " + std::to_string(numbers.size()) + " /First " +
         std::to_string(header.size()) + extra + " /Filter /FlateDecode /Length " +
         std::to_string(data.size()) + ">>\nstream\r\n" + data + "\nendstream";
}

}  // namespace

std::string pdf_builder::build_today(const today_form &form) const {
  // The builder is left untouched: bodies are changed in a copy, and new numbers are handed out
  // from a local counter, first to lengths, then to object streams, last to the cross-reference
  // stream.
  std::map<uint32_t, std::string> bodies = bodies_;
  uint32_t next = next_number_;
  if (form.indirect_lengths) {
    std::map<uint32_t, std::string> lengths;
    for (auto &[number, body] : bodies) {
      const std::string prefix = "<</Length ";
      // Only bodies that begin with exactly this prefix are changed. With 12 as the next number,
      // "<</Length 44 /Filter" becomes "<</Length 12 0 R /Filter" and object 12 has the body 44.
      if (body.compare(0, prefix.size(), prefix) != 0) continue;
      size_t end = prefix.size();
      while (end < body.size() && body[end] >= '0' && body[end] <= '9') ++end;
      const uint32_t length_number = next++;
      lengths[length_number] = body.substr(prefix.size(), end - prefix.size());
      body = prefix + std::to_string(length_number) + " 0 R" + body.substr(end);
    }
    bodies.insert(lengths.begin(), lengths.end());
  }
  const std::set<uint32_t> packed(form.packed_objects.begin(), form.packed_objects.end());
  const std::set<uint32_t> extending(form.extending_objects.begin(), form.extending_objects.end());
  const uint32_t stream_1 = packed.empty() ? 0 : next++;
  const uint32_t stream_2 = extending.empty() ? 0 : next++;
  // The number 0 stands for "not written" here and for the two object streams, as no real object
  // can have it.
  const uint32_t xref_number = form.xref_stream || form.hybrid ? next++ : 0;
  const uint32_t size = next;

  std::string out = "%PDF-" + form.version + "\n%\xE2\xE3\xCF\xD3\n";
  // Rows start out free, so a number without a body stays marked as free. Row 0 heads the free
  // list with generation 65535.
  std::vector<xref_row> rows(size, xref_row{0, 0, 0});
  rows[0] = xref_row{0, 0, 65535};
  for (const auto &[number, body] : bodies) {
    if (packed.count(number) || extending.count(number)) continue;
    // The offset has to be taken before the object is appended.
    rows[number] = xref_row{1, static_cast<uint32_t>(out.size()), 0};
    out += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
  }
  auto write_object_stream = [&](uint32_t stream, const std::set<uint32_t> &members,
                                 const std::string &extra) {
    if (stream == 0) return;
    // The set yields ascending numbers, and object_stream_body writes them in this order, so the
    // index in each row matches the object's place in the stream.
    std::vector<uint32_t> numbers(members.begin(), members.end());
    for (size_t index = 0; index < numbers.size(); ++index)
      rows[numbers[index]] = xref_row{2, stream, static_cast<uint16_t>(index)};
    rows[stream] = xref_row{1, static_cast<uint32_t>(out.size()), 0};
    out += std::to_string(stream) + " 0 obj\n" + object_stream_body(bodies, numbers, extra) +
           "\nendobj\n";
  };
  write_object_stream(stream_1, packed, "");
  write_object_stream(stream_2, extending, " /Extends " + std::to_string(stream_1) + " 0 R");

  std::string trailer_entries = " /Root " + std::to_string(root_.value_or(1)) + " 0 R";
  if (info_) trailer_entries += " /Info " + std::to_string(*info_) + " 0 R";
  if (id_present_) trailer_entries += std::string(" /ID ") + file_identifier;
  uint32_t xref_offset = 0;
  if (xref_number != 0) {
    xref_offset = static_cast<uint32_t>(out.size());
    // The stream lists itself, so its own row must be filled in before the rows are encoded.
    rows[xref_number] = xref_row{1, xref_offset, 0};
    out += xref_stream_object(xref_number, rows, trailer_entries, form.png_predictor);
  }
  if (form.xref_stream && !form.hybrid) {
    return out + "startxref\n" + std::to_string(xref_offset) + "\n%%EOF\n";
  }
  // A classic table of the objects in the file: subsections of the runs of
  // them, the packed objects left to the stream (readers keep the table's
  // entry when it has one).
  const uint32_t table_offset = static_cast<uint32_t>(out.size());
  out += "xref\n";
  for (uint32_t number = 0; number < size;) {
    // Number 0 always opens the table as its free entry. Row types 0, 1, 1, 2, 1 give the
    // subsections "0 3" and "4 1"; number 3, held in an object stream, is passed over.
    if (number != 0 && rows[number].type != 1) {
      ++number;
      continue;
    }
    uint32_t end = number + 1;
    while (end < size && rows[end].type == 1) ++end;
    out += std::to_string(number) + " " + std::to_string(end - number) + "\n";
    for (; number < end; ++number) {
      out += number == 0 ? xref_table_line(0, 65535, 'f')
                         : xref_table_line(rows[number].field_2, 0, 'n');
    }
  }
  out += "trailer\n<< /Size " + std::to_string(size) + trailer_entries;
  // startxref leads to the table, and XRefStm leads on from there to the stream that locates the
  // packed objects.
  if (form.hybrid) out += " /XRefStm " + std::to_string(xref_offset);
  out += " >>\nstartxref\n" + std::to_string(table_offset) + "\n%%EOF\n";
  return out;
}

std::string append_update(std::string_view base, const std::map<uint32_t, std::string> &bodies,
                          uint32_t size, uint32_t root, bool as_xref_stream) {
  // The last startxref counts, so an already updated file can be updated again. stoul skips the
  // line end after the keyword and stops at the one behind the number; that offset becomes Prev.
  const size_t keyword = base.rfind("startxref");
  if (keyword == std::string_view::npos) throw std::runtime_error("no startxref in the base");
  const std::string previous = std::to_string(std::stoul(std::string(base.substr(keyword + 9))));
  // The base is copied unchanged in front, so positions in out are already file offsets and the
  // old offsets stay valid.
  std::string out(base);
  if (out.back() != '\n') out += '\n';
  std::map<uint32_t, uint32_t> offsets;
  for (const auto &[number, body] : bodies) {
    offsets[number] = static_cast<uint32_t>(out.size());
    out += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
  }
  const std::string trailer_entries = " /Root " + std::to_string(root) + " 0 R /Prev " + previous;
  if (as_xref_stream) {
    // The stream is an object too and takes the number `size`, which raises its Size entry to size
    // + 1. Numbers in `bodies` must therefore lie below `size`.
    const uint32_t xref_number = size;
    std::vector<xref_row> rows;
    std::string index;
    offsets[xref_number] = static_cast<uint32_t>(out.size());
    for (const auto &[number, offset] : offsets) {
      rows.push_back(xref_row{1, offset, 0});
      // Each number forms a section of its own. Bodies 3 and 5 with size 8 give "3 1 5 1 8 1 ", in
      // the order of the rows, since both follow the sorted map.
      index += std::to_string(number) + " 1 ";
    }
    rows.resize(size + 1);  // Size counts the stream itself; only Index rows are read
    std::vector<xref_row> indexed(rows.begin(), rows.begin() + offsets.size());
    const std::string data = encode_rows(indexed, false);
    const uint32_t xref_offset = offsets[xref_number];
    out += std::to_string(xref_number) + " 0 obj\n<</Type /XRef /Size " + std::to_string(size + 1) +
           " /Index [" + index + "] /W [1 4 2]" + trailer_entries +
           " /Filter /FlateDecode /Length " + std::to_string(data.size()) + ">>\nstream\r\n" +
           data + "\nendstream\nendobj\n";
    return out + "startxref\n" + std::to_string(xref_offset) + "\n%%EOF\n";
  }
  const uint32_t table_offset = static_cast<uint32_t>(out.size());
  out += "xref\n";
  for (const auto &[number, offset] : offsets) {
    out += std::to_string(number) + " 1\n" + xref_table_line(offset, 0, 'n');
  }
  out += "trailer\n<< /Size " + std::to_string(size) + trailer_entries + " >>\nstartxref\n" +
         std::to_string(table_offset) + "\n%%EOF\n";
  return out;
}

}  // namespace quire_test
