// The search of the cross-reference table for where an object's definition
// ends: the nearest offset of an object in use beyond it.
#ifndef QUIRE_DOCUMENT_NEAREST_OFFSET_H
#define QUIRE_DOCUMENT_NEAREST_OFFSET_H

#include <cstdint>

#include "quire/quirelib.h"

namespace quire::document {

// Lowers *p_smallest to the smallest distance, less one, from `offset` to an
// offset beyond it of an entry in use of the subsection. Offsets not beyond
// `offset` wrap to distances larger than any the caller starts from (which
// is below UINT32_MAX - offset). *p_has_invalid_entry tells whether any
// entry has a type code other than in use or free.
void lower_smallest_distance(const xref_subsection_information &subsection, uint32_t offset,
                             uint32_t *p_smallest, bool *p_has_invalid_entry);

}  // namespace quire::document

#endif
