// 64-bit positioning of buffered file streams, the one place that knows the
// platform's calls for it. Offsets and sizes are handed around as unsigned
// 32-bit values, but the stream is always positioned and queried with 64 bits,
// so that a file of 4 GiB or more is seen as such instead of being truncated.
//
// Include this first in a translation unit: on 32-bit POSIX systems it must
// select 64-bit file offsets before any system header is read.
#ifndef QUIRE_FOUNDATION_FILE_POSITION_H
#define QUIRE_FOUNDATION_FILE_POSITION_H

#if !defined(_WIN32) && !defined(_FILE_OFFSET_BITS)
#define _FILE_OFFSET_BITS 64
#endif

#include <cstdint>
#include <cstdio>
#if !defined(_WIN32)
#include <sys/types.h>
#endif

namespace quire {

// Positions the stream `offset` bytes from `origin` (SEEK_SET or SEEK_END).
// True on success.
inline bool seek_file_position(std::FILE *p_file, int64_t offset, int origin) {
#if defined(_WIN32)
  return _fseeki64(p_file, offset, origin) == 0;
#else
  static_assert(sizeof(off_t) >= 8, "file positions must be 64-bit (_FILE_OFFSET_BITS=64)");
  return fseeko(p_file, static_cast<off_t>(offset), origin) == 0;
#endif
}

// The stream's current position, or -1 when the query fails.
inline int64_t tell_file_position(std::FILE *p_file) {
#if defined(_WIN32)
  return _ftelli64(p_file);
#else
  return static_cast<int64_t>(ftello(p_file));
#endif
}

}  // namespace quire

#endif
