// An outside judge of line widths and colours: mutool trace (mupdf-tools)
// lists every path a reader paints, each stroke with its line width and
// transformation, and everything painted with its colour.
#ifndef QUIRE_TESTS_SUPPORT_STROKE_TRACE_H
#define QUIRE_TESTS_SUPPORT_STROKE_TRACE_H

#include <string>
#include <vector>

namespace quire_test {

struct traced_path {
  bool is_stroke = false;  // a fill otherwise
  double line_width = 0;   // strokes only
  double a = 1, b = 0, c = 0, d = 1;
  unsigned page = 0;  // the page (from 1) that paints it
  // The line's width on the page: its width by the transformation's
  // smaller scale.
  double page_width() const;
};

// Every painted path of every page of the file, in painting order. Throws
// when mutool is missing or fails.
std::vector<traced_path> trace_painted_paths(const std::string &pdf_path);

// Empty when `after` paints the same paths in the same order as `before`
// (each on its page), no stroke of it is thinner on the page than `minimum`
// (within a millionth), every stroke that was wide enough has its old width
// and every stroke that was thinner is raised to exactly `minimum` on the page
// (within the precision of the written numbers): of the strokes raised from
// one line width to another, the thinnest on the page is at the minimum (a
// form painted at several scales gets the width its smallest scale needs, so
// its larger paintings are wider); otherwise what is wrong.
std::string judge_widened_strokes(const std::vector<traced_path> &before,
                                  const std::vector<traced_path> &after, double minimum);

// The colour of one thing a reader paints (a path, text or an image mask),
// as mutool trace names its colour space and components.
struct traced_colour {
  std::string operation;  // fill_path, stroke_path, fill_text, ...
  std::string colour_space;
  std::string components;
  unsigned page = 0;
};

// Whether the colour is black in a gray, RGB or CMYK space (by the family
// the space's name gives), not in a separation, an index or another space;
// and whether it is the pure black, the gray 0.
bool is_black(const traced_colour &colour);
bool is_pure_black(const traced_colour &colour);

// Every painting of every page of the file that has a colour, in painting
// order. Throws when mutool is missing or fails.
std::vector<traced_colour> trace_painted_colours(const std::string &pdf_path);

// Empty when `after` paints the same things in the same order as `before`,
// each in its old colour or, where that was black in a gray, RGB or CMYK
// space, in the gray 0, and nothing in a black but the gray 0; otherwise
// what is wrong.
std::string judge_pure_black(const std::vector<traced_colour> &before,
                             const std::vector<traced_colour> &after);

}  // namespace quire_test

#endif
