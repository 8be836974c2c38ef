// The frame of the help texts: the padded line format and the sections that
// all programs share.
#include <cstdio>
#include <string_view>

#include "tool_framework.h"
#include "tool_output.h"

namespace {

// clang-format off
constexpr std::string_view requirements_heading_lines[] = {
    "REQUIREMENTS:",
    "",
    "Note: All of the following requirements will be satisfied automatically if",
    "the procedure described in the SUGGESTIONS section is used.",
    "",
};

// print_help_requirements prints these after a program's own items;
// print_help_text_with_own_requirements leaves them out. The blank last line separates them from
// the closing lines.
constexpr std::string_view common_requirement_lines[] = {
    "- No data in the given PDF file may be encrypted.",
    "",
    "- The given PDF file may not be linearized.",
    "",
    "- The given PDF file must have only one cross-reference section, the",
    "  cross-reference section must contain only one subsection, and the",
    "  first object in the subsection must be number 0.",
    "",
    "- All content stream data for the PDF file must be contained in the file",
    "  itself and not in an external file.",
    "",
    "- There must be only one content stream per page rather than an array of",
    "  content streams.",
    "",
    "- The filter for all content streams must be FlateDecode rather than no",
    "  filter, a different filter or an array of filters.",
    "",
};

constexpr std::string_view closing_lines[] = {
    "ADDITIONAL INFORMATION:",
    "",
    "Updates of this program are published with the source code of the quire",
    "suite of programs, together with its documentation. Please send questions",
    "and comments about this program to the publisher of the suite.",
    "",
    "TERMS OF USE:",
    "",
    "This program may be used, copied and given to others free of charge. It is",
    "provided as is, without warranty of any kind; you use it at your own risk.",
    "",
    "November 15, 2000",
    "",
};
// clang-format on

static_assert(are_help_lines_within_width(requirements_heading_lines));
// The width is checked while compiling, so a shared line that is too long stops the build instead
// of spoiling the help text.
static_assert(are_help_lines_within_width(common_requirement_lines));
static_assert(are_help_lines_within_width(closing_lines));

// The last item of SUGGESTIONS: how to display this help, with the program's name.
int32_t print_help_display_item(void) {
  // One byte more than the width, for the closing null byte. snprintf cuts a line that a long
  // program name would push past the width, so the buffer cannot overflow.
  char line[help_line_width + 1];
  snprintf(line, sizeof line,
           "- To display this help information, run the command \"%s /? |more\" or",
           this_program.program_name);
  print_help_line(line);
  // The same buffer serves again, as the line before has already been printed.
  snprintf(line, sizeof line,
           "  run the command \"%s /? >help.txt\" and open the file help.txt in a",
           this_program.program_name);
  print_help_line(line);
  print_help_line("  text editor.");
  return 1;
}

// "REQUIREMENTS:" with its note and items; `program_item_lines` (each item
// followed by a blank line) come before the common items.
int32_t print_help_requirements(std::span<const std::string_view> program_item_lines) {
  print_help_lines(requirements_heading_lines);
  // The heading lines already end with a blank one, so with no program items a further blank line
  // would leave two in a row.
  if (!program_item_lines.empty()) {
    print_help_lines(program_item_lines);
    print_help_line("");
  }
  print_help_lines(common_requirement_lines);
  return 1;
}

}  // namespace

// The caller's requirement lines stand in place of the common ones, not before them. No blank line
// is added after them, so they must end with one of their own to stay apart from the closing
// lines.
int32_t print_help_text_with_own_requirements(std::span<const std::string_view> program_lines,
                                              std::span<const std::string_view> requirement_lines) {
  print_help_lines(program_lines);
  print_help_display_item();
  print_help_line("");
  print_help_lines(requirements_heading_lines);
  print_help_lines(requirement_lines);
  print_help_lines(closing_lines);
  return 1;
}

int32_t print_help_line(std::string_view line) {
  const std::size_t columns = count_help_line_columns(line);
  // A line of 20 columns gets help_line_width - 20 spaces. One at or beyond the width gets none:
  // the subtraction is unsigned and would wrap to a huge number without the test.
  const int padding = columns < help_line_width ? static_cast<int>(help_line_width - columns) : 0;
  // A string_view need not end with a null byte, so its length goes along as the precision. The
  // empty string printed in a field of the padding's width gives the spaces, and none when the
  // padding is 0.
  print_output("%.*s%*s\n", static_cast<int>(line.size()), line.data(), padding, "");
  return 1;
}

int32_t print_help_lines(std::span<const std::string_view> lines) {
  for (std::string_view line : lines) print_help_line(line);
  return 1;
}

// The program's lines must end within their SUGGESTIONS section, because the display item that
// follows is its last entry. The requirements come next, with the common items included, and the
// closing lines end the text.
int32_t print_help_text(std::span<const std::string_view> program_lines,
                        std::span<const std::string_view> program_requirement_lines) {
  print_help_lines(program_lines);
  print_help_display_item();
  print_help_line("");
  print_help_requirements(program_requirement_lines);
  print_help_lines(closing_lines);
  return 1;
}
