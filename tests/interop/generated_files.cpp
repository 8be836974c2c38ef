#include "generated_files.h"

#include "filter_encoders.h"
#include "pdf_builder.h"
#include "score_content.h"

namespace interop {

namespace {

// Three score pages whose content streams are LZW-encoded, the second also
// ASCII85-encoded, as PDF printer drivers of the time wrote them.
std::string old_style_lzw_score() {
  quire_test::pdf_builder builder;
  const uint32_t catalog = builder.reserve_object();
  const uint32_t pages = builder.reserve_object();
  const uint32_t info = builder.reserve_object();
  std::string kids;
  for (int page = 0; page < 3; ++page) {
    const std::string content = quire_test::score_page_content(page, 3);
    const uint32_t stream =
        page == 1 ? builder.add_stream(quire_test::ascii85_encode(quire_test::lzw_encode(content)),
                                       " /Filter [/ASCII85Decode /LZWDecode]")
                  : builder.add_stream(quire_test::lzw_encode(content), " /Filter /LZWDecode");
    const uint32_t page_object =
        builder.add_object("<< /Type /Page /Parent " + std::to_string(pages) +
                           " 0 R /Resources << /ProcSet [/PDF] >> /MediaBox [0 0 612 792] "
                           "/Contents " +
                           std::to_string(stream) + " 0 R >>");
    kids += (kids.empty() ? "" : " ") + std::to_string(page_object) + " 0 R";
  }
  builder.set_object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  builder.set_object(pages, "<< /Type /Pages /Kids [" + kids + "] /Count 3 >>");
  builder.set_object(info, "<< /Title (LZW score) /Producer (quire interoperability test) >>");
  builder.set_root(catalog);
  builder.set_info(info);
  return builder.build();
}

std::string example(const char *name) {
  return quire_test::read_binary_file(std::string(QUIRE_SOURCE_DIR) + "/examples/" + name);
}

// The sample score in today's form: an object stream, a cross-reference
// stream, indirect lengths and a Contents array.
std::string today_style_score() {
  return example("score_today.pdf");
}

// The sample score with a line put in after the header: every offset of the
// table, and startxref, points short of its object.
std::string damaged_table_score() {
  std::string pdf = example("score.pdf");
  return pdf.insert(pdf.find('\n', pdf.find('\n') + 1) + 1, "% a line put in by hand\n");
}

}  // namespace

const std::vector<generated_file> &generated_files() {
  static const std::vector<generated_file> files = {
      {"generator_lzw", old_style_lzw_score},
      {"generator_today", today_style_score},
      {"generator_damaged_table", damaged_table_score},
  };
  return files;
}

}  // namespace interop
