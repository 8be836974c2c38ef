// Faults a user meets around a run rather than in its input: a full disk, the
// file size limit, a signal mid-run, closed standard streams, a report that
// cannot be written, a protected output or folder, an output that is a file
// the run reads, long names, an output that would pass 4 GiB. Each case
// asserts the way the run ended, its message, that an older output (or
// page data file) is byte for byte as it was, and that no temporary file is
// left in the folder.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "pdf_builder.h"
#include "program_paths.h"
#include "program_runner.h"

namespace {

namespace fs = std::filesystem;
using quire_test::read_binary_file;
using quire_test::write_binary_file;

constexpr const char *older_bytes = "older output, to be left alone\n";

// Pages of thin lines: widerule reports each page, about 40 KB in all, far
// more than the one-page pipe of the signal cases and the stream's buffer
// hold, so a run whose report nobody reads cannot end: it waits mid-run
// with its output open.
std::string many_lines_pdf() {
  std::string page;
  for (int line = 0; line < 12; ++line) {
    page +=
        "0.1 w 10 " + std::to_string(10 * line) + " m 200 " + std::to_string(10 * line) + " l S\n";
  }
  return quire_test::make_score_pdf(std::vector<std::optional<std::string>>(1000, page));
}

// One page whose data take 64 KiB.
std::string one_long_page_pdf() {
  std::string page;
  while (page.size() < 65536) page += "0.5 w 0 0 m 100 0 l S\n";
  return quire_test::make_score_pdf({page});
}

// One content stream of 40 MiB stored without compression, shared by 104
// pages: fitleaf gives each page a copy, 4.36 GB in all.
std::string shared_stream_past_4_gib() {
  const std::string content(40u << 20, '\n');
  std::string stored(compressBound(content.size()), '\0');
  uLongf stored_size = stored.size();
  compress2(reinterpret_cast<Bytef *>(stored.data()), &stored_size,
            reinterpret_cast<const Bytef *>(content.data()), content.size(), 0);
  stored.resize(stored_size);
  quire_test::pdf_builder builder;
  const uint32_t catalog = builder.reserve_object();
  const uint32_t tree = builder.reserve_object();
  const uint32_t stream = builder.add_stream(stored);
  std::string kids;
  for (int page = 0; page < 104; ++page) {
    const uint32_t number = builder.add_object("<< /Type /Page /Parent " + std::to_string(tree) +
                                               " 0 R /MediaBox [0 0 612 792] /Contents " +
                                               std::to_string(stream) + " 0 R >>");
    kids += std::to_string(number) + " 0 R ";
  }
  builder.set_object(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
  builder.set_object(tree, "<< /Type /Pages /Kids [" + kids + "] /Count 104 >>");
  builder.set_root(catalog);
  return builder.build();
}

bool has_temporary_file(const std::string &folder) {
  for (const auto &entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with(".quire-")) return true;
  }
  return false;
}

// How a run's streams, limits and user are set, and what is done to it.
struct run_setting {
  bool is_input_closed = false;
  bool is_output_closed = false;
  bool is_output_full_device = false;
  bool is_output_unread_pipe = false;  // a pipe read only after the run (the signal cases)
  int signal_sent = 0;                 // sent once the temporary file exists
  bool is_pipe_closed = false;         // the reader goes away once the temporary file exists
  long file_size_limit = 0;            // RLIMIT_FSIZE bytes, 0: none
  bool is_ordinary_user = false;       // run as nobody
};

struct run_end {
  bool is_exited = false;
  int status = -1;  // exit status, or the signal
  std::string output;
  std::string error;
};

run_end run_in(const std::string &folder, const std::string &program,
               const std::vector<std::string> &args, const run_setting &setting) {
  const std::string output_path = folder + "/../report.txt";
  const std::string error_path = folder + "/../errors.txt";
  int report_pipe[2] = {-1, -1};
  if (setting.is_output_unread_pipe) {
    if (pipe(report_pipe) != 0) throw std::runtime_error("pipe");
    // As small as a pipe gets (a page), whatever the system's default.
    fcntl(report_pipe[1], F_SETPIPE_SZ, 4096);
  }
  uid_t nobody_user = 0;
  gid_t nobody_group = 0;
  if (setting.is_ordinary_user) {
    const passwd *p_user = getpwnam("nobody");
    if (p_user == nullptr) throw std::runtime_error("no user nobody");
    nobody_user = p_user->pw_uid;
    nobody_group = p_user->pw_gid;
  }
  std::vector<std::string> texts{program};
  texts.insert(texts.end(), args.begin(), args.end());
  std::vector<char *> argv;
  for (std::string &text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGPIPE, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (chdir(folder.c_str()) != 0) _exit(125);
    const int error_file = open(error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(error_file, 2);
    if (setting.is_output_unread_pipe) {
      dup2(report_pipe[1], 1);
      close(report_pipe[0]);
      close(report_pipe[1]);
    } else {
      const int report = setting.is_output_full_device
                             ? open("/dev/full", O_WRONLY)
                             : open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(report, 1);
      close(report);
    }
    close(error_file);
    if (setting.is_input_closed) close(0);
    if (setting.is_output_closed) close(1);
    if (setting.file_size_limit > 0) {
      const rlimit limit{static_cast<rlim_t>(setting.file_size_limit),
                         static_cast<rlim_t>(setting.file_size_limit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (setting.is_ordinary_user &&
        (setgroups(0, nullptr) != 0 || setgid(nobody_group) != 0 || setuid(nobody_user) != 0)) {
      _exit(126);
    }
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  run_end end;
  if (setting.is_output_unread_pipe) {
    close(report_pipe[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!has_temporary_file(folder) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The run cannot end before its report is read (many_lines_pdf), so the
    // signal or the reader's going comes while its new file is open.
    if (setting.signal_sent != 0) kill(child, setting.signal_sent);
    if (setting.is_pipe_closed) close(report_pipe[0]);
  }
  int wait_status = 0;
  if (setting.is_output_unread_pipe && !setting.is_pipe_closed) {
    // Drain what is left so that a run that ignores the signal can end.
    char block[65536];
    while (read(report_pipe[0], block, sizeof block) > 0) {
    }
    close(report_pipe[0]);
  }
  waitpid(child, &wait_status, 0);
  end.is_exited = WIFEXITED(wait_status);
  end.status = end.is_exited ? WEXITSTATUS(wait_status) : WTERMSIG(wait_status);
  if (fs::exists(output_path)) end.output = read_binary_file(output_path);
  end.error = read_binary_file(error_path);
  return end;
}

// A folder in its own parent, which holds the report files of the run.
struct case_folder {
  quire_test::temporary_directory parent{"quire_fault"};
  std::string path = parent.file("run");
  case_folder() { fs::create_directory(path); }
  // The full-disk cases mount a tmpfs here (for others this does nothing).
  ~case_folder() {
    if (geteuid() == 0) umount2(path.c_str(), MNT_DETACH);
  }
  case_folder(const case_folder &) = delete;
  case_folder &operator=(const case_folder &) = delete;
  std::string file(const std::string &name) const { return path + "/" + name; }
};

// A small tmpfs at the folder with `free_bytes` left once its files are in
// place; false (and the reason) when it cannot be mounted.
bool mount_nearly_full_disk(const std::string &folder,
                            const std::vector<std::pair<std::string, std::string>> &files,
                            uint64_t free_bytes, std::string *p_reason) {
  if (geteuid() != 0) {
    *p_reason = "mounting a small tmpfs needs root";
    return false;
  }
  if (mount("quire_fault", folder.c_str(), "tmpfs", 0, "size=2m") != 0) {
    *p_reason = std::string("mount: ") + std::strerror(errno);
    return false;
  }
  for (const auto &[name, bytes] : files) write_binary_file(folder + "/" + name, bytes);
  struct statvfs status {};
  statvfs(folder.c_str(), &status);
  const uint64_t available = uint64_t{status.f_bavail} * status.f_frsize;
  write_binary_file(folder + "/filler", std::string(available - free_bytes, 'f'));
  return true;
}

struct fault_case {
  const char *name;
  const char *program;
  std::vector<std::string> args;
  std::function<std::string()> input;  // in.pdf
  run_setting setting;
  bool is_exit_expected;  // else ended by the signal `status`
  int status;
  std::string message;  // a line (or its start) the run prints, on stdout or stderr
  // The older files that must be left as they were (out.pdf by default).
  std::vector<std::string> kept_files{"out.pdf"};
  // Set-up before the run: the folder; returns "" or a reason to skip.
  std::function<std::string(const case_folder &)> prepare = nullptr;
};

void PrintTo(const fault_case &fault, std::ostream *p_stream) {
  *p_stream << fault.name;
}

std::string small_score() {
  return quire_test::make_score_pdf(
      {std::string("0.1 w 0 0 m 100 0 l S\n"), std::string("1 J 1 j 0.06 w 5 5 m 5 50 l S\n")});
}

// As nobody: every file and the folder given to all, then `protect` applied.
std::function<std::string(const case_folder &)> as_nobody(
    std::function<void(const case_folder &)> protect) {
  return [protect](const case_folder &folder) -> std::string {
    if (geteuid() != 0) return "";
    fs::permissions(folder.parent.path(), fs::perms::all);
    for (const auto &entry : fs::recursive_directory_iterator(folder.path)) {
      fs::permissions(entry.path(), fs::perms::all);
    }
    fs::permissions(folder.path, fs::perms::all);
    protect(folder);
    return "";
  };
}

std::string fill_disk(const case_folder &folder, uint64_t free_bytes) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto &entry : fs::directory_iterator(folder.path)) {
    files.emplace_back(entry.path().filename().string(), read_binary_file(entry.path().string()));
  }
  std::string reason;
  if (!mount_nearly_full_disk(folder.path, files, free_bytes, &reason)) return reason;
  return "";
}

std::string long_name(size_t length) {
  return std::string(length - 4, 'n') + ".pdf";
}

std::vector<fault_case> fault_cases() {
  const std::string folder_message =
      "ERROR - Unable to create the new file that replaces output file [sub/out.pdf] in its "
      "folder [sub].";
  return {
      {"closed_standard_streams",
       "widerule",
       {"/w0.5", "in.pdf", "out.pdf"},
       small_score,
       run_setting{.is_input_closed = true, .is_output_closed = true},
       true,
       0,
       "",
       {}},
      {"report_on_a_full_device",
       "thinrule",
       {"in.pdf", "out.pdf"},
       small_score,
       run_setting{.is_output_full_device = true},
       true,
       1,
       "ERROR - Unable to write the report to standard output in main."},
      {"help_on_a_full_device",
       "thinrule",
       {"/?"},
       small_score,
       run_setting{.is_output_full_device = true},
       true,
       1,
       "ERROR - Unable to write the report to standard output in main."},
      {"file_size_limit",
       "widerule",
       {"in.pdf", "out.pdf"},
       many_lines_pdf,
       run_setting{.file_size_limit = 8192},
       true,
       1,
       "ERROR - The file size limit is reached: unable to write file [out.pdf] in "},
      {"full_disk",
       "widerule",
       {"in.pdf", "out.pdf"},
       many_lines_pdf,
       run_setting{},
       true,
       1,
       "ERROR - The disk is full: unable to write file [out.pdf] in ",
       {"out.pdf", "in.pdf"},
       [](const case_folder &folder) { return fill_disk(folder, 8192); }},
      {"full_disk_under_takeleaf",
       "takeleaf",
       {"in.pdf"},
       one_long_page_pdf,
       run_setting{},
       true,
       1,
       "ERROR - The disk is full: unable to write file [in1.dat] in ",
       {"in1.dat", "in.pdf"},
       [](const case_folder &folder) {
         write_binary_file(folder.file("in1.dat"), "0.5 w 0 0 m 10 0 l S % edited by hand\n");
         return fill_disk(folder, 8192);
       }},
      {"write_protected_output",
       "thinrule",
       {"in.pdf", "out.pdf"},
       small_score,
       run_setting{.is_ordinary_user = true},
       true,
       1,
       "ERROR - Unable to open output file [out.pdf].",
       {"out.pdf"},
       as_nobody([](const case_folder &folder) {
         fs::permissions(folder.file("out.pdf"),
                         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       })},
      {"folder_taking_no_new_file",
       "thinrule",
       {"in.pdf", "sub/out.pdf"},
       small_score,
       run_setting{.is_ordinary_user = true},
       true,
       1,
       folder_message,
       {"sub/out.pdf"},
       as_nobody([](const case_folder &folder) {
         fs::create_directory(folder.file("sub"));
         write_binary_file(folder.file("sub/out.pdf"), older_bytes);
         fs::permissions(folder.file("sub/out.pdf"), fs::perms::all);
         fs::permissions(folder.file("sub"), fs::perms::owner_read | fs::perms::owner_exec |
                                                 fs::perms::others_read | fs::perms::others_exec);
       })},
      {"output_is_the_replace_file",
       "seekswap",
       {"/fsw", "/rfrep.txt", "in.pdf", "rep.txt"},
       small_score,
       run_setting{},
       true,
       1,
       "ERROR - The output file [rep.txt] is the same file as the input file [rep.txt].",
       {"rep.txt"},
       [](const case_folder &folder) {
         write_binary_file(folder.file("rep.txt"), "W");
         return std::string();
       }},
      {"output_links_to_the_find_file",
       "seekswap",
       {"/fffind.txt", "/rsW", "in.pdf", "link.pdf"},
       small_score,
       run_setting{},
       true,
       1,
       "ERROR - The output file [link.pdf] is the same file as the input file [find.txt].",
       {"find.txt"},
       [](const case_folder &folder) {
         write_binary_file(folder.file("find.txt"), "w");
         fs::create_symlink("find.txt", folder.file("link.pdf"));
         return std::string();
       }},
      {"name_of_254_bytes",
       "thinrule",
       {"in.pdf", long_name(254)},
       small_score,
       run_setting{},
       true,
       0,
       "",
       {}},
      {"path_of_4090_bytes",
       "thinrule",
       {"in.pdf", ""},
       small_score,
       run_setting{},
       true,
       0,
       "",
       {}},
      {"interrupted",
       "widerule",
       {"in.pdf", "out.pdf"},
       many_lines_pdf,
       run_setting{.is_output_unread_pipe = true, .signal_sent = SIGINT},
       false,
       SIGINT,
       ""},
      {"terminated",
       "widerule",
       {"in.pdf", "out.pdf"},
       many_lines_pdf,
       run_setting{.is_output_unread_pipe = true, .signal_sent = SIGTERM},
       false,
       SIGTERM,
       ""},
      {"hung_up",
       "widerule",
       {"in.pdf", "out.pdf"},
       many_lines_pdf,
       run_setting{.is_output_unread_pipe = true, .signal_sent = SIGHUP},
       false,
       SIGHUP,
       ""},
      {"report_reader_gone",
       "widerule",
       {"in.pdf", "out.pdf"},
       many_lines_pdf,
       run_setting{.is_output_unread_pipe = true, .is_pipe_closed = true},
       false,
       SIGPIPE,
       ""},
      {"output_past_4_gib",
       "fitleaf",
       {"in.pdf", "out.pdf"},
       shared_stream_past_4_gib,
       run_setting{},
       true,
       1,
       "ERROR - The output file would pass 4294967295 bytes in write_content_stream.",
       {"out.pdf"},
       [](const case_folder &folder) -> std::string {
         const fs::space_info space = fs::space(folder.path);
         if (space.available < (uint64_t{5} << 30)) {
           return "less than 5 GiB free for an output past 4 GiB";
         }
         return "";
       }},
  };
}

class run_fault : public testing::TestWithParam<fault_case> {};

// The deep folder of the path case, made relative to the run's folder.
std::string make_deep_output_path(const case_folder &folder, size_t path_length) {
  std::string relative;
  const std::string part(200, 'd');
  while (folder.path.size() + relative.size() + part.size() + 2 + 5 < path_length) {
    relative += part + "/";
  }
  fs::create_directories(folder.file(relative));
  const size_t name_length = path_length - folder.path.size() - 1 - relative.size();
  return folder.path + "/" + relative + long_name(name_length);
}

TEST_P(run_fault, keeps_older_files_and_leaves_no_temporary_file) {
  const fault_case &fault = GetParam();
  const std::string program = quire_test::program_path(fault.program);
  if (program.empty()) GTEST_SKIP() << fault.program << " is not built";
  if (read_binary_file(program).starts_with("#!")) {
    GTEST_SKIP() << "the Windows programs under wine: these faults are run in tests/windows";
  }
  case_folder folder;
  write_binary_file(folder.file("in.pdf"), fault.input());
  write_binary_file(folder.file("out.pdf"), older_bytes);
  std::vector<std::string> args = fault.args;
  if (std::string(fault.name) == "path_of_4090_bytes")
    args.back() = make_deep_output_path(folder, 4090);
  if (fault.prepare) {
    const std::string reason = fault.prepare(folder);
    if (!reason.empty()) GTEST_SKIP() << reason;
  }
  if (fault.setting.is_ordinary_user && geteuid() != 0) {
    GTEST_SKIP() << "run as an ordinary user already: the case needs a user whose rights differ";
  }
  std::vector<std::pair<std::string, std::string>> kept;
  for (const std::string &name : fault.kept_files) {
    kept.emplace_back(name, read_binary_file(folder.file(name)));
  }
  const run_end end = run_in(folder.path, program, args, fault.setting);

  EXPECT_EQ(end.is_exited, fault.is_exit_expected) << end.output << end.error;
  EXPECT_EQ(end.status, fault.status) << end.output << end.error;
  if (!fault.message.empty()) {
    EXPECT_NE((end.output + end.error).find(fault.message), std::string::npos)
        << "expected: " << fault.message << "\nstdout:\n"
        << end.output << "\nstderr:\n"
        << end.error;
  }
  for (const auto &[name, bytes] : kept) {
    EXPECT_EQ(read_binary_file(folder.file(name)), bytes) << name << " changed";
  }
  EXPECT_FALSE(has_temporary_file(folder.path)) << "a temporary file is left";
  if (end.is_exited && end.status == 0 && !args.empty() && args.back().ends_with(".pdf")) {
    // A run that succeeds writes what the same run onto a plain name writes,
    // and none of its report.
    case_folder reference;
    write_binary_file(reference.file("in.pdf"), fault.input());
    std::vector<std::string> plain_args = args;
    plain_args.back() = "out.pdf";
    const run_end reference_end = run_in(reference.path, program, plain_args, run_setting{});
    ASSERT_EQ(reference_end.status, 0);
    const std::string written =
        read_binary_file(args.back().starts_with("/") ? args.back() : folder.file(args.back()));
    EXPECT_EQ(written, read_binary_file(reference.file("out.pdf")));
    if (!fault.setting.is_output_closed) {
      std::string expected_report = reference_end.output;
      for (size_t at = 0; (at = expected_report.find("out.pdf", at)) != std::string::npos;
           at += args.back().size()) {
        expected_report.replace(at, 7, args.back());
      }
      EXPECT_EQ(end.output, expected_report);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(faults, run_fault, testing::ValuesIn(fault_cases()),
                         [](const testing::TestParamInfo<fault_case> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace
