#include "output_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "tool_buffer_guard.h"
#include "tool_output.h"

namespace {

enum class target_kind { absent, regular_file, other };

const char *text_of(const buffer_information &buffer) {
  return reinterpret_cast<const char *>(buffer.p_data);
}

// `first` followed by `second` (`second_length` bytes) and a terminator, in
// `p_destination` (not initialised).
int32_t join_texts(const char *first, uint32_t first_length, const char *second,
                   uint32_t second_length, buffer_information *p_destination) {
  if (allocate_buffer(p_destination, first_length + second_length + 1) == 0) return 0;
  std::memcpy(p_destination->p_data, first, first_length);
  std::memcpy(p_destination->p_data + first_length, second, second_length);
  p_destination->p_data[first_length + second_length] = '\0';
  return 1;
}

#if defined(_WIN32)

// Links are not followed on Windows: the output name is the file replaced.
int32_t find_target(const char *output_file_name, buffer_information *p_target) {
  return join_texts(output_file_name, static_cast<uint32_t>(std::strlen(output_file_name)), "", 0,
                    p_target);
}

// A device (NUL, CON, a pipe) or a directory is no file on disk to replace.
target_kind classify_target(const char *name, int *p_mode) {
  *p_mode = 0;
  const HANDLE handle = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return GetLastError() == ERROR_FILE_NOT_FOUND ? target_kind::absent : target_kind::other;
  }
  BY_HANDLE_FILE_INFORMATION status;
  const bool is_disk_file = GetFileType(handle) == FILE_TYPE_DISK &&
                            GetFileInformationByHandle(handle, &status) != 0 &&
                            (status.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  CloseHandle(handle);
  return is_disk_file ? target_kind::regular_file : target_kind::other;
}

int create_new_file(const char *name, bool, int) {
  return _open(name, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}

unsigned long process_number() {
  return static_cast<unsigned long>(_getpid());
}

bool put_in_place(const char *new_file_name, const char *target_name) {
  return MoveFileExA(new_file_name, target_name, MOVEFILE_REPLACE_EXISTING) != 0;
}

#else

// The most links followed in a row, as the system's own name lookup allows.
constexpr int largest_link_count = 40;

// The folder part of `name` up to and including its last "/"; 0 when none.
uint32_t folder_length(const char *name) {
  const char *p_slash = std::strrchr(name, '/');
  return p_slash == nullptr ? 0 : static_cast<uint32_t>(p_slash - name + 1);
}

// The text of the link `name`, in `p_destination` (not initialised): 1, or 0
// after a message, or -1 when the name is no longer a link.
int32_t read_link_text(const char *name, off_t size_hint, buffer_information *p_destination) {
  uint32_t capacity = size_hint > 0 ? static_cast<uint32_t>(size_hint) + 1 : 256;
  for (;;) {
    if (allocate_buffer(p_destination, capacity) == 0) return 0;
    const ssize_t length =
        readlink(name, reinterpret_cast<char *>(p_destination->p_data), capacity);
    if (length < 0) {
      free_buffer(p_destination);
      return -1;
    }
    if (static_cast<uint32_t>(length) < capacity) {
      p_destination->p_data[length] = '\0';
      return 1;
    }
    // The link grew since it was examined: try again with more room.
    free_buffer(p_destination);
    capacity *= 2;
  }
}

// Follows symbolic links from the output name to the file they lead to, so
// that the link itself stays. A relative link is relative to its own folder.
int32_t find_target(const char *output_file_name, buffer_information *p_target) {
  if (join_texts(output_file_name, static_cast<uint32_t>(std::strlen(output_file_name)), "", 0,
                 p_target) == 0) {
    return 0;
  }
  for (int link_count = 0; link_count < largest_link_count; ++link_count) {
    struct stat status;
    if (lstat(text_of(*p_target), &status) != 0 || !S_ISLNK(status.st_mode)) return 1;
    buffer_information link_text_buffer;
    name_buffer(link_text_buffer, "link_text_buffer");
    const int32_t link_result =
        read_link_text(text_of(*p_target), status.st_size, &link_text_buffer);
    if (link_result == 0) {
      free_buffer(p_target);
      return 0;
    }
    if (link_result < 0) return 1;  // no longer a link: this is the file
    buffer_release_guard link_text_guard(link_text_buffer);
    const char *link_text = text_of(link_text_buffer);
    const uint32_t kept_length = link_text[0] == '/' ? 0 : folder_length(text_of(*p_target));
    buffer_information next_target;
    name_buffer(next_target, p_target->variable_name);
    if (join_texts(text_of(*p_target), kept_length, link_text,
                   static_cast<uint32_t>(std::strlen(link_text)), &next_target) == 0) {
      free_buffer(p_target);
      return 0;
    }
    free_buffer(p_target);
    *p_target = next_target;
  }
  // A loop of links: writing through the name fails as it would have.
  return 1;
}

target_kind classify_target(const char *name, int *p_mode) {
  struct stat status;
  *p_mode = 0;
  if (stat(name, &status) != 0) return errno == ENOENT ? target_kind::absent : target_kind::other;
  if (!S_ISREG(status.st_mode)) return target_kind::other;
  *p_mode = static_cast<int>(status.st_mode & 07777);
  return target_kind::regular_file;
}

// A new file as the output's open would create it (read and write for all,
// less the process's mask), or with the older file's permissions.
int create_new_file(const char *name, bool is_mode_kept, int mode) {
  const int descriptor = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#if defined(__wasi__)
  // WASI files have no permissions to keep.
  static_cast<void>(is_mode_kept);
  static_cast<void>(mode);
#else
  if (descriptor >= 0 && is_mode_kept) fchmod(descriptor, static_cast<mode_t>(mode));
#endif
  return descriptor;
}

unsigned long process_number() {
  return static_cast<unsigned long>(getpid());
}

bool put_in_place(const char *new_file_name, const char *target_name) {
  return std::rename(new_file_name, target_name) == 0;
}

#endif

// Creates the new file beside the target, under a name no file has yet, and
// opens its stream in the output record.
int32_t open_new_file(file_information *p_output_file, output_replacement *p_replacement,
                      bool is_mode_kept, int mode) {
  const char *target_name = text_of(p_replacement->target_name_buffer);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".%lu-%u.new", process_number(), attempt);
    buffer_information &new_name = p_replacement->new_file_name_buffer;
    if (join_texts(target_name, static_cast<uint32_t>(std::strlen(target_name)), suffix,
                   static_cast<uint32_t>(std::strlen(suffix)), &new_name) == 0) {
      return 0;
    }
    const int descriptor = create_new_file(text_of(new_name), is_mode_kept, mode);
    if (descriptor >= 0) {
#if defined(_WIN32)
      FILE *p_file = _fdopen(descriptor, "wb");
#else
      FILE *p_file = fdopen(descriptor, "wb");
#endif
      if (p_file != nullptr) {
        p_output_file->p_file = p_file;
        return 1;
      }
#if defined(_WIN32)
      _close(descriptor);
#else
      close(descriptor);
#endif
      std::remove(text_of(new_name));
      free_buffer(&new_name);
      break;
    }
    const bool is_name_taken = errno == EEXIST;
    free_buffer(&new_name);
    if (!is_name_taken) break;
  }
  print_output("ERROR - Unable to open output file [%s].\n",
               text_of(p_output_file->file_name_buffer_information));
  return 0;
}

}  // namespace

