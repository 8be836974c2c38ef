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

#include "interrupted_run.h"
#include "tool_buffer_guard.h"
#include "tool_output.h"

namespace {

enum class target_kind { absent, regular_file, other };

// Why the new file could not be created.
enum class creation_failure { name_taken, folder_refused, other };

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

// A read-only file is one the user may not write.
bool is_target_writable(const char *name) {
  const DWORD attributes = GetFileAttributesA(name);
  return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

uint32_t folder_length(const char *name) {
  uint32_t length = 0;
  for (uint32_t index = 0; name[index] != '\0'; ++index) {
    if (name[index] == '/' || name[index] == '\\' || name[index] == ':') length = index + 1;
  }
  return length;
}

// No folder is held open: the new file is named by its path.
int open_folder(const char *) {
  return 0;
}

void close_folder(int) {}

// The new file's path: the folder's and the short name.
int32_t new_file_path(const output_replacement &replacement, const char *short_name,
                      buffer_information *p_destination) {
  return join_texts(text_of(replacement.target_name_buffer), replacement.base_name_offset,
                    short_name, static_cast<uint32_t>(std::strlen(short_name)), p_destination);
}

// Open for sharing its deletion, so that Ctrl-C can remove it while it is
// written.
int create_new_file(int, const char *name, bool, int, creation_failure *p_failure) {
  const HANDLE handle = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    *p_failure = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS
                     ? creation_failure::name_taken
                 : error == ERROR_ACCESS_DENIED ? creation_failure::folder_refused
                                                : creation_failure::other;
    return -1;
  }
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(handle);
    DeleteFileA(name);
    *p_failure = creation_failure::other;
  }
  return descriptor;
}

unsigned long process_number() {
  return static_cast<unsigned long>(_getpid());
}

bool put_in_place(const output_replacement &replacement) {
  return MoveFileExA(text_of(replacement.new_file_name_buffer),
                     text_of(replacement.target_name_buffer), MOVEFILE_REPLACE_EXISTING) != 0;
}

void remove_new_file(const output_replacement &replacement) {
  DeleteFileA(text_of(replacement.new_file_name_buffer));
}

FILE *stream_of(int descriptor) {
  return _fdopen(descriptor, "wb");
}

void close_descriptor(int descriptor) {
  _close(descriptor);
}

#else

// The most links followed in a row, as the system's own name lookup allows.
constexpr int largest_link_count = 40;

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

// The folder part of `name` up to and including its last "/"; 0 when none.
uint32_t folder_length(const char *name) {
  const char *p_slash = std::strrchr(name, '/');
  return p_slash == nullptr ? 0 : static_cast<uint32_t>(p_slash - name + 1);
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

// What the user's open for writing would say (the effective user's rights,
// a read-only mount, an immutable file).
bool is_target_writable(const char *name) {
  return faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) == 0;
}

// The folder given by the first `length` bytes of the target's name (the
// current folder when there are none), open for naming files in it.
int open_folder(const char *folder_text) {
#if defined(O_PATH)
  constexpr int folder_flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
  constexpr int folder_flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
  return open(folder_text[0] == '\0' ? "." : folder_text, folder_flags);
}

void close_folder(int folder_descriptor) {
  if (folder_descriptor >= 0) close(folder_descriptor);
}

// The new file is named in its folder by its short name alone.
int32_t new_file_path(const output_replacement &, const char *short_name,
                      buffer_information *p_destination) {
  return join_texts(short_name, static_cast<uint32_t>(std::strlen(short_name)), "", 0,
                    p_destination);
}

// A new file as the output's open would create it (read and write for all,
// less the process's mask), or with the older file's permissions.
int create_new_file(int folder_descriptor, const char *name, bool is_mode_kept, int mode,
                    creation_failure *p_failure) {
  const int descriptor =
      openat(folder_descriptor, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    *p_failure = errno == EEXIST ? creation_failure::name_taken
                 : errno == EACCES || errno == EPERM || errno == EROFS
                     ? creation_failure::folder_refused
                     : creation_failure::other;
    return -1;
  }
#if defined(__wasi__)
  // WASI files have no permissions to keep.
  static_cast<void>(is_mode_kept);
  static_cast<void>(mode);
#else
  if (is_mode_kept) fchmod(descriptor, static_cast<mode_t>(mode));
#endif
  return descriptor;
}

unsigned long process_number() {
  return static_cast<unsigned long>(getpid());
}

bool put_in_place(const output_replacement &replacement) {
  return renameat(replacement.folder_descriptor, text_of(replacement.new_file_name_buffer),
                  replacement.folder_descriptor,
                  text_of(replacement.target_name_buffer) + replacement.base_name_offset) == 0;
}

void remove_new_file(const output_replacement &replacement) {
  unlinkat(replacement.folder_descriptor, text_of(replacement.new_file_name_buffer), 0);
}

FILE *stream_of(int descriptor) {
  return fdopen(descriptor, "wb");
}

void close_descriptor(int descriptor) {
  close(descriptor);
}

#endif

// The short names tried for the new file: ".quire-NNNN.new", from a counter
// that starts at the process number so that runs side by side rarely meet.
constexpr unsigned number_of_new_file_names = 10000;

