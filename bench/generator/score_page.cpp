// Score-like page content: what a notation program printed through a
// PostScript-to-PDF converter looks like, one staff and one measure at a time.
#include <algorithm>

#include "content_text.h"
#include "page_content.h"
#include "page_furniture.h"
#include "random_bytes.h"

namespace {

// All coordinates are whole device pixels of 0.12 point (600 dpi).
constexpr std::int64_t kPixel = 12;
constexpr int kStaffSpace = 48;   // pixels between two staff lines
constexpr int kStaffPitch = 440;  // pixels from one staff's top line to the next
constexpr int kTopLine = 6240;
constexpr int kStavesPerColumn = 13;
constexpr int kLeft = 300;
constexpr int kRight = 4800;
constexpr int kMeasuresPerStaff = 4;

// lyric and dynamic draw below(10) and below(5), the lengths of these tables, so change them
// together.
const char *const kSyllables[] = {"la", "lu", "ah", "Glo", "ri", "a", "in", "ex", "cel", "sis"};
const char *const kDynamics[] = {"p", "mf", "f", "pp", "sfz"};

// Draws notation into a text owned by the caller, which must outlive it. Between calls it keeps
// the top line of the staff, the measures done and the line width in force. y grows upwards, so
// lower things are subtracted from top_.
class ScoreWriter {
 public:
  ScoreWriter(ContentText &text, std::uint64_t seed) : text_(text), random_(seed) {}

  void staff(int staff_index) {
    // After 13 staves the column starts again at the top, shifted down by a pixel: staff 14 has
    // its top line at 6240 - 440 - 1 = 5799.
    top_ = kTopLine - (staff_index % kStavesPerColumn) * kStaffPitch -
           (staff_index / kStavesPerColumn) % 5;
    measure_ = 0;
    width(1);
    for (int line = 0; line < 5; ++line) {
      segment(kLeft, top_ - line * kStaffSpace, kRight, top_ - line * kStaffSpace);
    }
  }

  bool has_measures_left() const { return measure_ < kMeasuresPerStaff; }

  void measure() {
    int measure_width = (kRight - kLeft) / kMeasuresPerStaff;
    int start = kLeft + measure_ * measure_width + 60;
    int notes = 4 + static_cast<int>(random_.below(5));
    // A measure is 1125 pixels wide, so 4 notes stand 258 pixels apart and 8 notes 129.
    int spacing = (measure_width - 90) / notes;
    // Every second note is beamed back to the one before it; with an odd count the last note stays
    // alone.
    for (int n = 0; n < notes; ++n) note(start + n * spacing, n % 2 == 1 ? spacing : 0);
    if (random_.below(4) == 0) lyric(start + spacing / 2);
    if (random_.below(6) == 0) dynamic(start);
    // Counted before the bar line is drawn, so that x is the right edge of this measure: 1425 for
    // the first.
    ++measure_;
    int x = kLeft + measure_ * measure_width;
    width(1);
    segment(x, top_, x, top_ - 4 * kStaffSpace);
  }

  // One note with its head, stem, ledger lines and, sometimes, an accidental
  // and a beam back to the previous note.
  void note(int x, int beam_back) {
    // Positions run from -3 to 11 in steps of half a staff space, 24 pixels.
    int position = static_cast<int>(random_.below(15)) - 3;  // 0: top line, 8: bottom line
    int y = top_ - position * kStaffSpace / 2;
    if (position < 0 || position > 8) ledger_lines(x, position);
    if (random_.below(5) == 0) sharp(x - 50, y);
    head(x, y);
    width(5);
    int stem_x = x + 56;
    int stem_top = y + 168;
    segment(stem_x, y + 4, stem_x, stem_top);
    if (beam_back != 0) beam(stem_x - beam_back, stem_top, stem_x);
  }

 private:
  void width(int pixels) {
    // The operator is written only on a change. The initial 0 is a width no caller asks for, so
    // the first call writes one; 1 pixel comes out as "0.12 w".
    if (pixels == line_width_) return;
    line_width_ = pixels;
    text_.operand(pixels * kPixel);
    text_.append("w\n");
  }

  void point(int x, int y) {
    text_.operand(x * kPixel);
    text_.operand(y * kPixel);
  }

  void segment(int x0, int y0, int x1, int y1) {
    point(x0, y0);
    text_.append("m\n");
    point(x1, y1);
    text_.append("l\nS\n");
  }

