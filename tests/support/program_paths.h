// The programs of the program list (tools/programs.txt) as the tests see
// them: each one's name, kind and the full path of the program the
// end-to-end suites run. The list is made by tests/CMakeLists.txt into each
// test program's build folder, so this stays inline: it must be compiled
// where that list is found. A listed program is always built before the
// suites that run it, so a shared suite that walks the list tests every
// program, a new one included.
#ifndef QUIRE_TESTS_SUPPORT_PROGRAM_PATHS_H
#define QUIRE_TESTS_SUPPORT_PROGRAM_PATHS_H

#include <string>
#include <string_view>

namespace quire_test {

// What the shared suites expect of a program's run (the kinds of the list).
enum class program_kind {
  rewrites,  // writes an edited copy of the input PDF file in one pass
  copies,    // writes the input PDF file as it is, or a PDF file judged by qpdf only
  extracts,  // writes a file of data per page, no PDF file
  converts,  // brings other files into the form the others read; suites of its own
};

struct listed_program {
  std::string_view name;
  std::string_view kind_name;
  std::string_view path;

  constexpr program_kind kind() const {
    if (kind_name == "rewrites") return program_kind::rewrites;
    if (kind_name == "copies") return program_kind::copies;
    if (kind_name == "extracts") return program_kind::extracts;
    return program_kind::converts;
  }
  // Whether the program writes a PDF file named by its second file name.
  constexpr bool writes_pdf() const { return kind() != program_kind::extracts; }
};

inline constexpr listed_program listed_programs[] = {
#include "quire_program_list.inc"
};

// The full path of a listed program by name, or "" when it is not listed.
inline std::string program_path(const std::string &name) {
  for (const listed_program &program : listed_programs) {
    if (program.name == name) return std::string(program.path);
  }
  return "";
}

}  // namespace quire_test

#endif
