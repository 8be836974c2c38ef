// Every definition read walks the whole table, so the walk compares four
// entries at a time where the processor can, without a branch per entry.
#include "document/nearest_offset.h"

#include "quire_records.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quire::document {

namespace {

// One entry, as the walk over the table looks at it.
inline void lower_by_entry(const xref_entry_information &entry, uint32_t first_beyond,
                           uint32_t *p_smallest, uint32_t *p_type_codes) {
  *p_type_codes |= entry.entry_type_code;
  const uint32_t distance = entry.object_offset - first_beyond;
  if (distance < *p_smallest && entry.entry_type_code == xref_entry_in_use) *p_smallest = distance;
}

#if defined(__SSE2__)
static_assert(sizeof(xref_entry_information) == 12, "an entry is three 32-bit fields");

// The entries in groups of four: their offsets are compared with the
// smallest distance four at a time, and only a group with a closer one is
// looked at entry by entry (a few groups of a table). Gives how many entries
// it looked at. SSE2 compares signed numbers only, so the distances are
// compared with their top bits flipped, which orders them as signed numbers
// as they are ordered unsigned.
uint32_t lower_by_fours(const xref_entry_information *p_entries, uint32_t count,
                        uint32_t first_beyond, uint32_t *p_smallest, uint32_t *p_type_codes) {
  constexpr uint32_t top_bit = 0x80000000u;
  const __m128i flipped_first = _mm_set1_epi32(static_cast<int32_t>(first_beyond ^ top_bit));
  __m128i flipped_smallest = _mm_set1_epi32(static_cast<int32_t>(*p_smallest ^ top_bit));
  __m128i type_codes = _mm_setzero_si128();
  const xref_entry_information *p_entry = p_entries;
  const xref_entry_information *p_last_group = p_entries + (count & ~3u);
  for (; p_entry != p_last_group; p_entry += 4) {
    const auto *p_block = reinterpret_cast<const __m128i *>(p_entry);
    const __m128 words0 = _mm_castsi128_ps(_mm_loadu_si128(p_block));
    const __m128 words1 = _mm_castsi128_ps(_mm_loadu_si128(p_block + 1));
    const __m128 words2 = _mm_castsi128_ps(_mm_loadu_si128(p_block + 2));
    // [t0 o0 g0 t1] [o1 g1 t2 o2] [g2 t3 o3 g3] give [t0 t1 t2 t3] and [o0 o1 o2 o3].
    const __m128 later = _mm_shuffle_ps(words1, words2, _MM_SHUFFLE(2, 1, 3, 2));
    const __m128 earlier_offsets = _mm_shuffle_ps(words0, words1, _MM_SHUFFLE(0, 0, 1, 1));
    type_codes = _mm_or_si128(
        type_codes, _mm_castps_si128(_mm_shuffle_ps(words0, later, _MM_SHUFFLE(2, 0, 3, 0))));
    const __m128i offsets =
        _mm_castps_si128(_mm_shuffle_ps(earlier_offsets, later, _MM_SHUFFLE(3, 1, 2, 0)));
    const __m128i flipped_distances = _mm_sub_epi32(offsets, flipped_first);
    const __m128i is_closer = _mm_cmpgt_epi32(flipped_smallest, flipped_distances);
    if (_mm_movemask_epi8(is_closer) != 0) {
      for (uint32_t index = 0; index < 4; ++index) {
        lower_by_entry(p_entry[index], first_beyond, p_smallest, p_type_codes);
      }
      flipped_smallest = _mm_set1_epi32(static_cast<int32_t>(*p_smallest ^ top_bit));
    }
  }
  alignas(16) uint32_t type_code_lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i *>(type_code_lanes), type_codes);
  *p_type_codes |=
      type_code_lanes[0] | type_code_lanes[1] | type_code_lanes[2] | type_code_lanes[3];
  return static_cast<uint32_t>(p_entry - p_entries);
}
#endif

}  // namespace

void lower_smallest_distance(const xref_subsection_information &subsection, uint32_t offset,
                             uint32_t *p_smallest, bool *p_has_invalid_entry) {
  const xref_entry_information *p_entries = quire::entries_of(subsection);
  const uint32_t count = subsection.number_of_entries;
  const uint32_t first_beyond = offset + 1;
  uint32_t smallest = *p_smallest;
  uint32_t type_codes = 0;
  uint32_t index = 0;
#if defined(__SSE2__)
  index = lower_by_fours(p_entries, count, first_beyond, &smallest, &type_codes);
#endif
  for (; index < count; ++index)
    lower_by_entry(p_entries[index], first_beyond, &smallest, &type_codes);
  *p_smallest = smallest;
  // The OR of codes that are all 0 or 1 is at most 1.
  *p_has_invalid_entry = type_codes > xref_entry_free;
}

}  // namespace quire::document
