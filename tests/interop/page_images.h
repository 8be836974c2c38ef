// Pages rendered by the outside readers (poppler's pdftoppm and mupdf's
// mutool) at 72 dpi, so that one pixel is one point, and compared.
#ifndef QUIRE_TESTS_INTEROP_PAGE_IMAGES_H
#define QUIRE_TESTS_INTEROP_PAGE_IMAGES_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace interop {

enum class renderer { pdftoppm, mutool };
inline constexpr renderer all_renderers[] = {renderer::pdftoppm, renderer::mutool};
const char *renderer_name(renderer which);

// Renders every page of the file into `directory` (which must exist and be
// empty of other page files) and returns each page's image file (binary PNM),
// in page order. Throws std::runtime_error when the reader fails.
std::vector<std::string> render_pages(renderer which, const std::string &pdf_path,
                                      const std::string &directory);

// A decoded binary PNM image (P5 grey or P6 colour, 8 bits).
struct page_image {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::string_view pixels;  // points into the file bytes it was decoded from
};
page_image decode_pnm(std::string_view file_bytes);

// A rectangle of pixels, edges included; x from the left, y from the top.
struct pixel_box {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct image_difference {
  bool same_size = true;
  size_t differing_pixels = 0;
  size_t outside_boxes = 0;             // differing pixels that lie in no box
  std::vector<size_t> inside_each_box;  // differing pixels in each box
  int first_outside_x = -1;
  int first_outside_y = -1;
};
image_difference compare_images(std::string_view before, std::string_view after,
                                const std::vector<pixel_box> &boxes = {});

}  // namespace interop

#endif
