/*
 * Finds and runs executables for the interoperability tests, and keeps the fixed text the suite's
 * own programs are expected to print. Outside tools go from a PATH lookup through a shell that
 * diverts standard error to a temporary file, so both streams come back separately. Listed
 * programs are run directly, and their output is split into banner and messages. A compile-time
 * check ties the text table to the program list, and the line builders rely on it when they
 * dereference a lookup without testing it.
 */
#include "interop_tools.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "pdf_builder.h"
#include "program_runner.h"

namespace interop {

// The first match in PATH order wins. An unset PATH falls back to two standard directories, and
// empty entries are skipped rather than taken as the current directory.
std::optional<std::string> find_tool(const std::string &name) {
  const char *path_variable = std::getenv("PATH");
  std::istringstream directories(path_variable ? path_variable : "/usr/bin:/bin");
  std::string directory;
  while (std::getline(directories, directory, ':')) {
    if (directory.empty()) continue;
    const std::string candidate = directory + "/" + name;
    // Directories usually carry execute permission too, so access alone would accept a directory
    // named like the tool.
    if (access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate)) {
      return candidate;
    }
  }
  return std::nullopt;
}

tool_result run_tool(const std::string &path, const std::vector<std::string> &args,
                     const std::string &working_dir) {
  // The shell only sends standard error to a file of its own; "$0" "$@" pass
  // the arguments through untouched.
  std::string errors_file =
      (std::filesystem::temp_directory_path() / "quire_interop_errors_XXXXXX").string();
  // mkstemp overwrites the X's in place, so from here on errors_file holds the name of a file that
  // exists.
  const int descriptor = mkstemp(errors_file.data());
  if (descriptor < 0) throw std::runtime_error("cannot make a file for standard error");
  close(descriptor);
  // After -c and the script, the shell takes the next argument as $0 and the rest as $@. With path
  // /usr/bin/qpdf and args {"--check", "a.pdf"} it executes /usr/bin/qpdf --check a.pdf. Because
  // exec replaces the shell, the exit status is the tool's own.
  std::vector<std::string> shell_args = {"-c", "exec \"$0\" \"$@\" 2>'" + errors_file + "'", path};
  shell_args.insert(shell_args.end(), args.begin(), args.end());
  quire_test::program_result result{};
  try {
    result = quire_test::run_program("/bin/sh", shell_args, working_dir);
  } catch (...) {
    // A failed launch must not leave the temporary file behind.
    std::filesystem::remove(errors_file);
    throw;
  }
  tool_result outcome;
  outcome.exit_status = result.exit_status;
  outcome.output = std::move(result.output);
  outcome.errors = quire_test::read_binary_file(errors_file);
  std::filesystem::remove(errors_file);
  return outcome;
}

tool_result run_named_tool(const std::string &name, const std::vector<std::string> &args,
                           const std::string &working_dir) {
  const std::optional<std::string> path = find_tool(name);
  if (!path) throw std::runtime_error(name + " is not installed");
  return run_tool(*path, args, working_dir);
}

namespace {

// What each program prints that the judges every program must pass compare:
// the end of its progress line (after the input file's name) and its line
// when it finds nothing to do.
struct program_lines {
  std::string_view name;
  std::string_view progress_after_name;
  std::string_view nothing_done;
};

constexpr program_lines lines_of_programs[] = {
    {"putleaf", " for page data...\n\n", "No pages have been modified.\n"},
    {"seekswap", "...\n\n", "No pages have been modified.\n"},
    {"thinrule", " for final barlines...\n\n", "No final barlines have been modified.\n"},
    {"widerule", " for thin lines...\n\n", "No pages have been modified.\n"},
    {"takeleaf", " for page data...\n\n", "No pages have been extracted.\n"},
    {"fitleaf", "...\n\n", "The input file already fits; it has been copied unchanged.\n"},
};

// Being constexpr, this serves both the compile-time check below and the lookups at run time.
constexpr const program_lines *lines_of(std::string_view name) {
  for (const program_lines &lines : lines_of_programs) {
    if (lines.name == name) return &lines;
  }
  return nullptr;
}

constexpr bool every_listed_program_has_lines() {
  for (const quire_test::listed_program &listed : quire_test::listed_programs) {
    if (lines_of(listed.name) == nullptr) return false;
  }
  return true;
}
static_assert(every_listed_program_has_lines(),
              "a program of tools/programs.txt has no row in lines_of_programs");

}  // namespace

std::vector<program> program::every() {
  std::vector<program> programs;
  // The private index constructor is used here because the public one accepts only names known at
  // compile time.
  for (size_t index = 0; index < std::size(quire_test::listed_programs); ++index) {
    programs.push_back(program(index));
  }
  return programs;
}

std::string program_name(program which) {
  return std::string(which.name());
}

std::string program_path(program which) {
  return std::string(which.listed().path);
}

program_run run_program(program which, const std::vector<std::string> &args,
                        const std::string &working_dir) {
  const quire_test::program_result result =
      quire_test::run_program(program_path(which), args, working_dir);
  program_run run;
  run.exit_status = result.exit_status;
  // The banner: an empty line, the title line, the publication line and an
  // empty line.
  const size_t published = result.output.find("\nPublished 2000 by ");
  // The search starts at the publication line, so an earlier empty line cannot end the banner. For
  // "\nTitle\nPublished 2000 by X\n\nSearching", published is 6 and end is 26; the banner takes 28
  // characters and messages begins at "Searching".
  const size_t end = published == std::string::npos ? std::string::npos
                                                    : result.output.find("\n\n", published + 1);
  // Without a complete banner, the whole output becomes messages and banner stays empty, so a
  // comparison of messages still shows everything printed.
  if (end == std::string::npos) {
    run.messages = result.output;
  } else {
    run.banner = result.output.substr(0, end + 2);
    run.messages = result.output.substr(end + 2);
  }
  return run;
}

// For putleaf and "in.pdf" this gives "Searching PDF file in.pdf for page data..." and an empty
// line.
std::string progress_line(program which, const std::string &input_name) {
  return "Searching PDF file " + input_name +
         std::string(lines_of(which.name())->progress_after_name);
}

std::string nothing_done_line(program which) {
  return std::string(lines_of(which.name())->nothing_done);
}

}  // namespace interop
