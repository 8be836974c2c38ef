/*
 * The fixture owns one scratch folder per test object, and its file helpers resolve names through
 * path(), so a relative name passed to run() and the same name passed to read() or write() mean
 * one file. Free functions supply PDF inputs to be refused, with the exact text expected for each,
 * and lay out expected help lines.
 */
#include "program_fixtures.h"

#include <cstdint>
#include <filesystem>
#include <utility>

#include "pdf_builder.h"

namespace quire_test {

program_folder_test::program_folder_test(std::string program_path, const std::string &folder_prefix)
    : directory_(folder_prefix), program_path_(std::move(program_path)) {}

program_result program_folder_test::run(const std::vector<std::string> &args) {
  return run_program(program_path_, args, directory_.path());
}

void program_folder_test::write(const std::string &name, const std::string &bytes) const {
  write_binary_file(path(name), bytes);
}

std::string program_folder_test::read(const std::string &name) const {
  return read_binary_file(path(name));
}

bool program_folder_test::exists(const std::string &name) const {
  // symlink_status looks at the link itself; a status that followed links would report a dangling
  // one as absent.
  return std::filesystem::exists(std::filesystem::symlink_status(path(name)));
}

std::set<std::string> program_folder_test::folder_entries() const {
  std::set<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(directory_.path())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

const std::vector<refused_profile_case> &refused_profile_cases() {
  // Tests compare these messages with the whole output, so the line feed that ends the first one
  // and is absent from the other two matters.
  static const std::vector<refused_profile_case> cases = {
      {"linearized", "ERROR - Unable to process input PDF file because it is linearized.\n", "",
       true},
      {"prev",
       "ERROR - Unable to process PREV key of trailer dictionary.\nPDF files with more than one "
       "cross-reference section are not supported by this program.",
       " /Prev 9", false},
      {"encrypt",
       "ERROR - Unable to process ENCRYPT key of trailer dictionary.\nEncrypted PDF files are not "
       "supported by this program.",
       " /Encrypt 6 0 R", false},
  };
  return cases;
}

std::string build_refused_profile_input(const refused_profile_case &profile,
                                        const std::string &deflated_data) {
  pdf_builder builder;
  std::vector<uint32_t> order;
  if (profile.is_linearized) order.push_back(builder.add_object("<< /Linearized 1 /L 900 >>"));
  // Page tree and page refer to each other, so catalog and page tree are added empty to obtain
  // their numbers and get their bodies once the page's number is known.
  const uint32_t catalog = builder.add_object("");
  const uint32_t pages = builder.add_object("");
  const uint32_t stream = builder.add_stream(deflated_data);
  const uint32_t page = builder.add_object("<< /Type /Page /Parent " + std::to_string(pages) +
                                           " 0 R /Contents " + std::to_string(stream) + " 0 R >>");
  builder.set_object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  builder.set_object(pages, "<< /Type /Pages /Kids [" + std::to_string(page) + " 0 R] /Count 1 >>");
  builder.set_root(catalog);
  builder.set_file_order(order);
  builder.set_trailer_extra(profile.trailer_extra);
  return builder.build();
}

std::string padded_help_lines(const std::vector<std::string> &lines) {
  std::string text;
  for (const std::string &line : lines) {
    // The line say "hi" has 8 characters and 2 quotation marks, so it counts as 10 columns and
    // gets 67 blanks. A line of 77 columns or more gets none; the test below keeps the unsigned
    // subtraction from wrapping.
    size_t columns = line.size();
    for (char character : line) columns += (character == '"' || character == '\\') ? 1 : 0;
    text += line + std::string(columns < 77 ? 77 - columns : 0, ' ') + "\n";
  }
  return text;
}

}  // namespace quire_test
