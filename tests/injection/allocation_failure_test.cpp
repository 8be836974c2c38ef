// Allocation failure injection: in a library built with
// QUIRE_ALLOCATION_FAILURE_INJECTION, QUIRE_FAIL_ALLOCATION=k makes the k-th
// buffer allocation or growth of a process fail. For each program and a
// small multi-page fixture, one clean run counts the allocations N; then the
// program runs once for every k from 1 to N, and each of those runs must end
// by itself with exit status 1 and an "ERROR - " message that reports the
// failed allocation, print no leak warning (every block that was obtained was
// given back), leave its input file as it was and leave no output file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../robustness/guarded_run.h"
#include "pdf_builder.h"
#include "program_paths.h"
#include "program_runner.h"

namespace {

// One program with the options and files of a run that edits (takeleaf:
// extracts) every page.
struct injected_run {
  std::string name;  // for test names
  std::string path;  // empty when the program is not built
  std::vector<std::string> args;
  std::map<std::string, std::string> files;  // written into the run's folder besides in.pdf
  std::string (*make_input)() = nullptr;     // in.pdf; the score fixture when null
};

// A page of a score: a 0.12 w line for seekswap and widerule, a final
// barline for thinrule.
std::string score_page(int variant) {
  const std::string x = std::to_string(500 + variant);
  return "q\n0.12 w\n72 700 m 540 700 l S\n1 J 1 j 0.12 w\n" + x + ".12 700.08 m\n" + x +
         ".12 650.4 l\nS\n0 J 0 j 2.5 w\n" + std::to_string(504 + variant) + ".5 700.08 m\n" +
         std::to_string(504 + variant) + ".5 650.4 l\nS\nQ\n";
}

// Three pages, the second without a content stream, the streams in the file
// in the order page 3, page 1.
std::string fixture_pdf() {
  quire_test::score_options options;
  options.stream_file_order = {2, 0};
  return quire_test::make_score_pdf({score_page(1), std::nullopt, score_page(3)}, options);
}

// The fixture's pages in the forms fitleaf converts: an object stream, a
// cross-reference stream, indirect lengths, a Contents array and a stream
// without a filter.
std::string today_fixture_pdf() {
  quire_test::pdf_builder builder;
  builder.add_object("<< /Type /Catalog /Pages 2 0 R >>");
  builder.add_object("<< /Type /Pages /Kids [4 0 R 5 0 R 6 0 R] /Count 3 >>");
  builder.add_object("<< /Producer (quire test fixture) >>");
  builder.add_object("<< /Type /Page /Parent 2 0 R /Contents [7 0 R 8 0 R] >>");
  builder.add_object("<< /Type /Page /Parent 2 0 R >>");
  builder.add_object("<< /Type /Page /Parent 2 0 R /Contents 9 0 R >>");
  builder.add_stream(quire_test::flate_compress(score_page(1)));
  builder.add_stream(quire_test::flate_compress(score_page(2)));
  builder.add_stream(score_page(3), "");
  builder.set_root(1);
  builder.set_info(3);
  quire_test::today_form form;
  form.packed_objects = {1, 2, 3, 4, 5, 6};
  form.indirect_lengths = true;
  return builder.build_today(form);
}

// Two pages that name an image: the first draws it, the second also draws a
// form, which widerule raises.
std::string images_and_form_fixture_pdf() {
  quire_test::pdf_builder builder;
  builder.add_object("<< /Type /Catalog /Pages 2 0 R >>");
  builder.add_object("<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
  builder.add_object(
      "<< /Type /Page /Parent 2 0 R /Resources << /XObject << /Im1 7 0 R >> >> /Contents 5 0 R "
      ">>");
  builder.add_object(
      "<< /Type /Page /Parent 2 0 R /Resources << /XObject << /Im1 7 0 R /Fm1 8 0 R >> >> "
      "/Contents 6 0 R >>");
  builder.add_stream(quire_test::flate_compress("/Im1 Do\n" + score_page(1)));
  builder.add_stream(quire_test::flate_compress("/Im1 Do /Fm1 Do\n" + score_page(2)));
  builder.add_stream("\xff",
                     " /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                     "/BitsPerComponent 8");
  builder.add_stream(quire_test::flate_compress("0.1 w 0 0 m 5 5 l S"),
                     " /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Filter /FlateDecode");
  builder.set_root(1);
  builder.set_info(builder.add_object("<< /Producer (quire test fixture) >>"));
  return builder.build();
}

using quire_test::program_path;

const std::vector<injected_run> &injected_runs() {
  static const std::vector<injected_run> runs = {
      {"putleaf",
       program_path("putleaf"),
       {"in.pdf", "out.pdf"},
       {{"in1.dat", score_page(11)}, {"in3.dat", score_page(13)}}},
      {"putleaf_one_page",
       program_path("putleaf"),
       {"/p3", "in.pdf", "out.pdf"},
       {{"in3.dat", score_page(13)}}},
      {"seekswap_strings",
       program_path("seekswap"),
       {"/fs0.12 w", "/rs0.72 w", "in.pdf", "out.pdf"},
       {}},
      {"seekswap_files",
       program_path("seekswap"),
       {"/fffind.dat", "/rfreplace.dat", "/o2", "in.pdf", "out.pdf"},
       {{"find.dat", "0.12 w"}, {"replace.dat", "0.5 w\n0.72 w"}}},
      {"seekswap_deleting",
       program_path("seekswap"),
       {"/fs0.12 w\n", "/rn", "in.pdf", "out.pdf"},
       {}},
      {"thinrule", program_path("thinrule"), {"in.pdf", "out.pdf"}, {}},
      {"thinrule_width_and_shift",
       program_path("thinrule"),
       {"/w0.54", "/h-0.03", "/p1", "in.pdf", "out.pdf"},
       {}},
      {"widerule", program_path("widerule"), {"in.pdf", "out.pdf"}, {}},
      {"widerule_pure_black_one_page",
       program_path("widerule"),
       {"/w0.3", "/k", "/p3", "in.pdf", "out.pdf"},
       {}},
      {"widerule_images_and_form",
       program_path("widerule"),
       {"in.pdf", "out.pdf"},
       {},
       images_and_form_fixture_pdf},
      {"takeleaf", program_path("takeleaf"), {"in.pdf"}, {}},
      {"fitleaf_today_form", program_path("fitleaf"), {"in.pdf", "out.pdf"}, {}, today_fixture_pdf},
      {"fitleaf_fitting_file", program_path("fitleaf"), {"in.pdf", "out.pdf"}, {}},
  };
  return runs;
}

// The runs above, and for every program of the program list that has none
// there, a run on the fixture with no options.
const std::vector<injected_run> &every_program_runs() {
  static const std::vector<injected_run> runs = [] {
    std::vector<injected_run> all = injected_runs();
    for (const quire_test::listed_program &listed : quire_test::listed_programs) {
      bool is_covered = false;
      for (const injected_run &run : injected_runs()) is_covered |= run.path == listed.path;
      if (is_covered) continue;
      std::vector<std::string> args = {"in.pdf"};
      if (listed.writes_pdf()) args.push_back("out.pdf");
      all.push_back({std::string(listed.name), std::string(listed.path), args, {}});
    }
    return all;
  }();
  return runs;
}

void PrintTo(const injected_run &run, std::ostream *p_stream) {
  *p_stream << run.name;
}

// The runs for every k are split into this many test cases per program, so
// that ctest can spread them over the cores.
constexpr int number_of_shares = 2;

class allocation_failure : public testing::TestWithParam<std::tuple<injected_run, int>> {
 protected:
  void SetUp() override {
#ifndef QUIRE_ALLOCATION_FAILURE_INJECTION
    GTEST_SKIP() << "the library is built without allocation failure injection";
#endif
    if (std::get<0>(GetParam()).path.empty()) GTEST_SKIP() << "the program is not built";
  }

  // A folder with in.pdf and the run's files.
  void prepare(const quire_test::temporary_directory &folder, const std::string &input) const {
    quire_test::write_binary_file(folder.file("in.pdf"), input);
    for (const auto &[name, bytes] : std::get<0>(GetParam()).files) {
      quire_test::write_binary_file(folder.file(name), bytes);
    }
  }

  quire_robust::guarded_result run(const quire_test::temporary_directory &folder,
                                   std::vector<std::string> environment) const {
    quire_robust::guarded_options options;
    options.working_dir = folder.path();
    options.environment = std::move(environment);
    options.time_limit_seconds = 60;
    const injected_run &program = std::get<0>(GetParam());
    return quire_robust::run_guarded(program.path, program.args, options);
  }

  // The number of allocations a clean run makes.
  long count_allocations(const std::string &input) const {
    const quire_test::temporary_directory folder("quire_injection");
    prepare(folder, input);
    const std::string count_file = folder.file("allocations.txt");
    const auto result = run(folder, {"QUIRE_ALLOCATION_COUNT_FILE=" + count_file});
    EXPECT_TRUE(result.is_exited && result.exit_status == 0)
        << "the clean run failed (" << result.describe() << "):\n"
        << result.output;
    long count = 0;
    std::ifstream(count_file) >> count;
    return count;
  }
};

TEST_P(allocation_failure, every_allocation_point_fails_cleanly) {
  const auto &[program, share] = GetParam();
  const std::string input = program.make_input != nullptr ? program.make_input() : fixture_pdf();
  const long count = count_allocations(input);
  ASSERT_GT(count, 0) << "no allocation counted: is the count file written?";
  RecordProperty("allocations", static_cast<int>(count));

  const auto start = std::chrono::steady_clock::now();
  const quire_test::temporary_directory folder("quire_injection");
  prepare(folder, input);
  std::vector<std::string> broken;
  std::string first_report;
  long runs = 0;
  for (long k = 1 + share; k <= count; k += number_of_shares) {
    ++runs;
    // The output of the previous run goes; each run starts as the first did.
    std::filesystem::remove(folder.file("out.pdf"));
    const std::string count_file = folder.file("allocations.txt");
    const auto result = run(folder, {"QUIRE_FAIL_ALLOCATION=" + std::to_string(k),
                                     "QUIRE_ALLOCATION_COUNT_FILE=" + count_file});
    std::vector<std::string> faults;
    if (result.is_timed_out) faults.push_back("did not end");
    if (!result.is_exited && !result.is_timed_out) faults.push_back("ended by a signal");
    if (result.is_exited && result.exit_status != 1) {
      faults.push_back("exit status " + std::to_string(result.exit_status));
    }
    if (result.output.find("ERROR - ") == std::string::npos) faults.push_back("no error message");
    // The fault is reported as what it is.
    if (result.output.find("ERROR - Unable to allocate [") == std::string::npos &&
        result.output.find("ERROR - Unable to reallocate [") == std::string::npos) {
      faults.push_back("no allocation message");
    }
    // A failed run leaves no part of an output behind.
    if (std::filesystem::exists(folder.file("out.pdf"))) faults.push_back("output left behind");
    if (result.output.find("WARNING - Possible memory leak") != std::string::npos) {
      faults.push_back("leak warning");
    }
    if (quire_test::read_binary_file(folder.file("in.pdf")) != input) {
      faults.push_back("input changed");
      prepare(folder, input);
    }
    long reached = 0;
    std::ifstream(count_file) >> reached;
    if (result.is_exited && reached < k) faults.push_back("allocation never reached");
    if (faults.empty()) continue;
    std::string text = "k=" + std::to_string(k) + ":";
    for (const std::string &fault : faults) text += " " + fault + ";";
    broken.push_back(text);
    if (first_report.empty())
      first_report = text + " (" + result.describe() + ")\n" + result.output;
  }
  const auto seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  RecordProperty("runs", static_cast<int>(runs));
  std::printf("%s: %ld allocation points, %ld runs in this share, %.1f s\n", program.name.c_str(),
              count, runs, seconds);
  if (!broken.empty()) {
    std::string list;
    for (const std::string &text : broken) list += "  " + text + "\n";
    ADD_FAILURE() << broken.size() << " of " << runs << " injected failures broke the rule.\n"
                  << "First:\n"
                  << first_report << "\nAll:\n"
                  << list;
  }
}

INSTANTIATE_TEST_SUITE_P(programs, allocation_failure,
                         testing::Combine(testing::ValuesIn(every_program_runs()),
                                          testing::Range(0, number_of_shares)),
                         [](const auto &info) {
                           return std::get<0>(info.param).name + "_share_" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
