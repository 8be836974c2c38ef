// Writes a PDF file front to back, remembering where each object begins, and
// ends it with one classic cross-reference table and a trailer holding Size,
// Root, Info and ID.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

class PdfFileWriter {
 public:
  // `object_count` is the highest object number; objects are 1 to object_count.
  PdfFileWriter(const std::string &path, std::uint32_t object_count);
  ~PdfFileWriter();
  PdfFileWriter(const PdfFileWriter &) = delete;
  PdfFileWriter &operator=(const PdfFileWriter &) = delete;

  bool is_open() const { return file_ != nullptr; }
  void write(std::string_view bytes);
  // Starts object `number`: records its offset and writes "<number> 0 obj\n".
  void begin_object(std::uint32_t number);
  void end_object() { write("endobj\n"); }
  // A whole stream object with the given dictionary entries (without the brackets).
  void stream_object(std::uint32_t number, std::string_view entries, std::string_view data);
  // Cross-reference table, trailer and end-of-file marker; false on a write error.
  bool finish(std::uint32_t root, std::uint32_t info, std::string_view id);
  std::uint64_t offset() const { return offset_; }

 private:
  std::FILE *file_ = nullptr;
  std::uint64_t offset_ = 0;
  std::vector<std::uint64_t> object_offsets_;
};
