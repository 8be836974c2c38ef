// The look-ahead workers change nothing that can be seen: each editing
// program runs on multi-page scores once restricted to one processor (no
// worker starts) and once with every processor the test may use (workers
// deflate the pages ahead of the pass), and the two runs must print the same
// standard output, end with the same exit status and write the same output
// bytes, also when the run fails part-way (a missing data file, a page whose
// data inflate past the limit, a page with another filter, data that do not
// deflate within the limit).
#include <gtest/gtest.h>
#include <sched.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "pdf_builder.h"
#include "processor_sets.h"
#include "program_paths.h"
#include "program_runner.h"
#include "score_content.h"

namespace {

constexpr int page_count = 30;
constexpr int middle_page = 15;
constexpr int staves_per_page = 330;          // about 200 KB of content per page
constexpr size_t flate_data_limit = 4194304;  // the programs' inflate and deflate limit

using quire_test::program_path;

// Bytes that deflate to more than they are.
std::string incompressible_bytes(size_t size) {
  std::string bytes(size, '\0');
  uint64_t state = 0x9E3779B97F4A7C15u;
  for (char &byte : bytes) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    byte = static_cast<char>(state >> 56);
  }
  return bytes;
}

// Page `number` (from 1) of the scores; odd pages carry a marker that only
// some runs edit, so that workers meet unchanged pages as well.
std::string page_content(int number) {
  std::string content = quire_test::score_page_content(number, staves_per_page);
  if (number % 2 == 1) content += "% odd page\n";
  return content;
}

enum class score_fault {
  none,
  oversized_page,  // the middle page inflates past the limit
  other_filter,    // the middle page's stream names another filter
};

std::string score_pdf(score_fault fault) {
  std::vector<std::optional<std::string>> pages;
  for (int number = 1; number <= page_count; ++number) {
    if (number == 7) {
      pages.push_back(std::nullopt);  // a page without a content stream
    } else if (fault == score_fault::oversized_page && number == middle_page) {
      std::string content = page_content(number);
      while (content.size() <= flate_data_limit) content += page_content(number);
      pages.push_back(content);
    } else {
      pages.push_back(page_content(number));
    }
  }
  // The streams of pages 20 to 11 come first in the file, backwards.
  quire_test::score_options options;
  for (size_t index = 19; index >= 10; --index) options.stream_file_order.push_back(index);
  std::string pdf = quire_test::make_score_pdf(pages, options);
  if (fault == score_fault::other_filter) {
    // The middle page's stream is the sixth in the file; the name keeps its
    // length, so every offset stays right.
    size_t position = 0;
    for (int stream = 0; stream < 6; ++stream) {
      position = pdf.find("/Filter /FlateDecode", position + 1);
    }
    pdf.replace(position, 20, "/Filter /LZWDecode  ");
  }
  return pdf;
}

enum class data_files {
  none,        // seekswap and thinrule read none
  every_page,  // in<N>.dat for every page with a content stream
  one_missing,
  one_incompressible,  // the middle page's data deflate past the limit
};

std::map<std::string, std::string> data_file_set(data_files kind) {
  std::map<std::string, std::string> files;
  if (kind == data_files::none) return files;
  for (int number = 1; number <= page_count; ++number) {
    if (number == middle_page && kind == data_files::one_missing) continue;
    std::string data = page_content(number + 100);
    if (number == middle_page && kind == data_files::one_incompressible) {
      data = incompressible_bytes(flate_data_limit + 4096);
    }
    if (number == 3) data.clear();  // an empty data file gives the stream of no data
    files["in" + std::to_string(number) + ".dat"] = data;
  }
  return files;
}

struct look_ahead_case {
  std::string name;
  std::string program;
  std::vector<std::string> args;  // before the file names in.pdf out.pdf
  score_fault fault;
  data_files data;
  int exit_status;
};

std::vector<look_ahead_case> look_ahead_cases() {
  const std::vector<std::string> every_width = {"/fs0.12 w", "/rs0.72 w"};
  return {
      {"putleaf_every_page", "putleaf", {}, score_fault::none, data_files::every_page, 0},
      {"putleaf_one_page", "putleaf", {"/p20"}, score_fault::none, data_files::every_page, 0},
      {"putleaf_missing_data_file", "putleaf", {}, score_fault::none, data_files::one_missing, 1},
      {"putleaf_data_past_deflate_limit",
       "putleaf",
       {},
       score_fault::none,
       data_files::one_incompressible,
       1},
      {"seekswap_every_page", "seekswap", every_width, score_fault::none, data_files::none, 0},
      {"seekswap_odd_pages",
       "seekswap",
       {"/fs% odd", "/rs% even"},
       score_fault::none,
       data_files::none,
       0},
      {"seekswap_second_occurrence",
       "seekswap",
       {"/o2", "/fs0.12 w", "/rn"},
       score_fault::none,
       data_files::none,
       0},
      {"seekswap_nothing_found",
       "seekswap",
       {"/fsno such text", "/rsx"},
       score_fault::none,
       data_files::none,
       0},
      {"seekswap_page_past_inflate_limit", "seekswap", every_width, score_fault::oversized_page,
       data_files::none, 1},
      {"seekswap_other_filter", "seekswap", every_width, score_fault::other_filter,
       data_files::none, 1},
      {"thinrule_every_page", "thinrule", {}, score_fault::none, data_files::none, 0},
      {"thinrule_width_and_shift",
       "thinrule",
       {"/w0.5", "/h-0.25"},
       score_fault::none,
       data_files::none,
       0},
      {"thinrule_page_past_inflate_limit",
       "thinrule",
       {},
       score_fault::oversized_page,
       data_files::none,
       1},
      {"thinrule_other_filter", "thinrule", {}, score_fault::other_filter, data_files::none, 1},
      {"widerule_every_page", "widerule", {}, score_fault::none, data_files::none, 0},
      {"widerule_wide_and_pure_black",
       "widerule",
       {"/w2", "/k"},
       score_fault::none,
       data_files::none,
       0},
      {"widerule_page_past_inflate_limit",
       "widerule",
       {},
       score_fault::oversized_page,
       data_files::none,
       1},
      {"widerule_other_filter", "widerule", {}, score_fault::other_filter, data_files::none, 1},
  };
}

