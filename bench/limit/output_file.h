// The output file: bytes copied from the input in large blocks, new stream
// objects, and at the end a cross-reference table with every offset moved.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pdf_layout.h"

class OutputFile {
 public:
  OutputFile(const std::string &path, std::FILE *input);
  ~OutputFile();
  OutputFile(const OutputFile &) = delete;
  OutputFile &operator=(const OutputFile &) = delete;

  bool is_open() const { return file_ != nullptr; }
  // Copies the input from the end of what has been copied or replaced up to `offset`.
  bool copy_up_to(std::uint64_t offset);
  // Writes a stream object in the place of the definition at `offset` of `extent` bytes.
  void replace_object(std::uint64_t offset, std::uint64_t extent, std::string_view header,
                      std::string_view dictionary, std::string_view data);
  // Copies up to the input's table and writes the new table and trailer.
  bool finish(const PdfLayout &layout);
  // Copies the whole input; for a run that changed nothing.
  bool finish_as_copy(const PdfLayout &layout);
  bool has_replacements() const { return !replacements_.empty(); }

 private:
  struct Replacement {
    std::uint64_t offset;
    std::int64_t change;
  };
  void write(std::string_view bytes);
  bool close();

  std::FILE *input_;
  std::FILE *file_;
  std::unique_ptr<char[]> block_;
  std::uint64_t input_offset_ = 0;
  std::vector<Replacement> replacements_;
};
