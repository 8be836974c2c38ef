// Where the pass takes a worker's result for a page, it must still ask for the
// memory the work on that page would have taken, so that it fails where a run
// on one processor fails. A limit fixed at the start cannot show it (a worker
// that edits the page needs at least what the pass alone needs), so the limit
// is lowered during the run, once the worker has finished the page: seekswap
// writes its report into a pipe of one page that the test does not read, the
// pass stops at the long report of page 4 while a worker finishes page 5,
// and when every thread of the program sleeps the test lowers its
// address-space limit to what it maps then plus less than page 5 needs, then
// reads the pipe to let the pass go on. The pass must then fail on page 5 as
// the run on one processor does where its limit lets the page's inflated and
// new data in but not the block it deflates them with. The outcome does not
// depend on timing: had the worker not finished page 5, the pass would do the
// work itself under the same limit and fail the same way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "limit_runs.h"
#include "pdf_builder.h"
#include "processor_sets.h"
#include "program_paths.h"
#include "program_runner.h"
#include "score_content.h"

namespace {

using quire_test::is_address_space_limit_possible;
using quire_test::observed_run;

constexpr long mebibyte = 1024 * 1024;
constexpr int pipe_size = 4096;
// Page 5 inflates to this and its edit keeps the size: taking it, the pass
// asks for both and for the 4 MiB block it deflates with, about 12 MB, where
// a claim left at an earlier page's few KiB asks for little more than the block.
// Running out, the pass stops the two workers and gets their stacks back
// (4 MiB), so the room left after the pause lets the wrong claim in but not
// the right one, with more than a MiB to spare either way.
constexpr size_t big_page_size = 3900000;
constexpr long room_after_pause = 11 * mebibyte / 2;

const std::vector<std::string> swap_options = {"/fs0.12 w", "/rs0.72 w"};

// Pages 1 to 3: one stroke to swap each; page 4: a thousand, whose report
// lines overflow the pipe; page 5: one stroke in 3.9 MB of line art.
std::string make_input() {
  std::string many_swaps;
  for (int stroke = 0; stroke < 1000; ++stroke) many_swaps += "0.12 w 1 2 m 3 4 l S\n";
  std::string big_page = "0.12 w\n";
  while (big_page.size() < big_page_size) big_page += "1 2 m 3 4 l S\n";
  big_page.resize(big_page_size, '\n');
  const std::string one_swap = "0.12 w 1 2 m 3 4 l S\n";
  return quire_test::make_score_pdf({one_swap, one_swap, one_swap, many_swaps, big_page});
}

std::vector<std::string> program_arguments() {
  std::vector<std::string> args = swap_options;
  args.push_back("in.pdf");
  args.push_back("out.pdf");
  return args;
}

// The first two processors the test may use: two workers, whose stacks are
// what the pass gets back when it stops them.
cpu_set_t two_processors(const cpu_set_t &every_processor) {
  cpu_set_t few;
  CPU_ZERO(&few);
  int count = 0;
  for (int processor = 0; processor < CPU_SETSIZE && count < 2; ++processor) {
    if (CPU_ISSET(processor, &every_processor)) {
      CPU_SET(processor, &few);
      ++count;
    }
  }
  return few;
}

// The states of the process's threads, one letter each ("R", "S", ...).
std::string thread_states(pid_t pid) {
  std::string states;
  std::error_code error;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto &task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream stat_file(task.path() / "stat");
    std::string stat;
    std::getline(stat_file, stat);
    const size_t name_end = stat.rfind(')');
    if (name_end != std::string::npos && name_end + 2 < stat.size()) states += stat[name_end + 2];
  }
  return states;
}

// The process's processor time in clock ticks (user and system).
long processor_ticks(pid_t pid) {
  std::ifstream stat_file("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(stat_file, stat);
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  long user = 0;
  long system = 0;
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number == 14) user = std::stol(field);
    if (number == 15) system = std::stol(field);
  }
  return user + system;
}

std::optional<long> mapped_bytes(pid_t pid) {
  std::ifstream status_file("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status_file, line)) {
    if (line.rfind("VmSize:", 0) == 0) return std::stol(line.substr(7)) * 1024;
  }
  return std::nullopt;
}

// Whether the pipe is full and every thread of the process sleeps, its
// processor time unchanged, for a while.
bool wait_until_asleep_on_full_pipe(pid_t pid, int read_end) {
  using namespace std::chrono;
  const auto give_up = steady_clock::now() + seconds(60);
  int quiet_polls = 0;
  long last_ticks = -1;
  while (steady_clock::now() < give_up) {
    std::this_thread::sleep_for(milliseconds(20));
    int queued = 0;
    const bool is_full = ioctl(read_end, FIONREAD, &queued) == 0 && queued >= pipe_size;
    const std::string states = thread_states(pid);
    const long ticks = processor_ticks(pid);
    const bool is_asleep = !states.empty() && states.find_first_not_of('S') == std::string::npos &&
                           ticks == last_ticks;
    last_ticks = ticks;
    quiet_polls = is_full && is_asleep ? quiet_polls + 1 : 0;
    if (quiet_polls == 15) return true;
  }
  return false;
}

