// The files a look-ahead worker reads: only regular files, opened so that
// nothing can make the worker wait (a named pipe without a writer, a device)
// and nothing another process could notice happens (a pipe's writer let go).
#ifndef QUIRE_TOOLS_LOOK_AHEAD_FILES_H
#define QUIRE_TOOLS_LOOK_AHEAD_FILES_H

#include <sys/stat.h>

#include <cstdint>

#include "quire/quirelib.h"

// A read-only descriptor on `file_name`, or -1. The name must name a regular
// file before the open, and the descriptor the very same file after it; the
// open itself never waits. *p_status gets the file's status.
int open_regular_file(const char *file_name, struct stat *p_status);

// The whole regular file `file_name` into `p_destination` (not initialised;
// left so when the file is empty, with *p_is_file_empty 1). 0, without a
// message, when the file cannot be opened as above, is larger than
// `largest_size` or cannot be read whole.
int32_t read_regular_file(const char *file_name, uint32_t largest_size, int32_t *p_is_file_empty,
                          buffer_information *p_destination);

#endif
