/*
 * Runs the seekswap program on PDF files built in memory and works out, byte for byte, what it
 * should have written. A test builds its input with build_fixture, hands the bytes to
 * run_seekswap, and passes the resulting output together with the input to expect_rewritten. The
 * stream numbers recorded in the fixture link the steps, since they name the objects whose new
 * data is expected. The qpdf and pdftoppm helpers give a second opinion from outside programs,
 * working on temporary copies of the bytes.
 */
#include "seekswap_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "pdf_builder.h"

namespace seekswap_test {

namespace {

// The path is fixed at compile time. Without the macro this is null, and run_seekswap throws
// instead of starting anything.
const char *seekswap_path() {
#ifdef QUIRE_SEEKSWAP_PATH
  return QUIRE_SEEKSWAP_PATH;
#else
  return nullptr;
#endif
}

// The banner ends with the empty line after its "Published 2000 by" line.
void split_banner(const std::string &output, run_outcome &outcome) {
  const std::string title =
      "\nSEEKSWAP: Find and Replace PDF Utility  Version 6  11-15-00\nPublished 2000 by ";
  const size_t title_at = output.find(title);
  // The search starts behind the title, so the empty line found is the one that closes the
  // "Published" line, whatever name stands there.
  const size_t end = title_at == std::string::npos ? std::string::npos
                                                   : output.find("\n\n", title_at + title.size());
  // At most one character may come before the title. A missing title gives npos, which is also
  // greater than 1.
  if (title_at > 1 || end == std::string::npos) {
    ADD_FAILURE() << "no banner at the start of the output:\n" << output;
    // The banner stays empty and the whole output goes to messages, so the caller's own comparison
    // also shows what was printed.
    outcome.messages = output;
    return;
  }
  // The 2 keeps both newlines in the banner, so messages starts at the first character after the
  // empty line.
  outcome.banner = output.substr(0, end + 2);
  outcome.messages = output.substr(end + 2);
}

}  // namespace

run_outcome run_seekswap(const std::vector<std::string> &args, const input_files &files) {
  if (seekswap_path() == nullptr) throw std::runtime_error("seekswap is not built");
  quire_test::temporary_directory directory("seekswap_test");
  for (const auto &[name, bytes] : files) {
    quire_test::write_binary_file(directory.file(name), bytes);
  }
  const quire_test::program_result result =
      quire_test::run_program(seekswap_path(), args, directory.path());
  run_outcome outcome;
  outcome.exit_status = result.exit_status;
  split_banner(result.output, outcome);
  const std::string output_path = directory.file("out.pdf");
  // This tests existence, not who wrote the file: an out.pdf supplied in files counts too, which
  // lets a test check that an older output survived.
  if (std::filesystem::exists(output_path)) {
    outcome.is_output_written = true;
    outcome.output_pdf = quire_test::read_binary_file(output_path);
  }
  return outcome;
}

page_stream flate_page(const std::string &data) {
  // Only the data is given, so extra_entries keeps its default FlateDecode filter, which matches
  // the compression used here.
  return {quire_test::flate_compress(data)};
}

fixture_pdf build_fixture(const std::vector<std::optional<page_stream>> &pages,
                          const std::vector<size_t> &stream_file_order) {
  quire_test::pdf_builder builder;
  // Numbers are reserved before any body is set because the objects refer to each other: the page
  // tree lists the pages, and the pages name their parent.
  const uint32_t catalog = builder.reserve_object();
  const uint32_t page_tree = builder.reserve_object();
  const uint32_t info = builder.reserve_object();
  std::vector<uint32_t> page_objects;
  for (size_t index = 0; index < pages.size(); ++index) {
    page_objects.push_back(builder.reserve_object());
  }
  fixture_pdf fixture;
  for (const std::optional<page_stream> &page : pages) {
    // A page without content still gets an entry, 0, so that stream_numbers keeps the same indexes
    // as pages.
    fixture.stream_numbers.push_back(
        page ? builder.add_stream(page->encoded_data, page->extra_entries) : 0);
  }
  builder.set_object(catalog, "<< /Type /Catalog /Pages " + std::to_string(page_tree) + " 0 R >>");
  std::string kids;
  for (uint32_t number : page_objects) kids += std::to_string(number) + " 0 R ";
  builder.set_object(page_tree, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                                    std::to_string(pages.size()) + " >>");
  builder.set_object(info, "<< /Producer (seekswap test) >>");
  for (size_t index = 0; index < pages.size(); ++index) {
    std::string body = "<< /Type /Page /Parent " + std::to_string(page_tree) +
                       " 0 R /Resources << >> /MediaBox [0 0 200 200]";
    if (fixture.stream_numbers[index] != 0) {
      body += " /Contents " + std::to_string(fixture.stream_numbers[index]) + " 0 R";
    }
    builder.set_object(page_objects[index], body + " >>");
  }
  std::vector<uint32_t> order = {catalog, page_tree, info};
  order.insert(order.end(), page_objects.begin(), page_objects.end());
  // A page index beyond the last page makes at() throw.
  for (size_t index : stream_file_order) order.push_back(fixture.stream_numbers.at(index));
  builder.set_file_order(order);
  builder.set_root(catalog);
  builder.set_info(info);
  fixture.bytes = builder.build();
  return fixture;
}

std::string edited_stream_object(uint32_t object_number, const std::string &new_data,
                                 const std::string &extra_entries) {
  // The result is compared byte for byte with seekswap's output, so this compression must give the
  // same bytes as the program's own.
  const std::string deflated = quire_test::flate_compress(new_data);
  // Length counts the deflated bytes alone, and endstream follows them with no line break between.
  return std::to_string(object_number) + " 0 obj\n<</Length " + std::to_string(deflated.size()) +
         extra_entries + ">>\nstream\r\n" + deflated + "endstream\nendobj\n";
}

void expect_rewritten(const std::string &output, const std::string &input,
                      const std::map<uint32_t, std::string> &new_data_by_object) {
  const std::map<uint32_t, uint32_t> old_offsets = quire_test::read_xref_offsets(input);
  // Searching from the end avoids taking the same bytes inside an earlier stream for the table.
  const size_t old_xref = input.rfind("xref\n0 ");
  ASSERT_NE(old_xref, std::string::npos);
  // Each object's extent runs up to the next object or the xref section.
  std::map<uint32_t, uint32_t> number_at_offset;
  // Turning the map round sorts the objects by position in the file, which need not be the order
  // of their numbers.
  for (const auto &[number, offset] : old_offsets) number_at_offset[offset] = number;
  std::string expected;
  std::map<uint32_t, uint32_t> expected_offsets;
  size_t copied_up_to = 0;
  for (auto it = number_at_offset.begin(); it != number_at_offset.end(); ++it) {
    const auto [offset, number] = *it;
    // Copies what is still owed up to this object: the file header before the first one, or
    // preceding objects that were not edited.
    expected += input.substr(copied_up_to, offset - copied_up_to);
    copied_up_to = offset;
    // The length so far is the object's new offset. If an earlier edit made its object 3 bytes
    // longer, this offset is 3 higher than in the input.
    expected_offsets[number] = static_cast<uint32_t>(expected.size());
    auto edited = new_data_by_object.find(number);
    // An unedited object is not copied yet; copied_up_to stays at its start, and the next round or
    // the final copy takes it.
    if (edited == new_data_by_object.end()) continue;
    const size_t end = std::next(it) == number_at_offset.end() ? old_xref : std::next(it)->first;
    expected += edited_stream_object(number, edited->second);
    copied_up_to = end;
  }
  expected += input.substr(copied_up_to, old_xref - copied_up_to);
  // Must stop the check on a short output, because substr throws when its start lies past the end.
  ASSERT_GE(output.size(), expected.size());
  EXPECT_EQ(output.substr(0, expected.size()), expected);
  EXPECT_EQ(output.substr(expected.size(), 5), "xref\n");
  EXPECT_EQ(quire_test::read_xref_offsets(output), expected_offsets);
}

int qpdf_check_status(const std::string &pdf) {
  quire_test::temporary_directory directory("seekswap_qpdf");
  quire_test::write_binary_file(directory.file("check.pdf"), pdf);
  return quire_test::run_program("/usr/bin/qpdf", {"--check", "check.pdf"}, directory.path())
      .exit_status;
}

std::string render_first_page(const std::string &pdf) {
  quire_test::temporary_directory directory("seekswap_render");
  quire_test::write_binary_file(directory.file("page.pdf"), pdf);
  // At 36 dots per inch a fixture page of 200 by 200 points becomes 100 by 100 pixels, enough to
  // compare two renderings cheaply.
  const quire_test::program_result result = quire_test::run_program(
      "/usr/bin/pdftoppm", {"-r", "36", "-f", "1", "-l", "1", "page.pdf", "page"},
      directory.path());
  if (result.exit_status != 0) throw std::runtime_error("pdftoppm failed");
  // pdftoppm adds a page number to the name it is given, so the image is found by its extension.
  // One page is requested, so the first match is the right one.
  for (const auto &entry : std::filesystem::directory_iterator(directory.path())) {
    if (entry.path().extension() == ".ppm") {
      return quire_test::read_binary_file(entry.path().string());
    }
  }
  throw std::runtime_error("pdftoppm wrote no page");
}

}  // namespace seekswap_test