// seekswap in `folder` on `processors`, its standard output on a pipe of one
// page; once it sleeps on the full pipe, its address-space limit becomes what
// it maps then plus `room`.
observed_run run_with_limit_lowered_at_pause(const quire_test::temporary_directory &folder,
                                             const cpu_set_t &processors, long room) {
  observed_run run{{-1, ""}, std::nullopt};
  std::filesystem::remove(folder.file("out.pdf"));
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no pipe";
    return run;
  }
  EXPECT_GE(fcntl(ends[0], F_SETPIPE_SZ, pipe_size), pipe_size);
  EXPECT_EQ(fcntl(ends[0], F_GETPIPE_SZ), pipe_size);

  const std::string program = quire_test::program_path("seekswap");
  std::vector<std::string> args = program_arguments();
  std::vector<char *> argv = {const_cast<char *>(program.c_str())};
  for (std::string &arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const std::string working_dir = folder.path();

  pid_t pid = -1;
  {
    quire_test::processor_restriction restriction(processors);
    EXPECT_TRUE(restriction.is_set());
    pid = fork();
    if (pid == 0) {
      if (dup2(ends[1], STDOUT_FILENO) < 0 || chdir(working_dir.c_str()) != 0) _exit(126);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
  }
  close(ends[1]);
  if (pid < 0) {
    close(ends[0]);
    ADD_FAILURE() << "fork failed";
    return run;
  }

  if (wait_until_asleep_on_full_pipe(pid, ends[0])) {
    const std::optional<long> mapped = mapped_bytes(pid);
    EXPECT_TRUE(mapped.has_value());
    rlimit limit{};
    EXPECT_EQ(prlimit(pid, RLIMIT_AS, nullptr, &limit), 0);
    limit.rlim_cur = static_cast<rlim_t>(mapped.value_or(0) + room);
    EXPECT_EQ(prlimit(pid, RLIMIT_AS, &limit, nullptr), 0);
  } else {
    ADD_FAILURE() << "the run never slept on a full pipe";
    kill(pid, SIGKILL);
  }

  char chunk[4096];
  ssize_t count;
  while ((count = read(ends[0], chunk, sizeof chunk)) != 0) {
    if (count > 0)
      run.result.output.append(chunk, static_cast<size_t>(count));
    else if (errno != EINTR)
      break;
  }
  close(ends[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (std::filesystem::exists(folder.file("out.pdf"))) {
    run.output_pdf = quire_test::read_binary_file(folder.file("out.pdf"));
  }
  return run;
}

// seekswap on one processor under `ulimit -v kib`.
observed_run run_alone_under(const quire_test::temporary_directory &folder, long kib) {
  return quire_test::run_in_folder(folder, "seekswap", "ulimit -v " + std::to_string(kib),
                                   quire_test::usable_processor_sets().one_processor, swap_options);
}

TEST(taken_page_claim_test, fails_where_the_work_alone_would_fail) {
  if (!is_address_space_limit_possible) GTEST_SKIP() << "sanitizer build";
  if (quire_test::program_path("seekswap").empty()) GTEST_SKIP() << "seekswap not built";
  const quire_test::processor_sets processors = quire_test::usable_processor_sets();
  if (!processors.has_several()) GTEST_SKIP() << "one processor: no worker would start";
  if (access(quire_test::timeout_path, X_OK) != 0) GTEST_SKIP() << "timeout missing";

  const quire_test::temporary_directory folder("quire_claim");
  quire_test::write_binary_file(folder.file("in.pdf"), make_input());

  // The run on one processor: the smallest limit it passes under (steps of
  // 256 KiB), then 2 MiB less, where page 5's data fit but not its block.
  constexpr long kib_per_step = 256;
  const std::optional<long> needed = quire_test::smallest_passing(16, 4096, [&](long steps) {
    return run_alone_under(folder, steps * kib_per_step).result.exit_status == 0;
  });
  ASSERT_TRUE(needed.has_value()) << "no limit in the range lets the run on one processor pass";
  const observed_run alone = run_alone_under(folder, *needed * kib_per_step - 2048);
  ASSERT_NE(alone.result.exit_status, 0);
  ASSERT_NE(alone.result.output.find("Page 5: replaced occurrence number 1"), std::string::npos)
      << alone.result.output;
  ASSERT_NE(alone.result.output.find("ERROR - Unable to allocate [4194304] bytes"),
            std::string::npos)
      << alone.result.output;

  const observed_run ahead = run_with_limit_lowered_at_pause(
      folder, two_processors(processors.every_processor), room_after_pause);
  quire_test::expect_same_run(ahead, alone);
}

}  // namespace