// The cases above, and for every program of the program list that rewrites
// its input and has none there, a run on the score with no options.
std::vector<look_ahead_case> every_program_cases() {
  std::vector<look_ahead_case> cases = look_ahead_cases();
  for (const quire_test::listed_program &listed : quire_test::listed_programs) {
    if (listed.kind() != quire_test::program_kind::rewrites) continue;
    bool is_covered = false;
    for (const look_ahead_case &each : look_ahead_cases())
      is_covered |= each.program == listed.name;
    if (is_covered) continue;
    const std::string name(listed.name);
    cases.push_back({name + "_every_page", name, {}, score_fault::none, data_files::none, 0});
  }
  return cases;
}

void PrintTo(const look_ahead_case &test_case, std::ostream *p_stream) {
  *p_stream << test_case.name;
}

struct observed_run {
  quire_test::program_result result;
  std::optional<std::string> output_pdf;  // absent when no output file was made
};

observed_run run_in_fresh_folder(const look_ahead_case &test_case, const std::string &input_pdf,
                                 const std::map<std::string, std::string> &files,
                                 const cpu_set_t &processors) {
  quire_test::temporary_directory folder("quire_parallel");
  quire_test::write_binary_file(folder.file("in.pdf"), input_pdf);
  for (const auto &[name, bytes] : files) quire_test::write_binary_file(folder.file(name), bytes);
  std::vector<std::string> args = test_case.args;
  args.push_back("in.pdf");
  args.push_back("out.pdf");

  observed_run run;
  {
    quire_test::processor_restriction restriction(processors);
    EXPECT_TRUE(restriction.is_set());
    run.result = quire_test::run_program(program_path(test_case.program), args, folder.path());
  }
  if (std::filesystem::exists(folder.file("out.pdf"))) {
    run.output_pdf = quire_test::read_binary_file(folder.file("out.pdf"));
  }
  return run;
}

class look_ahead_test : public testing::TestWithParam<look_ahead_case> {};

TEST_P(look_ahead_test, several_processors_give_the_output_of_one) {
  const look_ahead_case &test_case = GetParam();
  if (program_path(test_case.program).empty()) GTEST_SKIP() << test_case.program << " not built";
  const quire_test::processor_sets processors = quire_test::usable_processor_sets();
  if (!processors.has_several()) GTEST_SKIP() << "one processor: no worker would start";

  const std::string input_pdf = score_pdf(test_case.fault);
  const std::map<std::string, std::string> files = data_file_set(test_case.data);
  const observed_run alone =
      run_in_fresh_folder(test_case, input_pdf, files, processors.one_processor);
  const observed_run ahead =
      run_in_fresh_folder(test_case, input_pdf, files, processors.every_processor);

  // The case is what it claims: a full run, or one that fails after
  // editing some pages, which leaves no output file.
  ASSERT_EQ(alone.result.exit_status, test_case.exit_status) << alone.result.output;
  if (test_case.exit_status != 0) {
    EXPECT_NE(alone.result.output.find("ERROR - "), std::string::npos);
    EXPECT_NE(alone.result.output.find("Page 20"), std::string::npos)
        << "failed before the first page";
    EXPECT_FALSE(alone.output_pdf.has_value());
  } else {
    ASSERT_TRUE(alone.output_pdf.has_value());
  }

  EXPECT_EQ(ahead.result.exit_status, alone.result.exit_status);
  EXPECT_EQ(ahead.result.output, alone.result.output);
  ASSERT_EQ(ahead.output_pdf.has_value(), alone.output_pdf.has_value());
  if (!alone.output_pdf.has_value()) return;
  EXPECT_EQ(ahead.output_pdf->size(), alone.output_pdf->size());
  EXPECT_TRUE(*ahead.output_pdf == *alone.output_pdf) << "the output bytes differ";
}

INSTANTIATE_TEST_SUITE_P(programs, look_ahead_test, testing::ValuesIn(every_program_cases()),
                         [](const testing::TestParamInfo<look_ahead_case> &info) {
                           return info.param.name;
                         });

}  // namespace
