// Runs the suite's programs as a user would, for the end-to-end tests: one
// program with its arguments in a chosen working directory, its whole standard
// output and exit status captured. No shell is involved, so arguments reach the
// program exactly as given.
#ifndef QUIRE_TESTS_SUPPORT_PROGRAM_RUNNER_H
#define QUIRE_TESTS_SUPPORT_PROGRAM_RUNNER_H

#include <string>
#include <vector>

namespace quire_test {

struct program_result {
  int exit_status;     // the program's exit status; 128 + signal number when killed
  std::string output;  // everything it wrote to standard output
};

// Runs `path` with `args` (argv[1..]) in `working_dir` (the current directory
// when empty). Standard error is passed through to the test's own. Throws
// std::runtime_error when the program cannot be started.
program_result run_program(const std::string &path, const std::vector<std::string> &args,
                           const std::string &working_dir = "");

// A fresh, empty directory under the system's temporary directory, named after
// `prefix`; removed with its contents when the object goes out of scope.
class temporary_directory {
 public:
  explicit temporary_directory(const std::string &prefix = "quire_test");
  ~temporary_directory();
  temporary_directory(const temporary_directory &) = delete;
  temporary_directory &operator=(const temporary_directory &) = delete;

  const std::string &path() const { return path_; }
  // path() + "/" + name
  std::string file(const std::string &name) const;

 private:
  std::string path_;
};

// The same directory without the object that removes it (the caller cleans up).
std::string make_temporary_directory(const std::string &prefix = "quire_test");

}  // namespace quire_test

#endif
