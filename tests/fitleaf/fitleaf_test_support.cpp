/*
 * Builds small PDF documents, runs fitleaf on them in a folder of the test's own and checks what
 * comes out. The documents name their parent object by number in plain text, so objects must be
 * created in a fixed order. A conversion check is a chain on shared files: in.pdf is written
 * first, fitleaf turns it into out.pdf, and qpdf, a second fitleaf run, takeleaf, thinrule and the
 * renderer then read that file. Whole reports are compared, so the text constants must match the
 * program byte for byte.
 */
#include "fitleaf_test_support.h"

#include "pdf_checks.h"
#include "program_paths.h"

namespace quire_test {

const std::string fitleaf_banner =
    "\nFITLEAF: PDF Profile Conversion Utility  Version 6  11-15-00\n"
    "Published 2000 by the quire project.\n\n";
const std::string fitleaf_hint =
    "\nFor help, run the command \"fitleaf /? |more\" or run the command\n"
    "\"fitleaf /? >help.txt\" and open the file help.txt in a text editor.\n";
const std::string fitleaf_fits_line =
    "The input file already fits; it has been copied unchanged.\n";
const std::string fitleaf_written_line =
    "The output file has been written in the profile the other programs read.\n";
const std::string fitleaf_damaged_line =
    "The cross-reference information of the input file is damaged; the objects have been found "
    "by scanning the file.\n";

std::string fitleaf_searching(const std::string &input_name) {
  return "Searching PDF file " + input_name + "...\n\n";
}

namespace {

// The parent is always object 2, which holds only because make_fixture_document reserves the Pages
// object second. `contents_entry` needs its own leading space, or is empty for a page without
// Contents.
std::string page_body(const std::string &contents_entry) {
  return "<< /Type /Page /Parent 2 0 R /Resources << >> /MediaBox [0 0 612 792]" + contents_entry +
         " >>";
}

}  // namespace

void fixture_document::set_contents(size_t page_index, const std::string &contents_value) {
  // Replaces the whole page dictionary, so entries put there by other means are lost; at() throws
  // for a page index out of range.
  builder.set_object(page_objects.at(page_index), page_body(" /Contents " + contents_value));
}

void fixture_document::set_no_contents(size_t page_index) {
  builder.set_object(page_objects.at(page_index), page_body(""));
}

fixture_document make_fixture_document(size_t page_count) {
  fixture_document document;
  pdf_builder &builder = document.builder;
  // The text already refers to object 2 before it exists; the reservation on the next line must
  // therefore stay the second call.
  const uint32_t catalog = builder.add_object("<< /Type /Catalog /Pages 2 0 R >>");
  const uint32_t pages = builder.reserve_object();
  const uint32_t info = builder.add_object("<< /Producer (quire test fixture) >>");
  std::string kids;
  for (size_t index = 0; index < page_count; ++index) {
    document.page_objects.push_back(builder.reserve_object());
    kids += (index == 0 ? "" : " ") + std::to_string(document.page_objects.back()) + " 0 R";
  }
  builder.set_object(
      pages, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(page_count) + " >>");
  // Fills in every reserved page, so a test need only set the pages that have contents.
  for (size_t index = 0; index < page_count; ++index) document.set_no_contents(index);
  builder.set_root(catalog);
  builder.set_info(info);
  return document;
}

fitleaf_folder_test::fitleaf_folder_test()
    : program_folder_test(program_path("fitleaf"), "quire_fitleaf") {}

void fitleaf_folder_test::expect_page_data(
    const std::vector<std::optional<std::string>> &page_contents) {
  const program_result extracted = run_program(program_path("takeleaf"), {"out.pdf"}, path(""));
  EXPECT_EQ(extracted.exit_status, 0) << extracted.output;
  for (size_t index = 0; index < page_contents.size(); ++index) {
    const std::string name = "out" + std::to_string(index + 1) + ".dat";
    // A page without a content stream must leave no file, yet still uses up its number: with {a,
    // nullopt, b} the files are out1.dat and out3.dat.
    if (!page_contents[index]) {
      EXPECT_FALSE(exists(name)) << name;
      continue;
    }
    ASSERT_TRUE(exists(name)) << name;
    EXPECT_TRUE(read(name) == *page_contents[index]) << name;
  }
}

void fitleaf_folder_test::expect_conversion(
    const std::string &input, const std::string &report_lines,
    const std::vector<std::optional<std::string>> &page_contents) {
  write("in.pdf", input);
  const program_result result = run({"in.pdf", "out.pdf"});
  EXPECT_EQ(result.output,
            fitleaf_banner + fitleaf_searching("in.pdf") + report_lines + fitleaf_written_line);
  // Everything below reads out.pdf, so a failed run ends the check here; the calling test itself
  // goes on.
  ASSERT_EQ(result.exit_status, 0);
  const std::string output = read("out.pdf");
  EXPECT_EQ(check_xref_entries(output), "");
  const program_result check = run_qpdf_check(path("out.pdf"));
  EXPECT_EQ(check.exit_status, 0) << check.output;

  const program_result again = run({"out.pdf", "again.pdf"});
  EXPECT_EQ(again.output, fitleaf_banner + fitleaf_searching("out.pdf") + fitleaf_fits_line);
  EXPECT_EQ(again.exit_status, 0);
  // Byte equality shows that converting a file already in the profile changes nothing.
  EXPECT_TRUE(read("again.pdf") == output);

  expect_page_data(page_contents);
  const program_result thin =
      run_program(program_path("thinrule"), {"out.pdf", "thin.pdf"}, path(""));
  EXPECT_EQ(thin.exit_status, 0) << thin.output;

  EXPECT_TRUE(render_pages(path("in.pdf"), path("")) == render_pages(path("out.pdf"), path("")));
}

}  // namespace quire_test
