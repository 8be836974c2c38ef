// widerule run end to end on small scores: the rewritten content streams byte
// for byte, the report lines, qpdf's check of every output, and the runs that
// change nothing or end with a message.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "pdf_builder.h"
#include "pdf_checks.h"
#if defined(QUIRE_TEST_PROCESSOR_SETS)
#include "processor_sets.h"
#endif
#include "program_fixtures.h"
#include "program_paths.h"
#include "stroke_trace.h"

namespace {

using namespace std::string_literals;
using page_list = std::vector<std::optional<std::string>>;

// The tests compare the whole output after the banner, put together from these texts. This line
// comes first in every run that gets past its options, and the report lines, nothing_modified or
// an ERROR line follow it. It holds the name in.pdf, so it must change together with the file name
// that run_on writes.
const std::string searching_line = "Searching PDF file in.pdf for thin lines...\n\n";
// Where this stands in for the report lines, the tests also expect out.pdf to be written, as a
// byte-for-byte copy of the input.
const std::string nothing_modified = "No pages have been modified.\n";
// The hint opens with a line break of its own. After a message that ends in one, this makes a
// blank line between the two.
const std::string help_hint =
    "\nFor help, run the command \"widerule /? |more\" or run the command\n"
    "\"widerule /? >help.txt\" and open the file help.txt in a text editor.\n";

// Each test works through two files in the fixture's folder: run_on writes in.pdf and has the
// program write out.pdf, and the other helpers read these files back. They see the latest run
// only, so a test that calls run_on twice must look at the first result before the second call.
class widerule_test : public quire_test::program_folder_test {
 protected:
  widerule_test() : program_folder_test(quire_test::program_path("widerule"), "widerule_test") {}

  // Runs widerule with `args` then "in.pdf out.pdf" on `input`; the output
  // after the banner.
  std::string run_on(const std::string &input, std::vector<std::string> args,
                     int expected_status = 0) {
    write("in.pdf", input);
    // The vector is taken by value, so the two file names are added to a copy and the arguments of
    // a shared test case stay as they are. The options stand before the file names on the command
    // line.
    args.push_back("in.pdf");
    args.push_back("out.pdf");
    const quire_test::program_result result = run(args);
    // EXPECT is used since googletest allows its fatal ASSERT macros only in functions that return
    // void. After a wrong exit status the run goes on, and the caller's comparison of the output
    // is reported as well.
    EXPECT_EQ(result.exit_status, expected_status) << result.output;
    // The banner ends at the first blank line. The search starts at index 1, so two line breaks at
    // the very start of the output do not count as that end. Later blank lines, such as the one
    // after the searching line, stay in the result. If no blank line is found, the whole output is
    // returned and the caller's comparison shows it.
    const size_t banner_end = result.output.find("\n\n", 1);
    return banner_end == std::string::npos ? result.output : result.output.substr(banner_end + 2);
  }

  // qpdf --check on the output, which must pass.
  void expect_output_checks() {
    const quire_test::program_result check = quire_test::run_qpdf_check(path("out.pdf"));
    EXPECT_EQ(check.exit_status, 0) << check.output;
  }

  // qpdf's check, and mutool's colours of the output those of the input but
  // for black made pure.
  void expect_only_black_changed() {
    expect_output_checks();
    // The judge answers with a text that is empty when it has nothing to object to. Comparing it
    // with "" puts its objection into the failure message.
    EXPECT_EQ(quire_test::judge_pure_black(quire_test::trace_painted_colours(path("in.pdf")),
                                           quire_test::trace_painted_colours(path("out.pdf"))),
              "");
  }

