// fitleaf on numbers PDF allows that the other programs' number reader
// refuses (more than nine decimal places, whole parts of 2,000,000,000 or
// more): files in the forms of the writers that make them. Where such a
// number stands in an object the other programs read it is written as the
// nearest number they accept; elsewhere its bytes are copied as they are.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fitleaf_test_support.h"
#include "pdf_builder.h"
#include "program_paths.h"
#include "score_content.h"

namespace {

using quire_test::fitleaf_banner;
using quire_test::fitleaf_fits_line;
using quire_test::fitleaf_searching;
using quire_test::fitleaf_written_line;
using quire_test::fixture_document;
using quire_test::flate_compress;
using quire_test::make_fixture_document;
using quire_test::pdf_builder;
using quire_test::program_result;
using quire_test::score_page_content;
using quire_test::today_form;

// The whole line is compared, so `count` must be the exact number of rewritten numbers, not of
// objects or of long numbers present.
std::string fitted_line(int count) {
  return "Numbers written as the nearest number the other programs read: " + std::to_string(count) +
         ".\n";
}

// The text of object `number` between its header line and "endobj".
std::string object_text(const std::string &pdf, uint32_t number) {
  // The leading line break keeps object 1 from matching inside "11 0 obj".
  const std::string header = "\n" + std::to_string(number) + " 0 obj\n";
  const size_t begin = pdf.find(header);
  // An absent object gives an empty text, which then fails the comparison with the expected one
  // instead of throwing.
  if (begin == std::string::npos) return "";
  const size_t value = begin + header.size();
  return pdf.substr(value, pdf.find("\nendobj", value) - value);
}

const std::string page_one = score_page_content(0, 2);
const std::string page_two = score_page_content(1, 1);

// Two pages of the fixture document, each with a stream of its own (6, 7),
// page 1 with `page_entries` added to its dictionary.
fixture_document two_pages(const std::string &page_entries) {
  // The fixture takes objects 1 to 5, pages 4 and 5 among them, so the two streams become 6 and 7
  // and a caller's next object is 8.
  fixture_document document = make_fixture_document(2);
  const uint32_t first = document.builder.add_stream(flate_compress(page_one));
  const uint32_t second = document.builder.add_stream(flate_compress(page_two));
  // Written out in full because set_contents would add a MediaBox of its own. With empty
  // `page_entries` page 1 has no MediaBox at all, and the caller has to replace object 4.
  document.builder.set_object(4, "<< /Type /Page /Parent 2 0 R /Resources << >> " + page_entries +
                                     " /Contents " + std::to_string(first) + " 0 R >>");
  document.set_contents(1, std::to_string(second) + " 0 R");
  return document;
}

struct writer_case {
  std::string name;
  // Called inside the test, so listing the cases builds no document.
  std::function<std::string()> build_input;
  std::string report_lines;
  // Objects of the output and their expected text.
  std::vector<std::pair<uint32_t, std::string>> objects;
};

// Lets the test framework show a case by its name in messages.
void PrintTo(const writer_case &writer, std::ostream *p_stream) {
  *p_stream << writer.name;
}

// Separate from the parameterised class below because TEST_F and TEST_P cannot share one fixture
// class name.
class fitleaf_numbers_copy : public quire_test::fitleaf_folder_test {};

class fitleaf_numbers : public quire_test::fitleaf_folder_test,
                        public testing::WithParamInterface<writer_case> {};

// A Type 3 font as Chromium writes it (object 8) with a glyph procedure (9).
const std::string type3_font =
    "<< /Type /Font /Subtype /Type3 /FontMatrix [.00100000005 0 0 -.00100000005 0 0] "
    "/FontBBox [0 0 1000 1000] /CharProcs << /g1 9 0 R >> /Encoding << /Type /Encoding "
    "/Differences [1 /g1] >> /FirstChar 1 /LastChar 1 /Widths [1000.0000000001] >>";

std::vector<writer_case> writer_cases() {
  return {
      {"jspdf_media_box",
       [] {
         // Both numbers have 16 decimal places. Rounded to nine they are 595.280000000 and
         // 841.890000000, and without the trailing zeros 595.28 and 841.89, hence a count of 2.
         return two_pages("/MediaBox [0 0 595.2799999999999727 841.8899999999999864]")
             .builder.build();
       },
       fitted_line(2),
       {{4,
         "<< /Type /Page /Parent 2 0 R /Resources << >> /MediaBox [0 0 595.28 841.89] "
         "/Contents 6 0 R >>"}}},
      {"libreoffice_resources_and_forms",
       [] {
         // A graphics state and a form drawn through the page's resources,
         // and an annotation no other program reads.
         fixture_document document = two_pages("");
         auto &builder = document.builder;
         // Replaces page 1 so that its resources are reached through object 11, which is only
         // added further down; the numbers in the end-of-line remarks depend on the order of the
         // calls.
         builder.set_object(4,
                            "<< /Type /Page /Parent 2 0 R /Resources 11 0 R /MediaBox [0 0 612 "
                            "792] /Annots [10 0 R] /Contents 6 0 R >>");
         builder.add_object("<< /Type /ExtGState /CA 0.50000000001 /ca 1 >>");  // 8
         // The BBox number is the second of the two counted, after /CA in object 8. Object 8 is
         // reachable from both the page and this form but counts once. The annotation's Rect stays
         // as it is and is not counted.
         builder.add_stream(flate_compress("0 0 m 10 10 l S"),
                            " /Filter /FlateDecode /Type /XObject /Subtype /Form /BBox [0 0 "
                            "100.1234567891 50] /Resources << /ExtGState << /G0 8 0 R >> >>");  // 9
         builder.add_object(
             "<< /Type /Annot /Subtype /Link /Rect [56.6929133858268 773.9 96.7 "
             "785.5] >>");                                                                  // 10
         builder.add_object("<< /ExtGState << /G0 8 0 R >> /XObject << /Im9 9 0 R >> >>");  // 11
         return builder.build();
       },
       fitted_line(2),
       {{8, "<< /Type /ExtGState /CA .5 /ca 1 >>"},
        {10, "<< /Type /Annot /Subtype /Link /Rect [56.6929133858268 773.9 96.7 785.5] >>"},
        {11, "<< /ExtGState << /G0 8 0 R >> /XObject << /Im9 9 0 R >> >>"}}},
      {"chromium_type3_font_in_object_streams",
       [] {
         fixture_document document = two_pages("/MediaBox [0 0 612 792]");
         auto &builder = document.builder;
         // /PZ is the one number counted here: 1.00000000001 becomes 1.0. The font's Widths entry
         // 1000.0000000001 has ten places too, but the expected text of object 8 is the unchanged
         // input.
         builder.set_object(4,
                            "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 8 0 R >> >> "
                            "/MediaBox [0 0 612 792] /PZ 1.00000000001 /Contents 6 0 R >>");
         builder.add_object(type3_font);                                                    // 8
         builder.add_stream(flate_compress("1000 0 0 0 1000 1000 d1 0 0 1000 1000 re f"));  // 9
         today_form form;
         // Six objects go into the object stream, which gives the 6 in the expected report; the
         // two content streams and the glyph procedure are left out of the list.
         form.packed_objects = {1, 2, 3, 4, 5, 8};
         return builder.build_today(form);
       },
       "Cross-reference streams replaced by a table: 1.\n"
       "Object streams removed: 1.\n"
       "Objects taken out of object streams: 6.\n" +
           fitted_line(1),
       {{8, type3_font},
        {4,
         "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 8 0 R >> >> /MediaBox [0 0 "
         "612 792] /PZ 1.0 /Contents 6 0 R >>"}}},
      {"merged_tree_with_inherited_media_box",
       [] {
         // pdfunite's and pypdf's merges: a node per source file, the page
         // size on the node, the pages' resources by reference.
         pdf_builder builder;
         builder.add_object("<< /Type /Catalog /Pages 2 0 R >>");                // 1
         builder.add_object("<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");  // 2
         // The long numbers stand on an intermediate node, not on a page. 841.889763779528 rounds
         // to 841.889763780 and loses its last zero, giving 841.88976378.
         builder.add_object(
             "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R] /Count 1 /MediaBox [0 0 "
             "595.275590551181 841.889763779528] >>");                                   // 3
         builder.add_object("<< /Type /Pages /Parent 2 0 R /Kids [6 0 R] /Count 1 >>");  // 4
         builder.add_object("<< /Type /Page /Parent 3 0 R /Resources 9 0 R /Contents 7 0 R >>");
         builder.add_object(
             "<< /Type /Page /Parent 4 0 R /Resources 9 0 R /MediaBox [0 0 612 792] "
             "/Contents 8 0 R >>");                                         // 6
         builder.add_stream(flate_compress(page_one));                      // 7
         builder.add_stream(flate_compress(page_two));                      // 8
         builder.add_object("<< /ExtGState << /GS1 10 0 R >> >>");          // 9
         builder.add_object("<< /LW 0.3527777777777778 >>");                // 10
         // The same digits as in /LW, but inside a string, so they must survive and the count is
         // 3: two from the MediaBox and one from /LW.
         builder.add_object("<< /Producer (pypdf 0.3527777777777778) >>");  // 11
         builder.set_root(1);
         builder.set_info(11);
         return builder.build();
       },
       fitted_line(3),
       {{3,
         "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R] /Count 1 /MediaBox [0 0 595.275590551 "
         "841.88976378] >>"},
        {10, "<< /LW .352777778 >>"},
        {11, "<< /Producer (pypdf 0.3527777777777778) >>"}}},
      {"every_form_of_number",
       [] {
         // Ten numbers change. 0.9999999995 rounds up to 1.0, -0.0000000004 loses its sign with
         // its value, and 5.12345678951 goes up to 5.12345679 while +.12345678949 goes down to
         // .123456789. Whole parts that are too large are held at 1999999999, or
         // -1999999999.999999999 for the negative fraction. Eleven digits as in 00000000001 become
         // 1, but 0999999999 and .123456789 already fit. The name, the string with its escaped
         // bracket and the hexadecimal string are copied, and 3.00000000001 after them is still
         // found.
         return two_pages(
                    "/MediaBox [0 0 612 792] /Numbers [1.0000000004 -0.0000000004 0.9999999995 "
                    "00000000001 12345678901 -3000000000.5 5.12345678951 +.12345678949 "
                    "-1999999999.9999999999 0999999999 .123456789 /N1.00000000001 "
                    "(1.00000000001 \\) 2.00000000001) <31> 3.00000000001]")
             .builder.build();
       },
       fitted_line(10),
       {{4,
         "<< /Type /Page /Parent 2 0 R /Resources << >> /MediaBox [0 0 612 792] /Numbers [1.0 "
         "0.0 1.0 1 1999999999 -1999999999.999999999 5.12345679 .123456789 "
         "-1999999999.999999999 0999999999 .123456789 /N1.00000000001 (1.00000000001 \\) "
         "2.00000000001) <31> 3.0] /Contents 6 0 R >>"}}},
  };
}

TEST_P(fitleaf_numbers, fits_the_numbers_the_programs_read) {
  const writer_case &writer = GetParam();
  // Each case must have exactly two pages whose contents are page_one and page_two in that order,
  // since takeleaf's data is compared with them.
  expect_conversion(writer.build_input(), writer.report_lines, {page_one, page_two});
  const std::string output = read("out.pdf");
  // Objects are looked up by their input numbers, so this also requires fitleaf to keep the
  // numbering.
  for (const auto &[number, text] : writer.objects) {
    EXPECT_EQ(object_text(output, number), text) << "object " << number;
  }
  const program_result wide = quire_test::run_program(quire_test::program_path("widerule"),
                                                      {"out.pdf", "wide.pdf"}, path(""));
  EXPECT_EQ(wide.exit_status, 0) << wide.output;
}

INSTANTIATE_TEST_SUITE_P(writers, fitleaf_numbers, testing::ValuesIn(writer_cases()),
                         [](const testing::TestParamInfo<writer_case> &info) {
                           // The name becomes part of the test's name, so it must be unique and
                           // made of letters, digits and underscores.
                           return info.param.name;
                         });

// A file in the profile whose only long numbers stand where no other program
// reads them is copied as it is.
TEST_F(fitleaf_numbers_copy, copies_a_fitting_file_with_long_numbers_elsewhere) {
  // Object 8 does not exist yet; it is the annotation added next, the first number after the two
  // streams.
  fixture_document document = two_pages("/MediaBox [0 0 612 792] /Annots [8 0 R]");
  document.builder.add_object("<< /Type /Annot /Subtype /Link /Rect [0 0 1.23456789012 5] >>");
  const std::string input = document.builder.build();
  write("in.pdf", input);
  const program_result result = run({"in.pdf", "out.pdf"});
  EXPECT_EQ(result.output, fitleaf_banner + fitleaf_searching("in.pdf") + fitleaf_fits_line);
  EXPECT_EQ(result.exit_status, 0);
  // The annotation's eleven-place number alone must not start a conversion: the output is the
  // input byte for byte, and the report has the copied line instead of the written one.
  EXPECT_TRUE(read("out.pdf") == input);
}

}  // namespace
