// Uncompressed content streams of generated pages.
#pragma once

#include <cstdint>
#include <string>

struct PageRequest {
  std::uint32_t page_number = 1;
  std::uint64_t bytes = 0;         // wanted size of the content; met exactly when room allows
  bool has_final_barline = false;  // end the page with a final barline as thinrule expects it
  int image_number = 0;            // draw /Im<n> on the page when not 0
  std::uint64_t seed = 1;
};

// A page of an orchestral score: staves, note heads drawn as curves, stems,
// ledger lines, beams, accidentals, lyrics and dynamics, with the line width
// "0.12 w" set again and again.
std::string make_score_page(const PageRequest &request);

// A page holding exactly `occurrences` times the bytes "0.12 w", each followed
// by a short drawing command, filled up to exactly `request.bytes`. Returns an
// empty string when the occurrences do not fit.
std::string make_dense_page(const PageRequest &request, std::uint32_t occurrences);
