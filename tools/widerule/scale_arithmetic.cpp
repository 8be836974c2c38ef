// The transformation's smaller scale and the widths it calls for, in integer
// arithmetic.
#include "scale_arithmetic.h"

namespace {

// __extension__ keeps pedantic builds from complaining about the 128-bit types, which are not
// standard C++.
__extension__ typedef __int128 int128;
__extension__ typedef unsigned __int128 uint128;

// 4 * 10^18 lies below the int64 limit of about 9.22 * 10^18, and its whole part, 4000000000,
// still fits the 32 bits that real_from_billionths gives it.
constexpr int64_t largest_magnitude = int64_t{4000000000} * billion;

int64_t clamp_to_range(int128 value) {
  if (value > largest_magnitude) return largest_magnitude;
  if (value < -largest_magnitude) return -largest_magnitude;
  return static_cast<int64_t>(value);
}

// x * y + z * w, back in billionths, truncated towards zero.
int64_t sum_of_products(int64_t x, int64_t y, int64_t z, int64_t w) {
  // Within 64 bits (every matrix of a score), the division is a 64-bit one.
  int64_t first = 0;
  int64_t second = 0;
  int64_t sum64 = 0;
  // The builtins return true on overflow, so one overflow among the three steps leads to the
  // 128-bit path. For .5 * .5 the product is 2.5 * 10^17, and dividing by a billion gives
  // 250000000, which is .25.
  if (!__builtin_mul_overflow(x, y, &first) && !__builtin_mul_overflow(z, w, &second) &&
      !__builtin_add_overflow(first, second, &sum64)) {
    return sum64 / billion;  // far inside the range
  }
  // The casts come before the multiplications so that these run in 128 bits. Entries of up to 4 *
  // 10^18 give a sum of at most 3.2 * 10^37, which fits.
  const int128 sum = static_cast<int128>(x) * y + static_cast<int128>(z) * w;
  return clamp_to_range(sum / billion);
}

int64_t magnitude(int64_t value) {
  // Needs a value above INT64_MIN, whose negation does not fit; clamped values are.
  return value < 0 ? -value : value;
}

uint128 magnitude128(int128 value) {
  return value < 0 ? static_cast<uint128>(-value) : static_cast<uint128>(value);
}

int bit_length(uint128 value) {
  int length = 0;
  while (value != 0) {
    value >>= 1;
    ++length;
  }
  return length;
}

// The largest r with r * r <= value.
uint128 integer_square_root(uint128 value) {
  // Without this, the iteration would bring the root to 0 and then divide by it.
  if (value == 0) return 0;
  // Newton's method must start at or above the root, since the loop stops at the first step that
  // does not go down. For 10 (4 bits) it starts at 4, goes to 3, gets 3 again and stops.
  uint128 root = uint128{1} << ((bit_length(value) + 1) / 2);
  while (true) {
    const uint128 next = (root + value / root) / 2;
    if (next >= root) break;
    root = next;
  }
  while (root * root > value) --root;
  while ((root + 1) * (root + 1) <= value) ++root;
  return root;
}

}  // namespace

width_matrix concatenate_matrices(const width_matrix &applied, const width_matrix &current) {
  width_matrix result;
  // Row vectors are used, so `applied` is the left factor; swapping the two changes the result
  // when they do not commute.
  result.a = sum_of_products(applied.a, current.a, applied.b, current.c);
  result.b = sum_of_products(applied.a, current.b, applied.b, current.d);
  result.c = sum_of_products(applied.c, current.a, applied.d, current.c);
  result.d = sum_of_products(applied.c, current.b, applied.d, current.d);
  return result;
}

