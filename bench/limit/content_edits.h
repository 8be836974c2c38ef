// The edits of page content that the programs make, done directly: every
// occurrence of a byte sequence replaced, and the thin line of every final
// barline rewritten with the width .378 and the automatic shift.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Appends `source` to `edited` with each occurrence of `find` replaced, and
// returns the number of occurrences.
std::uint64_t replace_all(std::string_view source, std::string_view find,
                          std::string_view replacement, std::string &edited);

// Appends `source` to `edited` with each final barline rewritten, and returns
// how many were rewritten. The search on a page ends at the first round-cap
// sequence that is not a final barline.
std::uint64_t rewrite_final_barlines(std::string_view source, std::string &edited);
