/*
 * Writes page content as PDF operators in integer coordinates, system by system down the page,
 * then closes it with a barline across all systems. The output depends on the two arguments alone,
 * so tests can rebuild the expected bytes.
 */
#include "score_content.h"

namespace quire_test {

std::string score_page_content(int variant, int staves) {
  std::string content = "0.12 w\n0 J 0 j\n";
  for (int staff = 0; staff < staves; ++staff) {
    // Systems are 120 units apart. With variant 0 the second one has top 580 and its five lines at
    // 580, 572, 564, 556 and 548.
    const int top = 700 - staff * 120 - variant * 7;
    for (int line = 0; line < 5; ++line) {
      const int y = top - line * 8;
      content += "72 " + std::to_string(y) + " m\n540 " + std::to_string(y) + " l\nS\n";
    }
    for (int note = 0; note < 6; ++note) {
      const int x = 100 + note * 60 + variant * 5;
      const int y = top - 4 * ((note + variant) % 5);
      // Two curves, over the top from x to x + 9 and back underneath, close the shape that f
      // fills.
      content += std::to_string(x) + " " + std::to_string(y) + " m\n" + std::to_string(x) + " " +
                 std::to_string(y + 4) + " " + std::to_string(x + 9) + " " + std::to_string(y + 4) +
                 " " + std::to_string(x + 9) + " " + std::to_string(y) + " c\n" +
                 std::to_string(x + 9) + " " + std::to_string(y - 4) + " " + std::to_string(x) +
                 " " + std::to_string(y - 4) + " " + std::to_string(x) + " " + std::to_string(y) +
                 " c\nf\n";
    }
    content += "0.12 w\n";
  }
  // The final barline: a thin line one device pixel wide, then the thick line.
  const int bottom = 700 - (staves - 1) * 120 - variant * 7 - 32;
  content += "1 J 1 j 0.06 w\n530 " + std::to_string(bottom) + " m\n530 " +
             std::to_string(700 - variant * 7) + " l\nS\n";
  // Butt caps are restored here, since the round ones set for the thin line would otherwise carry
  // over.
  content += "0 J 0 j\n3 w\n537 " + std::to_string(bottom) + " m\n537 " +
             std::to_string(700 - variant * 7) + " l\nS\n";
  return content;
}

}  // namespace quire_test
