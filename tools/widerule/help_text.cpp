// widerule's help text, printed by "widerule /?".
#include <string_view>

#include "tool_framework.h"

namespace {

// From "PURPOSE:" up to the last item of "SUGGESTIONS:".
// clang-format off
constexpr std::string_view help_lines[] = {
    "PURPOSE:",
    "",
    "widerule makes every line that a PDF file strokes at least a given width",
    "on the page, and can make black pure black, so that scores print well.",
    "",
    "OVERVIEW:",
    "",
    "widerule is a Windows console application that raises the width of the",
    "lines that are too thin to print (staff lines, stems, ledger lines,",
    "barlines and hairlines of width 0) and creates a new PDF file. For",
    "example, the command",
    "",
    "widerule /w0.3 input.pdf output.pdf",
    "",
    "creates the file output.pdf, in which every line stroked on the pages of",
    "input.pdf is at least 0.3 wide on the page (in units of 1/72 inch), as",
    "it is drawn, scaled or not. Lines that are wide enough keep their width,",
    "and everything else on the page stays as it was. With the option /k,",
    "black given as RGB black or as four-ink black is made pure black.",
    "",
    "USAGE:",
    "",
    "The command line format is:",
    "",
    "widerule [options] input_file_name output_file_name",
    "",
    "input_file_name:  The name of the given PDF file.",
    "output_file_name: The name of the PDF file to be created. This may not",
    "                  equal input_file_name.",
    "",
    "[options] may be any combination of the following:",
    "",
    "/wnnn - The smallest width of a stroked line on the page in units 1/72",
    "        inch. If omitted, the width will be 0.25.",
    "",
    "/pnnn - Only edit page number nnn. If omitted, all pages are edited.",
    "",
    "/k    - Make black pure black: the colours 0 0 0 in RGB and every colour",
    "        whose black component is 1 in CMYK become the gray 0.",
    "",
    "EXAMPLES:",
    "",
    "Give every line at least the default width 0.25:",
    "",
    "widerule c:\\test\\input.pdf c:\\test\\output.pdf",
    "",
    "Give every line at least the width 0.4 and make black pure black:",
    "",
    "widerule /w0.4 /k c:\\test\\input.pdf c:\\test\\output.pdf",
    "",
    "Edit only page 12:",
    "",
    "widerule /p12 c:\\test\\input.pdf c:\\test\\output.pdf",
    "",
    "SUGGESTIONS:",
    "",
    "- Create the PDF file with Acrobat Distiller so that it is neither",
    "  encrypted nor linearized: in the \"Job Options\" dialog box of Acrobat",
    "  Distiller, set no passwords and no \"Do Not Allow\" options in",
    "  \"Security Options\", and uncheck \"Optimize PDF\" on the \"General\" tab.",
    "",
    "- Run widerule on the PDF file right after Acrobat Distiller has created",
    "  it, before any other program edits the file.",
    "",
    "- widerule is a Windows console application. Run it from an MS-DOS",
    "  window.",
    "",
    "- To save the messages of widerule in a file, add \">filename.txt\" to the",
    "  command line; to page through them, add \"|more\". For example:",
    "",
    "  widerule /w0.3 input.pdf output.pdf >log.txt",
    "  widerule /w0.3 input.pdf output.pdf |more",
    "",
    "- To edit several PDF files in one go, put the command lines into a batch",
    "  file called doall.bat and run doall.bat from an MS-DOS window. For",
    "  example, doall.bat may hold:",
    "",
    "  widerule /w0.3 score1.pdf new1.pdf >log1.txt",
    "  widerule /w0.3 /k score2.pdf new2.pdf >log2.txt",
    "  widerule /p3 score3.pdf new3.pdf >log3.txt",
    "",
};
// clang-format on

static_assert(are_help_lines_within_width(help_lines), "a help line is wider than the help text");

}  // namespace

// Passes the whole table to the shared printer and hands its result back unchanged, so success or
// failure is decided there. The width of the lines is checked by the static_assert above when the
// program is built, so a line that is too wide stops the build and needs no test here. The table
// is plain text: the default width 0.25 and the option letters in it are not taken from the code
// that reads the command line, so a change to an option must be repeated in the table by hand.
// Escapes count once: "c:\\test" is stored as the seven characters c:\test.
int32_t print_help(void) {
  return print_help_text(help_lines, {});
}
