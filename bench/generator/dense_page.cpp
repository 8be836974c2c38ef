// A page made almost only of line width settings, to measure a search that
// matches very often on one page.
#include "content_text.h"
#include "page_content.h"
#include "page_furniture.h"
#include "random_bytes.h"

namespace {

constexpr std::string_view kWidth = "0.12 w\n";

std::int64_t number_with_digits(RandomBytes &random, int digits) {
  static const std::uint32_t kLow[] = {1, 10, 100};
  return kLow[digits - 1] + random.below(kLow[digits - 1] * 9);
}

// Exactly `size` bytes of drawing commands that contain no "0.12 w": a line
// segment with numbers of one to three digits, or a stroke alone, padded
// with spaces.
void filler(ContentText &text, RandomBytes &random, std::size_t size) {
  if (size == 0) return;
  if (size < 14) {
    if (size >= 2) text.append("S");
    text.pad_to(text.size() + size - (size >= 2 ? 2 : 1));
    text.append("\n");
    return;
  }
  std::size_t digits = std::min<std::size_t>(size - 10, 12);
  std::size_t start = text.size();
  const char *const kOperators[] = {"", "m ", "", "l "};
  for (int n = 0; n < 4; ++n) {
    int these = static_cast<int>(digits / 4 + (static_cast<std::size_t>(n) < digits % 4 ? 1 : 0));
    text.number(number_with_digits(random, these) * 100);
    text.append(" ");
    text.append(kOperators[n]);
  }
  text.append("S");
  text.pad_to(start + size - 1);
  text.append("\n");
}

}  // namespace

std::string make_dense_page(const PageRequest &request, std::uint32_t occurrences) {
  ContentText text;
  text.append(page_header(request));
  std::string trailer = page_trailer(request);
  std::uint64_t fixed = text.size() + trailer.size() + (request.has_final_barline ? 1 : 0);
  if (request.bytes < fixed + std::uint64_t{occurrences} * kWidth.size()) return {};
  // The final barline brings one more "0.12 w" of its own.
  std::uint32_t units = occurrences - (request.has_final_barline && occurrences > 0 ? 1 : 0);
  std::uint64_t budget = request.bytes - fixed;
  std::uint64_t start = text.size();
  RandomBytes random(request.seed * 7919 + request.page_number);
  for (std::uint32_t unit = 0; unit < units; ++unit) {
    std::uint64_t end = start + budget * (unit + 1) / units;
    text.append(kWidth);
    filler(text, random, end - text.size());
  }
  text.pad_to(request.bytes - trailer.size());
  text.append(trailer);
  return text.take();
}