  // The index counts pages from 0, also past pages without content: in a score whose second page
  // has none, index 2 is the third page. An index past the end throws from at(), which googletest
  // reports as a failure of the test.
  std::string page_data(size_t page_index) {
    const std::string output = read("out.pdf");
    return quire_test::inflated_stream_data(
        output, quire_test::score_content_streams(output).at(page_index));
  }
};

// Fits only reports on page 1 that name no form object. Tests with more pages or with forms spell
// out their lines.
std::string report(const std::string &rest) {
  return "Page 1: " + rest + "\n";
}

// An empty expected_content means that the program must change nothing, and report_line is then
// not looked at. content_cases_test takes report_line as a complete line, built by report().
// colour_space_cases_test takes it as a bare phrase, adds the page and the full stop itself, and
// ignores args because it runs with /k throughout.
struct content_case {
  const char *name;
  std::vector<std::string> args;
  std::string content;
  std::string expected_content;
  std::string report_line;
};
// googletest finds this overload by the argument's type, so it has to stay in the namespace of
// content_case. Without it a failing case would be printed as raw bytes instead of by its name.
void PrintTo(const content_case &test_case, std::ostream *p_stream) {
  *p_stream << test_case.name;
}

const std::string one_raised = "1 line width raised to .25.";

const content_case content_cases[] = {
    {"thin_stroke",
     {},
     "0.1 w 0 0 m 10 10 l S\n",
     "0.1 w .25 w\n0 0 m 10 10 l S\n0.1 w\n",
     report(one_raised)},
    {"hairline", {}, "0 w 0 0 m 10 0 l S", "0 w .25 w\n0 0 m 10 0 l S\n0 w", report(one_raised)},
    {"initial_width_scaled_down",
     {},
     "0.1 0 0 0.1 0 0 cm 0 0 m 100 0 l S",
     "0.1 0 0 0.1 0 0 cm 2.5 w\n0 0 m 100 0 l S\n1 w",
     report(one_raised)},
    {"width_set_before_cm",
     {},
     "1 w 0.1 0 0 0.1 36 36 cm 0 0 m 100 0 l S",
     "1 w 0.1 0 0 0.1 36 36 cm 2.5 w\n0 0 m 100 0 l S\n1 w",
     report(one_raised)},
    {"uneven_scale_by_smaller",
     {},
     "0.2 0 0 0.5 0 0 cm 1 w 0 0 m 10 10 l S",
     "0.2 0 0 0.5 0 0 cm 1 w 1.25 w\n0 0 m 10 10 l S\n1 w",
     report(one_raised)},
    {"uneven_scale_wide_enough",
     {},
     "0.2 0 0 0.5 0 0 cm 1.25 w 0 0 m 10 10 l S 1 w 0 0 m 1 1 l S",
     "0.2 0 0 0.5 0 0 cm 1.25 w 0 0 m 10 10 l S 1 w 1.25 w\n0 0 m 1 1 l S\n1 w",
     report(one_raised)},
    {"quarter_turn",
     {},
     "0 0.2 -0.2 0 0 0 cm 1 w 0 0 m 1 1 l S",
     "0 0.2 -0.2 0 0 0 cm 1 w 1.25 w\n0 0 m 1 1 l S\n1 w",
     report(one_raised)},
    {"rotation_with_scale",
     {},
     "0.3 0.4 -0.4 0.3 0 0 cm 0.1 w 0 0 m 1 1 l S",
     "0.3 0.4 -0.4 0.3 0 0 cm 0.1 w .5 w\n0 0 m 1 1 l S\n0.1 w",
     report(one_raised)},
    {"scales_multiply",
     {},
     "0.5 0 0 0.5 0 0 cm q 0.5 0 0 0.5 0 0 cm 0.9 w 0 0 m 1 1 l S Q",
     "0.5 0 0 0.5 0 0 cm q 0.5 0 0 0.5 0 0 cm 0.9 w 1 w\n0 0 m 1 1 l S\n0.9 w Q",
     report(one_raised)},
    {"inside_q_and_after_Q",
     {},
     "q 0.1 w 0 0 m 1 1 l S Q 0 0 m 2 2 l S",
     "q 0.1 w .25 w\n0 0 m 1 1 l S\n0.1 w Q 0 0 m 2 2 l S",
     report(one_raised)},
    {"Q_restores_the_scale", {}, "q 0.1 0 0 0.1 0 0 cm Q 0 0 m 2 2 l S", "", ""},
    {"restored_before_later_wider_stroke",
     {},
     "0.1 w 0 0 m 1 1 l S 0.5 w 0 0 m 2 2 l S",
     "0.1 w .25 w\n0 0 m 1 1 l S\n0.1 w 0.5 w 0 0 m 2 2 l S",
     report(one_raised)},
    {"several_subpaths",
     {},
     "0.1 w 0 0 m 1 0 l 0 1 m 1 1 l S",
     "0.1 w .25 w\n0 0 m 1 0 l 0 1 m 1 1 l S\n0.1 w",
     report(one_raised)},
    {"re_path", {}, "0 w 10 10 50 50 re S", "0 w .25 w\n10 10 50 50 re S\n0 w", report(one_raised)},
    {"closing_and_filling_strokes",
     {},
     "0.1 w 0 0 m 1 0 l 1 1 l s 0 0 m 1 0 l b 0 0 m 1 0 l b* 0 0 m 1 0 l B 0 0 1 1 re B*",
     "0.1 w .25 w\n0 0 m 1 0 l 1 1 l s\n0.1 w .25 w\n0 0 m 1 0 l b\n0.1 w .25 w\n0 0 m 1 0 l "
     "b*\n0.1 w .25 w\n0 0 m 1 0 l B\n0.1 w .25 w\n0 0 1 1 re B*\n0.1 w",
     report("5 line widths raised to .25.")},
    {"clip_with_stroke",
     {},
     "0 w 0 0 5 5 re W S",
     "0 w .25 w\n0 0 5 5 re W S\n0 w",
     report(one_raised)},
    {"fills_left_alone", {}, "0 w 0 0 10 10 re f 0 0 m 1 1 l 2 0 l f* 0 0 1 1 re W n", "", ""},
    {"text_comments_and_inline_image_left_alone",
     {},
     "BT /F1 12 Tf (0 w 0 0 m 1 1 l S) Tj [(S) -20 (w)] TJ ET\n% 0 w 0 0 m 1 1 l S\n"
     "BI /W 1 /H 1 /CS /G /BPC 8 ID \x01 0 w 0 0 m S EI\n<< /S /w >> BDC EMC 0.1 w 0 0 m 1 1 l S",
     "BT /F1 12 Tf (0 w 0 0 m 1 1 l S) Tj [(S) -20 (w)] TJ ET\n% 0 w 0 0 m 1 1 l S\n"
     "BI /W 1 /H 1 /CS /G /BPC 8 ID \x01 0 w 0 0 m S EI\n<< /S /w >> BDC EMC 0.1 w .25 w\n0 0 m "
     "1 1 l S\n0.1 w",
     report(one_raised)},
    {"given_minimum",
     {"/w0.5"},
     "0.4 w 0 0 m 1 1 l S 0.5 w 0 0 m 1 1 l S",
     "0.4 w .5 w\n0 0 m 1 1 l S\n0.4 w 0.5 w 0 0 m 1 1 l S",
     report("1 line width raised to .5.")},
    {"wide_enough_left_alone",
     {},
     "0.25 w 0 0 m 1 1 l S 4 0 0 4 0 0 cm 0.1 w 0 0 m 1 1 l S",
     "",
     ""},
    {"pure_black_each_form",
     {"/k"},
     "0 0 0 rg 0 0 0 RG 0.2 0.3 0.4 1 k 0 0 0 1 K 1 0 0 rg 0 g 0.5 G\n"
     "/DeviceRGB cs 0 0 0 sc 1 0 0 sc /DeviceCMYK CS 0 0 0 1 SCN 0.5 0.5 0.5 0.5 SCN\n"
     "/DeviceRGB CS 0 0 0 SC /Pattern cs /P1 scn",
     "0 g 0 G 0 g 0 G 1 0 0 rg 0 g 0.5 G\n"
     "/DeviceRGB cs 0 g 1 0 0 rg /DeviceCMYK CS 0 G 0.5 0.5 0.5 0.5 K\n"
     "/DeviceRGB CS 0 G /Pattern cs /P1 scn",
     report("0 line widths raised to .25, 7 colours made pure black.")},
    {"pure_black_with_widths",
     {"/k"},
     "0 0 0 RG 0.1 w 0 0 m 1 1 l S 0.5 0.5 0.5 rg",
     "0 G 0.1 w .25 w\n0 0 m 1 1 l S\n0.1 w 0.5 0.5 0.5 rg",
     report("1 line width raised to .25, 1 colour made pure black.")},
    {"pure_black_only_with_k", {}, "0 0 0 rg 0 0 0 1 K", "", ""},
    // Operands are read sixteen bytes at a time up to 63 bytes, one by one
    // past that and where other white space than spaces and line ends,
    // or an array, stands between them.
    {"operands_across_sixteen_byte_reads",
     {},
     "0.100000000000 0 0 0.100000000000 0 0 cm 0 0 m 100 0 l S",
     "0.100000000000 0 0 0.100000000000 0 0 cm 2.5 w\n0 0 m 100 0 l S\n1 w",
     report(one_raised)},
    {"operands_of_sixty_four_bytes",
     {},
     "0.10000000000000000000000000 0 0 0.10000000000000000000000000 0 0 cm 0 0 m 100 0 l S",
     "0.10000000000000000000000000 0 0 0.10000000000000000000000000 0 0 cm 2.5 w\n0 0 m 100 0 "
     "l S\n1 w",
     report(one_raised)},
    {"tab_form_feed_and_null_between_operands",
     {},
     "0.1\t0\f0\0"s
     "0.1 0 0 cm 0 0 m 100 0 l S\t0.1 w 0 0 m 1 1 l S",
     "0.1\t0\f0\0"s
     "0.1 0 0 cm 2.5 w\n0 0 m 100 0 l S\n1 w\t0.1 w 2.5 w\n0 0 m 1 1 l S\n0.1 w",
     report("2 line widths raised to .25.")},
    {"translation_keeps_the_scale",
     {},
     "0.1 0 0 0.1 0 0 cm 1 0 0 1 20 30 cm 0 0 m 100 0 l S",
     "0.1 0 0 0.1 0 0 cm 1 0 0 1 20 30 cm 2.5 w\n0 0 m 100 0 l S\n1 w",
     report(one_raised)},
    {"solid_dashes",
     {},
     "[] 0 d []0 d [ ] 0 d 0.1 w 0 0 m 1 1 l S",
     "[] 0 d []0 d [ ] 0 d 0.1 w .25 w\n0 0 m 1 1 l S\n0.1 w",
     report(one_raised)},
    {"pure_black_of_long_operands",
     {"/k"},
     "0.0000 0.0000 0.0000 rg\t0 0 0 RG 0.0000000000000000000 0 0.00000000000000001 1.000 K",
     "0 g\t0 G 0 G",
     report("0 line widths raised to .25, 3 colours made pure black.")},
};

// Both tests below run over the same table, so a new row is checked for its exact bytes and also
// by what an outside reader paints.
class content_cases_test : public widerule_test,
                           public testing::WithParamInterface<content_case> {};

// The stream is compared as a whole, so the spelling of untouched numbers and white space counts
// too. With /k, 0.2 0.3 0.4 1 k becomes 0 g because full black ink is black whatever the other
// three are. A 0 g that is already there is not counted, which is how pure_black_each_form comes
// to 7.
TEST_P(content_cases_test, RewritesTheStreamExactly) {
  const content_case &test_case = GetParam();
  const std::string input = quire_test::make_score_pdf({test_case.content});
  const std::string output = run_on(input, test_case.args);
  if (test_case.expected_content.empty()) {
    EXPECT_EQ(output, searching_line + nothing_modified);
    // The whole file is compared here, not just the page: when nothing is modified, the output
    // must not even be written anew in another layout.
    EXPECT_EQ(read("out.pdf"), input);
    return;
  }
  EXPECT_EQ(output, searching_line + test_case.report_line);
  EXPECT_EQ(page_data(0), test_case.expected_content);
  expect_output_checks();
}

// What a reader paints: the same paths, no stroke thinner than the minimum,
// wide enough strokes unchanged.
TEST_P(content_cases_test, OutsideReaderSeesNoThinStroke) {
  const content_case &test_case = GetParam();
  run_on(quire_test::make_score_pdf({test_case.content}), test_case.args);
  // The minimum is worked out from the arguments, and only /w0.5 is known here. A row with /k or
  // without arguments is judged by .25, so a row with another width needs its value added, or it
  // would be judged by the wrong minimum.
  const double minimum = test_case.args.size() == 1 && test_case.args[0] == "/w0.5" ? 0.5 : 0.25;
  EXPECT_EQ(
      quire_test::judge_widened_strokes(quire_test::trace_painted_paths(path("in.pdf")),
                                        quire_test::trace_painted_paths(path("out.pdf")), minimum),
      "");
}

INSTANTIATE_TEST_SUITE_P(Contents, content_cases_test, testing::ValuesIn(content_cases),
                         [](const testing::TestParamInfo<content_case> &info) {
                           // The name becomes part of the test's name, so it must be unique within
                           // the table and made of letters, digits and underscores only.
                           return std::string(info.param.name);
                         });

// The page object (its resources inherited from the page tree node), the
// root and the info of a one-page score, and the built file.
std::string finish_one_page_score(quire_test::pdf_builder &builder, uint32_t catalog,
                                  uint32_t pages, uint32_t page, uint32_t stream) {
  // The page has no /Resources entry. A lookup that stops at the page object would find no
  // graphics state and no colour space, and the tests built on this page would fail.
  builder.set_object(page, "<< /Type /Page /Parent " + std::to_string(pages) +
                               " 0 R /MediaBox [0 0 612 792] /Contents " + std::to_string(stream) +
                               " 0 R >>");
  builder.set_root(catalog);
  // The info dictionary takes its object number last. The numbers handed out before it, which the
  // tests use as plain literals, therefore do not depend on it.
  builder.set_info(builder.add_object("<< /Producer (test) >>"));
  return builder.build();
}

// A page whose graphics state dictionary sets a thin LW, inherited from the
// page tree node.
std::string score_with_graphics_state(const std::string &content) {
  quire_test::pdf_builder builder;
  // Object numbers follow the order of these calls: catalog 1, page tree node 2, graphics state 3,
  // page 4 and content stream 5. The test reads stream 5 by its number, so a new object has to
  // come after the stream.
  const uint32_t catalog = builder.reserve_object();
  const uint32_t pages = builder.reserve_object();
  const uint32_t state = builder.add_object("<< /Type /ExtGState /LW 0.05 >>");
  const uint32_t page = builder.reserve_object();
  const uint32_t stream = builder.add_stream(quire_test::flate_compress(content));
  builder.set_object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  // GS1 is named by reference and GS2 is written in place, so both ways of giving a dictionary are
  // looked up. There is no GS3 on purpose.
  builder.set_object(pages, "<< /Type /Pages /Kids [" + std::to_string(page) +
                                " 0 R] /Count 1 /Resources << /ExtGState << /GS1 " +
                                std::to_string(state) + " 0 R /GS2 << /LW 2 >> >> >> >>");
  return finish_one_page_score(builder, catalog, pages, page, stream);
}

// GS1 sets .05, so the first stroke is raised, and the old width comes back as a plain .05 w
// instead of a second gs. GS2 sets 2, which is wide enough. GS3 is not in the resources and so
// leaves the width at 2, which is why the third stroke also stays as it is.
TEST_F(widerule_test, LineWidthOfAGraphicsStateDictionary) {
  const std::string content = "/GS1 gs 0 0 m 1 1 l S /GS2 gs 0 0 m 1 1 l S /GS3 gs 0 0 m 1 1 l S";
  const std::string output = run_on(score_with_graphics_state(content), {});
  EXPECT_EQ(output, searching_line + report(one_raised));
  const std::string data = quire_test::inflated_stream_data(read("out.pdf"), 5);
  EXPECT_EQ(data,
            "/GS1 gs .25 w\n0 0 m 1 1 l S\n.05 w /GS2 gs 0 0 m 1 1 l S /GS3 gs 0 0 m 1 1 l S");
  expect_output_checks();
}

#if defined(QUIRE_TEST_PROCESSOR_SETS)
// A "#" in a name operand that starts no escape is a byte of the name, and
// looking the name up prints nothing, also when the pass edits the page
// itself (on one processor no look-ahead worker does it first).
TEST_F(widerule_test, NameWithAStrayNumberSignPrintsNothingOfItsOwn) {
  const quire_test::processor_restriction one_processor(
      quire_test::usable_processor_sets().one_processor);
  // Without the restriction a look-ahead worker could do the lookup first. The test stops here,
  // since it would otherwise pass without trying the case it is meant for.
  ASSERT_TRUE(one_processor.is_set());
  // The letters zz are no hexadecimal digits, so the # starts no escape. The resources hold no
  // such name, the first stroke keeps the initial width of 1, and only the stroke after GS1 is
  // raised.
  const std::string content = "/GS#zz gs 0 0 m 1 1 l S /GS1 gs 0 0 m 1 1 l S";
  const std::string output = run_on(score_with_graphics_state(content), {});
  // The exact comparison is the point of this test: one extra line about the odd name would make
  // it fail.
  EXPECT_EQ(output, searching_line + report(one_raised));
}
#endif

// The text starts with a space because it is joined to other entries. It has no /Filter or
// /Resources entry, since the functions that build the scores add these after it.
const std::string plain_form_dictionary = " /Type /XObject /Subtype /Form /BBox [0 0 100 100]";

// One page whose resources name form Fm1 and an image (and `more_xobjects`);
// the form object lies before or after the page's content stream, its
// dictionary `form_dictionary` followed by `form_entries`.
std::string score_with_form(const std::string &page_content, const std::string &form_content,
                            const std::string &form_entries, bool is_form_first,
                            const std::string &form_dictionary = plain_form_dictionary,
                            const std::string &more_xobjects = "") {
  quire_test::pdf_builder builder;
  const uint32_t catalog = builder.reserve_object();
  const uint32_t pages = builder.reserve_object();
  const uint32_t page = builder.reserve_object();
  const uint32_t image = builder.add_stream(
      "\xff",
      " /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
      "/BitsPerComponent 8");
  // The catalog, page tree node, page and image have the numbers 1 to 4, so first is 5 and second
  // is 6. With is_form_first the form is object 5 and the page's content 6, otherwise the other
  // way round. The tests rely on these numbers in the report lines and when they read the streams.
  const uint32_t first = builder.reserve_object();
  const uint32_t second = builder.reserve_object();
  const uint32_t form = is_form_first ? first : second;
  const uint32_t stream = is_form_first ? second : first;
  // The three parts are joined without separators, so form_entries must bring its own leading
  // space. The data are always compressed here, and /Filter must therefore not be given by the
  // caller as well.
  builder.set_stream(form, quire_test::flate_compress(form_content),
                     form_dictionary + form_entries + " /Filter /FlateDecode");
  builder.set_stream(stream, quire_test::flate_compress(page_content));
  builder.set_object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  builder.set_object(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  // more_xobjects lands inside the /XObject dictionary right after Im1, so it has to start with a
  // space and hold only complete name and reference pairs.
  builder.set_object(page, "<< /Type /Page /Parent " + std::to_string(pages) +
                               " 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /Fm1 " +
                               std::to_string(form) + " 0 R /Im1 " + std::to_string(image) +
                               " 0 R" + more_xobjects + " >> >> /Contents " +
                               std::to_string(stream) + " 0 R >>");
  builder.set_root(catalog);
  builder.set_info(builder.add_object("<< /Producer (test) >>"));
  return builder.build();
}

// The form is drawn at the scales 0.5 and 0.2, each inside its own q and Q, so the last stroke is
// back at scale 1 and is raised to plain .25.
const std::string draws_form_twice =
    "q 0.5 0 0 0.5 0 0 cm /Fm1 Do Q q 0.2 0 0 0.2 300 0 cm /Fm1 Do Q /Im1 Do 0.1 w 0 0 m 1 1 l S";

// The form's own 0.5 w is .25 on the page at scale 0.5, which is enough, but only .1 at scale 0.2.
// The form has one stream for both places, so it gets .25 / 0.2 = 1.25. Its first two strokes use
// the page's width of 1, which gives .5 and .2, so only the second Do is wrapped in 1.25 w. That
// Do counts as one raised width of the page, and the page's last stroke is the second.
TEST_F(widerule_test, FormDrawnTwiceIsRaisedForItsSmallestScale) {
  for (const bool is_form_first : {true, false}) {
    const uint32_t form = is_form_first ? 5 : 6;
    const uint32_t stream = is_form_first ? 6 : 5;
    const std::string input = score_with_form(
        draws_form_twice, "0 0 10 10 re W S 0 0 m 5 5 l S 0.5 w 0 0 m 10 0 l S", "", is_form_first);
    const std::string form_line =
        "Page 1: 1 line width raised to .25 in form object " + std::to_string(form) + ".\n";
    const std::string page_line = "Page 1: 2 line widths raised to .25.\n";
    // The lines come in the order of the object numbers, so the form is reported first when it is
    // object 5 and last when it is object 6.
    EXPECT_EQ(run_on(input, {}),
              searching_line + (is_form_first ? form_line + page_line : page_line + form_line));
    const std::string output = read("out.pdf");
    // The form's own width is raised for the scale 0.2; the strokes of the
    // width it is drawn with are raised around the Do that needs it.
    EXPECT_EQ(quire_test::inflated_stream_data(output, form),
              "0 0 10 10 re W S 0 0 m 5 5 l S 0.5 w 1.25 w\n0 0 m 10 0 l S\n0.5 w");
    EXPECT_EQ(quire_test::inflated_stream_data(output, stream),
              "q 0.5 0 0 0.5 0 0 cm /Fm1 Do Q q 0.2 0 0 0.2 300 0 cm 1.25 w\n/Fm1 Do\n1 w Q "
              "/Im1 Do 0.1 w .25 w\n0 0 m 1 1 l S\n0.1 w");
    expect_output_checks();
  }
}

TEST_F(widerule_test, FormMatrixAndTheWidthItIsDrawnWith) {
  // Drawn at 0.1 with a Matrix of 4: a scale of 0.4, at which its own 1 w is
  // wide enough; its first stroke takes the width of the Do: 2 (0.8 on the
  // page) is enough, 0.5 (0.2) is not.
  const std::string page = "2 w 0.1 0 0 0.1 0 0 cm /Fm1 Do 0.5 w /Fm1 Do 0 0 m 1 1 l S";
  const std::string input =
      score_with_form(page, "0 0 m 5 5 l S 1 w 0 0 m 1 0 l S", " /Matrix [4 0 0 4 0 0]", true);
  EXPECT_EQ(run_on(input, {"/w0.3"}), searching_line + "Page 1: 2 line widths raised to .3.\n");
  const std::string output = read("out.pdf");
  // At the scale 0.4 inside the form the minimum of .3 needs .3 / 0.4 = .75 w around the second
  // Do. The page's own stroke is at scale 0.1, without the form's matrix, and needs .3 / 0.1 = 3
  // w. The 0.5 w is put back between the two, since each raise ends with the old width.
  EXPECT_EQ(quire_test::inflated_stream_data(output, 6),
            "2 w 0.1 0 0 0.1 0 0 cm /Fm1 Do 0.5 w .75 w\n/Fm1 Do\n0.5 w 3 w\n0 0 m 1 1 l "
            "S\n0.5 w");
  EXPECT_EQ(quire_test::inflated_stream_data(output, 5), "0 0 m 5 5 l S 1 w 0 0 m 1 0 l S");
  expect_output_checks();
  EXPECT_EQ(
      quire_test::judge_widened_strokes(quire_test::trace_painted_paths(path("in.pdf")),
                                        quire_test::trace_painted_paths(path("out.pdf")), 0.3),
      "");
  // A form wide enough wherever it is drawn is left alone.
  EXPECT_EQ(run_on(score_with_form("/Fm1 Do", "0 0 m 5 5 l S", "", true), {}),
            searching_line + nothing_modified);
}

// Pages whose XObjects are all images are not scanned for forms before the
// pass; a form written in any way the reader takes must still be found.
TEST_F(widerule_test, FormsAreFoundHoweverTheirDictionaryIsWritten) {
  // The padding moves /Subtype more than 5000 bytes into the dictionary, so a look at only its
  // first part would miss it.
  const std::string padding = " /Padding (" + std::string(5000, 'x') + ")";
  // In a PDF name #6f stands for o and #74 for t, so the second and third spellings are still Form
  // and Subtype. In the fourth, /Subtype is first the value of /Name and only then a key. In the
  // fifth, a nested dictionary has a /Subtype of its own that says Image. Taking either for the
  // form's real entry would leave the thin stroke in the form.
  for (const std::string &form_dictionary : {
           std::string(" /Type/XObject/Subtype/Form/BBox[0 0 100 100]"),
           std::string(" /Type /XObject /Subtype /F#6frm /BBox [0 0 100 100]"),
           std::string(" /Type /XObject /Sub#74ype /Form /BBox [0 0 100 100]"),
           std::string(" /Type /XObject /Name /Subtype /Subtype /Form /BBox [0 0 100 100]"),
           std::string(" /Group << /S /Transparency /Subtype /Image >>") + plain_form_dictionary,
           padding + plain_form_dictionary,
       }) {
    // The trace names the spelling that failed. It is cut to 60 characters because the padded one
    // is over 5000 long.
    SCOPED_TRACE(form_dictionary.substr(0, 60));
    const std::string input =
        score_with_form("/Im1 Do /Fm1 Do", "0.1 w 0 0 m 5 5 l S", "", true, form_dictionary);
    EXPECT_EQ(run_on(input, {}),
              searching_line + "Page 1: 1 line width raised to .25 in form object 5.\n");
    EXPECT_EQ(quire_test::inflated_stream_data(read("out.pdf"), 5),
              "0.1 w .25 w\n0 0 m 5 5 l S\n0.1 w");
  }
}

// A page that names only images (Fm1 made one too), and also an object that
// cannot be read or is no XObject, which is heard of only when drawn.
TEST_F(widerule_test, PagesNamingImagesAndObjectsThatAreNotDrawn) {
  // This dictionary replaces the form's, so Fm1 is an image whose data happen to read like a path.
  // They must not be treated as page content.
  const std::string image_dictionary =
      " /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
      "/BitsPerComponent 8";
  // Object 99 does not exist, and object 1 is the catalog, which is no XObject. The page content
  // draws neither, so the output must be the same in all three rounds, without any message about
  // Im2.
  for (const char *more_xobjects : {"", " /Im2 99 0 R", " /Im2 1 0 R"}) {
    SCOPED_TRACE(more_xobjects);
    const std::string input =
        score_with_form("/Im1 Do /Fm1 Do 0.1 w 0 0 m 1 1 l S", "0 0 m 5 5 l S", "", true,
                        image_dictionary, more_xobjects);
    EXPECT_EQ(run_on(input, {}), searching_line + report(one_raised));
    EXPECT_EQ(quire_test::inflated_stream_data(read("out.pdf"), 6),
              "/Im1 Do /Fm1 Do 0.1 w .25 w\n0 0 m 1 1 l S\n0.1 w");
    expect_output_checks();
  }
}

TEST_F(widerule_test, FormsOutsideTheSelectedPageAreLeftAlone) {
  // The form's 0 w would be raised if the page were selected, so an unchanged file shows that the
  // selection also covers forms. The score has one page, and selecting page 2 is no error: the run
  // ends with status 0.
  const std::string input = score_with_form(draws_form_twice, "0 w 0 0 m 5 5 l S", "", true);
  EXPECT_EQ(run_on(input, {"/p2"}), searching_line + nothing_modified);
  EXPECT_EQ(read("out.pdf"), input);
}

TEST_F(widerule_test, PageSelectionAndPagesWithoutContent) {
  const page_list pages = {std::string("0 w 0 0 m 1 1 l S"), std::nullopt,
                           std::string("0.1 w 0 0 m 1 1 l S")};
  const std::string input = quire_test::make_score_pdf(pages);
  // The page without content gets no line and does not shift the numbers, so the second report is
  // for page 3.
  EXPECT_EQ(run_on(input, {}), searching_line + "Page 1: 1 line width raised to .25.\n" +
                                   "Page 3: 1 line width raised to .25.\n");
  expect_output_checks();
  EXPECT_EQ(run_on(input, {"/p3"}), searching_line + "Page 3: 1 line width raised to .25.\n");
  // The second run started again from the original input, so page 1, raised by the run before,
  // must now be as it was given.
  EXPECT_EQ(page_data(0), "0 w 0 0 m 1 1 l S");
  EXPECT_EQ(page_data(2), "0.1 w .25 w\n0 0 m 1 1 l S\n0.1 w");
  // Page 2 is selected but has nothing to rewrite, and the result is the same as for a page that
  // needs no change.
  EXPECT_EQ(run_on(input, {"/p2"}), searching_line + nothing_modified);
  EXPECT_EQ(read("out.pdf"), input);
}

TEST_F(widerule_test, ContentInflatingPastTheLimit) {
  // The length is 4 * 1024 * 1024 + 1, one byte more than 4 MiB. Spaces compress well, so the
  // score itself stays small and only the inflated size is out of bounds.
  const std::string content(4194305, ' ');
  EXPECT_EQ(run_on(quire_test::make_score_pdf({content}), {}, 1),
            searching_line + "ERROR - Unable to uncompress stream data. Error Code=[-5]\n");
}

// A form whose data do not inflate ends the run while the forms are looked
// for, with the library's message once, before any page is reported.
TEST_F(widerule_test, FormThatDoesNotInflate) {
  quire_test::pdf_builder builder;
  // The dictionaries here refer to each other by fixed numbers, 1 to 5 in the order of these
  // calls. Moving or adding a call before the form would make the references point to the wrong
  // objects.
  builder.add_object("<< /Type /Catalog /Pages 2 0 R >>");
  builder.add_object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  builder.add_object(
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /Fm1 5 0 R "
      ">> >> /Contents 4 0 R >>");
  builder.add_stream(quire_test::flate_compress("/Fm1 Do 0.1 w 0 0 m 1 1 l S"));
  // These data are declared as Flate but are not. A zlib stream starts with two bytes that form a
  // multiple of 31, and two letters x make 0x7878 = 30840, which is not, so inflating fails at the
  // header.
  builder.add_stream(std::string(300, 'x'),
                     " /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Filter /FlateDecode");
  builder.set_root(1);
  builder.set_info(builder.add_object("<< /Producer (test) >>"));
  // The page's own 0.1 w would give a report line if the pass had begun. The exact output shows
  // that the run ended before that, and the next check that no output file was left behind.
  EXPECT_EQ(run_on(builder.build(), {}, 1),
            searching_line + "ERROR - Unable to uncompress stream data. Error Code=[-3]\n");
  EXPECT_FALSE(exists("out.pdf"));
}

// A page that takes its resources from the page tree node: colour spaces of
// every kind /k looks up and form Fm1 (object 9), which has resources of
// its own only when `form_resources` is given.
std::string score_with_colour_spaces(const std::string &page_content,
                                     const std::string &form_content = "",
                                     const std::string &form_resources = "") {
  quire_test::pdf_builder builder;
  const uint32_t catalog = builder.reserve_object();
  const uint32_t pages = builder.reserve_object();
  const uint32_t page = builder.reserve_object();
  // The profile data tell nothing about the number of components. The program has to take it from
  // the entries beside them.
  const std::string profile = std::string(128, '\0');
  const uint32_t rgb_profile = builder.add_stream(profile, " /N 3");
  const uint32_t gray_profile = builder.add_stream(profile, " /N 1");
  // This profile has no /N, so only the /Alternate entry says that its colours have four
  // components.
  const uint32_t alternate_profile = builder.add_stream(profile, " /Alternate /DeviceCMYK");
  // The object is just a name, with no array around it, so CSk has to be followed through the
  // reference before it is known as DeviceCMYK.
  const uint32_t cmyk_name = builder.add_object("/DeviceCMYK");
  const uint32_t tint =
      builder.add_object("<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [1 1 1 1] /N 1 >>");
  const uint32_t form = builder.reserve_object();
  const uint32_t stream = builder.add_stream(quire_test::flate_compress(page_content));
  const std::string reference = " 0 R";
  // This closes the array as well as the dictionary, so the spaces that use it open a bracket
  // below and do not close it.
  const std::string white = " << /WhitePoint [0.9505 1 1.089] >>]";
  builder.set_stream(form, quire_test::flate_compress(form_content),
                     plain_form_dictionary +
                         (form_resources.empty() ? "" : " /Resources " + form_resources) +
                         " /Filter /FlateDecode");
  builder.set_object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  builder.set_object(
      pages, "<< /Type /Pages /Kids [" + std::to_string(page) +
                 " 0 R] /Count 1 /Resources << /ColorSpace << /CSp /DeviceRGB /CSk " +
                 std::to_string(cmyk_name) + reference + " /CSi3 [/ICCBased " +
                 std::to_string(rgb_profile) + reference + "] /CSi1 [/ICCBased " +
                 std::to_string(gray_profile) + reference + "] /CSa [/ICCBased " +
                 std::to_string(alternate_profile) + reference + "] /CSr [/CalRGB" + white +
                 " /CSg [/CalGray" + white + " /CSl [/Lab" + white +
                 " /CSall [/Separation /All /DeviceCMYK " + std::to_string(tint) + reference +
                 "] >> /XObject << /Fm1 " + std::to_string(form) + reference + " >> >> >>");
  return finish_one_page_score(builder, catalog, pages, page, stream);
}

// The form is the ninth object numbered by score_with_colour_spaces, and the page's content stream
// comes right after it as 10, which the tests write as a literal. An object added before the form
// moves both.
constexpr uint32_t colour_form_object = 9;

// There is no full stop at the end because " in form object 9." may have to follow. The count of
// widths is reported even when it is 0, so a count of 1 gives "0 line widths raised to .25, 1
// colour made pure black".
std::string blacks_made_pure(unsigned count) {
  return "0 line widths raised to .25, " + std::to_string(count) + " colour" +
         (count == 1 ? "" : "s") + " made pure black";
}

// The content case's page drawn in the colour spaces of the resources.
class colour_space_cases_test : public widerule_test,
                                public testing::WithParamInterface<content_case> {};

// The run always has /k. Besides the exact stream, the colours that an outside reader paints are
// compared, which would catch a later colour read in the wrong space after a black was rewritten.
TEST_P(colour_space_cases_test, BlackOfEveryFamilyBecomesPureGray) {
  const content_case &test_case = GetParam();
  const std::string input = score_with_colour_spaces(test_case.content);
  const std::string output = run_on(input, {"/k"});
  if (test_case.expected_content.empty()) {
    EXPECT_EQ(output, searching_line + nothing_modified);
    EXPECT_EQ(read("out.pdf"), input);
    return;
  }
  EXPECT_EQ(output, searching_line + report(test_case.report_line + "."));
  EXPECT_EQ(quire_test::inflated_stream_data(read("out.pdf"), 10), test_case.expected_content);
  expect_only_black_changed();
}

// Writing black as 0 g also switches the colour space to DeviceGray, so a later scn in an ICC
// space needs its cs again: /CSi3 cs 0.8 0 0 scn. For CMYK the operator k does this by itself. A Q
// brings the old space back, so no cs is added after it. The last case holds what must stay: a
// Separation and a Lab space, black that is already gray, colours that are not black, the unknown
// name CSx, and two operands where the space takes three.
INSTANTIATE_TEST_SUITE_P(
    ColourSpaces, colour_space_cases_test,
    testing::Values(
        content_case{"named_device_rgb",
                     {},
                     "/CSp cs 0 0 0 scn 0 0 1 1 re f /CSp CS 0 0 0 SCN 0 0 m 1 1 l S",
                     "/CSp cs 0 g 0 0 1 1 re f /CSp CS 0 G 0 0 m 1 1 l S",
                     blacks_made_pure(2)},
        content_case{"named_cmyk_by_reference",
                     {},
                     "/CSk cs 0.1 0.2 0.3 1 scn 0 0 1 1 re f 0.5 0.5 0.5 0.5 scn 0 0 1 1 re f",
                     "/CSk cs 0 g 0 0 1 1 re f 0.5 0.5 0.5 0.5 k 0 0 1 1 re f",
                     blacks_made_pure(1)},
        content_case{"icc_rgb_set_again_after_black",
                     {},
                     "/CSi3 cs 0 0 0 scn 0 0 1 1 re f 0.8 0 0 scn 0 0 1 1 re f",
                     "/CSi3 cs 0 g 0 0 1 1 re f /CSi3 cs 0.8 0 0 scn 0 0 1 1 re f",
                     blacks_made_pure(1)},
        content_case{"icc_gray_stroke",
                     {},
                     "/CSi1 CS 0 SCN 0 0 m 1 1 l S 0.5 SCN 0 0 m 1 1 l S",
                     "/CSi1 CS 0 G 0 0 m 1 1 l S /CSi1 CS 0.5 SCN 0 0 m 1 1 l S",
                     blacks_made_pure(1)},
        content_case{"icc_by_its_alternate",
                     {},
                     "/CSa cs 0 0 0 1 sc 0 0 1 1 re f",
                     "/CSa cs 0 g 0 0 1 1 re f",
                     blacks_made_pure(1)},
        content_case{"calibrated_rgb_and_gray",
                     {},
                     "/CSr cs 0 0 0 sc 0 0 1 1 re f /CSg CS 0 SC 0 0 m 1 1 l S",
                     "/CSr cs 0 g 0 0 1 1 re f /CSg CS 0 G 0 0 m 1 1 l S",
                     blacks_made_pure(2)},
        content_case{"space_kept_by_q_and_Q",
                     {},
                     "/CSi3 cs q 0 0 0 scn 0 0 1 1 re f Q 0.8 0 0 scn 0 0 1 1 re f",
                     "/CSi3 cs q 0 g 0 0 1 1 re f Q 0.8 0 0 scn 0 0 1 1 re f",
                     blacks_made_pure(1)},
        content_case{"text_in_a_named_space",
                     {},
                     "BT /CSp cs 0 0 0 scn 3 Tr (x) Tj ET",
                     "BT /CSp cs 0 g 3 Tr (x) Tj ET",
                     blacks_made_pure(1)},
        content_case{"other_colours_left_alone",
                     {},
                     "/CSall cs 1 scn 0 0 1 1 re f /CSl cs 0 0 0 scn 0 0 1 1 re f /DeviceGray cs "
                     "0 sc 0 0 1 1 re f /CSp cs 0 0 0.1 scn 0 0 1 1 re f /CSi1 cs 0.5 scn 0 0 1 1 "
                     "re f /CSx cs 0 0 0 scn 0 0 1 1 re f /CSi3 cs 0 0 scn 0 0 1 1 re f",
                     "",
                     ""}),
    [](const testing::TestParamInfo<content_case> &info) { return std::string(info.param.name); });

// The page and the form are judged together, since a change in the page can alter what the form
// paints. A case must change at least one of the two and make exactly one colour black in each
// stream it changes, because the test builds its report lines from that.
struct colour_form_case {
  const char *name;
  std::string page_content;
  std::string form_content;
  // A complete dictionary with its << and >>. When it is empty, the form gets no /Resources entry
  // and the names in it are looked up in the page's resources.
  std::string form_resources;
  std::string expected_page;  // "" when the page is left as it is
  std::string expected_form;  // "" when the form is left as it is
};
void PrintTo(const colour_form_case &test_case, std::ostream *p_stream) {
  *p_stream << test_case.name;
}

class colour_form_cases_test : public widerule_test,
                               public testing::WithParamInterface<colour_form_case> {};

// A form sees the colour space of the page that draws it: no colour of it
// but black may change, whatever the page's black is written as.
TEST_P(colour_form_cases_test, NoColourButBlackChanges) {
  const colour_form_case &test_case = GetParam();
  const std::string input = score_with_colour_spaces(test_case.page_content, test_case.form_content,
                                                     test_case.form_resources);
  const std::string output = run_on(input, {"/k"});
  const std::string out_pdf = read("out.pdf");
  // A stream that is to stay as it is must still inflate to the content it was built from, so an
  // empty expectation falls back to the input text.
  EXPECT_EQ(quire_test::inflated_stream_data(out_pdf, 10),
            test_case.expected_page.empty() ? test_case.page_content : test_case.expected_page);
  EXPECT_EQ(quire_test::inflated_stream_data(out_pdf, colour_form_object),
            test_case.expected_form.empty() ? test_case.form_content : test_case.expected_form);
  const std::string form_line = "Page 1: " + blacks_made_pure(1) + " in form object " +
                                std::to_string(colour_form_object) + ".\n";
  // The form's line comes before the page's because its object number, 9, is lower than 10.
  EXPECT_EQ(output, searching_line + (test_case.expected_form.empty() ? "" : form_line) +
                        (test_case.expected_page.empty() ? "" : report(blacks_made_pure(1) + ".")));
  expect_only_black_changed();
}

// Where the form sets a colour with sc or scn but chooses no space first, it needs the page's own
// space. The page's black is then put back as written just for the Do: 0 g 0 0 0 rg, /Fm1 Do, 0 g.
// A form that only paints with the page's colour, or sets its own space, can be drawn under the
// plain 0 g. In the last case CSp is the form's own CMYK space, so 0.2 0.2 0.2 1 is black by its
// full black ink.
INSTANTIATE_TEST_SUITE_P(
    ColourSpaces, colour_form_cases_test,
    testing::Values(
        colour_form_case{"device_rgb_of_the_page", "0 0 0 rg /Fm1 Do 0 0 1 1 re f",
                         "0.8 0 0 sc 0 0 5 5 re f", "", "0 g 0 0 0 rg\n/Fm1 Do\n0 g 0 0 1 1 re f",
                         ""},
        colour_form_case{"icc_space_of_the_page", "/CSi3 cs 0 0 0 scn /Fm1 Do",
                         "0.8 0 0 scn 0 0 5 5 re f", "",
                         "/CSi3 cs 0 g /CSi3 cs 0 0 0 scn\n/Fm1 Do\n0 g", ""},
        colour_form_case{"stroking_space_of_the_page", "/CSp CS 0 0 0 SCN /Fm1 Do",
                         "0.8 0 0 SC 0 0 m 5 5 l S", "",
                         "/CSp CS 0 G /CSp CS 0 0 0 SCN\n/Fm1 Do\n0 G", ""},
        colour_form_case{"form_painting_the_page_colour", "/DeviceRGB cs 0 0 0 sc /Fm1 Do",
                         "0 0 5 5 re f 0 0 0 rg 0 0 1 1 re f", "", "/DeviceRGB cs 0 g /Fm1 Do",
                         "0 0 5 5 re f 0 g 0 0 1 1 re f"},
        colour_form_case{"form_setting_its_own_space", "0 0 0 rg /Fm1 Do",
                         "q /DeviceRGB cs 0.8 0 0 sc 0 0 5 5 re f Q 0 0 1 1 re f", "",
                         "0 g /Fm1 Do", ""},
        colour_form_case{"form_naming_the_page_spaces", "/Fm1 Do", "/CSp cs 0 0 0 scn 0 0 5 5 re f",
                         "", "", "/CSp cs 0 g 0 0 5 5 re f"},
        colour_form_case{
            "form_with_spaces_of_its_own", "/Fm1 Do", "/CSp cs 0.2 0.2 0.2 1 scn 0 0 5 5 re f",
            "<< /ColorSpace << /CSp /DeviceCMYK >> >>", "", "/CSp cs 0 g 0 0 5 5 re f"}),
    [](const testing::TestParamInfo<colour_form_case> &info) {
      return std::string(info.param.name);
    });

// message ends with its line break but leaves out the hint, which the test adds.
struct option_error_case {
  const char *name;
  std::vector<std::string> args;
  std::string message;
};
void PrintTo(const option_error_case &test_case, std::ostream *p_stream) {
  *p_stream << test_case.name;
}

class option_errors_test : public widerule_test,
                           public testing::WithParamInterface<option_error_case> {};

// The searching line is missing from the expected text, so the options must be refused before the
// search is announced. The page holds a thin stroke that a normal run would raise, and the absence
// of out.pdf shows that the score was not processed.
TEST_P(option_errors_test, EndsWithTheMessageAndTheHint) {
  const option_error_case &test_case = GetParam();
  EXPECT_EQ(
      run_on(quire_test::make_score_pdf({std::string("0 w 0 0 m 1 1 l S")}), test_case.args, 1),
      test_case.message + help_hint);
  EXPECT_FALSE(exists("out.pdf"));
}

// A value must be joined to its option. run_on puts in.pdf right after /w or /p, and the program
// must report the value as missing instead of taking the file name for it. Zero and a negative
// width share one message, which quotes the argument as typed. /k takes no value, so /kx is an
// unknown parameter and not /k with something after it.
INSTANTIATE_TEST_SUITE_P(
    Options, option_errors_test,
    testing::Values(
        option_error_case{"width_missing", {"/w"}, "ERROR - Width missing after option /w.\n"},
        option_error_case{"width_zero",
                          {"/w0"},
                          "ERROR - The width after option /w must be greater than 0 [/w0].\n"},
        option_error_case{"width_negative",
                          {"/w-.5"},
                          "ERROR - The width after option /w must be greater than 0 [/w-.5].\n"},
        option_error_case{"width_not_a_number",
                          {"/wx"},
                          "ERROR - digit or decimal point expected in get_number_from_buffer.\n"},
        option_error_case{
            "k_with_a_value", {"/kx"}, "ERROR - Unrecognized command-line parameter [/kx].\n"},
        option_error_case{
            "page_missing", {"/p"}, "ERROR - Page number missing after option /p.\n"}),
    [](const testing::TestParamInfo<option_error_case> &info) {
      return std::string(info.param.name);
    });

}  // namespace
