/*
 * Gives the fuzz targets their input as a library buffer or as a temporary file, and checks
 * afterwards that the library's block count is zero. A target frees all it holds before that
 * check, since the count covers the whole process and a block still in use looks like a leak.
 */
#include "target_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/allocation_count.h"

namespace quire_fuzz {

void silence_standard_output() {
  static bool is_silenced = false;
  if (!is_silenced) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    is_silenced = true;
  }
}

bool make_buffer(const uint8_t *data, size_t size, const char *name, buffer_information *p_buffer) {
  p_buffer->is_initialized = 0;
  p_buffer->variable_name = name;
  // The size must fit in 32 bits: 0x100000001 bytes would be cast to 1.
  if (size == 0 || size > 0xFFFFFFFFu) return false;
  return copy_data_to_buffer(p_buffer, 0, data, static_cast<uint32_t>(size)) == 1;
}

bool write_temporary_file(const uint8_t *data, size_t size, file_information *p_file) {
  char path[] = "/tmp/quire_fuzz_XXXXXX";
  const int descriptor = mkstemp(path);
  if (descriptor < 0) return false;
  size_t written = 0;
  // write may take only part of the bytes, so the loop goes on from there; an error leaves written
  // short, which the test below catches.
  while (written < size) {
    const ssize_t count = write(descriptor, data + written, size - written);
    if (count <= 0) break;
    written += static_cast<size_t>(count);
  }
  close(descriptor);
  p_file->file_name_buffer_information.is_initialized = 0;
  p_file->file_name_buffer_information.variable_name =
      "file_information .file_name_buffer_information";
  if (written != size || !init_file_name_of_file_info(p_file, path)) {
    unlink(path);
    return false;
  }
  return true;
}

void remove_temporary_file(file_information *p_file) {
  // The path is read from the buffer that the next call frees, so the unlink comes first.
  unlink(reinterpret_cast<const char *>(p_file->file_name_buffer_information.p_data));
  free_file_information(p_file);
}

void require_balanced_allocations() {
  if (quire::num_buffer_allocs_minus_frees.load() != 0) {
    std::fprintf(stderr, "live-block count is %d after the run\n",
                 quire::num_buffer_allocs_minus_frees.load());
    std::abort();
  }
}

}  // namespace quire_fuzz
