// The dictionary and the data of a stream object definition held in memory.
#pragma once

#include <cstdint>
#include <string_view>

struct StreamObject {
  std::string_view header;      // "N G obj" and the white space after it
  std::string_view dictionary;  // "<<" to ">>"
  std::string_view data;        // Length bytes after "stream" and its line end
};

// Splits `definition`; false when it is not a stream with a direct Length.
bool split_stream_object(std::string_view definition, StreamObject &stream);
