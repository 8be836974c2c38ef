// The sample score of this folder: three pages of staves with note heads,
// stems and barlines, the last page closed by a final barline, in a PDF 1.3
// file laid out as a PDF printer writes one. The same code serves the
// generator and the tests that check the shipped files.
#ifndef QUIRE_EXAMPLES_SAMPLE_SCORE_H
#define QUIRE_EXAMPLES_SAMPLE_SCORE_H

#include <zlib.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "pdf_builder.h"

namespace quire_sample {

inline constexpr int number_of_pages = 3;
inline constexpr int systems_per_page = 4;

// Positions in 1/100 of a unit (1/72 inch), written with two decimals as a
// notation program writes them.
inline std::string coordinate(int hundredths) {
  const int whole = hundredths / 100;
  const int fraction = hundredths % 100;
  return std::to_string(whole) + "." + (fraction < 10 ? "0" : "") + std::to_string(fraction);
}

inline std::string move_line_stroke(int x1, int y1, int x2, int y2) {
  return coordinate(x1) + " " + coordinate(y1) + " m\n" + coordinate(x2) + " " + coordinate(y2) +
         " l\nS\n";
}

// A filled, slightly slanted oval note head centred at (x, y).
inline std::string note_head(int x, int y) {
  const auto point = [](int px, int py) { return coordinate(px) + " " + coordinate(py); };
  return point(x - 330, y - 60) + " m\n" + point(x - 330, y + 200) + " " + point(x + 200, y + 330) +
         " " + point(x + 330, y + 60) + " c\n" + point(x + 330, y - 200) + " " +
         point(x - 200, y - 330) + " " + point(x - 330, y - 60) + " c\nf\n";
}

// The content stream of one page (1 to number_of_pages). `is_corrected`
// gives the engraver's corrected version, in which the last note of every
// system sits one staff step higher: the data files shipped with the score.
inline std::string sample_page_content(int page, bool is_corrected) {
  std::string content = "0 G\n0 g\n0 J 0 j\n";
  const int left = 7200;
  const int right = 54000;
  for (int system = 0; system < systems_per_page; ++system) {
    const int top = 70000 - system * 16000;
    const int bottom = top - 3200;
    // The five staff lines.
    content += "0.12 w\n";
    for (int line = 0; line < 5; ++line) {
      content += move_line_stroke(left, top - line * 800, right, top - line * 800);
    }
    // Four bars of four notes each.
    const int bar_width = (right - left) / 4;
    for (int bar = 0; bar < 4; ++bar) {
      for (int beat = 0; beat < 4; ++beat) {
        const int x = left + bar * bar_width + 1800 + beat * (bar_width - 2400) / 4;
        const bool is_last_note = bar == 3 && beat == 3;
        int step = (page * 3 + system * 5 + bar * 2 + beat * 7) % 8;
        if (is_last_note && is_corrected) step += 1;
        const int y = bottom + step * 400;
        content += note_head(x, y);
        content += "0.6 w\n" + move_line_stroke(x + 300, y + 50, x + 300, y + 2800);
      }
      const bool is_final_bar =
          page == number_of_pages && system == systems_per_page - 1 && bar == 3;
      if (!is_final_bar) {
        const int bar_x = left + (bar + 1) * bar_width;
        content += "0.72 w\n" + move_line_stroke(bar_x, bottom, bar_x, top);
      }
    }
    content += "0.12 w\n";
  }
  if (page == number_of_pages) {
    // The final barline: the thin line as a one-pixel round-capped stroke,
    // then the thick line as a filled rectangle.
    const int top = 70000 - (systems_per_page - 1) * 16000;
    const int bottom = top - 3200;
    content += "1 J 1 j 0.06 w\n" + coordinate(right - 500) + " " + coordinate(top) + " m\n" +
               coordinate(right - 500) + " " + coordinate(bottom) + " l\nS\n";
    content += "0 J 0 j\n" + coordinate(right - 300) + " " + coordinate(bottom) + " 3 " +
               coordinate(top - bottom) + " re\nf\n";
  }
  return content;
}

// Deflated at the fastest level, as the PDF printer of the time did: what
// putleaf then writes at the strongest level comes out smaller.
inline std::string fast_deflate(const std::string &data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string deflated(size, '\0');
  if (compress2(reinterpret_cast<Bytef *>(deflated.data()), &size,
                reinterpret_cast<const Bytef *>(data.data()), static_cast<uLong>(data.size()),
                1) != Z_OK) {
    throw std::runtime_error("compress2 failed");
  }
  deflated.resize(size);
  return deflated;
}

// The objects of the sample score: catalog, page tree, document
// information, the pages, and their content streams after the pages. With
// `is_first_page_split`, the content of the first page is two streams named
// by a Contents array (joined by a line end, they are that page's content).
// The numbers of the objects that are not streams go to `p_plain_objects`.
inline quire_test::pdf_builder sample_score_builder(bool is_first_page_split,
                                                    std::vector<uint32_t> *p_plain_objects) {
  quire_test::pdf_builder builder;
  const uint32_t catalog = builder.reserve_object();
  const uint32_t pages = builder.reserve_object();
  const uint32_t info = builder.reserve_object();
  std::vector<uint32_t> page_objects;
  for (int page = 1; page <= number_of_pages; ++page)
    page_objects.push_back(builder.reserve_object());
  std::string kids;
  for (int page = 1; page <= number_of_pages; ++page) {
    const std::string content = sample_page_content(page, false);
    std::string contents;
    if (page == 1 && is_first_page_split) {
      const size_t middle = content.find('\n', content.size() / 2);
      const uint32_t first = builder.add_stream(fast_deflate(content.substr(0, middle)));
      const uint32_t second = builder.add_stream(fast_deflate(content.substr(middle + 1)));
      contents = "[" + std::to_string(first) + " 0 R " + std::to_string(second) + " 0 R]";
    } else {
      contents = std::to_string(builder.add_stream(fast_deflate(content))) + " 0 R";
    }
    builder.set_object(page_objects[page - 1],
                       "<< /Type /Page /Parent " + std::to_string(pages) +
                           " 0 R /Resources << /ProcSet [/PDF] >> /MediaBox [0 0 612 792]"
                           " /Contents " +
                           contents + " >>");
    kids += (kids.empty() ? "" : " ") + std::to_string(page_objects[page - 1]) + " 0 R";
  }
  builder.set_object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  builder.set_object(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                                std::to_string(number_of_pages) + " >>");
  builder.set_object(info,
                     "<< /Title (Sample score) /Creator (quire examples) /Producer (quire) >>");
  builder.set_root(catalog);
  builder.set_info(info);
  if (p_plain_objects != nullptr) {
    *p_plain_objects = {catalog, pages, info};
    p_plain_objects->insert(p_plain_objects->end(), page_objects.begin(), page_objects.end());
  }
  return builder;
}

// score.pdf: the sample score in the profile the programs read.
inline std::string sample_score_pdf() {
  return sample_score_builder(false, nullptr).build();
}

// score_today.pdf: the same score as today's writers store it: the catalog,
// page tree, document information and pages in an object stream, a
// cross-reference stream, every Length a separate object, and the content of
// the first page in two streams named by a Contents array. fitleaf turns it
// into the form of score.pdf.
inline std::string sample_score_today_pdf() {
  quire_test::today_form form;
  const quire_test::pdf_builder builder = sample_score_builder(true, &form.packed_objects);
  form.indirect_lengths = true;
  return builder.build_today(form);
}

}  // namespace quire_sample

#endif
