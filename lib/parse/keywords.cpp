// Recognising the keywords of the keyword table.
#include <bit>
#include <cstring>

#include "foundation/failure.h"
#include "parse/character_class.h"
#include "parse/keyword_table.h"
#include "quire/quirelib.h"
#include "quire_records.h"

using quire::report_failure;

namespace {

// The keywords that begin with each byte, as masks of table indexes: most
// texts met (the numbers of references and arrays) begin like none.
constexpr auto keywords_by_first_byte = [] {
  struct table {
    // Bit i of a mask stands for pdf_keywords[i], so 32 bits limit the table to 32 keywords. A
    // byte that begins no keyword keeps the mask 0.
    uint32_t masks[256] = {};
  } result;
  for (uint32_t index = 0; index < quire::number_of_pdf_keywords_in_table; ++index) {
    // Keywords that share a first byte gather in one mask: "n" (index 2) and "null" (index 8) give
    // 'n' the mask 0x104.
    result.masks[static_cast<unsigned char>(quire::pdf_keywords[index][0])] |= 1u << index;
  }
  return result;
}();

// The table index of the first keyword allowed by the mask that equals the
// whole text, or number_of_pdf_keywords_in_table when there is none.
uint32_t find_keyword(const unsigned char *p_text, uint32_t keyword_mask) {
  // When no allowed keyword begins with this byte the mask is 0, and the text is rejected without
  // a single string comparison.
  uint32_t candidates = keyword_mask & keywords_by_first_byte.masks[p_text[0]];
  while (candidates != 0) {
    // The lowest set bit is tried first, so candidates are met in table order. For "null" with
    // every keyword allowed, index 2 ("n") fails on the whole-text comparison and index 8 matches.
    const auto index = static_cast<uint32_t>(std::countr_zero(candidates));
    if (std::strcmp(reinterpret_cast<const char *>(p_text), quire::pdf_keywords[index]) == 0) {
      return index;
    }
    // Clears the lowest set bit, the candidate just tried: 0x104 & 0x103 leaves 0x100. The loop
    // therefore ends after one round per candidate at most.
    candidates &= candidates - 1;
  }
  return quire::number_of_pdf_keywords_in_table;
}

// The bits above the last table index do no harm, because find_keyword keeps only those also set
// in the first-byte masks.
constexpr uint32_t all_keywords_mask = 0xFFFFFFFFu;

}  // namespace

