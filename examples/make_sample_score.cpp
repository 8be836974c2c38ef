// Writes the sample score of this folder: score.pdf (three pages) and
// score1.dat to score3.dat, an engraver's corrected content of each page for
// putleaf, and score_today.pdf, the same score in the form today's writers
// use, for fitleaf. Built and run by make_sample_score.sh; its output is
// committed.
#include <cstdio>
#include <string>

#include "pdf_builder.h"
#include "sample_score.h"

int main(int argument_count, char *argument_texts[]) {
  const std::string folder = argument_count > 1 ? argument_texts[1] : ".";
  for (int page = 1; page <= quire_sample::number_of_pages; ++page) {
    quire_test::write_binary_file(folder + "/score" + std::to_string(page) + ".dat",
                                  quire_sample::sample_page_content(page, true));
  }
  quire_test::write_binary_file(folder + "/score.pdf", quire_sample::sample_score_pdf());
  quire_test::write_binary_file(folder + "/score_today.pdf",
                                quire_sample::sample_score_today_pdf());
  std::printf("Wrote %s/score.pdf, its data files and score_today.pdf.\n", folder.c_str());
  return 0;
}
