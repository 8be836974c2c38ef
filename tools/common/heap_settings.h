// How the programs keep their heap (glibc): the thresholds the main thread
// runs under, set at the start and set back whenever workers stop.
#ifndef QUIRE_TOOLS_HEAP_SETTINGS_H
#define QUIRE_TOOLS_HEAP_SETTINGS_H

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace heap_settings {

// Each page takes and gives back blocks of 4 MiB (the inflate and deflate
// buffers). Keeping them in the process instead of returning them to the
// system at every free saves a page fault per 4 KiB for every page.
inline void keep_page_sized_blocks_for_reuse() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
#endif
}

}  // namespace heap_settings

#endif
