// A judge of widerule /k, which makes black pure black, beside the colours
// mutool trace reports (stroke_trace.h): the colour operators of the content
// streams themselves (the trace names an ICC-based gray by its family, so
// only the operators tell its black from 0 g).
#ifndef QUIRE_TESTS_INTEROP_COLOUR_JUDGE_H
#define QUIRE_TESTS_INTEROP_COLOUR_JUDGE_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace interop {

// Each operator of the file's page and form content streams that sets black
// in a form other than g or G (rg, RG, k, K, and sc, scn, SC, SCN in a gray,
// RGB or CMYK family, followed through the colour space names of the file's
// resources, ICCBased by its N, CalGray and CalRGB), as "object N: the
// operands and operator". The file must have a classic cross-reference table.
std::vector<std::string> impure_black_operators(const std::string &pdf_path);

}  // namespace interop

#endif
