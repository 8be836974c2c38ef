// Numbers that PDF allows but the other programs' number reader refuses:
// reals with more than nine decimal places, and whole parts of more than ten
// digits or of 2,000,000,000 or more. Each is written as the nearest number
// that reader accepts, a real staying a real; nothing else in the text
// changes. The scans are silent: they never print.
#ifndef QUIRE_FITLEAF_NUMBER_FITTING_H
#define QUIRE_FITLEAF_NUMBER_FITTING_H

#include <cstdint>

#include "byte_sink.h"

namespace fitleaf {

// One refused number in a text and the text that replaces it.
struct unfit_number {
  const unsigned char *p_begin;
  const unsigned char *p_end;
  char text[32];  // at most a sign, ten whole digits, a point and nine decimals
  uint32_t length;
};

// Finds the first refused number at or after p, which must stand where a
// token may begin (strings, names and comments are passed over). False when
// there is none before p_end.
bool find_unfit_number(const unsigned char *p, const unsigned char *p_end, unfit_number &found);

// The end of the token at p (p < p_end), or of the string, name or comment
// there; *p_is_word tells a run of regular bytes (a number or a keyword).
const unsigned char *pass_token(const unsigned char *p, const unsigned char *p_end,
                                bool *p_is_word);

// The nearest accepted text for the number token [p_begin, p_end); false
// when the token is no number or the reader already accepts it.
bool fit_number_token(const unsigned char *p_begin, const unsigned char *p_end,
                      unfit_number &fitted);

// The text [p, p_end) with every refused number replaced, appended to `out`.
// 0 after a message when the sink cannot grow.
int32_t append_fitted_text(const unsigned char *p, const unsigned char *p_end, byte_sink &out);

// Where the byte `fitted_offset` of the fitted text of [p, p_end) came from
// (an offset at a token boundary), and how many refused numbers stand before
// it.
void map_fitted_offset(const unsigned char *p, const unsigned char *p_end, uint32_t fitted_offset,
                       uint32_t *p_source_offset, uint32_t *p_numbers_before);

}  // namespace fitleaf

#endif
