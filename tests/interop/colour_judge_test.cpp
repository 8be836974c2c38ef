// The judges of widerule /k on their own: which painted colours count as
// black, and which colour operators of a page or a form set black in a form
// other than g or G, through the colour spaces a file names in its resources.
#include "colour_judge.h"

#include <gtest/gtest.h>

#include "interop_checks.h"
#include "pdf_builder.h"
#include "program_runner.h"
#include "stroke_trace.h"

namespace interop {
namespace {

// The trace's judge, as these tests read it.
struct painted_case {
  // The space is written as the trace writes it, so a separation carries its alternate space and
  // its colorant in brackets.
  const char *colour_space;
  const char *components;
  bool is_black;
  // Pure means DeviceGray 0. A pure colour is black as well, but black in another space is not
  // pure.
  bool is_pure;
};

// The CMYK rows mark the border. Full K is black whatever the other inks are (.7 .6 .6 1), while
// .882 of K under heavy inks is not, nor are three full inks without K. Separation and Indexed
// values are not judged black, even at tint 1 or index 0.
TEST(ColourJudge, TellsBlackFromOtherColours) {
  const painted_case cases[] = {
      {"DeviceGray", "0", true, true},
      {"DeviceGray", ".5", false, false},
      {"DeviceRGB", "0 0 0", true, false},
      {"DeviceRGB", ".8 0 0", false, false},
      {"DeviceCMYK", "0 0 0 1", true, false},
      {"DeviceCMYK", ".7 .6 .6 1", true, false},
      {"DeviceCMYK", ".722 .675 .671 .882", false, false},
      {"DeviceCMYK", "1 1 1 0", false, false},
      {"Separation(DeviceCMYK,All)", "1", false, false},
      {"Separation(DeviceCMYK,Black)", "0", false, false},
      {"Indexed", "0", false, false},
  };
  for (const painted_case &item : cases) {
    // The painting operation is the same in all the rows, so a difference in verdict comes from
    // the colour space and components.
    const quire_test::traced_colour colour{"fill_path", item.colour_space, item.components, 1};
    EXPECT_EQ(quire_test::is_black(colour), item.is_black)
        << item.colour_space << " " << item.components;
    EXPECT_EQ(quire_test::is_pure_black(colour), item.is_pure)
        << item.colour_space << " " << item.components;
  }
}

// judge_pure_black returns an empty text when the second list is the first with its blacks turned
// into DeviceGray 0 and nothing else altered. Any other text describes a fault.
TEST(ColourJudge, NamesWhatChangedBesidesBlack) {
  const std::vector<quire_test::traced_colour> before = {{"fill_path", "DeviceRGB", "0 0 0", 1},
                                                         {"fill_text", "DeviceRGB", ".8 0 0", 1}};
  EXPECT_EQ(quire_test::judge_pure_black(before, {{"fill_path", "DeviceGray", "0", 1}, before[1]}),
            "");
  // The black is turned correctly here, but the red has become a gray, which must be reported.
  EXPECT_NE(quire_test::judge_pure_black(before, {{"fill_path", "DeviceGray", "0", 1},
                                                  {"fill_text", "DeviceGray", ".8", 1}}),
            "");
  // An unchanged list is a fault too, because its first colour is still black in DeviceRGB.
  EXPECT_NE(quire_test::judge_pure_black(before, before), "");
  // A list that has lost a painted colour must not pass merely because the colours left in it
  // agree.
  EXPECT_NE(quire_test::judge_pure_black(before, {before[0]}), "");
}

// A one-page file whose page names colour spaces in its resources and draws
// a form with its own resources.
std::string file_with_colours(const std::string &page_content, const std::string &form_content) {
  quire_test::pdf_builder builder;
  // The catalog and page tree numbers are reserved first because the page must name its parent
  // before the parent can name the page. Their dictionaries are filled in at the end.
  const uint32_t catalog = builder.reserve_object();
  const uint32_t pages = builder.reserve_object();
  // This profile gives its component count in N and has no Alternate. The CMYK one below does the
  // reverse, so both ways of telling an ICC-based space's components are tried.
  const uint32_t gray_profile =
      builder.add_stream(quire_test::flate_compress("profile"), " /N 1 /Filter /FlateDecode");
  const uint32_t cmyk_profile = builder.add_stream(quire_test::flate_compress("profile"),
                                                   " /Alternate /DeviceCMYK /Filter /FlateDecode");
  const uint32_t separation =
      builder.add_object("[/Separation /All /DeviceCMYK " + std::to_string(gray_profile) + " 0 R]");
  const uint32_t spaces = builder.add_object(
      "<< /CSp /DeviceRGB /CSk [/ICCBased " + std::to_string(cmyk_profile) +
      " 0 R] /CSg [/ICCBased " + std::to_string(gray_profile) +
      " 0 R] /CSc [/CalRGB << /WhitePoint [.95 1 1.09] >>] /All " + std::to_string(separation) +
      " 0 R /Lab [/Lab << /WhitePoint [.95 1 1.09] >>] >>");
  // The form's resources name just /Fm, so names such as /CSp mean nothing inside it.
  const uint32_t form =
      builder.add_stream(quire_test::flate_compress(form_content),
                         " /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << "
                         "/ColorSpace << /Fm /DeviceCMYK >> >> /Filter /FlateDecode");
  const uint32_t content = builder.add_stream(quire_test::flate_compress(page_content));
  // None of the page contents below contains a Do operator, so the form's operators have to be
  // found through the page's resources and not by following the drawing.
  const uint32_t page =
      builder.add_object("<< /Type /Page /Parent " + std::to_string(pages) +
                         " 0 R /MediaBox [0 0 100 100] /Resources << /ColorSpace " +
                         std::to_string(spaces) + " 0 R /XObject << /X1 " + std::to_string(form) +
                         " 0 R >> >> /Contents " + std::to_string(content) + " 0 R >>");
  builder.set_object(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  builder.set_object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  builder.set_root(catalog);
  return builder.build();
}

struct operator_case {
  const char *name;
  const char *page_content;
  const char *form_content;
  std::vector<std::string> found;  // each as "operands operator"
};

TEST(ColourJudge, FindsBlackSetInEveryFormButGrayZero) {
  INTEROP_REQUIRE_TOOL("qpdf");
  const std::vector<operator_case> cases = {
      {"pure black and other colours",
       "0 g 0 G .5 g 1 0 0 rg 0 0 0 .5 k /CSp cs .8 0 0 scn",
       "1 1 0 0 k",
       {}},
      {"device operators",
       "0 0 0 rg 0 0 0 RG .2 .3 .1 1 k 0 0 0 1 K",
       "",
       {"0 0 0 rg", "0 0 0 RG", "0.2 0.3 0.1 1 k", "0 0 0 1 K"}},
      {"named device space", "/CSp cs 0 0 0 scn /CSp CS 0 0 0 SC", "", {"0 0 0 scn", "0 0 0 SC"}},
      {"ICC-based gray and CMYK by its alternate",
       "/CSg cs 0 scn /CSk CS 0 0 0 1 SCN /CSg cs .5 scn",
       "",
       {"0 scn", "0 0 0 1 SCN"}},
      {"CalRGB and DeviceGray by name",
       "/CSc cs 0 0 0 sc /DeviceGray CS 0 SC",
       "",
       {"0 0 0 sc", "0 SC"}},
      {"registration and Lab stay", "/All cs 1 scn /All cs 0 scn /Lab cs 0 0 0 scn", "", {}},
      {"the colour space comes back with Q",
       "/CSg cs q 0 0 0 rg Q 0 scn",
       "",
       {"0 0 0 rg", "0 scn"}},
      {"strings and inline images hide nothing",
       "BT (0 0 0 rg) Tj ET BI /W 1 /H 1 /CS /G /BPC 8 ID 0 0 0 rg EI",
       "",
       {}},
      {"a form in its own named space, and one relying on its caller's",
       "",
       "/Fm cs 0 0 0 1 scn 0 0 0 rg",
       {"0 0 0 1 scn", "0 0 0 rg"}},
      {"a form's operands in its caller's space are not judged", "", "0 0 0 sc", {}},
  };
  quire_test::temporary_directory directory("interop_colour_judge");
  for (const operator_case &item : cases) {
    const std::string path = directory.file("colours.pdf");
    quire_test::write_binary_file(path, file_with_colours(item.page_content, item.form_content));
    std::vector<std::string> found;
    for (const std::string &where : impure_black_operators(path)) {
      // What stands before the first ": " tells the place. Adding 2 skips the colon and the space,
      // which leaves the operands and operator to compare.
      found.push_back(where.substr(where.find(": ") + 2));
    }
    // The vectors are compared whole, so an extra, missing or misplaced operator fails the case.
    EXPECT_EQ(found, item.found) << item.name;
  }
}

}  // namespace
}  // namespace interop
