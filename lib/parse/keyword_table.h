// The fifteen PDF keywords the scanner knows, addressed by keyword index
// (see enum pdf_keyword_index in the public header). Internal to the library.
#ifndef QUIRE_PARSE_KEYWORD_TABLE_H
#define QUIRE_PARSE_KEYWORD_TABLE_H

#include <cstdint>

#include "quire/quirelib.h"

namespace quire {

inline constexpr uint32_t number_of_pdf_keywords_in_table = number_of_pdf_keywords;

inline constexpr const char *pdf_keywords[number_of_pdf_keywords_in_table] = {
    "startxref", "xref", "n",      "f", "trailer", "R", "true", "false",
    "null",      "obj",  "stream", "w", "m",       "l", "S"};

// "true", "false" and "null": the keywords that are PDF objects themselves.
inline constexpr uint32_t object_keyword_mask =
    (1u << pdf_keyword_true) | (1u << pdf_keyword_false) | (1u << pdf_keyword_null);
inline constexpr uint32_t non_object_keyword_mask = ~object_keyword_mask;

}  // namespace quire

#endif
