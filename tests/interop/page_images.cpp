/*
 * Turns PDF pages into pixels and counts where two renderings of a page differ. An outside reader
 * writes one image file per page into a directory, and the files are read back as raw bytes in
 * page order. A comparison decodes two such images and walks them pixel by pixel, sorting the
 * differences by the boxes they fall in. A failing reader, a gap in the page numbers or a
 * malformed image is an exception, whereas a difference in size is reported in the result.
 */
#include "page_images.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "interop_tools.h"
#include "pdf_builder.h"

namespace interop {

namespace {

// The page image files that a reader left in `directory`, in page order.
std::vector<std::string> read_rendered_pages(const std::string &directory) {
  // pdftoppm writes page-1.ppm or page-01.ppm (as many digits as the last
  // page number has), mutool page-1.pnm.
  std::map<unsigned long, std::string> pages;
  // Directory order is unspecified, so the map sorts by number; sorting names would put page-10
  // before page-9. Page files left from an earlier run would be picked up too.
  for (const auto &entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    const std::string extension = entry.path().extension().string();
    if (name.rfind("page-", 0) != 0 || (extension != ".ppm" && extension != ".pnm")) continue;
    // The prefix has 5 characters: "page-07.ppm" leaves 11 - 5 - 4 = 2 digits, "07", which becomes
    // key 7.
    const std::string digits = name.substr(5, name.size() - 5 - extension.size());
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(),
                                       [](unsigned char c) { return std::isdigit(c) != 0; })) {
      continue;
    }
    pages[std::stoul(digits)] = entry.path().string();
  }
  std::vector<std::string> images;
  unsigned long expected = 1;
  for (const auto &[number, path] : pages) {
    // Pages 1, 2 and 4 fail here, with 3 expected. A missing last page leaves no gap, and an empty
    // directory gives an empty list, so the caller has to check the count.
    if (number != expected++) throw std::runtime_error("a rendered page is missing");
    images.push_back(quire_test::read_binary_file(path));
  }
  return images;
}

}  // namespace

const char *renderer_name(renderer which) {
  return which == renderer::pdftoppm ? "pdftoppm" : "mutool";
}

// The reader runs inside directory, so relative paths would be resolved from there. At 72 dots per
// inch one pixel covers one point: a page of 612 by 792 points gives as many pixels.
std::vector<std::string> render_pages(renderer which, const std::string &pdf_path,
                                      const std::string &directory) {
  const std::string prefix = directory + "/page";
  const tool_result result =
      which == renderer::pdftoppm
          ? run_named_tool("pdftoppm", {"-r", "72", pdf_path, prefix}, directory)
          : run_named_tool(
                "mutool",
                {"draw", "-q", "-r", "72", "-c", "rgb", "-o", prefix + "-%d.pnm", pdf_path},
                directory);
  if (result.exit_status != 0) {
    throw std::runtime_error(std::string(renderer_name(which)) + " failed on " + pdf_path +
                             " with status " + std::to_string(result.exit_status) + ": " +
                             result.errors);
  }
  return read_rendered_pages(directory);
}

page_image decode_pnm(std::string_view file_bytes) {
  // "P6" or "P5", white space, width, height, maximum value, one white space byte.
  size_t position = 0;
  // Skips white space and # comments, reads one decimal number and leaves position on the byte
  // right after its last digit.
  auto next_number = [&]() {
    while (position < file_bytes.size() &&
           (std::isspace(static_cast<unsigned char>(file_bytes[position])) ||
            file_bytes[position] == '#')) {
      if (file_bytes[position] == '#') {
        while (position < file_bytes.size() && file_bytes[position] != '\n') ++position;
      } else {
        ++position;
      }
    }
    int value = 0;
    size_t digits = 0;
    while (position < file_bytes.size() &&
           std::isdigit(static_cast<unsigned char>(file_bytes[position]))) {
      value = value * 10 + (file_bytes[position] - '0');
      ++position;
      ++digits;
    }
    // Counting digits tells a missing number from a written 0.
    if (digits == 0) throw std::runtime_error("bad PNM header");
    return value;
  };
  if (file_bytes.size() < 2 || file_bytes[0] != 'P' ||
      (file_bytes[1] != '5' && file_bytes[1] != '6')) {
    throw std::runtime_error("not a binary PNM image");
  }
  page_image image;
  image.channels = file_bytes[1] == '6' ? 3 : 1;
  position = 2;
  image.width = next_number();
  image.height = next_number();
  // With a maximum of 255 each sample is one byte, which the size below relies on.
  if (next_number() != 255) throw std::runtime_error("PNM image is not 8 bits deep");
  // Exactly one byte is skipped, because a first sample of 32 or 35 would look like a space or a #
  // to next_number.
  ++position;
  const size_t size = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) *
                      static_cast<size_t>(image.channels);
  // Bytes beyond the computed size are ignored.
  if (position + size > file_bytes.size()) throw std::runtime_error("PNM image cut short");
  image.pixels = file_bytes.substr(position, size);
  return image;
}

image_difference compare_images(std::string_view before, std::string_view after,
                                const std::vector<pixel_box> &boxes) {
  const page_image first = decode_pnm(before);
  const page_image second = decode_pnm(after);
  image_difference difference;
  difference.inside_each_box.assign(boxes.size(), 0);
  // Pixels cannot be paired across different sizes, so the counts stay untouched and same_size has
  // to be looked at first.
  if (first.width != second.width || first.height != second.height ||
      first.channels != second.channels) {
    difference.same_size = false;
    return difference;
  }
  const size_t channels = static_cast<size_t>(first.channels);
  for (int y = 0; y < first.height; ++y) {
    for (int x = 0; x < first.width; ++x) {
      // With three channels and a width of 612, the pixel at x 10, y 2 starts at (2 * 612 + 10) *
      // 3 = 3702.
      const size_t at =
          (static_cast<size_t>(y) * static_cast<size_t>(first.width) + static_cast<size_t>(x)) *
          channels;
      if (first.pixels.compare(at, channels, second.pixels.substr(at, channels)) == 0) continue;
      ++difference.differing_pixels;
      bool inside = false;
      for (size_t index = 0; index < boxes.size(); ++index) {
        const pixel_box &box = boxes[index];
        // Both edges belong to the box, so left 10 and right 12 cover three columns. A pixel in
        // overlapping boxes counts for each of them.
        if (x >= box.left && x <= box.right && y >= box.top && y <= box.bottom) {
          ++difference.inside_each_box[index];
          inside = true;
        }
      }
      // The counter rises only for pixels outside every box, and its old value is 0 just once, so
      // the stored position is the first in row order.
      if (!inside && difference.outside_boxes++ == 0) {
        difference.first_outside_x = x;
        difference.first_outside_y = y;
      }
    }
  }
  return difference;
}

}  // namespace interop
