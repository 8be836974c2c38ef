/*
 * Writes objects to a buffered file and counts the bytes in offset_, which begin_object stores for
 * each object and finish turns into the cross-reference table. Output has to go through write, or
 * the stored offsets no longer match the file. Callers check is_open first and call finish last.
 */
#include "pdf_file_writer.h"

#include <string>

PdfFileWriter::PdfFileWriter(const std::string &path, std::uint32_t object_count)
    : file_(std::fopen(path.c_str(), "wb")), object_offsets_(object_count + 1, 0) {
  if (file_ != nullptr) std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
}

PdfFileWriter::~PdfFileWriter() {
  if (file_ != nullptr) std::fclose(file_);
}

void PdfFileWriter::write(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), file_);
  offset_ += bytes.size();
}

void PdfFileWriter::begin_object(std::uint32_t number) {
  // at() throws for a number above object_count.
  object_offsets_.at(number) = offset_;
  write(std::to_string(number) + " 0 obj\n");
}

void PdfFileWriter::stream_object(std::uint32_t number, std::string_view entries,
                                  std::string_view data) {
  begin_object(number);
  write("<<\n");
  write(entries);
  write("\n>>\nstream\r\n");
  write(data);
  write("\nendstream\n");
  end_object();
}

bool PdfFileWriter::finish(std::uint32_t root, std::uint32_t info, std::string_view id) {
  std::uint64_t xref_offset = offset_;
  std::string table = "xref\n0 " + std::to_string(object_offsets_.size()) + "\n";
  table += "0000000000 65535 f \n";
  char entry[32];
  for (std::size_t number = 1; number < object_offsets_.size(); ++number) {
    // The format wants entries of exactly 20 bytes, hence the space before the newline.
    std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                  static_cast<unsigned long long>(object_offsets_[number]));
    table += entry;
  }
  table += "trailer\n<<\n/Size " + std::to_string(object_offsets_.size()) + "\n/Root " +
           std::to_string(root) + " 0 R\n/Info " + std::to_string(info) + " 0 R\n/ID [";
  table += id;
  table += "]\n>>\nstartxref\n" + std::to_string(xref_offset) + "\n%%EOF\n";
  write(table);
  bool is_written = std::ferror(file_) == 0;
  // fclose stands first so that the file is closed even after an earlier error; its result also
  // covers the last flush.
  is_written = std::fclose(file_) == 0 && is_written;
  file_ = nullptr;
  return is_written;
}
