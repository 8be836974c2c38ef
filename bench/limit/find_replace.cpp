/*
 * Matches are taken left to right without overlap, so aa is found once in aaa; `find` must not be
 * empty, or the scan would not advance.
 */
#include "content_edits.h"

std::uint64_t replace_all(std::string_view source, std::string_view find,
                          std::string_view replacement, std::string &edited) {
  std::uint64_t count = 0;
  std::size_t from = 0;
  for (std::size_t at = source.find(find); at != std::string_view::npos;
       at = source.find(find, from)) {
    edited.append(source.substr(from, at - from));
    edited.append(replacement);
    from = at + find.size();
    ++count;
  }
  edited.append(source.substr(from));
  return count;
}
