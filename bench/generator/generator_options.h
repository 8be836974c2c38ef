// The parameters of one generated file.
#pragma once

#include <cstdint>
#include <string>

struct GeneratorOptions {
  std::string output_path;
  std::uint32_t pages = 1000;
  std::uint64_t page_bytes = 150000;      // uncompressed content of each page
  std::uint64_t other_bytes = 100000000;  // image streams between the pages, in total
  std::uint32_t images_every = 10;        // one image object after every n pages
  std::uint32_t barline_every = 1;        // a final barline on every n-th page; 0: none
  std::uint32_t occurrences = 0;          // if not 0: "0.12 w" exactly this often per page
  int level = 6;                          // zlib level of the content streams
  bool two_streams = false;               // each page's Contents an array of two streams
  std::uint64_t seed = 1;
};

// Fills the options from the command line; prints the usage and returns false
// when the command line is not understood.
bool parse_generator_options(int argc, char **argv, GeneratorOptions &options);
