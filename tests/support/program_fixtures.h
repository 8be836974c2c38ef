// What the end-to-end suites of the programs share: a test that runs one
// program in a scratch folder of its own, the inputs outside the profile that
// every program refuses, and the line format of the help texts.
#ifndef QUIRE_TESTS_SUPPORT_PROGRAM_FIXTURES_H
#define QUIRE_TESTS_SUPPORT_PROGRAM_FIXTURES_H

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "program_runner.h"

namespace quire_test {

// A test that runs one program in a fresh scratch folder; the file names it
// takes are relative to that folder.
class program_folder_test : public testing::Test {
 protected:
  program_folder_test(std::string program_path, const std::string &folder_prefix);

  program_result run(const std::vector<std::string> &args);
  std::string path(const std::string &name) const { return directory_.file(name); }
  void write(const std::string &name, const std::string &bytes) const;
  std::string read(const std::string &name) const;
  // Also true for a link that points nowhere.
  bool exists(const std::string &name) const;
  // The names of everything in the folder.
  std::set<std::string> folder_entries() const;

  temporary_directory directory_;

 private:
  std::string program_path_;
};

// An input that the programs refuse after the progress line and before they
// write any file: a linearized file, a second cross-reference section, an
// encrypted file.
struct refused_profile_case {
  std::string name;
  std::string message;        // what the program prints after the progress line
  std::string trailer_extra;  // trailer entries after the usual ones
  bool is_linearized;
};
const std::vector<refused_profile_case> &refused_profile_cases();

// A one-page file of the case whose content stream holds `deflated_data`.
std::string build_refused_profile_input(const refused_profile_case &profile,
                                        const std::string &deflated_data);

// Lines as the help prints them: each padded with blanks to 77 columns, a
// quotation mark or a backslash counting twice, and a line feed.
std::string padded_help_lines(const std::vector<std::string> &lines);

}  // namespace quire_test

#endif
