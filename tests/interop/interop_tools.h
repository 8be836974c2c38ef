// Running the outside programs that make and read the corpus (LilyPond,
// Ghostscript, groff, qpdf, pdftoppm, mutool) and the suite's own programs.
#ifndef QUIRE_TESTS_INTEROP_INTEROP_TOOLS_H
#define QUIRE_TESTS_INTEROP_INTEROP_TOOLS_H

#include <optional>
#include <ostream>
#include <string>
#include <vector>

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

// The suite's programs.
enum class program { putleaf, seekswap, thinrule, widerule, takeleaf, fitleaf };
const char *program_name(program which);
inline void PrintTo(program which, std::ostream *out) {
  *out << program_name(which);
}
// The built program, or nothing while it does not build yet.
std::optional<std::string> program_path(program which);

struct program_run {
  int exit_status = -1;
  std::string banner;    // up to and including the empty line after the banner
  std::string messages;  // everything printed after it
};

// Runs one of the suite's programs in `working_dir`. Throws when it is not built.
program_run run_program(program which, const std::vector<std::string> &args,
                        const std::string &working_dir);

// The progress line each program prints once the input file is open, with the
// empty line after it.
std::string progress_line(program which, const std::string &input_name);

// The line each program prints when it finds nothing to do.
std::string nothing_done_line(program which);

}  // namespace interop

#endif
