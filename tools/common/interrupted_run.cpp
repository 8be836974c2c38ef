#include "interrupted_run.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#elif defined(__wasi__)
#include <unistd.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace {

// The temporary file's name, copied here before `is_temporary_file_kept` is
// set, so that a handler reads a whole name without calling anything that
// is not safe in a signal handler. Short names only (POSIX): the name is one
// in the output's folder.
#if defined(_WIN32)
constexpr size_t largest_kept_name_length = 4096;
#else
constexpr size_t largest_kept_name_length = 64;
#endif
char kept_name[largest_kept_name_length + 1];
int kept_folder_descriptor = -1;
std::atomic<bool> is_temporary_file_kept{false};

#if defined(_WIN32)

// Descriptors 0 to 2 on NUL where the process got no handle for them. The
// stream of such a descriptor was left without one at start and is opened
// again on NUL, so that the report has somewhere to go (where the runtime
// cannot, the report is lost and the run fails as any such run does).
bool open_standard_descriptors() {
  FILE *const streams[] = {stdin, stdout, stderr};
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    const intptr_t handle = _get_osfhandle(descriptor);
    if (handle != -1 && handle != -2) continue;
    const int opened = _open("NUL", _O_RDWR | _O_BINARY);
    if (opened < 0) return false;
    if (opened != descriptor) {
      const bool is_moved = _dup2(opened, descriptor) == 0;
      _close(opened);
      if (!is_moved) return false;
    }
    FILE *const stream = streams[descriptor];
    if (_fileno(stream) < 0) std::freopen("NUL", descriptor == 0 ? "r" : "w", stream);
  }
  return true;
}

// On Ctrl-C, Ctrl-Break or the console's closing, the temporary file goes
// (it is open for sharing its deletion, and disappears when the process
// ends); the next handler, the system's, then ends the process.
BOOL WINAPI end_on_console_event(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT ||
      event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    if (is_temporary_file_kept.exchange(false)) DeleteFileA(kept_name);
  }
  return FALSE;
}

void install_handlers() {
  SetConsoleCtrlHandler(end_on_console_event, TRUE);
}

#elif defined(__wasi__)

// WebAssembly (the page): the worker gives every run its three standard
// descriptors, and no signal reaches a run; a run the page stops ends with
// the worker, its files with it.
bool open_standard_descriptors() {
  return true;
}

void install_handlers() {}

#else

bool open_standard_descriptors() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is this one, as those below are open.
    const int opened = open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
    if (opened < 0) return false;
    if (opened != descriptor) {
      const bool is_moved = dup2(opened, descriptor) == descriptor;
      close(opened);
      if (!is_moved) return false;
    }
  }
  return true;
}

extern "C" void end_on_signal(int signal_number) {
  if (is_temporary_file_kept.exchange(false)) unlinkat(kept_folder_descriptor, kept_name, 0);
  // The handler was reset on entry: the signal, raised again, ends the run
  // with its usual status once this handler returns.
  raise(signal_number);
}

constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void install_handlers() {
  struct sigaction action {};
  action.sa_handler = end_on_signal;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (const int signal_number : ending_signals) sigaddset(&action.sa_mask, signal_number);
  for (const int signal_number : ending_signals) {
    struct sigaction current {};
    if (sigaction(signal_number, nullptr, &current) != 0) continue;
    // Ignored (nohup, a background job) or taken by a host: left alone.
    if (current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO) != 0) continue;
    sigaction(signal_number, &action, nullptr);
  }
  struct sigaction size_limit {};
  if (sigaction(SIGXFSZ, nullptr, &size_limit) == 0 && size_limit.sa_handler == SIG_DFL &&
      (size_limit.sa_flags & SA_SIGINFO) == 0) {
    signal(SIGXFSZ, SIG_IGN);
  }
}

#endif

}  // namespace

bool prepare_run_for_interruption() {
  if (!open_standard_descriptors()) return false;
  install_handlers();
  return true;
}

bool keep_temporary_file_for_removal(int folder_descriptor, const char *name) {
  const size_t length = std::strlen(name);
  if (length > largest_kept_name_length) return false;
  is_temporary_file_kept.store(false);
  std::memcpy(kept_name, name, length + 1);
  kept_folder_descriptor = folder_descriptor;
  is_temporary_file_kept.store(true);
  return true;
}

void forget_temporary_file() {
  is_temporary_file_kept.store(false);
}

bool is_report_written() {
  return std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
}