extern "C" {

// For a caller that knows which keyword must come next. The bytes are compared in place, without
// the copy that get_pdf_keyword_from_buffer makes, and *p_new_position is written only on success.
int32_t skip_pdf_keyword_in_buffer(const buffer_information *p_buffer, uint32_t pdf_keyword_index,
                                   const unsigned char *p_position,
                                   const unsigned char **p_new_position) {
  if (!quire::is_start_in_buffer(p_buffer, p_position, "address of keyword",
                                 "skip_pdf_keyword_in_buffer")) {
    return 0;
  }
  if (pdf_keyword_index >= quire::number_of_pdf_keywords_in_table) {
    return report_failure("ERROR - invalid pdf keyword index in skip_pdf_keyword_in_buffer.\n");
  }
  const char *keyword = quire::pdf_keywords[pdf_keyword_index];
  const size_t length = std::strlen(keyword);
  // Must come before the memcmp, which would otherwise read past the end of the buffer: with 4
  // bytes left "xref" can still match, but "trailer" needs 7.
  if (static_cast<size_t>(quire::buffer_end(p_buffer) - p_position) < length) {
    return report_failure(
        "ERROR - buffer is too short for keyword in skip_pdf_keyword_in_buffer.\n");
  }
  // A prefix match: the byte after the keyword is not looked at.
  if (std::memcmp(p_position, keyword, length) != 0) {
    return report_failure("ERROR - keyword not found in skip_pdf_keyword_in_buffer.\n");
  }
  *p_new_position = p_position + length;
  return 1;
}

// Finds which of the keywords allowed by keyword_mask (bit i allows table index i) stands at the
// position. The whole run must equal the keyword, so a run "object" does not match "obj", though
// skip_pdf_keyword_in_buffer would accept it. Both outputs are left alone on failure.
int32_t get_pdf_keyword_from_buffer(const buffer_information *p_buffer, uint32_t keyword_mask,
                                    const unsigned char *p_position, uint32_t *p_pdf_keyword_index,
                                    const unsigned char **p_new_position) {
  if (!quire::is_start_in_buffer(p_buffer, p_position, "address of keyword",
                                 "get_pdf_keyword_from_buffer")) {
    return 0;
  }
  if (!quire::is_regular_byte(*p_position)) {
    return report_failure(
        "ERROR - the first keyword character is not regular in get_pdf_keyword_from_buffer.\n");
  }
  buffer_information regular_string_buffer{0, "regular_string_buffer", 0, nullptr};
  const unsigned char *p_run_end = nullptr;
  if (!get_regular_string_from_buffer(p_buffer, p_position, &regular_string_buffer, &p_run_end)) {
    return 0;
  }
  // Releases the copied run on both returns below; the index found is a plain number and outlives
  // it.
  quire::buffer_guard run_guard(regular_string_buffer);
  const uint32_t index = find_keyword(regular_string_buffer.p_data, keyword_mask);
  if (index == quire::number_of_pdf_keywords_in_table) {
    return report_failure("ERROR - matching keyword not found in get_pdf_keyword_from_buffer.\n");
  }
  *p_pdf_keyword_index = index;
  *p_new_position = p_run_end;
  return 1;
}

// The return value tells only whether the test could be made; the answer is in *p_is_keyword. Text
// that is no keyword thus gives 1 with the answer 0, and leaves *p_pdf_keyword_index alone.
int32_t is_pdf_keyword(const buffer_information *p_buffer, const unsigned char *p_position,
                       int32_t *p_is_keyword, uint32_t *p_pdf_keyword_index) {
  if (!quire::is_start_in_buffer(p_buffer, p_position, "first byte of entity", "is_pdf_keyword")) {
    return 0;
  }
  // White space or a delimiter is a plain "no" here, where get_pdf_keyword_from_buffer reports a
  // failure.
  if (!quire::is_regular_byte(*p_position)) {
    *p_is_keyword = 0;
    return 1;
  }
  buffer_information regular_string_buffer{0, "regular_string_buffer", 0, nullptr};
  const unsigned char *p_run_end = nullptr;
  if (!get_regular_string_from_buffer(p_buffer, p_position, &regular_string_buffer, &p_run_end)) {
    return 0;
  }
  quire::buffer_guard run_guard(regular_string_buffer);
  const uint32_t index = find_keyword(regular_string_buffer.p_data, all_keywords_mask);
  if (index == quire::number_of_pdf_keywords_in_table) {
    *p_is_keyword = 0;
    return 1;
  }
  *p_is_keyword = 1;
  // The caller may pass null when it needs only the yes or no.
  if (p_pdf_keyword_index != nullptr) *p_pdf_keyword_index = index;
  return 1;
}

// Passes over "true", "false" or "null"; another keyword, such as "obj", is a failure, reported
// under the name of get_pdf_keyword_from_buffer.
int32_t skip_object_keyword_in_buffer(const buffer_information *p_buffer,
                                      const unsigned char *p_position,
                                      const unsigned char **p_new_position) {
  if (!quire::is_start_in_buffer(p_buffer, p_position, "address of keyword",
                                 "skip_object_keyword_in_buffer")) {
    return 0;
  }
  // The index is not handed on, but get_pdf_keyword_from_buffer stores it without testing for
  // null, so it needs a place.
  uint32_t index = 0;
  return get_pdf_keyword_from_buffer(p_buffer, quire::object_keyword_mask, p_position, &index,
                                     p_new_position);
}

// The counterpart of skip_object_keyword_in_buffer: it accepts the table's other keywords and
// fails on "true", "false" and "null".
int32_t skip_non_object_keyword_in_buff(const buffer_information *p_buffer,
                                        const unsigned char *p_position,
                                        const unsigned char **p_new_position) {
  if (!quire::is_start_in_buffer(p_buffer, p_position, "address of keyword",
                                 "skip_non_object_keyword_in_buff")) {
    return 0;
  }
  uint32_t index = 0;
  return get_pdf_keyword_from_buffer(p_buffer, quire::non_object_keyword_mask, p_position, &index,
                                     p_new_position);
}

}  // extern "C"