int32_t open_replaced_output(file_information *p_output_file, output_replacement *p_replacement) {
  name_buffer(p_replacement->target_name_buffer, "target_name_buffer");
  name_buffer(p_replacement->new_file_name_buffer, "new_file_name_buffer");
  const char *output_file_name = text_of(p_output_file->file_name_buffer_information);
  if (find_target(output_file_name, &p_replacement->target_name_buffer) == 0) return 0;

  int mode = 0;
  const target_kind kind = classify_target(text_of(p_replacement->target_name_buffer), &mode);
  if (kind == target_kind::other) {
    // Nothing to replace: written directly, and whatever fails is reported
    // by the open as it always was.
    free_buffer(&p_replacement->target_name_buffer);
    return open_output_file(p_output_file);
  }
  if (open_new_file(p_output_file, p_replacement, kind == target_kind::regular_file, mode) == 0) {
    free_buffer(&p_replacement->target_name_buffer);
    return 0;
  }
  return 1;
}

int32_t close_replaced_output(file_information *p_output_file, output_replacement *p_replacement,
                              int32_t is_complete) {
  // Buffered output reaches the file here: a failed close means an incomplete file.
  int32_t is_in_place = close_output_file(p_output_file) != 0 && is_complete != 0;
  buffer_information &new_name = p_replacement->new_file_name_buffer;
  if (new_name.is_initialized == 1) {
    if (is_in_place &&
        !put_in_place(text_of(new_name), text_of(p_replacement->target_name_buffer))) {
      print_output("ERROR - Unable to replace output file [%s].\n",
                   text_of(p_output_file->file_name_buffer_information));
      is_in_place = 0;
    }
    if (!is_in_place) std::remove(text_of(new_name));
    free_buffer(&new_name);
    free_buffer(&p_replacement->target_name_buffer);
  }
  return is_in_place;
}
