// The two zlib calls that every page edit needs, in the form the programs
// make them: one call over the whole data. The buffers are allocated once.
#pragma once

#include <memory>
#include <string_view>

constexpr std::size_t kStreamLimit = 4194304;

class ZlibWork {
 public:
  ZlibWork();

  // Inflates `packed`; false on a zlib error or past 4 MiB. The result stays
  // valid until the next call.
  bool inflate(std::string_view packed, std::string_view &data);

  // Deflates `data` at level 9; false on a zlib error. The result stays valid
  // until the next call.
  bool deflate(std::string_view data, std::string_view &packed);

 private:
  std::unique_ptr<char[]> inflated_;
  std::unique_ptr<char[]> deflated_;
  std::size_t deflated_size_;
};
