// Running the outside programs that make and read the corpus (LilyPond,
// Ghostscript, groff, qpdf, pdftoppm, mutool) and the suite's own programs.
#ifndef QUIRE_TESTS_INTEROP_INTEROP_TOOLS_H
#define QUIRE_TESTS_INTEROP_INTEROP_TOOLS_H

#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "program_paths.h"

namespace interop {

// The full path of an executable found on PATH, or nothing.
std::optional<std::string> find_tool(const std::string &name);

struct tool_result {
  int exit_status = -1;
  std::string output;  // standard output, byte for byte
  std::string errors;  // standard error
};

// Runs an outside program in `working_dir`, capturing both of its output
// streams (their warnings would otherwise flood the test log).
tool_result run_tool(const std::string &path, const std::vector<std::string> &args,
                     const std::string &working_dir);

// Like run_tool, with the program looked up on PATH; throws when it is missing.
tool_result run_named_tool(const std::string &name, const std::vector<std::string> &args,
                           const std::string &working_dir);

// A program of the program list (tools/programs.txt). The tests of one
// program name it (program::thinrule); the judges every program must pass
// walk program::every(), so a program added to the list is run by them too.
class program {
 public:
  // The listed program of that name; a name the list lacks does not compile.
  consteval explicit program(std::string_view name) : index_(index_in_list(name)) {}

  // Every program of the list, in its order.
  static std::vector<program> every();

  const quire_test::listed_program &listed() const { return quire_test::listed_programs[index_]; }
  std::string_view name() const { return listed().name; }
  bool operator==(const program &) const = default;

  static const program putleaf, seekswap, thinrule, widerule, takeleaf, fitleaf;

 private:
  constexpr explicit program(size_t index) : index_(index) {}
  static consteval size_t index_in_list(std::string_view name) {
    for (size_t index = 0; index < std::size(quire_test::listed_programs); ++index) {
      if (quire_test::listed_programs[index].name == name) return index;
    }
    throw "the program is not in tools/programs.txt";
  }

  size_t index_;
};
inline constexpr program program::putleaf{"putleaf"};
inline constexpr program program::seekswap{"seekswap"};
inline constexpr program program::thinrule{"thinrule"};
inline constexpr program program::widerule{"widerule"};
inline constexpr program program::takeleaf{"takeleaf"};
inline constexpr program program::fitleaf{"fitleaf"};

std::string program_name(program which);
inline void PrintTo(program which, std::ostream *out) {
  *out << which.name();
}
// The program the suites run (always built before them).
std::string program_path(program which);

struct program_run {
  int exit_status = -1;
  std::string banner;    // up to and including the empty line after the banner
  std::string messages;  // everything printed after it
};

// Runs one of the programs in `working_dir`.
program_run run_program(program which, const std::vector<std::string> &args,
                        const std::string &working_dir);

// The progress line each program prints once the input file is open, with the
// empty line after it. Each listed program must have its lines in the table
// of interop_tools.cpp, or the suite does not build.
std::string progress_line(program which, const std::string &input_name);

// The line each program prints when it finds nothing to do.
std::string nothing_done_line(program which);

}  // namespace interop

#endif
