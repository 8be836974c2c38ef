#include "page_furniture.h"

#include "content_text.h"

namespace {

// Coordinates are whole device pixels of 0.12 point, given here in hundredths.
constexpr std::int64_t kPixel = 12;

// A coordinate that never comes out as a whole number, so that it is always
// written with a decimal point.
std::int64_t fractional_pixels(std::int64_t pixels) {
  if (pixels % 25 == 0) ++pixels;
  return pixels * kPixel;
}

}  // namespace

std::string page_header(const PageRequest &request) {
  ContentText text;
  text.append("q\n0 G\n0 g\n0 J 0 j\nBT\n/F2 1 Tf\n14.4 0 0 14.4 252 770.4 Tm\n(Score, page ");
  text.number(static_cast<std::int64_t>(request.page_number) * 100);
  text.append(") Tj\nET\n");
  if (request.image_number != 0) {
    text.append("q\n86.4 0 0 43.2 489.6 14.4 cm\n/Im");
    text.number(static_cast<std::int64_t>(request.image_number) * 100);
    text.append(" Do\nQ\n");
  }
  return text.take();
}

std::string page_trailer(const PageRequest &request) {
  ContentText text;
  if (request.has_final_barline) {
    std::int64_t x = fractional_pixels(4175 - request.page_number % 7);
    std::int64_t top = fractional_pixels(5834 - request.page_number % 11);
    std::int64_t bottom = fractional_pixels(5420 - request.page_number % 13);
    text.append("1 J 1 j 0.12 w\n");
    text.operand(x);
    text.operand(top);
    text.append("m\n");
    text.operand(x);
    text.operand(bottom);
    text.append("l\nS\n0 J 0 j\n");
    text.operand(x + 3 * kPixel);
    text.operand(bottom);
    text.operand(20 * kPixel);
    text.operand(top - bottom);
    text.append("re\nf\n");
  }
  text.append("Q\n");
  return text.take();
}