  void ledger_lines(int x, int position) {
    width(1);
    // Ledger lines lie on even positions outside the staff. Position 11 gets one line at 10, and
    // position 9 or -1 gets none.
    int first = position < 0 ? -2 : 10;
    int step = position < 0 ? -2 : 2;
    for (int p = first; position < 0 ? p >= position : p <= position; p += step) {
      int y = top_ - p * kStaffSpace / 2;
      segment(x - 12, y, x + 72, y);
    }
  }

  // A filled note head: four curves around an ellipse tilted upwards.
  void head(int x, int y) {
    // Each row holds two control points and an end point, relative to the start; the last row ends
    // at 0, 0 and closes the outline.
    static const int kCurve[4][6] = {{6, 22, 38, 28, 56, 20},
                                     {68, 14, 66, -6, 52, -16},
                                     {40, -26, 8, -24, -2, -14},
                                     {-10, -4, -8, 10, 0, 0}};
    point(x, y);
    text_.append("m\n");
    for (const auto &curve : kCurve) {
      point(x + curve[0], y + curve[1]);
      point(x + curve[2], y + curve[3]);
      point(x + curve[4], y + curve[5]);
      text_.append("c\n");
    }
    text_.append("f\n");
  }

  void quad(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3) {
    point(x0, y0);
    text_.append("m\n");
    point(x1, y1);
    text_.append("l\n");
    point(x2, y2);
    text_.append("l\n");
    point(x3, y3);
    text_.append("l\nh\nf\n");
  }

  void sharp(int x, int y) {
    quad(x, y + 10, x + 40, y + 22, x + 40, y + 34, x, y + 22);
    quad(x, y - 22, x + 40, y - 10, x + 40, y + 2, x, y - 10);
    width(1);
    segment(x + 10, y - 48, x + 10, y + 56);
    segment(x + 30, y - 40, x + 30, y + 64);
  }

  void beam(int x0, int y, int x1) { quad(x0, y, x1, y + 6, x1, y + 46, x0, y + 40); }

  // The words go between the parentheses unescaped, so they must not contain parentheses or
  // backslashes. The font is set at size 1 and the matrix scales it: 80 pixels is 9.6 points.
  void show_text(const char *font, int size, int x, int y, const char *words) {
    text_.append("BT\n/");
    text_.append(font);
    text_.append(" 1 Tf\n");
    text_.operand(size * kPixel);
    text_.append("0 0 ");
    text_.operand(size * kPixel);
    point(x, y);
    text_.append("Tm\n(");
    text_.append(words);
    text_.append(") Tj\nET\n");
  }

  void lyric(int x) {
    show_text("F1", 80, x, top_ - 4 * kStaffSpace - 120, kSyllables[random_.below(10)]);
  }

  void dynamic(int x) {
    show_text("F2", 100, x, top_ - 4 * kStaffSpace - 220, kDynamics[random_.below(5)]);
  }

  ContentText &text_;
  RandomBytes random_;
  int top_ = kTopLine;
  int measure_ = 0;
  int line_width_ = 0;
};

}  // namespace

std::string make_score_page(const PageRequest &request) {
  ContentText text;
  text.append(page_header(request));
  std::string trailer = page_trailer(request);
  // Leaves room for the newline and the trailer: 150000 bytes with the 2-byte trailer "Q\n" give
  // 149997. The test keeps the unsigned subtraction from wrapping.
  std::uint64_t body_end =
      request.bytes > trailer.size() + 1 ? request.bytes - trailer.size() - 1 : 0;
  ScoreWriter writer(text, request.seed * 1000003 + request.page_number);
  int staff_index = 0;
  writer.staff(staff_index);
  // Whole measures while a measure surely fits, then single notes.
  while (text.size() + 4000 < body_end) {
    if (!writer.has_measures_left()) writer.staff(++staff_index);
    writer.measure();
  }
  int x = 420;
  while (text.size() + 400 < body_end) {
    writer.note(x, 0);
    // x runs from 420 to 4500 in steps of 120, then starts over on the same staff.
    x = x >= 4500 ? 420 : x + 120;
  }
  // Spaces fill the rest. If the text is already past body_end nothing is added, and the page
  // comes out longer than requested.
  text.pad_to(body_end);
  text.append("\n");
  text.append(trailer);
  return text.take();
}
