// What output_replacement_test.sh needs of another Windows process, built
// with mingw-w64 and run under wine:
//   fault_helper.exe hold <file>
//     opens the file for reading, sharing reads only (as a viewer holds a
//     document), prints "held", and keeps it open until standard input ends;
//   fault_helper.exe without-handles <program> [arguments...]
//     runs the program with no standard input, output or error handles, and
//     ends with its exit status.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

int hold(const char *file_name) {
  const HANDLE handle = CreateFileA(file_name, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return 1;
  std::printf("held\n");
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
  CloseHandle(handle);
  return 0;
}

int run_without_handles(int argument_count, char *argument_texts[]) {
  char command_line[32768] = "";
  size_t length = 0;
  for (int index = 0; index < argument_count; ++index) {
    const size_t argument_length = std::strlen(argument_texts[index]);
    if (length + argument_length + 4 > sizeof command_line) return 125;
    std::snprintf(command_line + length, sizeof command_line - length, "\"%s\" ",
                  argument_texts[index]);
    length += argument_length + 3;
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = nullptr;
  startup.hStdError = nullptr;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command_line, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return 125;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 125;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}

}  // namespace

int main(int argument_count, char *argument_texts[]) {
  if (argument_count == 3 && std::strcmp(argument_texts[1], "hold") == 0) {
    return hold(argument_texts[2]);
  }
  if (argument_count >= 3 && std::strcmp(argument_texts[1], "without-handles") == 0) {
    return run_without_handles(argument_count - 2, argument_texts + 2);
  }
  std::fprintf(stderr, "usage: fault_helper.exe hold <file> | without-handles <program> ...\n");
  return 2;
}
