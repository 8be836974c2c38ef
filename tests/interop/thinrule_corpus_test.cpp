// thinrule on the corpus. No writer of the corpus draws final barlines the way
// thinrule recognises them, so every profile file comes back as a byte
// copy. Then two such barlines are put on every page (takeleaf, an edit of
// each data file, putleaf): thinrule must report each of them, write exactly
// the rewritten drawing sequences, and change the rendering only within 3
// points of each edited line.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "interop_checks.h"
#include "pdf_builder.h"
#include "program_runner.h"

namespace interop {
namespace {

std::string entry_name(const testing::TestParamInfo<corpus_entry> &info) {
  return info.param.name;
}

class ThinruleOnCorpus : public testing::TestWithParam<corpus_entry> {};

TEST_P(ThinruleOnCorpus, LeavesFilesWithoutFinalBarlinesAlone) {
  const corpus_file &file = profile_file(GetParam().name);
  INTEROP_REQUIRE_FILE(file);
  note_corpus_file(std::string("profile/") + GetParam().name, file);

  quire_test::temporary_directory directory("interop_thinrule");
  copy_into(file.path, directory.path(), "in.pdf");
  const program_run run = run_counted(program::thinrule, {"in.pdf", "out.pdf"}, directory.path());
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.messages,
            progress_line(program::thinrule, "in.pdf") + nothing_done_line(program::thinrule));
  ASSERT_TRUE(std::filesystem::exists(directory.file("out.pdf")));
  EXPECT_TRUE(quire_test::read_binary_file(directory.file("out.pdf")) ==
              quire_test::read_binary_file(file.path))
      << "the output is not a byte copy of the input";
}

// A decimal number held in thousandths, written as thinrule writes reals: no
// leading zero before the point, no trailing zeros after it.
std::string thousandths_text(long value) {
  std::string text = value < 0 ? "-" : "";
  const long magnitude = std::labs(value);
  if (magnitude / 1000 != 0 || magnitude % 1000 == 0) text += std::to_string(magnitude / 1000);
  if (magnitude % 1000 != 0) {
    std::string fraction = std::to_string(1000 + magnitude % 1000).substr(1);
    while (fraction.back() == '0') fraction.pop_back();
    text += "." + fraction;
  }
  return text;
}

// One thin line of a final barline as the score writer draws it, with the
// thick line to its right, and what thinrule makes of it with its default
// width of 0.378.
struct final_barline {
  long x = 0;       // thousandths of a point
  long width = 0;   // thousandths of a point
  std::string top;  // y operands as written
  std::string bottom;
  double top_value = 0;
  double bottom_value = 0;

