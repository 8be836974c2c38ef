// Running seekswap on fixture files, and what its output should look like.
#ifndef QUIRE_TESTS_SEEKSWAP_SEEKSWAP_RUN_H
#define QUIRE_TESTS_SEEKSWAP_SEEKSWAP_RUN_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "program_runner.h"

namespace seekswap_test {

// The hint printed after every command-line error.
inline constexpr const char *help_hint =
    "\nFor help, run the command \"seekswap /? |more\" or run the command\n\"seekswap /? "
    ">help.txt\" and open the file help.txt in a text editor.\n";

// One run of seekswap in a fresh directory.
struct run_outcome {
  int exit_status = -1;
  std::string banner;    // the output up to and including the banner
  std::string messages;  // everything printed after the banner
  bool is_output_written = false;
  std::string output_pdf;  // the bytes of out.pdf, when it exists
};

// Files to put in the run's directory before the run: name -> bytes.
using input_files = std::map<std::string, std::string>;

// Runs seekswap with args in a directory holding files; the output file, if
// any, is expected to be called out.pdf.
run_outcome run_seekswap(const std::vector<std::string> &args, const input_files &files = {});

// The page contents of a fixture: the encoded stream data and the entries
// that follow /Length in the stream dictionary.
struct page_stream {
  std::string encoded_data;
  std::string extra_entries = " /Filter /FlateDecode";
};
// A page whose data are deflated.
page_stream flate_page(const std::string &data);

// A small score: catalog, page tree, Info, the pages and their content streams.
struct fixture_pdf {
  std::string bytes;
  std::vector<uint32_t> stream_numbers;  // per page; 0 for a page without Contents
};
// stream_file_order lists page indexes (from 0) in the order their content
// streams are written; the rest follow in page order.
fixture_pdf build_fixture(const std::vector<std::optional<page_stream>> &pages,
                          const std::vector<size_t> &stream_file_order = {});

// What seekswap writes for an edited stream object whose dictionary was
// "<</Length n" + extra_entries + ">>": the object with the new data deflated
// and Length set to match.
std::string edited_stream_object(uint32_t object_number, const std::string &new_data,
                                 const std::string &extra_entries = " /Filter /FlateDecode");

// Checks that output is input with the given stream objects (by number)
// replaced by their new data, every other byte before the cross-reference
// section unchanged, and a cross-reference table whose offsets point at the
// objects where they now are.
void expect_rewritten(const std::string &output, const std::string &input,
                      const std::map<uint32_t, std::string> &new_data_by_object);

// The exit status of "qpdf --check" on the bytes.
int qpdf_check_status(const std::string &pdf);

// The first page of the bytes rendered by pdftoppm at a low resolution.
std::string render_first_page(const std::string &pdf);

}  // namespace seekswap_test

#endif
