// The edits of page content that the programs make, done directly: every
// occurrence of a byte sequence replaced, the thin line of every final
// barline rewritten with the width .378 and the automatic shift, and every
// stroke thinner than .25 widened.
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

// Appends `source` to `edited` with every stroke thinner than .25 drawn at
// .25 and its width set back after it, and sets `raised` to how many were.
// False when the content needs more than the generator's simple rule (a
// stroke under a "cm", an unbalanced "Q", a width that is no number).
bool widen_thin_strokes(std::string_view source, std::string &edited, std::uint64_t &raised);
