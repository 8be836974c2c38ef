// fitleaf on hostile files in today's forms: cross-reference streams with
// huge or zero widths, an Index past Size, Prev cycles, object streams with a
// huge N or an Extends cycle, LZW codes past the table, bad ASCII85, page
// trees that loop, pages drawing a cross-reference or object stream, and
// truncated files. Each run keeps the rule of
// robust_support.h; where a row says so, the file must be refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pdf_builder.h"
#include "program_paths.h"
#include "robust_support.h"

namespace {

using quire_test::flate_compress;
using quire_test::pdf_builder;
using quire_test::today_form;

// The tests below skip when this path is empty, so a build without fitleaf passes without running
// anything here.
const quire_robust::program_spec fitleaf = {
    "fitleaf", quire_test::program_path("fitleaf"), {}, true};

// catalog 1, Pages 2, Info 3, pages 4 and 5, their streams 6 and 7.
pdf_builder two_pages(const std::string &second_stream_body = "") {
  // Objects take their numbers from the order of these calls, and the bodies name each other by
  // literal number (Kids 4 and 5, Contents 6 and 7). A call added or moved ahead of the streams
  // would break those references.
  pdf_builder builder;
  builder.add_object("<< /Type /Catalog /Pages 2 0 R >>");
  builder.add_object("<< /Type /Pages /Kids [4 0 R 5 0 R] /Count 2 >>");
  builder.add_object("<< /Producer (hostile) >>");
  builder.add_object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 6 0 R >>");
  builder.add_object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 7 0 R >>");
  builder.add_stream(flate_compress(quire_robust::score_page(0)));
  if (second_stream_body.empty()) {
    builder.add_stream(flate_compress(quire_robust::score_page(1)));
  } else {
    // The given text becomes object 7 exactly as it stands, so it has to be a whole object body:
    // dictionary, stream keyword, data and endstream.
    builder.set_object(7, second_stream_body);
  }
  builder.set_root(1);
  builder.set_info(3);
  return builder;
}

// Packs the five objects that are not streams into an object stream; 6 and 7 stay outside because
// a stream object may not be stored in one. The rows that search for "/ObjStm /N 5" rely on
// exactly five packed objects.
std::string today(const pdf_builder &builder, bool packed = true) {
  today_form form;
  if (packed) form.packed_objects = {1, 2, 3, 4, 5};
  form.indirect_lengths = true;
  return builder.build_today(form);
}

// The first occurrence of `from` replaced by `to`.
std::string replaced(std::string text, const std::string &from, const std::string &to) {
  // Throwing on a missing text keeps a row from quietly testing an undamaged file after the
  // builder's layout changes. Offsets stored in the file are not adjusted: turning "/N 5" into "/N
  // 4000000000" moves all that follows by 9 bytes.
  const size_t position = text.find(from);
  if (position == std::string::npos) throw std::runtime_error("no [" + from + "] in the fixture");
  return text.replace(position, from.size(), to);
}

struct fitleaf_hostile_case {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  std::string name;
  // Called inside the running test, so an exception from `replaced` fails that one row and not the
  // whole program's start.
  std::function<std::string()> make_input;
  // When false, a successful conversion is as welcome as a refusal.
  bool is_refusal_required = false;
};

void PrintTo(const fitleaf_hostile_case &hostile, std::ostream *p_stream) {
  *p_stream << hostile.name;
}

std::vector<fitleaf_hostile_case> hostile_cases() {
  return {
      {"huge_field_width",
       [] { return replaced(today(two_pages()), "/W [1 4 2]", "/W [1 200 2]"); }},
      {"zero_field_widths",
       [] { return replaced(today(two_pages()), "/W [1 4 2]", "/W [0 0 0]"); }},
      {"index_past_size",
       [] {
         // The count still fits 32 unsigned bits, but at 1 + 4 + 2 = 7 bytes an entry it calls for
         // 28,000,000,000 bytes of table data, which does not.
         return replaced(today(two_pages()), "/W [1 4 2]", "/W [1 4 2] /Index [0 4000000000]");
       }},
      {"index_of_huge_numbers",
       [] {
         return replaced(today(two_pages()), "/W [1 4 2]", "/W [1 4 2] /Index [4000000000 14]");
       }},
      {"prev_pointing_at_itself",
       [] {
         const std::string base = two_pages().build();
         const size_t table = base.rfind("xref\n");
         return replaced(base, "trailer\n<<", "trailer\n<< /Prev " + std::to_string(table));
       }},
      {"object_stream_with_huge_n",
       [] {
         // Objects 1 to 5, the catalog and both pages among them, are packed in this stream, so
         // its header cannot be passed over as unimportant.
         return replaced(today(two_pages()), "/Type /ObjStm /N 5", "/Type /ObjStm /N 4000000000");
       },
       true},
      {"object_stream_extending_itself",
       [] {
         // The cycle closes only while 10 is the object stream's own number; adding objects to
         // two_pages would move it.
         return replaced(today(two_pages()), "/Type /ObjStm /N 5",
                         "/Type /ObjStm /Extends 10 0 R /N 5");
       }},
      {"lzw_code_past_the_table",
       [] {
         // 9-bit codes: clear, 'q', then 300 before the table holds it.
         const std::string codes = {'\x80', '\x1c', '\x65', '\x80'};
         // The bits split into 100000000 (256, clear), 001110001 (113, 'q'), 100101100 (300) and
         // five spare zeros. Straight after a clear the next free code is 258, so 300 cannot be
         // defined yet.
         return two_pages(quire_test::stream_object_body(codes, " /Filter /LZWDecode")).build();
       },
       true},
      {"bad_ascii85",
       [] {
         // The first group, "9jqo^", is good; 'v' to 'y' lie past 'u', the last ASCII85 digit. The
         // decoder thus fails after it has already produced output.
         return two_pages(quire_test::stream_object_body("9jqo^vwxyz~>", " /Filter /ASCII85Decode"))
             .build();
       },
       true},
      {"unknown_filter",
       [] {
         return two_pages(quire_test::stream_object_body("abc", " /Filter /JBIG2Decode")).build();
       },
       true},
      {"page_tree_loop",
       [] {
         pdf_builder builder = two_pages();
         // Node 2 lists itself as its second kid, while Count 2 agrees with the number of entries,
         // so the count alone does not give the loop away.
         builder.set_object(2, "<< /Type /Pages /Kids [4 0 R 2 0 R] /Count 2 >>");
         return today(builder);
       },
       true},
      {"page_tree_root_is_a_page",
       [] {
         pdf_builder builder = two_pages();
         builder.set_object(1, "<< /Type /Catalog /Pages 4 0 R >>");
         return today(builder);
       },
       true},
      {"length_naming_itself",
       [] {
         pdf_builder builder = two_pages();
         // Finding the length means reading object 7, which needs that same length. The data and
         // the endstream after it are intact, so the end can still be found by searching.
         builder.set_object(7, "<</Length 7 0 R /Filter /FlateDecode>>\nstream\r\n" +
                                   flate_compress(quire_robust::score_page(1)) + "\nendstream");
         return builder.build();
       }},
      // A page that draws a stream the conversion drops as structure would
      // come out blank: refused instead.
      {"contents_naming_a_cross_reference_stream",
       [] {
         // The data is an ordinary compressed page; only the Type entry in the dictionary makes
         // the stream look like file structure.
         return two_pages(quire_test::stream_object_body(
                              flate_compress(quire_robust::score_page(1)),
                              " /Filter /FlateDecode /Type /XRef /Size 8 /W [1 4 2]"))
             .build();
       },
       true},
      {"contents_naming_an_object_stream",
       [] {
         return two_pages(quire_test::stream_object_body(
                              flate_compress(quire_robust::score_page(1)),
                              " /Filter /FlateDecode /Type /ObjStm /N 0 /First 0"))
             .build();
       },
       true},
      {"encrypted_by_xref_stream",
       [] { return replaced(today(two_pages()), "/W [1 4 2]", "/W [1 4 2] /Encrypt 3 0 R"); },
       true},
  };
}

class fitleaf_hostile : public testing::TestWithParam<fitleaf_hostile_case> {};

TEST_P(fitleaf_hostile, keeps_the_rule) {
  if (fitleaf.path.empty()) GTEST_SKIP() << "fitleaf is not built";
  quire_robust::rule_check check;
  // A refusal may come at any stage for all rows; they differ only in whether one is required.
  check.stage = quire_robust::refusal::any;
  check.is_refusal_required = GetParam().is_refusal_required;
  quire_robust::check_rule_on(fitleaf, GetParam().make_input(), GetParam().name, check);
}

INSTANTIATE_TEST_SUITE_P(cases, fitleaf_hostile, testing::ValuesIn(hostile_cases()),
                         [](const auto &info) { return info.param.name; });

// A file cut short anywhere: refused, or mended by the scan.
TEST(fitleaf_truncated, keeps_the_rule_at_every_cut) {
  if (fitleaf.path.empty()) GTEST_SKIP() << "fitleaf is not built";
  const std::string whole = today(two_pages());
  quire_robust::rule_tally tally;
  quire_robust::rule_check check;
  check.stage = quire_robust::refusal::any;
  // The step is always more than a 23rd of the size, so there are at most 23 cuts: 2300 bytes give
  // a step of 101 and cuts at 1, 102, up to 2223. The added 1 keeps the step above zero for a tiny
  // file, and neither an empty nor a whole file is tried.
  for (size_t cut = 1; cut < whole.size(); cut += whole.size() / 23 + 1) {
    const std::string name = "cut at " + std::to_string(cut);
    tally.add(name, quire_robust::apply_rule_on(fitleaf, whole.substr(0, cut), name, check));
  }
  tally.expect_all_kept();
}

}  // namespace
