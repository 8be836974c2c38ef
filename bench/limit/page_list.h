// The content stream objects of the pages, as the generator lists them in
// <file>.pages: one line per page with the page number and the object number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ContentStreamPage {
  std::uint32_t page_number = 0;
  std::uint32_t object_number = 0;
  std::uint64_t offset = 0;  // of the object's definition in the input
  std::uint64_t extent = 0;  // length of the definition, up to the next object
};

// Reads the list; false with a message when it cannot be read.
bool read_page_list(const std::string &path, std::vector<ContentStreamPage> &pages);
