// The document routines together, as a rewriting pass uses them: read the
// table and pages, replace one content stream object by a longer one, shift
// the offsets and write the new table; the result reads back consistently.
#include <string>

#include "document_test_support.h"
#include "pdf_checks.h"
#include "quire_records.h"

namespace {

using namespace document_test;

// Splices a PDF back together from four parts: the input up to the old stream object, the new
// object, the input from the end of the old object up to the old table, and a new table and
// trailer. The shift of offsets is done on a copy of the table information, so the input's own
// positions stay usable until the end. The result is then checked three ways: by the bytes at each
// offset, by the reading routines and by qpdf.
class rewrite_flow : public leak_checked_test {};

// Writes a copy of `pdf` with the content stream of page `page_index` (0-based,
// in page order) replaced by `new_content` deflated.
std::string replace_content_stream(const std::string &pdf, uint32_t page_index,
                                   const std::string &new_content) {
  opened_document input(pdf);
  page_objects_information pages{};
  pages.page_object_information_buffer = {0, "pages", 0, nullptr};
  // EXPECT is used here because a failing ASSERT returns without a value, which a function
  // returning a string cannot do. After a failed check the later steps still run.
  EXPECT_EQ(get_page_objects_information(input.file(), input.xref(), &pages), 1);
  // The record is copied out by value, since the buffer that holds it is freed on the next line.
  const page_object_information page = quire::page_records_of(pages)[page_index];
  free_buffer(&pages.page_object_information_buffer);

  xref_record output_xref;
  EXPECT_EQ(copy_xref_and_trailer_info(input.xref(), output_xref.get()), 1);

  stream_information stream{};
  stream.dictionary_buffer = {0, "dictionary", 0, nullptr};
  stream.stream_data_buffer = {0, "data", 0, nullptr};
  buffer_information raw{0, "raw", 0, nullptr};
  EXPECT_EQ(
      copy_data_to_buffer(&raw, 0, new_content.data(), static_cast<uint32_t>(new_content.size())),
      1);
  EXPECT_EQ(compress_data(&raw, 0, &stream.stream_data_buffer), 1);
  free_buffer(&raw);
  // The length entry has to be the deflated size, not that of new_content, so the data is
  // compressed before the dictionary is built.
  stream.stream_data_length = stream.stream_data_buffer.size;
  EXPECT_EQ(
      build_stream_dictionary(&stream.dictionary_buffer, stream.stream_data_length, "FlateDecode"),
      1);

  output_file out;
  const uint32_t object_offset = page.content_stream_object_offset;
  std::fwrite(pdf.data(), 1, object_offset, out.get()->p_file);
  uint32_t written = 0;
  EXPECT_EQ(
      write_stream_object(out.get(), &page.content_stream_object_reference, &stream, &written), 1);
  free_stream_information(&stream);
  const uint32_t rest_begin = object_offset + page.content_stream_object_length;
  const uint32_t old_xref = input.xref()->trailer_information.xref_section_offset;
  // Copying resumes after the old object's length, not the new one's, and stops at the old table,
  // which the adjusted one replaces. The object must lie before the table, or the unsigned
  // difference would wrap.
  std::fwrite(pdf.data() + rest_begin, 1, old_xref - rest_begin, out.get()->p_file);
  EXPECT_EQ(adjust_xref_and_trailer_offsets(output_xref.get(), object_offset,
                                            page.content_stream_object_length, written),
            1);
  EXPECT_EQ(write_xref_and_trailer_info(out.get(), output_xref.get()), 1);
  return out.finish();
}

TEST_F(rewrite_flow, ReplacedStreamReadsBackAndEveryOffsetHolds) {
  const std::string pdf = quire_test::make_score_pdf(
      {"0 0 m 1 1 l S", "BT /F1 12 Tf (two) Tj ET", std::nullopt, "q 0.12 w Q"}, {{1, 3, 0}});
  const std::string new_content = "q 0.72 w 0 0 m 0 500 l S Q\n" + std::string(300, ' ');
  const std::string output = replace_content_stream(pdf, 1, new_content);
  ASSERT_FALSE(output.empty());

  for (const auto &[number, offset] : quire_test::read_xref_offsets(output)) {
    // Six is the length of " 0 obj": for object 9 the seven bytes at its offset must read "9 0
    // obj", so a shift wrong by a single byte fails.
    EXPECT_EQ(output.substr(offset, std::to_string(number).size() + 6),
              std::to_string(number) + " 0 obj")
        << number;
  }
  opened_document reread(output);
  ASSERT_TRUE(reread.is_read());
  stream_information stream{};
  const indirect_object_reference content = ref(9);  // page 2's content stream
  ASSERT_EQ(get_stream_object(reread.file(), reread.xref(), &content, &stream), 1);
  EXPECT_EQ(quire_test::flate_uncompress(bytes_of(stream.stream_data_buffer)), new_content);
  free_stream_information(&stream);

  const std::string path = test_file_path(".checked.pdf");
  quire_test::write_binary_file(path, output);
  const quire_test::program_result check = quire_test::run_qpdf_check(path);
  EXPECT_EQ(check.exit_status, 0) << check.output;
}

}  // namespace
