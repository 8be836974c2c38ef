// limit_work: the work that no program editing page content can avoid, and
// nothing else. It inflates the same content streams, makes the same edit,
// deflates the same data at level 9 with the same zlib calls and copies the
// same bytes, so that its output is the programs' output byte for byte. The
// content stream objects are taken from the list the generator writes
// (<input>.pages), so no PDF parsing is timed beyond the cross-reference table.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "content_edits.h"
#include "data_file_name.h"
#include "output_file.h"
#include "page_list.h"
#include "pdf_layout.h"
#include "stream_object.h"
#include "zlib_work.h"

namespace {

enum class Mode { kReplace, kBarline, kExtract, kPut, kWiden, kWidenTaken };

struct Run {
  Mode mode = Mode::kReplace;
  std::string input_path;
  std::string output_path;
  std::string find;
  std::string replacement;
  std::string widened_path;  // widen with taken data: the program's output
};

void print_usage() {
  std::fputs(
      "usage: limit_work replace in.pdf out.pdf FIND REPLACEMENT   (seekswap's work)\n"
      "       limit_work barline in.pdf out.pdf                    (thinrule's work)\n"
      "       limit_work extract in.pdf                            (takeleaf's work)\n"
      "       limit_work put in.pdf out.pdf                        (putleaf's work)\n"
      "       limit_work widen in.pdf out.pdf                      (widerule's work)\n"
      "       limit_work widen in.pdf out.pdf wide.pdf             (the same, the new data\n"
      "           taken from the page data files of wide.pdf, for content beyond the\n"
      "           generator's rule such as real scores)\n"
      "The content stream objects are read from in.pdf.pages.\n",
      stderr);
}

bool parse_run(int argc, char **argv, Run &run) {
  if (argc < 3) return false;
  std::string mode = argv[1];
  run.input_path = argv[2];
  if (mode == "replace" && argc == 6) {
    run.mode = Mode::kReplace;
    run.output_path = argv[3];
    run.find = argv[4];
    run.replacement = argv[5];
    return !run.find.empty();
  }
  if ((mode == "barline" || mode == "put" || mode == "widen") && argc == 4) {
    run.mode = mode == "put" ? Mode::kPut : mode == "widen" ? Mode::kWiden : Mode::kBarline;
    run.output_path = argv[3];
    return true;
  }
  if (mode == "widen" && argc == 5) {
    run.mode = Mode::kWidenTaken;
    run.output_path = argv[3];
    run.widened_path = argv[4];
    return true;
  }
  if (mode == "extract" && argc == 3) {
    run.mode = Mode::kExtract;
    return true;
  }
  return false;
}

// `bytes` is resized to the block, so views into its earlier contents end with this call. A short
// read counts as failure.
bool read_block(std::FILE *file, std::uint64_t offset, std::uint64_t size, std::string &bytes) {
  bytes.resize(size);
  return std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0 &&
         std::fread(bytes.data(), 1, size, file) == size;
}

bool read_whole_file(const std::string &path, std::string &bytes) {
  std::FILE *file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  bool is_read = std::fseek(file, 0, SEEK_END) == 0;
  long size = std::ftell(file);
  // The size is checked before the cast because ftell reports failure as -1, which would turn into
  // a huge unsigned size.
  is_read = is_read && size >= 0 && read_block(file, 0, static_cast<std::uint64_t>(size), bytes);
  std::fclose(file);
  return is_read;
}

bool write_whole_file(const std::string &path, std::string_view bytes) {
  std::FILE *file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool is_written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose flushes what is still buffered, so its result counts too; it stands first so that the
  // file is closed even after a short write.
  return std::fclose(file) == 0 && is_written;
}

// The old dictionary with the value of its Length replaced.
std::string with_length(std::string_view dictionary, std::size_t length) {
  // The key must be present, which split_stream_object has checked for the dictionaries passed
  // here. With length 95, "<</Length 120/Filter/FlateDecode>>" becomes "<</Length
  // 95/Filter/FlateDecode>>"; 7 is the length of "/Length".
  std::size_t key = dictionary.find("/Length");
  std::size_t value = dictionary.find_first_not_of(" \r\n\t", key + 7);
  std::size_t end = dictionary.find_first_not_of("0123456789", value);
  std::string result(dictionary.substr(0, key));
  result += "/Length " + std::to_string(length);
  result += dictionary.substr(end);
  return result;
}

// Completes the listed pages with offset and extent from the cross-reference table, and stops at
// the first object that has no entry in use.
bool locate_pages(const PdfLayout &layout, std::vector<ContentStreamPage> &pages) {
  for (ContentStreamPage &page : pages) {
    if (!find_object_offset(layout, page.object_number, page.offset)) {
      std::fprintf(stderr, "limit_work: object %u is not in use\n", page.object_number);
      return false;
    }
    page.extent = object_extent(layout, page.offset);
  }
  // The output is written in one forward pass over the input, so the pages must come in file
  // order, whatever their order in the list.
  std::sort(pages.begin(), pages.end(), [](const ContentStreamPage &a, const ContentStreamPage &b) {
    return a.offset < b.offset;
  });
  return true;
}

// The bytes that could begin an operator: a stand-in for the one pass of a
// content stream scan.
std::uint64_t count_operator_bytes(std::string_view source) {
  std::uint64_t count = 0;
  for (unsigned char byte : source) count += (byte >= 'A' && byte <= 'z') ? 1 : 0;
  return count;
}

// Returns the exit status so that callers can report and return in one statement; page 0 stands
// for an error that belongs to no page.
int fail(const char *what, std::uint32_t page) {
  std::fprintf(stderr, "limit_work: %s on page %u\n", what, page);
  return 1;
}

int run_pages(const Run &run, std::FILE *input, const PdfLayout &layout,
              const std::vector<ContentStreamPage> &pages) {
  ZlibWork zlib;
  std::string definition;
  std::string edited;
  edited.reserve(kStreamLimit);
  OutputFile output(run.output_path.empty() ? "/dev/null" : run.output_path, input);
  if (run.mode != Mode::kExtract && !output.is_open()) return fail("cannot write the output", 0);
  for (const ContentStreamPage &page : pages) {
    std::string_view data;
    StreamObject stream;
    if (!read_block(input, page.offset, page.extent, definition) ||
        !split_stream_object(definition, stream)) {
      return fail("cannot read the content stream object", page.page_number);
    }
    if (run.mode == Mode::kPut) {
      if (!read_whole_file(data_file_name(run.input_path, page.page_number), edited)) {
        return fail("cannot read the data file", page.page_number);
      }
      data = edited;
    } else {
      std::string_view source;
      if (!zlib.inflate(stream.data, source)) return fail("cannot inflate", page.page_number);
      if (run.mode == Mode::kExtract) {
        if (!write_whole_file(data_file_name(run.input_path, page.page_number), source)) {
          return fail("cannot write the data file", page.page_number);
        }
        continue;
      }
      edited.clear();
      std::uint64_t edits = 0;
      if (run.mode == Mode::kWidenTaken) {
        // Real content has no rule simple enough to widen here: one look at
        // every byte, as any scan of the content must take, and the new data
        // from the page data files of the program's output (takeleaf on it),
        // so that the edit itself is not timed and only the framing and the
        // deflating are compared.
        if (count_operator_bytes(source) == 0) continue;
        if (!read_whole_file(data_file_name(run.widened_path, page.page_number), edited)) {
          return fail("cannot read the widened data file", page.page_number);
        }
        if (edited == source) continue;
        edits = 1;
      } else if (run.mode == Mode::kWiden) {
        if (!widen_thin_strokes(source, edited, edits)) {
          return fail("content outside the generator's rule", page.page_number);
        }
      } else {
        edits = run.mode == Mode::kReplace ? replace_all(source, run.find, run.replacement, edited)
                                           : rewrite_final_barlines(source, edited);
      }
      if (edits == 0) continue;
      data = edited;
    }
    std::string_view packed;
    if (!zlib.deflate(data, packed)) return fail("cannot deflate", page.page_number);
    std::string dictionary =
        run.mode == Mode::kPut
            ? "<<\n/Length " + std::to_string(packed.size()) + "\n/Filter /FlateDecode\n>>"
            : with_length(stream.dictionary, packed.size());
    std::string header = std::to_string(page.object_number) + " 0 obj\n";
    if (!output.copy_up_to(page.offset)) return fail("cannot copy", page.page_number);
    output.replace_object(page.offset, page.extent, header, dictionary, packed);
  }
  if (run.mode == Mode::kExtract) return 0;
  bool is_finished =
      output.has_replacements() ? output.finish(layout) : output.finish_as_copy(layout);
  return is_finished ? 0 : fail("cannot finish the output", 0);
}

}  // namespace

// Exit status 2 means wrong arguments, 1 a failure while working and 0 success.
int main(int argc, char **argv) {
  Run run;
  if (!parse_run(argc, argv, run)) {
    print_usage();
    return 2;
  }
  std::FILE *input = std::fopen(run.input_path.c_str(), "rb");
  if (input == nullptr) {
    std::fprintf(stderr, "limit_work: cannot open %s\n", run.input_path.c_str());
    return 1;
  }
  // The buffer has to be set before the first operation on the stream.
  std::setvbuf(input, nullptr, _IOFBF, 1 << 20);
  PdfLayout layout;
  std::vector<ContentStreamPage> pages;
  int status = 1;
  // The order matters: locate_pages needs both the table and the list, and each step runs only if
  // the one before succeeded.
  if (read_pdf_layout(input, layout) && read_page_list(run.input_path + ".pages", pages) &&
      locate_pages(layout, pages)) {
    status = run_pages(run, input, layout, pages);
  }
  // Closed after run_pages has returned, because its OutputFile reads from the same stream.
  std::fclose(input);
  return status;
}
