// Test fixtures: small PDF 1.3 files of the profile the programs read, built in
// code with their own offsets, and a few byte helpers around them.
#ifndef QUIRE_TESTS_SUPPORT_PDF_BUILDER_H
#define QUIRE_TESTS_SUPPORT_PDF_BUILDER_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quire_test {

// zlib compress2 at level 9.
std::string flate_compress(std::string_view raw);
// Inflates a zlib stream of any size; throws std::runtime_error on bad data.
std::string flate_uncompress(std::string_view zlib);

void write_binary_file(const std::string &path, std::string_view bytes);
// Throws std::runtime_error when the file cannot be read.
std::string read_binary_file(const std::string &path);

// The forms in which today's writers store the same objects (build_today).
struct today_form {
  std::string version = "1.5";
  bool xref_stream = true;    // a cross-reference stream instead of a table
  bool png_predictor = true;  // the stream's rows with the PNG Up predictor
  // Objects written inside one object stream (never streams themselves).
  std::vector<uint32_t> packed_objects;
  // Objects packed into a second object stream that extends the first.
  std::vector<uint32_t> extending_objects;
  bool indirect_lengths = false;  // every stream's Length an object of its own
  bool hybrid = false;            // a classic table whose trailer names the stream by XRefStm
};

// Builds a PDF 1.3 file: header "%PDF-1.3", a marker comment line of four bytes
// >= 128, the numbered objects "N 0 obj\n...\nendobj\n", one classic xref table
// from object 0 (free entry 0, generation 65535; numbers never given a body are
// free entries too), and a trailer with Size, Root, Info, ID, then startxref and
// %%EOF. Entry lines are "%010u %05u n \n", 20 bytes each.
class pdf_builder {
 public:
  uint32_t reserve_object();
  void set_object(uint32_t number, std::string body);
  uint32_t add_object(std::string body);
  // A stream object: "<<" "/Length n" extra_entries ">>" "\n" "stream\r\n" data "\nendstream".
  uint32_t add_stream(std::string_view encoded_data,
                      std::string extra_entries = " /Filter /FlateDecode");
  void set_stream(uint32_t number, std::string_view encoded_data,
                  std::string extra_entries = " /Filter /FlateDecode");
  // Writes `header` in place of "N 0 obj\n" before the object's body.
  void set_object_header(uint32_t number, std::string header);
  void set_root(uint32_t catalog_number);
  void set_info(uint32_t info_number);
  // Order in which the objects are written; numbers left out follow by number.
  void set_file_order(std::vector<uint32_t> numbers);
  // Raw entries written in the trailer dictionary after the standard ones.
  void set_trailer_extra(std::string entries);
  void set_id_present(bool present);
  // Leaves out the Size entry (for refusal cases).
  void set_size_present(bool present);
  // Replaces the whole text between "trailer\n" and "startxref" when given.
  void set_trailer_override(std::optional<std::string> trailer_text);

  std::string build() const;
  // The same objects in today's forms: object streams, a cross-reference
  // stream, indirect lengths. Object numbers of the added objects (lengths,
  // object streams, the cross-reference stream) follow the builder's own.
  std::string build_today(const today_form &form) const;
  // The offset of each object written by the last build() (object number -> offset).
  const std::map<uint32_t, uint32_t> &object_offsets() const { return offsets_; }
  // The offset of the "xref" keyword in the last build().
  uint32_t xref_offset() const { return xref_offset_; }

 private:
  uint32_t next_number_ = 1;
  std::map<uint32_t, std::string> bodies_;
  std::map<uint32_t, std::string> headers_;
  std::optional<uint32_t> root_;
  std::optional<uint32_t> info_;
  std::vector<uint32_t> file_order_;
  std::string trailer_extra_;
  bool id_present_ = true;
  bool size_present_ = true;
  std::optional<std::string> trailer_override_;
  mutable std::map<uint32_t, uint32_t> offsets_;
  mutable uint32_t xref_offset_ = 0;
};

// An incremental update of `base`: the bodies appended after it with a
// section of their own (a table, or a cross-reference stream when
// `as_xref_stream`) whose Prev is the base's last section, and a trailer with
// the given Size and Root.
std::string append_update(std::string_view base, const std::map<uint32_t, std::string> &bodies,
                          uint32_t size, uint32_t root, bool as_xref_stream = false);

// One 20-byte line of a classic cross-reference table: "%010u %05u %c \n".
std::string xref_table_line(uint32_t offset, uint32_t generation, char type);

// The stream object body that pdf_builder::add_stream writes.
std::string stream_object_body(std::string_view encoded_data,
                               std::string_view extra_entries = " /Filter /FlateDecode");

// A complete document: catalog (object 1), one Pages node (2), Info (3), the page
// objects (4 on) and their content streams (numbered after the pages, in page
// order), each that page's data deflated with FlateDecode; std::nullopt gives a
// page without Contents. stream_file_order lists page indexes (0-based) in the
// order their content stream objects are written in the file; pages left out
// follow in page order.
struct score_options {
  std::vector<size_t> stream_file_order;
};
std::string make_score_pdf(const std::vector<std::optional<std::string>> &page_contents,
                           const score_options &options = {});

// The in-use entries of a file's last classic xref table: object number -> offset.
// Throws std::runtime_error when the table cannot be found or read.
std::map<uint32_t, uint32_t> read_xref_offsets(std::string_view pdf);

}  // namespace quire_test

#endif
