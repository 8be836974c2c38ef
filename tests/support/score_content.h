// Score-like page content for the end-to-end tests.
#ifndef QUIRE_TESTS_SUPPORT_SCORE_CONTENT_H
#define QUIRE_TESTS_SUPPORT_SCORE_CONTENT_H

#include <string>

namespace quire_test {

// A page of a score: five staff lines per system, note heads drawn as
// curves, and a final barline of a thin round-capped line ("1 J 1 j 0.06 w",
// "m", "l", "S") and a thick one. `variant` moves things about so that pages
// differ; `staves` repeats the system down the page.
std::string score_page_content(int variant, int staves = 2);

}  // namespace quire_test

#endif