void print_folder_refusal(const file_information &output_file,
                          const output_replacement &replacement) {
  const char *target_name = text_of(replacement.target_name_buffer);
  uint32_t length = replacement.base_name_offset;
  if (length > 1) --length;  // without the folder's last separator
  if (length == 0) {
    target_name = ".";
    length = 1;
  }
  print_output(
      "ERROR - Unable to create the new file that replaces output file [%s] in its folder "
      "[%.*s].\n",
      text_of(output_file.file_name_buffer_information), static_cast<int>(length), target_name);
}

// Creates the new file beside the target, under a name no file has yet, and
// opens its stream in the output record.
int32_t open_new_file(file_information *p_output_file, output_replacement *p_replacement,
                      bool is_mode_kept, int mode) {
  buffer_information &new_name = p_replacement->new_file_name_buffer;
  creation_failure failure = creation_failure::other;
  const unsigned first_number = static_cast<unsigned>(process_number() % number_of_new_file_names);
  for (unsigned attempt = 0; attempt < number_of_new_file_names; ++attempt) {
    char short_name[32];
    std::snprintf(short_name, sizeof short_name, ".quire-%04u.new",
                  (first_number + attempt) % number_of_new_file_names);
    if (new_file_path(*p_replacement, short_name, &new_name) == 0) return 0;
    const int descriptor = create_new_file(p_replacement->folder_descriptor, text_of(new_name),
                                           is_mode_kept, mode, &failure);
    if (descriptor >= 0) {
      FILE *p_file = stream_of(descriptor);
      if (p_file != nullptr &&
          keep_temporary_file_for_removal(p_replacement->folder_descriptor, text_of(new_name))) {
        p_output_file->p_file = p_file;
        return 1;
      }
      if (p_file != nullptr) {
        std::fclose(p_file);
      } else {
        close_descriptor(descriptor);
      }
      remove_new_file(*p_replacement);
      free_buffer(&new_name);
      failure = creation_failure::other;
      break;
    }
    free_buffer(&new_name);
    if (failure != creation_failure::name_taken) break;
  }
  if (failure == creation_failure::folder_refused && is_mode_kept) {
    // The output itself may be written, its folder takes no new file.
    print_folder_refusal(*p_output_file, *p_replacement);
  } else {
    print_output("ERROR - Unable to open output file [%s].\n",
                 text_of(p_output_file->file_name_buffer_information));
  }
  return 0;
}

}  // namespace

int32_t open_replaced_output(file_information *p_output_file, output_replacement *p_replacement) {
  name_buffer(p_replacement->target_name_buffer, "target_name_buffer");
  name_buffer(p_replacement->new_file_name_buffer, "new_file_name_buffer");
  p_replacement->folder_descriptor = -1;
  p_replacement->base_name_offset = 0;
  const char *output_file_name = text_of(p_output_file->file_name_buffer_information);
  if (find_target(output_file_name, &p_replacement->target_name_buffer) == 0) return 0;
  buffer_release_guard target_guard(p_replacement->target_name_buffer);

  int mode = 0;
  const char *target_name = text_of(p_replacement->target_name_buffer);
  const target_kind kind = classify_target(target_name, &mode);
  if (kind == target_kind::other) {
    // Nothing to replace: written directly, and whatever fails is reported
    // by the open as it always was.
    return open_output_file(p_output_file);
  }
  if (kind == target_kind::regular_file && !is_target_writable(target_name)) {
    print_output("ERROR - Unable to open output file [%s].\n", output_file_name);
    return 0;
  }
  p_replacement->base_name_offset = folder_length(target_name);
  buffer_information folder_text;
  name_buffer(folder_text, "folder_text");
  if (join_texts(target_name, p_replacement->base_name_offset, "", 0, &folder_text) == 0) return 0;
  p_replacement->folder_descriptor = open_folder(text_of(folder_text));
  free_buffer(&folder_text);
  if (p_replacement->folder_descriptor < 0) {
    print_output("ERROR - Unable to open output file [%s].\n", output_file_name);
    return 0;
  }
  if (open_new_file(p_output_file, p_replacement, kind == target_kind::regular_file, mode) == 0) {
    close_folder(p_replacement->folder_descriptor);
    p_replacement->folder_descriptor = -1;
    return 0;
  }
  target_guard.keep();
  return 1;
}

int32_t close_replaced_output(file_information *p_output_file, output_replacement *p_replacement,
                              int32_t is_complete) {
  // Buffered output reaches the file here: a failed close means an incomplete file.
  int32_t is_in_place = close_output_file(p_output_file) != 0 && is_complete != 0;
  buffer_information &new_name = p_replacement->new_file_name_buffer;
  if (new_name.is_initialized == 1) {
    // A run whose report is lost has failed: its output is not put in place.
    if (is_in_place && !is_report_written()) is_in_place = 0;
    // From here on the new file is either put in place or removed here.
    forget_temporary_file();
    if (is_in_place && !put_in_place(*p_replacement)) {
      print_output("ERROR - Unable to replace output file [%s].\n",
                   text_of(p_output_file->file_name_buffer_information));
      is_in_place = 0;
    }
    if (!is_in_place) remove_new_file(*p_replacement);
    free_buffer(&new_name);
    free_buffer(&p_replacement->target_name_buffer);
    close_folder(p_replacement->folder_descriptor);
    p_replacement->folder_descriptor = -1;
  }
  return is_in_place;
}
