// An outside judge of line widths: mutool trace (mupdf-tools) lists every
// path a reader paints, each stroke with its line width and transformation.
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

}  // namespace quire_test

#endif
