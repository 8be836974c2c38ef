/*
 * Builds the output in one forward pass in which input_offset_ marks how much of the input has
 * been copied or replaced. Callers alternate copy_up_to and replace_object by ascending offset,
 * then call finish or finish_as_copy once. Each replacement leaves its change of size in
 * replacements_, from which finish computes the new offsets.
 */
#include "output_file.h"

#include <algorithm>

namespace {
constexpr std::size_t kBlock = 1 << 20;
}

OutputFile::OutputFile(const std::string &path, std::FILE *input)
    : input_(input), file_(std::fopen(path.c_str(), "wb")), block_(new char[kBlock]) {
  if (file_ != nullptr) std::setvbuf(file_, nullptr, _IOFBF, kBlock);
}

OutputFile::~OutputFile() {
  if (file_ != nullptr) std::fclose(file_);
}

void OutputFile::write(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), file_);
}

bool OutputFile::copy_up_to(std::uint64_t offset) {
  // The caller reads objects from the same stream between copies, so its position has to be
  // restored. An offset already passed copies nothing and succeeds.
  if (std::fseek(input_, static_cast<long>(input_offset_), SEEK_SET) != 0) return false;
  while (input_offset_ < offset) {
    std::size_t size =
        static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, offset - input_offset_));
    if (std::fread(block_.get(), 1, size, input_) != size) return false;
    write(std::string_view(block_.get(), size));
    input_offset_ += size;
  }
  return true;
}

void OutputFile::replace_object(std::uint64_t offset, std::uint64_t extent, std::string_view header,
                                std::string_view dictionary, std::string_view data) {
  write(header);
  write(dictionary);
  write("\nstream\r\n");
  write(data);
  write("endstream\nendobj\n");
  // 9 and 17 are the lengths of the two fixed strings written around the data and must change with
  // them.
  std::uint64_t written = header.size() + dictionary.size() + 9 + data.size() + 17;
  replacements_.push_back(
      {offset, static_cast<std::int64_t>(written) - static_cast<std::int64_t>(extent)});
  // Skips the old definition, so that the next copy starts behind it.
  input_offset_ = offset + extent;
}

bool OutputFile::finish(const PdfLayout &layout) {
  if (!copy_up_to(layout.xref_offset)) return false;
  // Every offset moves by the changes of the objects replaced before it.
  std::vector<std::int64_t> running(replacements_.size() + 1, 0);
  // running[k] is the sum of the first k changes: -100 and 30 give 0, -100, -70.
  for (std::size_t k = 0; k < replacements_.size(); ++k)
    running[k + 1] = running[k] + replacements_[k].change;
  // Finds the first replacement at or after the offset, so an object is not moved by its own
  // change. With -100 at 1000 and 30 at 5000, offset 5000 becomes 4900 and 6000 becomes 5930.
  auto moved = [&](std::uint64_t offset) {
    auto after =
        std::upper_bound(replacements_.begin(), replacements_.end(), offset,
                         [](std::uint64_t at, const Replacement &r) { return at <= r.offset; });
    return static_cast<std::uint64_t>(
        static_cast<std::int64_t>(offset) +
        running[static_cast<std::size_t>(after - replacements_.begin())]);
  };
  std::string table = "xref\n";
  char line[64];
  for (const Subsection &subsection : layout.subsections) {
    std::snprintf(line, sizeof line, "%u %zu\n", subsection.first_object,
                  subsection.entries.size());
    table += line;
    for (const CrossReferenceEntry &entry : subsection.entries) {
      // A free entry holds an object number here, not a position, so it is not moved.
      std::uint64_t offset = entry.is_in_use ? moved(entry.offset) : entry.offset;
      // Each entry must be exactly 20 bytes, including the space before the line feed.
      std::snprintf(line, sizeof line, "%010llu %05u %c \n",
                    static_cast<unsigned long long>(offset), entry.generation,
                    entry.is_in_use ? 'n' : 'f');
      table += line;
    }
  }
  table += "trailer\n<<\n/Size " + layout.size + "\n/Root " + layout.root + " R\n";
  if (!layout.info.empty()) table += "/Info " + layout.info + " R\n";
  if (!layout.id.empty()) table += "/ID [" + layout.id + "]\n";
  table += ">>\nstartxref\n" + std::to_string(moved(layout.xref_offset)) + "\n%%EOF\n";
  write(table);
  return close();
}

bool OutputFile::finish_as_copy(const PdfLayout &layout) {
  input_offset_ = 0;
  return copy_up_to(layout.file_size) && close();
}

bool OutputFile::close() {
  // write does not check its results; the stream's error flag gathers them and must be read before
  // fclose.
  bool is_written = std::ferror(file_) == 0;
  is_written = std::fclose(file_) == 0 && is_written;
  // Keeps the destructor from closing the file again.
  file_ = nullptr;
  return is_written;
}
