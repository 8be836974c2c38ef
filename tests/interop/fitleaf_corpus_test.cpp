// fitleaf on the files of the corpus as their writers made them (LilyPond,
// Ghostscript, groff), on the corpus's linearized, encrypted, incrementally
// updated and cross-reference stream files made by qpdf from one of them, and on files of more
// writers made here: Ghostscript at several compatibility levels and with ASCII85 or uncompressed
// pages, cairo, mutool convert and clean, and qpdf's object streams. For every file: exit status 0,
// qpdf --check passes, every page renders identically to the input's in both readers, fitleaf
// copies its own output unchanged, and the other four programs accept the output. An encrypted file
// is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "interop_checks.h"
#include "pdf_builder.h"
#include "program_runner.h"

namespace interop {
namespace {

const std::string written_line =
    "The output file has been written in the profile the other programs read.\n";

struct fitleaf_input {
  std::string name;
  std::string path;  // empty: the file could not be made, see reason
  std::string reason;
  bool is_encrypted = false;
};

void PrintTo(const fitleaf_input &input, std::ostream *out) {
  *out << input.name;
}

// The files of the writers that the corpus does not use, made once per test
// process from a corpus source and a Ghostscript original.
// Removed with its files when the test process ends.
std::string extra_directory() {
  static const quire_test::temporary_directory directory("interop_fitleaf");
  return directory.path();
}

struct extra_writer {
  const char *name;
  const char *tool;
  std::vector<std::string> arguments;  // "@in" and "@out" stand for the file names
  bool from_postscript;
};

// Ghostscript's pdfwrite on the PostScript source with one option.
extra_writer ghostscript_writer(const char *name, const char *option) {
  return {name,
          "gs",
          {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", option, "-sOutputFile=@out", "@in"},
          true};
}

const std::vector<extra_writer> &extra_writers() {
  static const std::vector<extra_writer> writers = {
      ghostscript_writer("gs_level_1_4", "-dCompatibilityLevel=1.4"),
      ghostscript_writer("gs_level_1_5", "-dCompatibilityLevel=1.5"),
      ghostscript_writer("gs_level_1_7", "-dCompatibilityLevel=1.7"),
      ghostscript_writer("gs_ascii85_pages", "-dASCII85EncodePages=true"),
      ghostscript_writer("gs_uncompressed_pages", "-dCompressPages=false"),
      {"cairo", "pdftocairo", {"-pdf", "@in", "@out"}, false},
      {"mutool_convert", "mutool", {"convert", "-o", "@out", "@in"}, false},
      {"mutool_clean", "mutool", {"clean", "-gg", "@in", "@out"}, false},
      {"qpdf_object_streams", "qpdf", {"--object-streams=generate", "@in", "@out"}, false},
  };
  return writers;
}

fitleaf_input make_extra(const extra_writer &writer) {
  fitleaf_input input{writer.name, "", "", false};
  const std::optional<std::string> tool = find_tool(writer.tool);
  if (!tool) {
    input.reason = std::string(writer.tool) + " is not installed";
    return input;
  }
  std::string source = std::string(QUIRE_SOURCE_DIR) + "/tests/interop/corpus/drawings.ps";
  if (!writer.from_postscript) {
    const corpus_file &original = original_file("drawings");
    if (!original.is_available) {
      input.reason = original.reason;
      return input;
    }
    source = original.path;
  }
  const std::string output = extra_directory() + "/" + writer.name + ".pdf";
  std::vector<std::string> arguments;
  for (const std::string &argument : writer.arguments) {
    std::string text = argument;
    for (const auto &[mark, value] :
         {std::pair<std::string, std::string>{"@in", source}, {"@out", output}}) {
      const size_t position = text.find(mark);
      if (position != std::string::npos) text.replace(position, mark.size(), value);
    }
    arguments.push_back(text);
  }
  const tool_result result = run_tool(*tool, arguments, extra_directory());
  if (result.exit_status != 0 || !std::filesystem::exists(output)) {
    input.reason = std::string(writer.tool) + " failed: " + result.errors.substr(0, 500);
    return input;
  }
  input.path = output;
  return input;
}

std::vector<fitleaf_input> corpus_inputs() {
  std::vector<fitleaf_input> inputs;
  // The derived files of one base suffice: those of the larger bases are the
  // same forms and would only lengthen the run.
  for (const refusal_case_file &file : refusal_case_files()) {
    if (file.kind != derivation::original && file.base != "chorale") continue;
    inputs.push_back({file.name(), "", "", file.kind == derivation::encrypted});
  }
  for (const extra_writer &writer : extra_writers()) inputs.push_back({writer.name, "", "", false});
  return inputs;
}

// The file of an input, made on first use.
fitleaf_input resolved(const fitleaf_input &input) {
  static std::mutex lock;
  const std::lock_guard<std::mutex> guard(lock);
  for (const extra_writer &writer : extra_writers()) {
    if (input.name == writer.name) return make_extra(writer);
  }
  for (const refusal_case_file &file : refusal_case_files()) {
    if (file.name() != input.name) continue;
    const corpus_file &made = refusal_file(file);
    fitleaf_input result = input;
    if (made.is_available) {
      result.path = made.path;
    } else {
      result.reason = made.reason;
    }
    return result;
  }
  return input;
}

class FitleafCorpus : public testing::TestWithParam<fitleaf_input> {};

TEST_P(FitleafCorpus, OutputIsInTheProfileAndRendersTheSame) {
  INTEROP_REQUIRE_PROGRAM(program::fitleaf);
  for (const char *tool : {"qpdf", "pdftoppm", "mutool"}) INTEROP_REQUIRE_TOOL(tool);
  const fitleaf_input input = resolved(GetParam());
  if (input.path.empty()) GTEST_SKIP() << input.reason;

  quire_test::temporary_directory directory("interop_fitleaf_run");
  copy_into(input.path, directory.path(), "in.pdf");
  const program_run fitted = run_counted(program::fitleaf, {"in.pdf", "out.pdf"}, directory.path());
  if (input.is_encrypted) {
    EXPECT_EQ(fitted.exit_status, 1);
    EXPECT_EQ(fitted.messages,
              progress_line(program::fitleaf, "in.pdf") +
                  "ERROR - The input file [in.pdf] is encrypted. It must be decrypted first, "
                  "then given to fitleaf, in read_source_document.\n");
    EXPECT_FALSE(std::filesystem::exists(directory.file("out.pdf")));
    return;
  }
  ASSERT_EQ(fitted.exit_status, 0) << fitted.messages;
  const std::string &messages = fitted.messages;
  const bool is_copy =
      messages.size() >= nothing_done_line(program::fitleaf).size() &&
      messages.compare(messages.size() - nothing_done_line(program::fitleaf).size(),
                       std::string::npos, nothing_done_line(program::fitleaf)) == 0;
  const bool is_written =
      messages.size() >= written_line.size() &&
      messages.compare(messages.size() - written_line.size(), std::string::npos, written_line) == 0;
  EXPECT_TRUE(is_copy || is_written) << messages;
  EXPECT_EQ(messages.find("ERROR"), std::string::npos) << messages;
  const std::string output_path = directory.file("out.pdf");
  expect_qpdf_check_passes(output_path);
  expect_renders_as(output_path, directory.path(), render_with_both(input.path, directory.path()));

  const program_run again =
      run_counted(program::fitleaf, {"out.pdf", "again.pdf"}, directory.path());
  EXPECT_EQ(again.exit_status, 0);
  EXPECT_EQ(again.messages,
            progress_line(program::fitleaf, "out.pdf") + nothing_done_line(program::fitleaf));
  EXPECT_TRUE(quire_test::read_binary_file(directory.file("again.pdf")) ==
              quire_test::read_binary_file(output_path));

  // The other programs accept the output: the round trip, an edit, the barlines.
  EXPECT_EQ(run_counted(program::takeleaf, {"out.pdf"}, directory.path()).exit_status, 0);
  EXPECT_EQ(run_counted(program::putleaf, {"out.pdf", "round.pdf"}, directory.path()).exit_status,
            0);
  expect_qpdf_check_passes(directory.file("round.pdf"));
  EXPECT_EQ(
      run_counted(program::seekswap, {"/fs w", "/rs w", "out.pdf", "edited.pdf"}, directory.path())
          .exit_status,
      0);
  EXPECT_EQ(run_counted(program::thinrule, {"out.pdf", "thin.pdf"}, directory.path()).exit_status,
            0);
}

INSTANTIATE_TEST_SUITE_P(Files, FitleafCorpus, testing::ValuesIn(corpus_inputs()),
                         [](const testing::TestParamInfo<fitleaf_input> &info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace interop
