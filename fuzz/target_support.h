// Small helpers shared by the fuzz targets.
#ifndef QUIRE_FUZZ_TARGET_SUPPORT_H
#define QUIRE_FUZZ_TARGET_SUPPORT_H

#include <cstddef>
#include <cstdint>

#include "quire/quirelib.h"

namespace quire_fuzz {

// Sends the library's messages to /dev/null once, so runs stay fast.
void silence_standard_output();

// Copies the fuzzer's bytes into a library buffer; false for empty input.
bool make_buffer(const uint8_t *data, size_t size, const char *name, buffer_information *p_buffer);

// Writes the bytes to a private temporary file and names it in *p_file;
// returns false when the file cannot be written.
bool write_temporary_file(const uint8_t *data, size_t size, file_information *p_file);

// Deletes the temporary file and frees its name.
void remove_temporary_file(file_information *p_file);

// Aborts when the live-block count is not back to zero: a leak or a double free.
void require_balanced_allocations();

}  // namespace quire_fuzz

#endif
