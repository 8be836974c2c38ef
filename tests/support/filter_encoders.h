// Encoders for the filters fitleaf decodes, to build test inputs: LZW (with
// or without EarlyChange), ASCII85, ASCIIHex and RunLength.
#ifndef QUIRE_TESTS_SUPPORT_FILTER_ENCODERS_H
#define QUIRE_TESTS_SUPPORT_FILTER_ENCODERS_H

#include <string>
#include <string_view>

namespace quire_test {

std::string lzw_encode(std::string_view data, bool early_change = true);
std::string ascii85_encode(std::string_view data);
std::string ascii_hex_encode(std::string_view data);
std::string run_length_encode(std::string_view data);

}  // namespace quire_test

#endif
