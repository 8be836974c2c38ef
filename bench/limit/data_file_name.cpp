/*
 * Only a dot after the last slash, backslash or colon starts an extension, so a.b/in with page 38
 * gives a.b/in38.dat.
 */
#include "data_file_name.h"

std::string data_file_name(const std::string &input_path, std::uint32_t page_number) {
  std::size_t directory_end = input_path.find_last_of("/\\:");
  std::size_t dot = input_path.rfind('.');
  bool has_extension =
      dot != std::string::npos && (directory_end == std::string::npos || dot > directory_end);
  std::string base = has_extension ? input_path.substr(0, dot) : input_path;
  return base + std::to_string(page_number) + ".dat";
}