int64_t smaller_scale_of(const width_matrix &matrix) {
  const int64_t a = magnitude(matrix.a);
  const int64_t b = magnitude(matrix.b);
  const int64_t c = magnitude(matrix.c);
  const int64_t d = magnitude(matrix.d);
  // Without rotation or shear the two scales are the diagonal entries themselves. A quarter turn,
  // next, has them in b and c: [0 2 -.5 0] gives .5.
  if (b == 0 && c == 0) return a < d ? a : d;
  if (a == 0 && d == 0) return b < c ? b : c;

  // In units of 10^-18: the sum of the squares and the determinant.
  const uint128 square_sum = static_cast<uint128>(static_cast<int128>(a) * a) +
                             static_cast<uint128>(static_cast<int128>(b) * b) +
                             static_cast<uint128>(static_cast<int128>(c) * c) +
                             static_cast<uint128>(static_cast<int128>(d) * d);
  // The determinant's size is the product of the two scales. For [3 4 0 5] the square sum is 50
  // and the determinant 15; sqrt(2500 - 900) = 40, the larger scale is sqrt(45), about 6.708, and
  // the smaller is 15 / 6.708, about 2.236.
  const uint128 determinant = magnitude128(static_cast<int128>(matrix.a) * matrix.d -
                                           static_cast<int128>(matrix.b) * matrix.c);
  if (determinant == 0) return 0;

  // The larger singular value squared is (S + sqrt(S^2 - 4 D^2)) / 2; both
  // are scaled down by an even number of bits so that the product fits.
  int shift = bit_length(square_sum) - 62;
  if (shift < 0) shift = 0;
  if (shift % 2 != 0) ++shift;
  const uint128 s = square_sum >> shift;
  uint128 two_d = (determinant >> shift) * 2;
  // The subtraction below is unsigned and would wrap if two_d were larger. Equality means equal
  // scales, with root 0.
  if (two_d > s) two_d = s;
  const uint128 root = integer_square_root((s - two_d) * (s + two_d));
  const uint128 larger_squared = (s + root) / 2;  // below 2^62, in units of 2^shift * 10^-18
  // sqrt(larger_squared * 2^shift) in billionths, with 31 extra bits kept.
  const uint128 larger_root = integer_square_root(larger_squared << 62);
  const uint128 larger_scale = (larger_root << (shift / 2)) >> 31;
  if (larger_scale == 0) return 0;
  // Units of 10^-18 divided by billionths give billionths again.
  const uint128 smaller = determinant / larger_scale;
  return smaller > static_cast<uint128>(largest_magnitude) ? largest_magnitude
                                                           : static_cast<int64_t>(smaller);
}

bool is_line_thinner_than(int64_t line_width, int64_t smaller_scale, int64_t minimum_width) {
  if (line_width == 0) return true;
  // Both sides are in units of 10^-18, so nothing is divided or rounded. A width of .5 under scale
  // .5 equals a minimum of .25 and is not thinner.
  const int128 page_width = static_cast<int128>(magnitude(line_width)) * smaller_scale;
  return page_width < static_cast<int128>(minimum_width) * billion;
}

int64_t raised_line_width(int64_t smaller_scale, int64_t minimum_width) {
  int64_t numerator64 = 0;
  int64_t rounded_up = 0;
  // Adding smaller_scale - 1 before dividing rounds up. For .25 under scale .3 the result is
  // 833333334; 833333333 would fall just short of the minimum.
  if (!__builtin_mul_overflow(minimum_width, billion, &numerator64) &&
      !__builtin_add_overflow(numerator64, smaller_scale - 1, &rounded_up)) {
    return clamp_to_range(rounded_up / smaller_scale);
  }
  const int128 numerator = static_cast<int128>(minimum_width) * billion;
  return clamp_to_range((numerator + smaller_scale - 1) / smaller_scale);
}

int64_t page_width_under(int64_t line_width, int64_t scale) {
  return clamp_to_range(static_cast<int128>(line_width) * scale / billion);
}

int64_t width_under_scale(int64_t page_width, int64_t scale) {
  // Multiplying before dividing keeps all nine decimal places.
  return clamp_to_range(static_cast<int128>(page_width) * billion / scale);
}

number_information real_from_billionths(int64_t value) {
  const int64_t size = magnitude(value);
  number_information real;
  // The sign is passed apart from the digits because a value such as -.25 has whole part 0, which
  // cannot carry it.
  initialize_real_number_info(&real, value < 0 ? 1 : 0, static_cast<uint32_t>(size / billion),
                              static_cast<uint32_t>(size % billion));
  return real;
}

int64_t billionths_from_number(const number_information &number) {
  // An integer carries its own sign, while a real keeps it in is_negative, applied below to whole
  // and fractional part together.
  if (number.number_type_code == number_type_integer) {
    return static_cast<int64_t>(number.integer_value) * billion;
  }
  const int64_t size = static_cast<int64_t>(number.whole_value) * billion + number.fractional_value;
  return number.is_negative != 0 ? -size : size;
}
