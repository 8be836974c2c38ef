// seekswap on every profile file of the corpus, in four kinds of edit: an
// identity edit (a sequence replaced by itself), a change given in files, one
// chosen occurrence on one chosen page, and a deletion. The report lines must
// match the occurrences counted here, every edited page must hold exactly the
// edited data, every other object must be kept byte for byte, and qpdf must
// accept the result; the identity edit must also render exactly like the input.
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "interop_checks.h"
#include "pdf_builder.h"
#include "program_runner.h"

namespace interop {
namespace {

// Font selections stand on every page of every corpus file; each is followed
// by a line end in every writer's output (pdfTeX's are in the page literals
// of the corpus source, which it writes as they are).
constexpr const char *font_selection = " Tf\n";
// Stroking text outlines instead of filling them keeps the content valid.
constexpr const char *outlined_font_selection = " Tf 1 Tr\n";
// Setting the fill colour to black, once on every page; deleting it leaves
// valid content.
constexpr const char *black_fill = "0 g\n";

enum class edit_kind { identity, change_from_files, one_occurrence, deletion };

struct edit_case {
  const char *name;
  edit_kind kind;
};

const edit_case edit_cases[] = {
    {"Identity", edit_kind::identity},
    {"ChangeFromFiles", edit_kind::change_from_files},
    {"OneOccurrence", edit_kind::one_occurrence},
    {"Deletion", edit_kind::deletion},
};

void PrintTo(const edit_case &edit, std::ostream *out) {
  *out << edit.name;
}

using seekswap_param = std::tuple<corpus_entry, edit_case>;

std::string case_name(const testing::TestParamInfo<seekswap_param> &info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

class SeekswapOnCorpus : public testing::TestWithParam<seekswap_param> {};

TEST_P(SeekswapOnCorpus, ReportsAndRewritesEveryOccurrence) {
  const auto &[entry, edit] = GetParam();
  for (const char *tool : {"qpdf", "pdftoppm", "mutool"}) INTEROP_REQUIRE_TOOL(tool);
  const corpus_file &file = profile_file(entry.name);
  INTEROP_REQUIRE_FILE(file);
  note_corpus_file(std::string("profile/") + entry.name, file);

  quire_test::temporary_directory directory("interop_seekswap");
  copy_into(file.path, directory.path(), "in.pdf");
  const std::string input = quire_test::read_binary_file(file.path);
  const std::vector<page_content> pages = pages_in_file_order(input, qpdf_pages(file.path));

  // The search and replacement data, the options, and which page and
  // occurrence are edited (0: all).
  std::string find = font_selection;
  std::string replacement = outlined_font_selection;
  std::vector<std::string> args;
  unsigned only_page = 0;
  size_t only_occurrence = 0;
  switch (edit.kind) {
    case edit_kind::identity:
      replacement = find;
      args = {"/fs" + find, "/rs" + replacement};
      break;
    case edit_kind::change_from_files:
      quire_test::write_binary_file(directory.file("find.dat"), find);
      quire_test::write_binary_file(directory.file("replace.dat"), replacement);
      args = {"/fffind.dat", "/rfreplace.dat"};
      break;
    case edit_kind::one_occurrence: {
      // The second occurrence on the page that has the most.
      size_t most = 0;
      for (const page_content &page : pages) {
        const size_t count = count_occurrences(page.data, find);
        if (count > most || (count == most && page.page_number < only_page)) {
          most = count;
          only_page = page.page_number;
        }
      }
      only_occurrence = most >= 2 ? 2 : 1;
      args = {"/fs" + find, "/rs" + replacement, "/p" + std::to_string(only_page),
              "/o" + std::to_string(only_occurrence)};
      break;
    }
    case edit_kind::deletion:
      find = black_fill;
      replacement.clear();
      args = {"/fs" + find, "/rn"};
      break;
  }
  args.push_back("in.pdf");
  args.push_back("out.pdf");

  // What seekswap must report and write, worked out here.
  std::string expected_messages = progress_line(program::seekswap, "in.pdf");
  std::map<uint32_t, std::string> replaced;
  size_t total = 0;
  for (const page_content &page : pages) {
    if (only_page != 0 && page.page_number != only_page) continue;
    const size_t count = count_occurrences(page.data, find);
    size_t edited = 0;
    for (size_t occurrence = 1; occurrence <= count; ++occurrence) {
      if (only_occurrence != 0 && occurrence != only_occurrence) continue;
      expected_messages += "Page " + std::to_string(page.page_number) +
                           ": replaced occurrence number " + std::to_string(occurrence) + ".\n";
      ++edited;
    }
    total += edited;
    if (edited == 0) continue;
    const std::string new_data = replace_occurrences(page.data, find, replacement, only_occurrence);
    replaced[page.object_number] = written_stream_object(
        page.object_number,
        with_length(page.dictionary, quire_test::flate_compress(new_data).size()), new_data);
  }
  ASSERT_GT(total, 0u) << "the corpus file holds no occurrence to edit";

  const program_run run = run_counted(program::seekswap, args, directory.path());
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.messages, expected_messages);
  ASSERT_TRUE(std::filesystem::exists(directory.file("out.pdf")));
  const std::string output = quire_test::read_binary_file(directory.file("out.pdf"));

  expect_qpdf_check_passes(directory.file("out.pdf"));
  expect_objects(input, output, replaced);
  if (edit.kind == edit_kind::identity) {
    expect_renders_as(directory.file("out.pdf"), directory.path(),
                      render_with_both(directory.file("in.pdf"), directory.path()));
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, SeekswapOnCorpus,
                         testing::Combine(testing::ValuesIn(corpus_entries()),
                                          testing::ValuesIn(edit_cases)),
                         case_name);

}  // namespace
}  // namespace interop
