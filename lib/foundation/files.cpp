// Files: opening, closing, positioned block reads, sequential writes, the file
// size and whole-file reads. Every read names an absolute offset; every write
// goes to the current end of what has been written.

// The 64-bit positioning header selects the file offset size, so it must be
// read before any system header.
// clang-format off
#include "foundation/file_position.h"
#include "foundation/messages.h"
// clang-format on

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "foundation/room.h"
#include "foundation/text_buffer.h"
#include "quire/quirelib.h"
#include "quire_records.h"

namespace {

// Offsets and sizes are unsigned 32-bit, so a file must end below 4 GiB.
constexpr int64_t largest_file_size = 0xFFFFFFFF;

// The file's name for messages and for opening it.
const char *file_name_of(const file_information *p_file_information) {
  const buffer_information &name = p_file_information->file_name_buffer_information;
  return name.is_initialized == 1 ? quire::buffer_text(name) : "";
}

int32_t open_file(file_information *p_file_information, const char *mode,
                  const char *failure_message) {
  const char *name = file_name_of(p_file_information);
  std::FILE *p_file = std::fopen(name, mode);
  // Out of descriptors or memory: the program may hold some it can give back.
  if (p_file == nullptr && (errno == EMFILE || errno == ENFILE || errno == ENOMEM) &&
      quire::ask_program_for_room()) {
    p_file = std::fopen(name, mode);
  }
  if (p_file == nullptr) {
    quire::print_message(failure_message, name);
    return 0;
  }
  p_file_information->p_file = p_file;
  return 1;
}

// A write, flush or close refused for want of room, by a quota or by the
// file size limit gets a message saying so, instead of the routine's own
// (which a flush inside a seek would turn into a seek failure). Returns
// whether it printed one.
bool report_lack_of_room(const char *name, const char *routine) {
  const int error = errno;
  if (error == ENOSPC) {
    quire::print_message("ERROR - The disk is full: unable to write file [%s] in %s.\n", name,
                         routine);
    return true;
  }
#if defined(EDQUOT)
  if (error == EDQUOT) {
    quire::print_message("ERROR - The disk quota is used up: unable to write file [%s] in %s.\n",
                         name, routine);
    return true;
  }
#endif
  if (error == EFBIG) {
    quire::print_message(
        "ERROR - The file size limit is reached: unable to write file [%s] in %s.\n", name,
        routine);
    return true;
  }
  return false;
}

// Whether the status describes a regular file (not a directory, device or pipe).
bool is_regular_file_status(const struct stat &status) {
  return (status.st_mode & S_IFMT) == S_IFREG;
}

// Opens a file for reading, refusing what is not a regular file: a directory
// would read as a file of a nonsensical size, and a pipe or device cannot be
// read at the offsets the readers ask for. The name is looked at first, so that
// opening a pipe does not wait for a writer; the open stream is looked at
// again in case the name changed in between.
int32_t open_regular_file_for_reading(file_information *p_file_information,
                                      const char *failure_message) {
  const char *name = file_name_of(p_file_information);
  struct stat status;
#if !defined(_WIN32)
  if (stat(name, &status) == 0 && !is_regular_file_status(status)) {
    quire::print_message(failure_message, name);
    return 0;
  }
#endif
  if (!open_file(p_file_information, "rb", failure_message)) return 0;
  if (fstat(fileno(p_file_information->p_file), &status) != 0 || !is_regular_file_status(status)) {
    std::fclose(p_file_information->p_file);
    p_file_information->p_file = nullptr;
    quire::print_message(failure_message, name);
    return 0;
  }
  return 1;
}

int32_t close_file(file_information *p_file_information, const char *failure_message,
                   const char *routine) {
  errno = 0;
  const int result = std::fclose(p_file_information->p_file);
  p_file_information->p_file = nullptr;
  if (result != 0) {
    if (!report_lack_of_room(file_name_of(p_file_information), routine)) {
      quire::print_message(failure_message, file_name_of(p_file_information));
    }
    return 0;
  }
  return 1;
}

}  // namespace

