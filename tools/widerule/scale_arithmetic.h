// Exact integer arithmetic on the transformation's scale, for deciding how
// wide a stroke comes out on the page. Values are signed counts of
// billionths, the nine decimal places of the library's real numbers.
//
// The transformation matrix is held in billionths: each product of two
// matrices is truncated to the ninth decimal place (an error of at most one
// billionth per entry and concatenation, far below anything a printer shows).
// The smaller scale of an even scale (no rotation or shear) is read off the
// matrix exactly; for other matrices it is the smaller singular value,
// |det| / larger singular value, computed with integer square roots on
// 128-bit values normalised to 62 significant bits, so it is exact to about
// one part in 10^9. The raised width is rounded up to the next billionth.
#ifndef QUIRE_WIDERULE_SCALE_ARITHMETIC_H
#define QUIRE_WIDERULE_SCALE_ARITHMETIC_H

#include <cstdint>

#include "quire/quirelib.h"

inline constexpr int64_t billion = 1000000000;

// The part of a transformation matrix [a b c d e f] that scales line widths.
struct width_matrix {
  int64_t a = billion;
  int64_t b = 0;
  int64_t c = 0;
  int64_t d = billion;
};

// The matrix of "cm" applied to the current one: first `applied`, then `current`.
width_matrix concatenate_matrices(const width_matrix &applied, const width_matrix &current);

// The smaller scale of the matrix, in billionths (0 for a degenerate matrix).
int64_t smaller_scale_of(const width_matrix &matrix);

// Whether a line of `line_width` billionths, under a smaller scale of
// `smaller_scale`, is thinner on the page than `minimum_width`. Width 0 is
// thinner than any minimum.
bool is_line_thinner_than(int64_t line_width, int64_t smaller_scale, int64_t minimum_width);

// The narrowest width in billionths (rounded up) that makes a line at least
// `minimum_width` wide under `smaller_scale` (which must not be 0).
int64_t raised_line_width(int64_t smaller_scale, int64_t minimum_width);

// A line width as wide on the page under `scale`, and back: the width that
// is `page_width` wide on the page under `scale` (not 0), rounded down.
int64_t page_width_under(int64_t line_width, int64_t scale);
int64_t width_under_scale(int64_t page_width, int64_t scale);

// A value in billionths as the library's real number (magnitude clamped to
// what a real can hold), and a number record as billionths (held at the
// nearest end of the int64 range).
number_information real_from_billionths(int64_t value);
int64_t billionths_from_number(const number_information &number);

#endif
