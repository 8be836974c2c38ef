// The pieces that begin and end every generated page.
#pragma once

#include <cstdint>
#include <string>

#include "page_content.h"

// Graphics state, title line and, if asked for, an image.
std::string page_header(const PageRequest &request);

// The final barline (if asked for) and the closing of the graphics state. The
// thin line is exactly the sequence that thinrule recognises: round caps and
// joins, width 0.12, one line segment, stroke.
std::string page_trailer(const PageRequest &request);
