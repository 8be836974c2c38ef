// The predictors of FlateDecode and LZWDecode data: none (1), TIFF (2) and
// the PNG filters (10 to 15), where each row begins with its own filter type
// byte: none, sub, up, average, Paeth.
#include <cstdlib>

#include "filters.h"
#include "tool_output.h"

namespace fitleaf {

namespace {

// Turns predicted bytes back into plain ones, a row at a time, and appends them to the sink.
// undo_predictor passes unpredicted data straight on, checks the row geometry, then takes either
// the TIFF or the PNG path. Both add a neighbour that is already decoded, so bytes must be handled
// left to right and rows top to bottom. paeth picks the neighbour nearest to left + up - up_left,
// with ties going to left, then up: for 10, 20 and 15 the estimate is 15, and up_left wins.
unsigned char paeth(unsigned char left, unsigned char up, unsigned char up_left) {
  const int estimate = left + up - up_left;
  const int to_left = std::abs(estimate - left);
  const int to_up = std::abs(estimate - up);
  const int to_up_left = std::abs(estimate - up_left);
  if (to_left <= to_up && to_left <= to_up_left) return left;
  return to_up <= to_up_left ? up : up_left;
}

}  // namespace

int32_t undo_predictor(const predictor_parameters &parameters, const unsigned char *p_data,
                       uint32_t length, byte_sink &output) {
  if (parameters.predictor <= 1) return output.append(p_data, length);
  const uint64_t bits_per_pixel =
      static_cast<uint64_t>(parameters.colors) * parameters.bits_per_component;
  const uint64_t row_bits = bits_per_pixel * parameters.columns;
  // Caps a row at 8388608 bits, which is 1 MiB, and rules out the zero row length with which the
  // loops below would not advance.
  if (bits_per_pixel == 0 || bits_per_pixel > 256 || row_bits == 0 || row_bits > 8u * 1048576u) {
    print_output("ERROR - Predictor parameters out of range in undo_predictor.\n");
    return 0;
  }
  // Both lengths round up to whole bytes. One 1-bit component and 10 columns give a row of 2 bytes
  // and a pixel of 1 byte.
  const auto row_length = static_cast<uint32_t>((row_bits + 7) / 8);
  const auto pixel_length = static_cast<uint32_t>((bits_per_pixel + 7) / 8);
  byte_sink previous_row("previous_row");
  byte_sink row("row");
  // The previous row starts as zeros, which is what the first PNG row takes as the row above it.
  for (uint32_t index = 0; index < row_length; ++index) {
    if (previous_row.append_byte(0) == 0 || row.append_byte(0) == 0) return 0;
  }
  auto *p_previous = const_cast<unsigned char *>(previous_row.data());
  auto *p_row = const_cast<unsigned char *>(row.data());
  if (parameters.predictor == 2) {
    // TIFF: 8-bit components only, each the difference to the one a pixel before.
    if (parameters.bits_per_component != 8) {
      print_output("ERROR - TIFF predictor with components other than 8 bits in undo_predictor.\n");
      return 0;
    }
    for (uint32_t start = 0; start < length; start += row_length) {
      const uint32_t count = length - start < row_length ? length - start : row_length;
      for (uint32_t index = 0; index < count; ++index) {
        // p_row already holds the decoded neighbour. The sum wraps at 256: 250 and 10 give 4.
        p_row[index] = static_cast<unsigned char>(
            p_data[start + index] +
            (index >= parameters.colors ? p_row[index - parameters.colors] : 0));
      }
      if (output.append(p_row, count) == 0) return 0;
    }
    return 1;
  }
  if (parameters.predictor < 10 || parameters.predictor > 15) {
    print_output("ERROR - Predictor [%u] is not known in undo_predictor.\n", parameters.predictor);
    return 0;
  }
  for (uint32_t start = 0; start < length; start += row_length + 1) {
    const uint32_t type = p_data[start];
    // The last row may be short; only the bytes present are decoded. A filter byte with nothing
    // after it gives a count of 0.
    const uint32_t count = length - start - 1 < row_length ? length - start - 1 : row_length;
    for (uint32_t index = 0; index < count; ++index) {
      const unsigned char byte = p_data[start + 1 + index];
      const unsigned char left = index >= pixel_length ? p_row[index - pixel_length] : 0;
      const unsigned char up = p_previous[index];
      const unsigned char up_left = index >= pixel_length ? p_previous[index - pixel_length] : 0;
      switch (type) {
        case 0:
          p_row[index] = byte;
          break;
        case 1:
          p_row[index] = static_cast<unsigned char>(byte + left);
          break;
        case 2:
          p_row[index] = static_cast<unsigned char>(byte + up);
          break;
        case 3:
          // The sum is formed as an int, so 200 and 100 average to 150 without wrapping first.
          p_row[index] = static_cast<unsigned char>(byte + (left + up) / 2);
          break;
        case 4:
          p_row[index] = static_cast<unsigned char>(byte + paeth(left, up, up_left));
          break;
        default:
          print_output("ERROR - PNG row filter type [%u] is not known in undo_predictor.\n", type);
          return 0;
      }
    }
    if (output.append(p_row, count) == 0) return 0;
    // The decoded row, not the filtered one, is what the next row's up and up_left refer to.
    for (uint32_t index = 0; index < count; ++index) p_previous[index] = p_row[index];
  }
  return 1;
}

}  // namespace fitleaf