extern "C" {

int32_t init_file_name_of_file_info(file_information *p_file_information, const char *file_name) {
  buffer_information &name = p_file_information->file_name_buffer_information;
  if (!quire::copy_text_to_buffer(&name, file_name)) {
    if (name.is_initialized == 1) free_buffer(&name);
    return 0;
  }
  return 1;
}

int32_t free_file_information(file_information *p_file_information) {
  buffer_information &name = p_file_information->file_name_buffer_information;
  if (name.is_initialized == 1) free_buffer(&name);
  return 1;
}

int32_t open_input_file(file_information *p_file_information) {
  return open_regular_file_for_reading(p_file_information,
                                       "ERROR - Unable to open input file [%s].\n");
}

int32_t open_output_file(file_information *p_file_information) {
  return open_file(p_file_information, "wb", "ERROR - Unable to open output file [%s].\n");
}

int32_t close_input_file(file_information *p_file_information) {
  return close_file(p_file_information, "ERROR - Unable to close input file [%s].\n",
                    "close_input_file");
}

int32_t close_output_file(file_information *p_file_information) {
  return close_file(p_file_information, "ERROR - Unable to close output file [%s].\n",
                    "close_output_file");
}

int32_t seek_end_of_file(file_information *p_file_information) {
  errno = 0;
  if (!quire::seek_file_position(p_file_information->p_file, 0, SEEK_END)) {
    if (report_lack_of_room(file_name_of(p_file_information), "seek_end_of_file")) return 0;
    quire::print_message("ERROR - Unable to seek to file [%s] in seek_end_of_file.\n",
                         file_name_of(p_file_information));
    return 0;
  }
  return 1;
}

int32_t get_file_size(file_information *p_file_information, uint32_t *p_file_size) {
  if (!seek_end_of_file(p_file_information)) return 0;
  const int64_t position = quire::tell_file_position(p_file_information->p_file);
  if (position < 0) {
    quire::print_message(
        "ERROR - Unable to get current file pointer position of [%s] in get_file_size.\n",
        file_name_of(p_file_information));
    return 0;
  }
  // A larger size would be truncated to 32 bits and every offset after it
  // would be wrong, so such a file is refused.
  if (position > largest_file_size) {
    quire::print_message(
        "ERROR - File [%s] is 4 GiB or larger, which is too large, in get_file_size.\n",
        file_name_of(p_file_information));
    return 0;
  }
  *p_file_size = static_cast<uint32_t>(position);
  return 1;
}

int32_t read_file_block_into_buffer(file_information *p_file_information, uint32_t offset,
                                    uint32_t number_of_bytes, buffer_information *p_destination) {
  // A failed read leaves the destination not initialised, whatever it held.
  quire::buffer_guard destination_guard(*p_destination);
  const char *name = file_name_of(p_file_information);
  if (number_of_bytes == 0) {
    quire::print_message(
        "ERROR - Unable to read zero bytes of file [%s] in read_file_block_into_buffer.\n", name);
    return 0;
  }
  std::FILE *p_file = p_file_information->p_file;
  // A seek costs a system call even within the stream's buffer, and most
  // blocks are read where the last one ended (an object's definition runs
  // up to the next object): the stream is moved only when it is elsewhere,
  // or at the end of the file, whose indicator the seek clears.
  const bool is_in_place = !std::feof(p_file) && quire::tell_file_position(p_file) == offset;
  if (!is_in_place && !quire::seek_file_position(p_file, offset, SEEK_SET)) {
    quire::print_message("ERROR - Unable to seek to file [%s] in read_file_block_into_buffer.\n",
                         name);
    return 0;
  }
  if (!allocate_buffer(p_destination, number_of_bytes)) return 0;
  const size_t bytes_read = std::fread(p_destination->p_data, 1, number_of_bytes, p_file);
  if (std::ferror(p_file)) {
    quire::print_message("ERROR - Unable to read file [%s] in read_file_block_into_buffer.\n",
                         name);
    return 0;
  }
  if (bytes_read == 0) {
    quire::print_message("ERROR - No data read from file [%s] in read_file_block_into_buffer.\n",
                         name);
    return 0;
  }
  if (bytes_read < number_of_bytes) {
    quire::print_message(
        "ERROR - Too little data read from file [%s] in read_file_block_into_buffer.\n", name);
    return 0;
  }
  destination_guard.keep();
  return 1;
}

int32_t read_file_into_buffer(const char *file_name, int32_t *p_is_file_empty,
                              buffer_information *p_destination) {
  ::file_information file_information{};
  file_information.file_name_buffer_information.is_initialized = 0;
  file_information.file_name_buffer_information.variable_name =
      "file_information .file_name_buffer_information";
  file_information.p_file = nullptr;

  int32_t is_success = 0;
  int32_t is_file_empty = 0;
  if (init_file_name_of_file_info(&file_information, file_name)) {
    if (open_input_file(&file_information)) {
      uint32_t file_size = 0;
      if (get_file_size(&file_information, &file_size)) {
        if (file_size == 0) {
          is_file_empty = 1;
          is_success = 1;
        } else {
          is_success = read_file_block_into_buffer(&file_information, 0, file_size, p_destination);
        }
      }
      // A failing close is reported but does not change the result.
      close_input_file(&file_information);
    }
    free_file_information(&file_information);
  }
  if (!is_success) {
    if (p_destination->is_initialized == 1) free_buffer(p_destination);
    return 0;
  }
  *p_is_file_empty = is_file_empty;
  return 1;
}

int32_t write_buffer_to_file(file_information *p_file_information,
                             const buffer_information *p_source) {
  if (p_source->size == 0) return 1;
  errno = 0;
  const size_t bytes_written =
      std::fwrite(p_source->p_data, 1, p_source->size, p_file_information->p_file);
  if (bytes_written < p_source->size) {
    if (report_lack_of_room(file_name_of(p_file_information), "write_buffer_to_file")) return 0;
    quire::print_message("ERROR - Unable to write data to file [%s] in write_buffer_to_file.\n",
                         file_name_of(p_file_information));
    return 0;
  }
  return 1;
}

int32_t write_string_to_file(file_information *p_file_information, const char *text,
                             int32_t *p_number_of_characters) {
  errno = 0;
  const int result = std::fprintf(p_file_information->p_file, "%s", text);
  if (result < 0 && report_lack_of_room(file_name_of(p_file_information), "write_string_to_file")) {
    return 0;
  }
  if (result < 0) {
    quire::print_message(
        "ERROR - negative return code when writing string [%s] in write_string_to_file.\n", text);
    return 0;
  }
  if (static_cast<size_t>(result) != std::strlen(text)) {
    quire::print_message("ERROR - Unable to write string [%s] in write_string_to_file.\n", text);
    return 0;
  }
  if (p_number_of_characters != nullptr) *p_number_of_characters = result;
  return 1;
}

}  // extern "C"
