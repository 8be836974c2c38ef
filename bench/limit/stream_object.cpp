/*
 * Cuts a definition into views without copying, so the caller's buffer must outlive the
 * StreamObject. The data's end comes from Length and not from a search for endstream, because
 * compressed bytes may contain that word.
 */
#include "stream_object.h"

#include <charconv>

bool split_stream_object(std::string_view definition, StreamObject &stream) {
  std::size_t open = definition.find("<<");
  std::size_t close = definition.find(">>", open);
  if (open == std::string_view::npos || close == std::string_view::npos) return false;
  stream.header = definition.substr(0, open);
  stream.dictionary = definition.substr(open, close + 2 - open);
  std::size_t key = stream.dictionary.find("/Length");
  if (key == std::string_view::npos) return false;
  std::size_t digits = stream.dictionary.find_first_not_of(" \r\n\t", key + 7);
  std::uint64_t length = 0;
  const char *first = stream.dictionary.data() + digits;
  auto [last, error] =
      std::from_chars(first, stream.dictionary.data() + stream.dictionary.size(), length);
  if (error != std::errc()) return false;
  std::size_t keyword = definition.find("stream", close + 2);
  if (keyword == std::string_view::npos) return false;
  std::size_t start = keyword + 6;
  if (start < definition.size() && definition[start] == '\r') ++start;
  // The keyword must be followed by a line feed, alone or after a carriage return; a lone carriage
  // return is refused.
  if (start >= definition.size() || definition[start] != '\n') return false;
  ++start;
  // Without this test substr would silently shorten the data.
  if (start + length > definition.size()) return false;
  stream.data = definition.substr(start, length);
  return true;
}
