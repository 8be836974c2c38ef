// Name of the file that holds a page's uncompressed content: the input name
// without its extension, the page number and ".dat" (page 38 of in.pdf: in38.dat).
#pragma once

#include <cstdint>
#include <string>

std::string data_file_name(const std::string &input_path, std::uint32_t page_number);
