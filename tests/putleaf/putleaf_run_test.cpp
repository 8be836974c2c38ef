// putleaf end to end: the real program on fixture files, with its whole
// standard output, its exit status and the bytes it writes.
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "putleaf_test_support.h"

namespace putleaf_test {
namespace {

using quire_test::flate_compress;
using quire_test::make_score_pdf;
using quire_test::pdf_builder;
using quire_test::program_result;
using quire_test::score_content_streams;

// Pages 1 to 3; page 2 has no content stream. The original content of page 1
// is longer than its data file, that of page 3 shorter.
TEST_F(putleaf_run, replaces_every_page_with_a_content_stream) {
  const std::string input =
      make_score_pdf({score_page_content(0, 4), std::nullopt, score_page_content(2, 1)});
  write("in.pdf", input);
  const std::string page_1_data = "0.5 w\n72 72 m\n540 72 l\nS";  // no final line end
  const std::string page_3_data = score_page_content(5, 6) + std::string("\r\n\0\xff\x80 %", 7);
  write("in1.dat", page_1_data);
  write("in3.dat", page_3_data);

  const program_result result = run({"in.pdf", "out.pdf"});
  EXPECT_EQ(result.output, banner + searching("in.pdf") + replaced_line(1, "in1.dat") +
                               replaced_line(3, "in3.dat") + not_modified_line(2));
  EXPECT_EQ(result.exit_status, 0);
  const std::vector<uint32_t> streams = score_content_streams(input);
  expect_replaced(input, read("out.pdf"), {{streams[0], page_1_data}, {streams[2], page_3_data}});
  EXPECT_EQ(read("in.pdf"), input);
}

TEST_F(putleaf_run, replaces_pages_in_the_order_of_their_streams_in_the_file) {
  const std::string input = make_score_pdf(
      {score_page_content(0), score_page_content(1), score_page_content(2)}, {{2, 0, 1}});
  write("in.pdf", input);
  std::map<uint32_t, std::string> new_data;
  const std::vector<uint32_t> streams = score_content_streams(input);
  for (unsigned page = 1; page <= 3; ++page) {
    const std::string data = score_page_content(static_cast<int>(page) + 3, 3);
    write("in" + std::to_string(page) + ".dat", data);
    new_data[streams[page - 1]] = data;
  }

  const program_result result = run({"in.pdf", "out.pdf"});
  EXPECT_EQ(result.output, banner + searching("in.pdf") + replaced_line(3, "in3.dat") +
                               replaced_line(1, "in1.dat") + replaced_line(2, "in2.dat"));
  EXPECT_EQ(result.exit_status, 0);
  expect_replaced(input, read("out.pdf"), new_data);
}

// A data file of 0 bytes gives the page the deflated form of no data.
TEST_F(putleaf_run, empty_data_file_gives_an_empty_content_stream) {
  const std::string input = make_score_pdf({score_page_content(0)});
  write("in.pdf", input);
  write("in1.dat", "");
  const program_result result = run({"in.pdf", "out.pdf"});
  EXPECT_EQ(result.output, banner + searching("in.pdf") + replaced_line(1, "in1.dat"));
  EXPECT_EQ(result.exit_status, 0);
  expect_replaced(input, read("out.pdf"), {{score_content_streams(input)[0], ""}});
}

// A page of many short lines at scattered places: content that deflates
// poorly, so that more than 65536 bytes lie before the next object.
std::string scattered_lines(size_t count) {
  std::string content = "0.2 w\n";
  uint32_t state = 12345;
  const auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return std::to_string((state >> 8) % 600) + "." + std::to_string((state >> 4) % 100);
  };
  for (size_t line = 0; line < count; ++line) {
    content += next() + " " + next() + " m " + next() + " " + next() + " l S\n";
  }
  return content;
}

TEST_F(putleaf_run, copies_long_stretches_in_blocks) {
  const std::string input = make_score_pdf({scattered_lines(20000), score_page_content(1)});
  write("in.pdf", input);
  const std::vector<uint32_t> streams = score_content_streams(input);
  ASSERT_GT(quire_test::read_object_extents(input).at(streams[1]).offset, 3u * 65536);
  const std::string data = score_page_content(7, 5);
  write("in2.dat", data);

  const program_result result = run({"/p2", "in.pdf", "out.pdf"});
  EXPECT_EQ(result.output, banner + searching("in.pdf") + replaced_line(2, "in2.dat"));
  EXPECT_EQ(result.exit_status, 0);
  expect_replaced(input, read("out.pdf"), {{streams[1], data}});

  // With nothing selected the whole file goes through the block copier.
  const program_result copy = run({"/p3", "in.pdf", "copy.pdf"});
  EXPECT_EQ(copy.output, banner + searching("in.pdf") + nothing_modified);
  EXPECT_EQ(copy.exit_status, 0);
  EXPECT_TRUE(read("copy.pdf") == input);
}

// Two pages that draw the same content stream object: the second replacement
// would overlap the first, so the run stops there.
TEST_F(putleaf_run, shared_content_stream_stops_at_the_second_page) {
  pdf_builder builder;
  const uint32_t catalog = builder.reserve_object();
  const uint32_t pages = builder.reserve_object();
  const uint32_t page_1 = builder.reserve_object();
  const uint32_t page_2 = builder.reserve_object();
  const uint32_t stream = builder.add_stream(flate_compress(score_page_content(0)));
  builder.set_object(catalog, "<< /Type /Catalog /Pages 2 0 R >>");
  builder.set_object(pages, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
  for (uint32_t page : {page_1, page_2}) {
    builder.set_object(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
                                 std::to_string(stream) + " 0 R >>");
  }
  builder.set_root(catalog);
  builder.set_id_present(false);
  const std::string input = builder.build();
  write("in.pdf", input);
  write("in1.dat", "1 w");
  write("in2.dat", "2 w");
  write("out.pdf", "an older output\n");

  const program_result result = run({"in.pdf", "out.pdf"});
  const std::string failure =
      "ERROR - input_file_offset greater than content_stream_object_offset in "
      "write_output_pdf_file.\n";
  // The two pages have one offset, so either may come first.
  const std::string page_1_first = banner + searching("in.pdf") + replaced_line(1, "in1.dat");
  const std::string page_2_first = banner + searching("in.pdf") + replaced_line(2, "in2.dat");
  EXPECT_TRUE(result.output == page_1_first + failure || result.output == page_2_first + failure)
      << result.output;
  EXPECT_EQ(result.exit_status, 1);
  // The part written before the failure never takes the older output's place.
  EXPECT_EQ(read("out.pdf"), "an older output\n");
  EXPECT_EQ(folder_entries(), (std::set<std::string>{"in.pdf", "in1.dat", "in2.dat", "out.pdf"}));
}

TEST_F(putleaf_run, missing_data_file_ends_the_run_after_earlier_pages) {
  const std::string input = make_score_pdf({score_page_content(0), score_page_content(1)});
  write("in.pdf", input);
  write("in1.dat", "1 w");
  const program_result result = run({"in.pdf", "out.pdf"});
  EXPECT_EQ(result.output, banner + searching("in.pdf") + replaced_line(1, "in1.dat") +
                               "ERROR - Unable to open input file [in2.dat].\n");
  EXPECT_EQ(result.exit_status, 1);
  // No part of an output is left behind.
  EXPECT_FALSE(exists("out.pdf"));
  EXPECT_EQ(folder_entries(), (std::set<std::string>{"in.pdf", "in1.dat"}));
}

// Selections that name no page with a content stream copy the input unchanged.
TEST_F(putleaf_run, selection_of_no_page_copies_the_input) {
  const std::string input = make_score_pdf({score_page_content(0), std::nullopt});
  write("in.pdf", input);
  write("in1.dat", "1 w");
  struct selection_case {
    std::string option;
    std::string page_lines;
  };
  const std::vector<selection_case> cases = {
      {"/p3", ""},
      {"/p-1", ""},
      {"/p2", not_modified_line(2)},
      // Past the range of int the value stays at its end: no such page.
      {"/p99999999999", ""},
      {"/p4294967297", ""},
      {"/p-4294967295", ""},
  };
  for (const selection_case &selection : cases) {
    SCOPED_TRACE(selection.option);
    const program_result result = run({selection.option, "in.pdf", "out.pdf"});
    EXPECT_EQ(result.output,
              banner + searching("in.pdf") + selection.page_lines + nothing_modified);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_TRUE(read("out.pdf") == input);
  }
}

// Page 7 of 7, and the ways of writing that selection.
TEST_F(putleaf_run, page_option_selects_one_page_or_all) {
  std::vector<std::optional<std::string>> contents;
  for (int page = 0; page < 7; ++page) contents.push_back(score_page_content(page));
  const std::string input = make_score_pdf(contents);
  write("in.pdf", input);
  const std::vector<uint32_t> streams = score_content_streams(input);
  for (unsigned page = 1; page <= 7; ++page) {
    write("in" + std::to_string(page) + ".dat", std::to_string(page) + " w");
  }
  struct selection_case {
    std::vector<std::string> options;
    std::vector<unsigned> pages;
  };
  const std::vector<unsigned> every_page = {1, 2, 3, 4, 5, 6, 7};
  const std::vector<selection_case> cases = {
      {{"/P7"}, {7}},          {{"-p7"}, {7}},        {{"/p7x"}, {7}},
      {{"/p 6"}, {6}},         {{"/p+6"}, {6}},       {{"/p5", "/p6"}, {6}},
      {{"/pabc"}, every_page}, {{"/p0"}, every_page}, {{"notes", "/p3"}, {3}},
  };
  for (const selection_case &selection : cases) {
    SCOPED_TRACE(selection.options.back());
    std::vector<std::string> args = selection.options;
    args.insert(args.end(), {"in.pdf", "out.pdf"});
    const program_result result = run(args);
    std::string expected = banner + searching("in.pdf");
    std::map<uint32_t, std::string> new_data;
    for (unsigned page : selection.pages) {
      expected += replaced_line(page, "in" + std::to_string(page) + ".dat");
      new_data[streams[page - 1]] = std::to_string(page) + " w";
    }
    EXPECT_EQ(result.output, expected);
    EXPECT_EQ(result.exit_status, 0);
    expect_replaced(input, read("out.pdf"), new_data);
  }
}

TEST_F(putleaf_run, data_file_names_follow_the_input_file_name) {
  std::filesystem::create_directories(path("sub.dir"));
  const std::string input = make_score_pdf({score_page_content(0)});
  const uint32_t stream = score_content_streams(input)[0];
  struct naming_case {
    std::string input_name;
    std::string data_file_name;
  };
  const std::vector<naming_case> cases = {
      {"sub.dir/a.b.pdf", "sub.dir/a.b1.dat"},
      {"score", "score1.dat"},
      {"sub.dir/score", "sub.dir/score1.dat"},
      {".pdf", "1.dat"},
  };
  for (const naming_case &naming : cases) {
    SCOPED_TRACE(naming.input_name);
    write(naming.input_name, input);
    write(naming.data_file_name, "0.3 w");
    const program_result result = run({naming.input_name, "out.pdf"});
    EXPECT_EQ(result.output,
              banner + searching(naming.input_name) + replaced_line(1, naming.data_file_name));
    EXPECT_EQ(result.exit_status, 0);
    expect_replaced(input, read("out.pdf"), {{stream, "0.3 w"}});
  }
}

TEST_F(putleaf_run, output_names_ending_in_dat_are_refused_others_accepted) {
  const std::string input = make_score_pdf({score_page_content(0)});
  write("in.pdf", input);
  write("in1.dat", "1 w");
  for (const char *output_name : {"out.dat", "OUT.DAT", "x.Dat"}) {
    SCOPED_TRACE(output_name);
    const program_result result = run({"in.pdf", output_name});
    EXPECT_EQ(result.output, banner + "ERROR - The extension of the output file name [" +
                                 output_name + "] is dat.\n" + hint);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_FALSE(exists(output_name));
  }
  std::filesystem::create_directories(path("my.dat"));
  for (const char *output_name : {"out.dat.pdf", "out", "my.dat/out"}) {
    SCOPED_TRACE(output_name);
    const program_result result = run({"in.pdf", output_name});
    EXPECT_EQ(result.output, banner + searching("in.pdf") + replaced_line(1, "in1.dat"));
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_TRUE(exists(output_name));
  }
}

TEST_F(putleaf_run, page_option_without_a_number_is_refused) {
  for (const char *option : {"/p", "-P"}) {
    SCOPED_TRACE(option);
    const program_result result = run({option, "in.pdf", "out.pdf"});
    EXPECT_EQ(result.output, banner + "ERROR - Page number missing after option /p.\n" + hint);
    EXPECT_EQ(result.exit_status, 1);
  }
}

// Files outside the profile are refused before the output is created; an
// existing output keeps its contents.
TEST_F(putleaf_run, refused_inputs_create_no_output) {
  for (const quire_test::refused_profile_case &profile : quire_test::refused_profile_cases()) {
    SCOPED_TRACE(profile.name);
    const std::string input =
        quire_test::build_refused_profile_input(profile, flate_compress(score_page_content(0)));
    write("in.pdf", input);
    write("in1.dat", "1 w");
    std::filesystem::remove(path("out.pdf"));

    program_result result = run({"in.pdf", "out.pdf"});
    EXPECT_EQ(result.output, banner + searching("in.pdf") + profile.message);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_FALSE(exists("out.pdf"));

    write("out.pdf", "earlier output");
    result = run({"in.pdf", "out.pdf"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(read("out.pdf"), "earlier output");
  }
}

TEST_F(putleaf_run, missing_input_is_reported_without_progress_line) {
  const program_result result = run({"absent.pdf", "out.pdf"});
  EXPECT_EQ(result.output, banner + "ERROR - Unable to open input file [absent.pdf].\n");
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_FALSE(exists("out.pdf"));
}

// Another name for the input (a different spelling, a symbolic or a hard
// link) must not be opened for writing: that would destroy the input.
TEST_F(putleaf_run, output_that_is_the_input_file_is_refused) {
  const std::string input = make_score_pdf({score_page_content(0)});
  write("in.pdf", input);
  write("in1.dat", "1 w");
  std::filesystem::create_symlink("in.pdf", path("symbolic.pdf"));
  std::filesystem::create_hard_link(path("in.pdf"), path("hard.pdf"));
  for (const char *output_name : {"./in.pdf", "symbolic.pdf", "hard.pdf"}) {
    SCOPED_TRACE(output_name);
    const program_result result = run({"in.pdf", output_name});
    EXPECT_EQ(result.output, banner + searching("in.pdf") + "ERROR - The output file [" +
                                 output_name + "] is the same file as the input file [in.pdf].\n");
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(read("in.pdf"), input);
  }
  // The same holds when the input is given through the link.
  const program_result result = run({"symbolic.pdf", "in.pdf"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(read("in.pdf"), input);
}

// Output that cannot reach the disk may show only when the file is closed;
// the run must not then report success.
TEST_F(putleaf_run, failed_close_of_the_output_fails_the_run) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  const std::string input = make_score_pdf({"0 w"});
  ASSERT_LT(input.size(), 4096u);  // held in the stream's buffer until the close
  write("in.pdf", input);
  const program_result result = run({"/p2", "in.pdf", "/dev/full"});
  EXPECT_EQ(
      result.output,
      banner + searching("in.pdf") + nothing_modified +
          "ERROR - The disk is full: unable to write file [/dev/full] in close_output_file.\n");
  EXPECT_EQ(result.exit_status, 1);
}

}  // namespace
}  // namespace putleaf_test