  std::string thin_line(long line_x, long line_width, const char *caps) const {
    return std::string(caps) + " " + thousandths_text(line_width) + " w\n" +
           thousandths_text(line_x) + " " + top + " m\n" + thousandths_text(line_x) + " " + bottom +
           " l\nS";
  }
  // As written into the page: the width with its leading zero, as score
  // writers print it.
  std::string drawn() const {
    return "1 J 1 j 0" + thousandths_text(width) + " w\n" + thousandths_text(x) + " " + top +
           " m\n" + thousandths_text(x) + " " + bottom + " l\nS";
  }
  std::string thick_line() const {
    return "\n0 J 0 j 1.6 w\n" + thousandths_text(x + 2400) + " " + top + " m\n" +
           thousandths_text(x + 2400) + " " + bottom + " l\nS\n";
  }
  long shift() const { return (width - 378) / 2; }
  std::string rewritten() const { return thin_line(x + shift(), 378, "0 J 0 j"); }
  std::string report(unsigned page, unsigned number) const {
    return "Page " + std::to_string(page) + ", final barline number " + std::to_string(number) +
           ": Changed width " + thousandths_text(width) +
           " to .378. Offset: " + thousandths_text(shift()) + ".\n";
  }
};

// Two final barlines near the right edge of a page of the given size in
// points (one with real, one with integer y values).
std::vector<final_barline> barlines_for_page(int width, int height) {
  final_barline first;
  first.x = (width - 19) * 1000L + 120;
  first.width = 120;
  first.top_value = height * 3 / 4 + 0.08;
  first.bottom_value = height / 2 + 0.4;
  first.top = std::to_string(height * 3 / 4) + ".08";
  first.bottom = std::to_string(height / 2) + ".4";
  final_barline second;
  second.x = (width - 11) * 1000L + 620;
  second.width = 240;
  second.top_value = height / 2 - 10;
  second.bottom_value = height / 4;
  second.top = std::to_string(height / 2 - 10);
  second.bottom = std::to_string(height / 4);
  return {first, second};
}

// The pixels within 3 points of the line, at 72 dpi on an image of the page.
pixel_box box_around(const final_barline &barline, int image_height) {
  const double x = static_cast<double>(barline.x) / 1000.0;
  pixel_box box;
  box.left = static_cast<int>(std::floor(x - 3));
  box.right = static_cast<int>(std::ceil(x + 3)) - 1;
  // One pixel more at either end for the page height's fraction of a point.
  box.top = static_cast<int>(std::floor(image_height - barline.top_value - 3)) - 1;
  box.bottom = static_cast<int>(std::ceil(image_height - barline.bottom_value + 3)) + 1;
  return box;
}

TEST_P(ThinruleOnCorpus, RewritesFinalBarlinesPutIntoThePages) {
  for (const char *tool : {"qpdf", "pdftoppm", "mutool"}) INTEROP_REQUIRE_TOOL(tool);
  const corpus_file &file = profile_file(GetParam().name);
  INTEROP_REQUIRE_FILE(file);
  note_corpus_file(std::string("profile/") + GetParam().name, file);

  quire_test::temporary_directory directory("interop_thinrule_barlines");
  copy_into(file.path, directory.path(), "in.pdf");
  // The page sizes in points, from the pages rendered at 72 dpi.
  const std::vector<std::string> page_images =
      render_counted(renderer::pdftoppm, directory.file("in.pdf"), directory.path());

  // The page data, with the barlines drawn first (in the page's own
  // coordinates) and the page's content after them.
  const program_run taken = run_counted(program::takeleaf, {"in.pdf"}, directory.path());
  ASSERT_EQ(taken.exit_status, 0) << taken.messages;
  const std::vector<page_content> pages =
      pages_in_file_order(quire_test::read_binary_file(file.path), qpdf_pages(file.path));
  std::map<unsigned, std::vector<final_barline>> barlines;
  for (const page_content &page : pages) {
    const page_image image = decode_pnm(page_images.at(page.page_number - 1));
    barlines[page.page_number] = barlines_for_page(image.width, image.height);
    std::string drawing = "q\n0 G\n";
    for (const final_barline &barline : barlines[page.page_number]) {
      drawing += barline.drawn() + barline.thick_line();
    }
    const std::string data_file = directory.file("in" + std::to_string(page.page_number) + ".dat");
    quire_test::write_binary_file(data_file,
                                  drawing + "Q\n" + quire_test::read_binary_file(data_file));
  }
  const program_run put = run_counted(program::putleaf, {"in.pdf", "barred.pdf"}, directory.path());
  ASSERT_EQ(put.exit_status, 0) << put.messages;

  // thinrule on the file with barlines.
  const std::string barred = quire_test::read_binary_file(directory.file("barred.pdf"));
  const std::vector<page_content> barred_pages =
      pages_in_file_order(barred, qpdf_pages(directory.file("barred.pdf")));
  std::string expected_messages = progress_line(program::thinrule, "barred.pdf");
  std::map<uint32_t, std::string> replaced;
  for (const page_content &page : barred_pages) {
    std::string data = page.data;
    unsigned number = 0;
    for (const final_barline &barline : barlines.at(page.page_number)) {
      expected_messages += barline.report(page.page_number, ++number);
      data = replace_occurrences(data, barline.drawn(), barline.rewritten());
    }
    replaced[page.object_number] = written_stream_object(
        page.object_number, with_length(page.dictionary, quire_test::flate_compress(data).size()),
        data);
  }
  const program_run run =
      run_counted(program::thinrule, {"barred.pdf", "thin.pdf"}, directory.path());
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.messages, expected_messages);
  ASSERT_TRUE(std::filesystem::exists(directory.file("thin.pdf")));
  expect_qpdf_check_passes(directory.file("thin.pdf"));
  expect_objects(barred, quire_test::read_binary_file(directory.file("thin.pdf")), replaced);

  // Both readers: differences only near the edited lines, and each edited
  // line changes the image in at least one of them.
  std::map<unsigned, std::vector<size_t>> changed_pixels;
  for (renderer which : all_renderers) {
    const std::vector<std::string> before =
        render_counted(which, directory.file("barred.pdf"), directory.path());
    const std::vector<std::string> after =
        render_counted(which, directory.file("thin.pdf"), directory.path());
    ASSERT_EQ(before.size(), after.size());
    for (size_t index = 0; index < before.size(); ++index) {
      const unsigned page_number = static_cast<unsigned>(index + 1);
      const auto page_barlines = barlines.find(page_number);
      std::vector<pixel_box> boxes;
      if (page_barlines != barlines.end()) {
        const int image_height = decode_pnm(before[index]).height;
        for (const final_barline &barline : page_barlines->second) {
          boxes.push_back(box_around(barline, image_height));
        }
      }
      const image_difference difference = compare_images(before[index], after[index], boxes);
      ASSERT_TRUE(difference.same_size) << renderer_name(which) << " page " << page_number;
      EXPECT_EQ(difference.outside_boxes, 0u)
          << renderer_name(which) << " page " << page_number << ": pixels changed away from "
          << "the edited lines, the first at x " << difference.first_outside_x << ", y "
          << difference.first_outside_y;
      std::vector<size_t> &changed = changed_pixels[page_number];
      changed.resize(boxes.size());
      for (size_t box = 0; box < boxes.size(); ++box) {
        changed[box] += difference.inside_each_box[box];
      }
    }
  }
  for (const auto &[page_number, changed] : changed_pixels) {
    for (size_t box = 0; box < changed.size(); ++box) {
      EXPECT_GT(changed[box], 0u) << "page " << page_number << ": final barline " << box + 1
                                  << " renders as before in both readers";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, ThinruleOnCorpus, testing::ValuesIn(corpus_entries()), entry_name);

}  // namespace
}  // namespace interop
