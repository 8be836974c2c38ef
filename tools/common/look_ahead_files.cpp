// Reading regular files on the look-ahead workers (not built for Windows or
// WebAssembly, which run no workers).
#if !defined(_WIN32) && !defined(__wasi__)
#include "look_ahead_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

// Opens a name only when it leads to a regular file, then reads that file into a block sized from
// the status taken on the open descriptor. The opener's caller must close the descriptor, as the
// reader does.
int open_regular_file(const char *file_name, struct stat *p_status) {
  struct stat named;
  if (stat(file_name, &named) != 0 || !S_ISREG(named.st_mode)) return -1;
  // Should a named pipe take over the name after stat, O_NONBLOCK lets this return without a
  // writer, and the check below turns it away.
  const int descriptor = open(file_name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return -1;
  // The name may have been given to another file between the two looks.
  if (fstat(descriptor, p_status) != 0 || !S_ISREG(p_status->st_mode) ||
      p_status->st_dev != named.st_dev || p_status->st_ino != named.st_ino) {
    close(descriptor);
    return -1;
  }
  return descriptor;
}

namespace {

bool read_whole(int descriptor, unsigned char *p_bytes, uint32_t size) {
  uint32_t done = 0;
  while (done < size) {
    const ssize_t count = read(descriptor, p_bytes + done, size - done);
    if (count < 0 && errno == EINTR) continue;
    // End of file before `size` bytes, as when the file shrank after fstat, fails like a read
    // error.
    if (count <= 0) return false;
    done += static_cast<uint32_t>(count);
  }
  return true;
}

}  // namespace

int32_t read_regular_file(const char *file_name, uint32_t largest_size, int32_t *p_is_file_empty,
                          buffer_information *p_destination) {
  struct stat status;
  const int descriptor = open_regular_file(file_name, &status);
  if (descriptor < 0) return 0;
  int32_t is_read = 0;
  if (status.st_size == 0) {
    *p_is_file_empty = 1;
    is_read = 1;
  } else if (status.st_size > 0 && static_cast<uint64_t>(status.st_size) <= largest_size) {
    const auto size = static_cast<uint32_t>(status.st_size);
    if (allocate_buffer(p_destination, size) != 0) {
      is_read = read_whole(descriptor, p_destination->p_data, size) ? 1 : 0;
      // A partly filled block is released here, so a result of 0 leaves the caller nothing to
      // free.
      if (is_read == 0) free_buffer(p_destination);
    }
    *p_is_file_empty = 0;
  }
  close(descriptor);
  return is_read;
}

#endif
