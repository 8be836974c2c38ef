/*
 * Starts a program through fork and execve, collects its standard output through a pipe until end
 * of file, then reaps it and turns its wait status into one number. Temporary directories come
 * from mkdtemp, and the owning class removes its directory on destruction.
 */
#include "program_runner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

extern char **environ;

namespace quire_test {

namespace {

// Reads errno, so it must be called before another call can change it.
std::runtime_error system_error(const std::string &what) {
  return std::runtime_error(what + ": " + std::strerror(errno));
}

// Closes the descriptors of a pipe on every path.
struct pipe_pair {
  int fds[2] = {-1, -1};
  ~pipe_pair() {
    for (int fd : fds) {
      if (fd >= 0) close(fd);
    }
  }
  void close_end(int index) {
    if (fds[index] >= 0) close(fds[index]);
    // The -1 keeps the destructor from closing this descriptor a second time.
    fds[index] = -1;
  }
};

}  // namespace

program_result run_program(const std::string &path, const std::vector<std::string> &args,
                           const std::string &working_dir) {
  pipe_pair output_pipe;
  if (pipe(output_pipe.fds) != 0) throw system_error("pipe");

  std::vector<std::string> argument_texts;
  argument_texts.push_back(path);
  argument_texts.insert(argument_texts.end(), args.begin(), args.end());
  std::vector<char *> argv;
  // The pointers lead into argument_texts, which must not grow or move from here until execve.
  for (std::string &text : argument_texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  // fork and exec, so that the child can change directory first; everything it
  // does before exec is async-signal-safe.
  const std::string directory = working_dir;
  pid_t child = fork();
  if (child < 0) throw system_error("fork");
  if (child == 0) {
    dup2(output_pipe.fds[1], STDOUT_FILENO);
    close(output_pipe.fds[0]);
    close(output_pipe.fds[1]);
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
    execve(path.c_str(), argv.data(), environ);
    // _exit leaves without running the parent's exit handlers or flushing its copied stdio
    // buffers.
    _exit(127);
  }
  // While the parent holds a write end, read never reports end of file and the loop below would
  // hang.
  output_pipe.close_end(1);

  program_result result{0, ""};
  char block[65536];
  for (;;) {
    ssize_t count = read(output_pipe.fds[0], block, sizeof block);
    if (count > 0) {
      result.output.append(block, static_cast<size_t>(count));
    } else if (count == 0) {
      break;
    } else if (errno != EINTR) {
      break;
    }
  }

  // Waiting comes after draining the pipe: a child blocked on a full pipe would never exit.
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw system_error("waitpid");
  }
  if (WIFEXITED(status)) {
    result.exit_status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    // A child killed by signal 9 yields 137.
    result.exit_status = 128 + WTERMSIG(status);
  }
  // A program may itself exit with 127, so that status counts as a failed start only with no
  // output and no executable at the path.
  if (result.exit_status == 127 && result.output.empty() && access(path.c_str(), X_OK) != 0) {
    throw std::runtime_error("cannot run " + path);
  }
  return result;
}

std::string make_temporary_directory(const std::string &prefix) {
  // mkdtemp replaces the six X characters in place, so the string must be writable and holds the
  // final name afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) throw system_error("mkdtemp");
  return pattern;
}

temporary_directory::temporary_directory(const std::string &prefix)
    : path_(make_temporary_directory(prefix)) {}

temporary_directory::~temporary_directory() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string temporary_directory::file(const std::string &name) const {
  return path_ + "/" + name;
}

}  // namespace quire_test
