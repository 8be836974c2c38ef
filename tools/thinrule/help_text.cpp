// thinrule's help text, printed by "thinrule /?".
#include <string_view>

#include "tool_framework.h"

namespace {

// From "PURPOSE:" up to the last item of "SUGGESTIONS:".
// clang-format off
constexpr std::string_view help_lines[] = {
    "PURPOSE:",
    "",
    "thinrule edits the final barlines in a PDF file that was created by Adobe",
    "Acrobat Distiller 4.0 from a document printed by the music notation program",
    "Finale 2000/2001.",
    "",
    "BACKGROUND:",
    "",
    "On Windows, the entry \"OwnPS=0\" in the \"Settings\" section of the file",
    "Finale.ini makes the PDF files created from Finale documents much smaller.",
    "With this setting, however, the thin line of every final barline is only",
    "1 pixel thick, whatever \"Thin Line Thickness\" is set on the \"Barlines\"",
    "dialog box of Finale.",
    "",
    "OVERVIEW:",
    "",
    "thinrule is a Windows console application that sets the width of the thin",
    "line of the final barlines in a given PDF file and creates a new PDF file.",
    "For example, the command",
    "",
    "thinrule /w0.48 input.pdf output.pdf",
    "",
    "creates the file output.pdf, in which the thin line of every final barline",
    "of input.pdf has the width 0.48 (in units of 1/72 inch). The thin line is",
    "also moved horizontally so that the distance between the thin and thick",
    "lines of the final barline is preserved, unless the option /h gives the",
    "amount by which it is to be moved.",
    "",
    "USAGE:",
    "",
    "The command line format is:",
    "",
    "thinrule [options] input_file_name output_file_name",
    "",
    "input_file_name:  The name of the given PDF file.",
    "output_file_name: The name of the PDF file to be created. This may not",
    "                  equal input_file_name.",
    "",
    "[options] may be any combination of the following:",
    "",
    "/wnnn - The new width of the thin line of all edited final barlines in",
    "        units 1/72 inch. If omitted, the width will be 0.378.",
    "",
    "/hnnn - The amount by which the thin line of all edited final barlines is",
    "        to be moved horizontally in units 1/72 inch. If omitted, this will",
    "        be set automatically to preserve the distance between the thin and",
    "        thick lines of a final barline that is edited. Specifically, it",
    "        will be -1 times half the amount by which the thickness of the thin",
    "        line is changed.",
    "",
    "/pnnn - Only search page number nnn for final barlines. If omitted, all",
    "        pages are searched.",
    "",
    "/bnnn - Edit the nnn-th final barline that is found on each page that is",
    "        searched. If omitted, all final barlines are edited on each page",
    "        that is searched.",
    "",
    "EXAMPLES:",
    "",
    "Set the width of the thin line of all final barlines to 0.48:",
    "",
    "thinrule /w0.48 c:\\test\\input.pdf c:\\test\\output.pdf",
    "",
    "Edit all final barlines on page 64, with the default width 0.378:",
    "",
    "thinrule /p64 c:\\test\\input.pdf c:\\test\\output.pdf",
    "",
    "Edit only the third final barline on page 52:",
    "",
    "thinrule /p52 /b3 c:\\test\\input.pdf c:\\test\\output.pdf",
    "",
    "Edit only the second final barline on page 4, with the width 0.54 and a",
    "horizontal shift of -0.03:",
    "",
    "thinrule /p4 /b2 /w0.54 /h-0.03 c:\\test\\in.pdf c:\\test\\out.pdf",
    "",
    "SUGGESTIONS:",
    "",
    "- Close Finale and add the entry \"OwnPS=0\" to the \"Settings\" section of",
    "  the file Finale.ini.",
    "",
    "- Create the PDF file with Acrobat Distiller so that it is neither",
    "  encrypted nor linearized: in the \"Job Options\" dialog box of Acrobat",
    "  Distiller, set no passwords and no \"Do Not Allow\" options in",
    "  \"Security Options\", and uncheck \"Optimize PDF\" on the \"General\" tab.",
    "  Then print the document from Finale 2000 or 2001:",
    "  1. Choose \"File>Print\".",
    "  2. Click the Setup button.",
    "  3. Choose the \"Acrobat Distiller\" printer on the \"Print Setup\" dialog",
    "     box.",
    "  4. Click OK.",
    "  5. Click OK.",
    "",
    "- Run thinrule on the PDF file right after Acrobat Distiller has created",
    "  it, before any other program edits the file.",
    "",
    "- thinrule is a Windows console application. Run it from an MS-DOS",
    "  window.",
    "",
    "- To save the messages of thinrule in a file, add \">filename.txt\" to the",
    "  command line; to page through them, add \"|more\". For example:",
    "",
    "  thinrule /w0.48 input.pdf output.pdf >log.txt",
    "  thinrule /w0.48 input.pdf output.pdf |more",
    "",
    "- To edit several PDF files in one go, put the command lines into a batch",
    "  file called doall.bat and run doall.bat from an MS-DOS window. For",
    "  example, doall.bat may hold:",
    "",
    "  thinrule /w0.48 score1.pdf new1.pdf >log1.txt",
    "  thinrule /w0.48 score2.pdf new2.pdf >log2.txt",
    "  thinrule /p3 /w0.48 score3.pdf new3.pdf >log3.txt",
    "  thinrule /p5 /b2 score4.pdf new4.pdf >log4.txt",
    "",
};

// thinrule's own item of "REQUIREMENTS:", before the common ones.
constexpr std::string_view requirement_lines[] = {
    "- The entry \"OwnPS=0\" must be in the \"Settings\" section of the file",
    "  Finale.ini when the document is printed.",
};
// clang-format on

static_assert(are_help_lines_within_width(help_lines), "a help line is wider than the help text");
// Checked at compile time, so a line that is too wide stops the build instead of reaching a user.
// This array needs its own check because it goes out through a separate call and is not part of
// help_lines; any further array of help text would need one too.
static_assert(are_help_lines_within_width(requirement_lines),
              "a help line is wider than the help text");

}  // namespace

// Puts the help text together in reading order: thinrule's own sections first, then shared pieces
// of the framework with thinrule's requirement passed into them. The texts are fixed strings, not
// derived from the option parsing, so the two have to be kept in step by hand. The default width
// 0.378 stands in help_lines twice, under /w and in the page 64 example, and matches the 378000000
// billionths set in set_default_options. The letters /w, /h, /p and /b likewise match the cases of
// handle_option.
int32_t print_help(void) {
  // The rule these lines give for an omitted /h keeps the right edge of the thin line in place.
  // Going from width 0.24 to 0.48 changes the thickness by 0.24, so the shift is -0.12: the stroke
  // grows by 0.12 on each side of its centre, and the centre moves left by the same 0.12.
  print_help_lines(help_lines);
  // help_lines ends with an empty string, so the blank line before this item comes from the array
  // and none is added here.
  print_help_display_item();
  // This blank line has to be printed separately, since requirement_lines begins directly with its
  // item and has no empty string at its head.
  print_help_line("");
  // thinrule's item is handed over as an argument rather than printed here, because it belongs
  // inside the requirements section, ahead of the items common to the tools.
  print_help_requirements(requirement_lines);
  print_help_closing_sections();
  // No result of the printing calls is looked at, so the answer is 1 in every case, the value that
  // the option routines also return for success.
  return 1;
}
