// Judges of widerule /k, which makes black pure black: the colours every
// painting operation uses as mutool trace reports them, and the colour
// operators of the content streams themselves (the trace names an ICC-based
// gray by its family, so only the operators tell its black from 0 g).
#ifndef QUIRE_TESTS_INTEROP_COLOUR_JUDGE_H
#define QUIRE_TESTS_INTEROP_COLOUR_JUDGE_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace interop {

// One painting operation of mutool trace (a filled or stroked path or text,
// an image mask) with the colour it paints in.
struct painted_colour {
  unsigned page = 0;
  std::string operation;     // fill_path, stroke_text, ...
  std::string colour_space;  // as mutool names it
  std::string components;    // as mutool writes them
};

// Every painting operation of every page, in painting order. Throws when
// mutool is missing or fails.
std::vector<painted_colour> trace_painted_colours(const std::string &pdf_path);

// Black in any form but the pure one (gray 0): all components 0 in a gray or
// RGB space, a black component of 1 in a CMYK space. Separation, DeviceN,
// Indexed and Lab colours are never counted.
bool is_impure_black(const painted_colour &colour);
bool is_pure_black(const painted_colour &colour);

// Empty when `after` paints in the same order as `before`, every impure black
// of `before` has become pure black and every other colour is unchanged;
// otherwise what is wrong. Counts the blacks made pure.
std::string judge_pure_black(const std::vector<painted_colour> &before,
                             const std::vector<painted_colour> &after, size_t &made_pure);

// Each operator of the file's page and form content streams that sets black
// in a form other than g or G (rg, RG, k, K, and sc, scn, SC, SCN in a gray,
// RGB or CMYK family, followed through the colour space names of the file's
// resources, ICCBased by its N, CalGray and CalRGB), as "object N: the
// operands and operator". The file must have a classic cross-reference table.
std::vector<std::string> impure_black_operators(const std::string &pdf_path);

}  // namespace interop

#endif
