// The fifteen PDF keywords the scanner knows, addressed by keyword index
// (see enum pdf_keyword_index in the public header). Internal to the library.
#ifndef QUIRE_PARSE_KEYWORD_TABLE_H
#define QUIRE_PARSE_KEYWORD_TABLE_H

#include <cstdint>

namespace quire {

inline constexpr const char *pdf_keywords[15] = {"startxref", "xref", "n",     "f",    "trailer",
                                                 "R",         "true", "false", "null", "obj",
                                                 "stream",    "w",    "m",     "l",    "S"};

inline constexpr uint32_t number_of_pdf_keywords_in_table = 15;

// "true", "false" and "null": the keywords that are PDF objects themselves.
inline constexpr uint32_t object_keyword_mask = 0x1C0;
inline constexpr uint32_t non_object_keyword_mask = ~object_keyword_mask;

}  // namespace quire

#endif
