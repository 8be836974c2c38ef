// takeleaf then putleaf on every profile file of the corpus (fitleaf's output
// of each original): the data files hold exactly the pages' inflated content,
// and the rebuilt file is sound for qpdf, renders like the input in both
// readers and keeps every other object byte for byte. putleaf also runs on the
// Ghostscript originals, whose content streams have indirect Length entries
// that putleaf never reads.
#include <gtest/gtest.h>

#include <filesystem>

#include "interop_checks.h"
#include "pdf_builder.h"
#include "program_runner.h"

namespace interop {
namespace {

std::string entry_name(const testing::TestParamInfo<corpus_entry> &info) {
  return info.param.name;
}

std::string data_file_name(unsigned page_number) {
  return "in" + std::to_string(page_number) + ".dat";
}

// The objects putleaf writes in place of the pages' content streams.
std::map<uint32_t, std::string> putleaf_objects(const std::vector<page_content> &pages) {
  std::map<uint32_t, std::string> objects;
  for (const page_content &page : pages) {
    objects[page.object_number] = written_stream_object(
        page.object_number, new_stream_dictionary(quire_test::flate_compress(page.data).size()),
        page.data);
  }
  return objects;
}

std::string putleaf_report(const std::vector<page_content> &pages) {
  std::string report = progress_line(program::putleaf, "in.pdf");
  for (const page_content &page : pages) {
    report += "Page " + std::to_string(page.page_number) + ": data replaced by " +
              data_file_name(page.page_number) + ".\n";
  }
  return report;
}

// putleaf run in `directory` on in.pdf (whose bytes are `input`) with a data
// file for each of `pages`: its report, an output qpdf accepts, the objects
// replaced as the pages say and the rest kept, and the pages drawn as before.
void expect_putleaf_replaces_every_page(const quire_test::temporary_directory &directory,
                                        const std::string &input,
                                        const std::vector<page_content> &pages) {
  const program_run put = run_counted(program::putleaf, {"in.pdf", "out.pdf"}, directory.path());
  EXPECT_EQ(put.exit_status, 0);
  EXPECT_EQ(put.messages, putleaf_report(pages));
  ASSERT_TRUE(std::filesystem::exists(directory.file("out.pdf")));
  const std::string output = quire_test::read_binary_file(directory.file("out.pdf"));

  expect_qpdf_check_passes(directory.file("out.pdf"));
  expect_objects(input, output, putleaf_objects(pages));
  expect_renders_as(directory.file("out.pdf"), directory.path(),
                    render_with_both(directory.file("in.pdf"), directory.path()));
}

class RoundTrip : public testing::TestWithParam<corpus_entry> {};

TEST_P(RoundTrip, TakeleafThenPutleafKeepsPagesAndObjects) {
  for (const char *tool : {"qpdf", "pdftoppm", "mutool"}) INTEROP_REQUIRE_TOOL(tool);
  const corpus_file &file = profile_file(GetParam().name);
  INTEROP_REQUIRE_FILE(file);
  note_corpus_file(std::string("profile/") + GetParam().name, file);

  quire_test::temporary_directory directory("interop_round_trip");
  copy_into(file.path, directory.path(), "in.pdf");
  const std::string input = quire_test::read_binary_file(file.path);
  const std::vector<page_content> pages = pages_in_file_order(input, qpdf_pages(file.path));
  ASSERT_FALSE(pages.empty());

  // takeleaf: one data file per page, in the order of the content streams.
  const program_run taken = run_counted(program::takeleaf, {"in.pdf"}, directory.path());
  EXPECT_EQ(taken.exit_status, 0);
  std::string expected_lines = progress_line(program::takeleaf, "in.pdf");
  for (const page_content &page : pages) {
    expected_lines += "Page " + std::to_string(page.page_number) + ": data written to " +
                      data_file_name(page.page_number) + ".\n";
  }
  EXPECT_EQ(taken.messages, expected_lines);
  for (const page_content &page : pages) {
    const std::string path = directory.file(data_file_name(page.page_number));
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_TRUE(quire_test::read_binary_file(path) == page.data)
        << "page " << page.page_number << ": the data file differs from the inflated stream";
  }

  // putleaf: every page from its data file.
  expect_putleaf_replaces_every_page(directory, input, pages);
}

INSTANTIATE_TEST_SUITE_P(Corpus, RoundTrip, testing::ValuesIn(corpus_entries()), entry_name);

// putleaf on the files exactly as Ghostscript (alone or under LilyPond) wrote
// them, with the data of the profile files' pages.
class PutleafOnOriginal : public testing::TestWithParam<corpus_entry> {};

TEST_P(PutleafOnOriginal, ReplacesEveryContentStream) {
  for (const char *tool : {"qpdf", "pdftoppm", "mutool"}) INTEROP_REQUIRE_TOOL(tool);
  const corpus_file &original = original_file(GetParam().name);
  const corpus_file &profile = profile_file(GetParam().name);
  INTEROP_REQUIRE_FILE(original);
  INTEROP_REQUIRE_FILE(profile);
  note_corpus_file(std::string("original/") + GetParam().name, original);

  quire_test::temporary_directory directory("interop_putleaf_original");
  copy_into(original.path, directory.path(), "in.pdf");
  const std::string input = quire_test::read_binary_file(original.path);

  // The page data, read from the profile file: fitleaf copies a page's only
  // Flate stream byte for byte, so its inflated bytes are the original's.
  const std::vector<page_content> profile_pages =
      pages_in_file_order(quire_test::read_binary_file(profile.path), qpdf_pages(profile.path));
  std::map<unsigned, std::string> data_by_page;
  for (const page_content &page : profile_pages) {
    data_by_page[page.page_number] = page.data;
    quire_test::write_binary_file(directory.file(data_file_name(page.page_number)), page.data);
  }

  // The original's pages in the order of their content streams there.
  const std::map<uint32_t, object_extent> extents = object_extents(input);
  std::vector<page_content> pages;
  for (const page_reference &page : qpdf_pages(original.path)) {
    if (page.content_object == 0) continue;
    page_content content;
    content.page_number = page.page_number;
    content.object_number = page.content_object;
    content.object_offset = extents.at(page.content_object).offset;
    content.data = data_by_page.at(page.page_number);
    pages.push_back(content);
  }
  std::stable_sort(pages.begin(), pages.end(), [](const page_content &a, const page_content &b) {
    return a.object_offset < b.object_offset;
  });
  ASSERT_EQ(pages.size(), profile_pages.size());

  expect_putleaf_replaces_every_page(directory, input, pages);
}

std::vector<corpus_entry> ghostscript_entries() {
  std::vector<corpus_entry> list;
  for (const corpus_entry &entry : corpus_entries()) {
    if (entry.made_by == writer::lilypond || entry.made_by == writer::ghostscript) {
      list.push_back(entry);
    }
  }
  return list;
}

INSTANTIATE_TEST_SUITE_P(Corpus, PutleafOnOriginal, testing::ValuesIn(ghostscript_entries()),
                         entry_name);

}  // namespace
}  // namespace interop
