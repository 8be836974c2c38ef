/*
 * Starts programs for the tests and splits what they print into parts that a test can compare.
 * Outside tools are looked up along PATH and started through a shell, which sends their standard
 * error to a temporary file; the suite's own programs start directly from paths fixed when the
 * tests are compiled. A nonzero exit status is handed back in the result, while a program that
 * cannot be found is an exception. The remaining functions supply the names and lines expected
 * from each program.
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

std::optional<std::string> find_tool(const std::string &name) {
  const char *path_variable = std::getenv("PATH");
  std::istringstream directories(path_variable ? path_variable : "/usr/bin:/bin");
  std::string directory;
  while (std::getline(directories, directory, ':')) {
    // To a shell an empty entry, as in "/usr/bin::/bin", means the current directory; skipping it
    // keeps the result independent of where the tests run.
    if (directory.empty()) continue;
    const std::string candidate = directory + "/" + name;
    // access also grants X_OK for a directory that may be searched, so a directory bearing the
    // tool's name has to be ruled out separately.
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
  // mkstemp writes the final name over the X's in place and creates the file, which reserves the
  // name. The descriptor is not needed, since the shell opens the file again by name.
  const int descriptor = mkstemp(errors_file.data());
  if (descriptor < 0) throw std::runtime_error("cannot make a file for standard error");
  close(descriptor);
  // After -c and the command, the next argument becomes $0 and the rest $@. With exec the tool
  // replaces the shell, so the exit status is the tool's own.
  std::vector<std::string> shell_args = {"-c", "exec \"$0\" \"$@\" 2>'" + errors_file + "'", path};
  shell_args.insert(shell_args.end(), args.begin(), args.end());
  quire_test::program_result result{};
  // No object owns the temporary file, so a failed start has to remove it here before the
  // exception goes on.
  try {
    result = quire_test::run_program("/bin/sh", shell_args, working_dir);
  } catch (...) {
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

const char *program_name(program which) {
  switch (which) {
    case program::putleaf:
      return "putleaf";
    case program::seekswap:
      return "seekswap";
    case program::thinrule:
      return "thinrule";
    case program::widerule:
      return "widerule";
    case program::takeleaf:
      return "takeleaf";
    case program::fitleaf:
      return "fitleaf";
  }
  return "";
}

// Each branch depends on a macro from the build. Without it the tests still compile, and
// run_program throws for that program.
std::optional<std::string> program_path(program which) {
  switch (which) {
    case program::putleaf:
#ifdef QUIRE_PUTLEAF_PATH
      return QUIRE_PUTLEAF_PATH;
#else
      return std::nullopt;
#endif
    case program::seekswap:
#ifdef QUIRE_SEEKSWAP_PATH
      return QUIRE_SEEKSWAP_PATH;
#else
      return std::nullopt;
#endif
    case program::thinrule:
#ifdef QUIRE_THINRULE_PATH
      return QUIRE_THINRULE_PATH;
#else
      return std::nullopt;
#endif
    case program::widerule:
#ifdef QUIRE_WIDERULE_PATH
      return QUIRE_WIDERULE_PATH;
#else
      return std::nullopt;
#endif
    case program::takeleaf:
#ifdef QUIRE_TAKELEAF_PATH
      return QUIRE_TAKELEAF_PATH;
#else
      return std::nullopt;
#endif
    case program::fitleaf:
#ifdef QUIRE_FITLEAF_PATH
      return QUIRE_FITLEAF_PATH;
#else
      return std::nullopt;
#endif
  }
  return std::nullopt;
}

program_run run_program(program which, const std::vector<std::string> &args,
                        const std::string &working_dir) {
  const std::optional<std::string> path = program_path(which);
  if (!path) throw std::runtime_error(std::string(program_name(which)) + " is not built");
  const quire_test::program_result result = quire_test::run_program(*path, args, working_dir);
  program_run run;
  run.exit_status = result.exit_status;
  // The banner: an empty line, the title line, the publication line and an
  // empty line.
  const size_t published = result.output.find("\nPublished 2000 by ");
  // Searching from published + 1 starts past the newline already matched. In "\nTitle\nPublished
  // 2000 by X\n\nSearching" published is 6 and end is 26, so the banner takes 28 characters and
  // the messages begin at "Searching".
  const size_t end = published == std::string::npos ? std::string::npos
                                                    : result.output.find("\n\n", published + 1);
  // Without a complete banner nothing is dropped: the whole output goes to messages and banner
  // stays empty.
  if (end == std::string::npos) {
    run.messages = result.output;
  } else {
    run.banner = result.output.substr(0, end + 2);
    run.messages = result.output.substr(end + 2);
  }
  return run;
}

std::string progress_line(program which, const std::string &input_name) {
  // Programs with the same wording share a branch; if one of them changes its text, its case must
  // be split off.
  switch (which) {
    case program::putleaf:
    case program::takeleaf:
      return "Searching PDF file " + input_name + " for page data...\n\n";
    case program::seekswap:
    case program::fitleaf:
      return "Searching PDF file " + input_name + "...\n\n";
    case program::thinrule:
      return "Searching PDF file " + input_name + " for final barlines...\n\n";
    case program::widerule:
      return "Searching PDF file " + input_name + " for thin lines...\n\n";
  }
  return "";
}

std::string nothing_done_line(program which) {
  switch (which) {
    case program::putleaf:
    case program::seekswap:
    case program::widerule:
      return "No pages have been modified.\n";
    case program::thinrule:
      return "No final barlines have been modified.\n";
    case program::takeleaf:
      return "No pages have been extracted.\n";
    case program::fitleaf:
      return "The input file already fits; it has been copied unchanged.\n";
  }
  return "";
}

}  // namespace interop
