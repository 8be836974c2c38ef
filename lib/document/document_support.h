// Small helpers shared by the document structure routines, beside the
// failure and bounds helpers and the record accessors they use.
#ifndef QUIRE_DOCUMENT_DOCUMENT_SUPPORT_H
#define QUIRE_DOCUMENT_DOCUMENT_SUPPORT_H

#include <cstdint>
#include <cstdio>

#include "foundation/failure.h"
#include "quire/quirelib.h"
#include "quire_records.h"

namespace quire::document {

// The byte size of `count` records of `record_size` bytes, when it fits in the
// unsigned 32 bits that buffer sizes have. Counts come from the file, so the
// product is checked before any block is sized from it.
inline bool checked_record_bytes(uint64_t count, uint32_t record_size, uint32_t *p_bytes) {
  const uint64_t bytes = count * record_size;
  if (count > UINT32_MAX || bytes > UINT32_MAX) return false;
  *p_bytes = static_cast<uint32_t>(bytes);
  return true;
}

}  // namespace quire::document

#endif
