// Runs a program the way the robustness suites need it: with extra environment
// variables, with a time limit (a program that hangs is killed and reported as
// such), and with the way it ended told apart (exit status or signal).
// Header-only, so that the injection suite can use it as well.
#ifndef QUIRE_TESTS_ROBUSTNESS_GUARDED_RUN_H
#define QUIRE_TESTS_ROBUSTNESS_GUARDED_RUN_H

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

extern char **environ;

namespace quire_robust {

struct guarded_result {
  bool is_exited = false;  // ended by exit (not by a signal, not killed for time)
  int exit_status = -1;    // meaningful when is_exited
  int signal_number = 0;   // the signal that ended it, when not is_exited
  bool is_timed_out = false;
  std::string output;  // standard output (and standard error, when captured)

  // "exit 1", "killed by signal 11", "timed out": for failure messages.
  std::string describe() const {
    if (is_timed_out) return "timed out";
    if (!is_exited) return "killed by signal " + std::to_string(signal_number);
    return "exit " + std::to_string(exit_status);
  }
};

struct guarded_options {
  std::string working_dir;               // current directory when empty
  std::vector<std::string> environment;  // "NAME=VALUE" added to (or replacing in) the parent's
  int time_limit_seconds = 120;
  bool is_standard_error_captured = true;  // standard error joins `output`; else it is dropped
  // The program's address space is limited to this many bytes (0: no limit),
  // so that a request for far more memory than the input calls for fails.
  unsigned long long address_space_limit = 0;
};

inline guarded_result run_guarded(const std::string &path, const std::vector<std::string> &args,
                                  const guarded_options &options = {}) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));

  std::vector<std::string> argument_texts{path};
  argument_texts.insert(argument_texts.end(), args.begin(), args.end());
  std::vector<char *> argv;
  for (std::string &text : argument_texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  std::vector<std::string> environment_texts;
  for (char **p_entry = environ; *p_entry != nullptr; ++p_entry) {
    const std::string entry = *p_entry;
    bool is_replaced = false;
    for (const std::string &extra : options.environment) {
      const std::string name = extra.substr(0, extra.find('=') + 1);
      if (entry.compare(0, name.size(), name) == 0) is_replaced = true;
    }
    if (!is_replaced) environment_texts.push_back(entry);
  }
  environment_texts.insert(environment_texts.end(), options.environment.begin(),
                           options.environment.end());
  std::vector<char *> envp;
  for (std::string &text : environment_texts) envp.push_back(text.data());
  envp.push_back(nullptr);

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (child == 0) {
    dup2(fds[1], STDOUT_FILENO);
    if (options.is_standard_error_captured) {
      dup2(fds[1], STDERR_FILENO);
    } else {
      const int null_fd = open("/dev/null", O_WRONLY);
      if (null_fd >= 0) dup2(null_fd, STDERR_FILENO);
    }
    close(fds[0]);
    close(fds[1]);
    if (!options.working_dir.empty() && chdir(options.working_dir.c_str()) != 0) _exit(126);
    if (options.address_space_limit != 0) {
      const rlimit limit{options.address_space_limit, options.address_space_limit};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(125);
    }
    execve(path.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(fds[1]);

  guarded_result result;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(options.time_limit_seconds);
  char block[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) {
      result.is_timed_out = true;
      kill(child, SIGKILL);
      break;
    }
    pollfd descriptor{fds[0], POLLIN, 0};
    const int ready = poll(&descriptor, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    const ssize_t count = read(fds[0], block, sizeof block);
    if (count > 0) {
      result.output.append(block, static_cast<size_t>(count));
    } else if (count == 0 || errno != EINTR) {
      break;
    }
  }
  close(fds[0]);

  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
  }
  if (result.is_timed_out) return result;
  if (WIFEXITED(status)) {
    result.is_exited = true;
    result.exit_status = WEXITSTATUS(status);
    if (result.exit_status == 127 && result.output.empty() && access(path.c_str(), X_OK) != 0) {
      throw std::runtime_error("cannot run " + path);
    }
  } else if (WIFSIGNALED(status)) {
    result.signal_number = WTERMSIG(status);
  }
  return result;
}

}  // namespace quire_robust

#endif
