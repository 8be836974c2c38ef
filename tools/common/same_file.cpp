// Whether a file about to be written is the input file under another name, so
// that opening it for writing would destroy the input while it is read.
#include <cstdio>

#include "tool_framework.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>

// One file, whatever its name: the same volume serial number and file index.
// A name that cannot be opened (no such file yet) is not the open file.
bool is_name_of_open_file(FILE *p_open_file, const char *file_name) {
  if (p_open_file == nullptr) return false;
  const HANDLE open_handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(p_open_file)));
  BY_HANDLE_FILE_INFORMATION open_file_status;
  if (open_handle == INVALID_HANDLE_VALUE ||
      GetFileInformationByHandle(open_handle, &open_file_status) == 0) {
    return false;
  }
  // Access 0 asks for the file's attributes only; the sharing flags let it be
  // opened while the input stream holds it.
  const HANDLE named_handle =
      CreateFileA(file_name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (named_handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION named_file_status;
  const bool is_known = GetFileInformationByHandle(named_handle, &named_file_status) != 0;
  CloseHandle(named_handle);
  return is_known &&
         open_file_status.dwVolumeSerialNumber == named_file_status.dwVolumeSerialNumber &&
         open_file_status.nFileIndexHigh == named_file_status.nFileIndexHigh &&
         open_file_status.nFileIndexLow == named_file_status.nFileIndexLow;
}

bool are_names_of_one_file(const char *first_file_name, const char *second_file_name) {
  FILE *p_first_file = fopen(first_file_name, "rb");
  if (p_first_file == nullptr) return false;
  const bool is_one_file = is_name_of_open_file(p_first_file, second_file_name);
  fclose(p_first_file);
  return is_one_file;
}

#else
#include <sys/stat.h>

// One file, whatever its name: the same device and inode. A name that cannot
// be examined (no such file yet) is not the open file.
bool is_name_of_open_file(FILE *p_open_file, const char *file_name) {
  struct stat open_file_status;
  struct stat named_file_status;
  if (p_open_file == nullptr || fstat(fileno(p_open_file), &open_file_status) != 0) return false;
  if (stat(file_name, &named_file_status) != 0) return false;
  return open_file_status.st_dev == named_file_status.st_dev &&
         open_file_status.st_ino == named_file_status.st_ino;
}

bool are_names_of_one_file(const char *first_file_name, const char *second_file_name) {
  struct stat first_file_status;
  struct stat second_file_status;
  if (stat(first_file_name, &first_file_status) != 0) return false;
  if (stat(second_file_name, &second_file_status) != 0) return false;
  return first_file_status.st_dev == second_file_status.st_dev &&
         first_file_status.st_ino == second_file_status.st_ino;
}
#endif

int32_t is_output_file_the_input_file(const pdf_file_information *p_input_file_information,
                                      const char *file_name) {
  const file_information &input_file = p_input_file_information->file_information;
  if (!is_name_of_open_file(input_file.p_file, file_name)) return 0;
  printf("ERROR - The output file [%s] is the same file as the input file [%s].\n", file_name,
         reinterpret_cast<const char *>(input_file.file_name_buffer_information.p_data));
  return 1;
}
