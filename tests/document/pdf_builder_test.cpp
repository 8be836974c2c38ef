// The fixture builder's own checks: its offsets point where they say, and its
// files are well formed for an independent reader when one is installed.
#include "pdf_builder.h"

#include <gtest/gtest.h>

#include <string>

#include "pdf_checks.h"

namespace {

using quire_test::make_score_pdf;
using quire_test::pdf_builder;
using quire_test::read_xref_offsets;

std::string temp_path(const std::string &name) {
  return std::string(QUIRE_BINARY_DIR) + "/tests/document_" + name;
}

TEST(PdfBuilder, OffsetsPointAtObjectHeaders) {
  const std::string pdf = make_score_pdf({"0 0 m 1 1 l S", std::nullopt, "BT ET"}, {{2, 0}});
  const auto offsets = read_xref_offsets(pdf);
  ASSERT_EQ(offsets.size(), 8u);  // catalog, pages, info, three pages, two streams
  for (const auto &[number, offset] : offsets) {
    EXPECT_EQ(pdf.substr(offset, std::to_string(number).size() + 6),
              std::to_string(number) + " 0 obj")
        << number;
  }
  // The stream of page 3 (object 8) is written before that of page 1 (object 7).
  EXPECT_LT(offsets.at(8), offsets.at(7));
  EXPECT_EQ(pdf.substr(0, 9), "%PDF-1.3\n");
  EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
}

TEST(PdfBuilder, UnsetNumbersBecomeFreeEntries) {
  pdf_builder builder;
  builder.reserve_object();
  const uint32_t catalog = builder.add_object("<< /Type /Catalog >>");
  builder.set_root(catalog);
  const std::string pdf = builder.build();
  EXPECT_NE(pdf.find("xref\n0 3\n0000000001 65535 f \n0000000000 00001 f \n"), std::string::npos);
  EXPECT_EQ(read_xref_offsets(pdf).count(1), 0u);
  EXPECT_EQ(read_xref_offsets(pdf).at(2), builder.object_offsets().at(2));
}

TEST(PdfBuilder, FlateRoundTrip) {
  const std::string data(300000, 'q');
  EXPECT_EQ(quire_test::flate_uncompress(quire_test::flate_compress(data)), data);
  EXPECT_EQ(quire_test::flate_uncompress(quire_test::flate_compress("")), "");
}

TEST(PdfBuilder, PassesIndependentCheck) {
  const std::string path = temp_path("builder_check.pdf");
  quire_test::write_binary_file(
      path, make_score_pdf({"0 0 m 10 10 l S", std::nullopt, "BT ET"}, {{2, 0}}));
  const quire_test::program_result check = quire_test::run_qpdf_check(path);
  EXPECT_EQ(check.exit_status, 0) << check.output;
}

}  // namespace
