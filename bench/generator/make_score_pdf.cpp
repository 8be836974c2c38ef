// make_score_pdf: writes a large PDF file of the profile the quire programs
// read, with score-like page content and large image objects between the
// pages, fully determined by its parameters.
#include <zlib.h>

#include <cstdio>
#include <string>

#include "document_plan.h"
#include "generator_options.h"
#include "page_content.h"
#include "pdf_file_writer.h"
#include "random_bytes.h"

namespace {

std::string reference(std::uint32_t number) {
  return std::to_string(number) + " 0 R";
}

// Sums over the content streams for the closing report; images are not included.
struct Totals {
  std::uint64_t content_bytes = 0;
  std::uint64_t compressed_bytes = 0;
  std::uint64_t occurrences = 0;
};

// The search resumes one byte after each hit, so overlapping matches count too: "aa" occurs twice
// in "aaa".
std::uint64_t count_occurrences(const std::string &data, std::string_view what) {
  std::uint64_t count = 0;
  for (std::size_t at = data.find(what); at != std::string::npos; at = data.find(what, at + 1)) {
    ++count;
  }
  return count;
}

// Compresses before writing anything, because the dictionary with the Length comes ahead of the
// data in the object.
bool write_flate_stream(PdfFileWriter &writer, std::uint32_t number, std::string_view data,
                        int level, Totals &totals) {
  // compressBound gives the worst case, so one compress2 call has enough room. packed_size is the
  // capacity going in and the real length coming out, hence the resize below.
  uLongf packed_size = compressBound(static_cast<uLong>(data.size()));
  std::string packed(packed_size, '\0');
  if (compress2(reinterpret_cast<Bytef *>(packed.data()), &packed_size,
                reinterpret_cast<const Bytef *>(data.data()), static_cast<uLong>(data.size()),
                level) != Z_OK) {
    std::fprintf(stderr, "make_score_pdf: compress2 failed on object %u\n", number);
    return false;
  }
  packed.resize(packed_size);
  totals.compressed_bytes += packed.size();
  writer.stream_object(
      number, "/Length " + std::to_string(packed.size()) + "\n/Filter /FlateDecode", packed);
  return true;
}

// Builds one page's content, then writes it as one stream object or two. False means that the page
// did not fit or could not be compressed, and main stops there.
bool write_content_stream(PdfFileWriter &writer, const GeneratorOptions &options,
                          const DocumentPlan &plan, std::uint32_t page, Totals &totals) {
  PageRequest request;
  request.page_number = page;
  request.bytes = options.page_bytes;
  // The test for 0 has to come first, as it guards the division.
  request.has_final_barline = options.barline_every != 0 && page % options.barline_every == 0;
  request.image_number = static_cast<int>(plan.images_after_page[page]);
  request.seed = options.seed;
  std::string data = options.occurrences != 0 ? make_dense_page(request, options.occurrences)
                                              : make_score_page(request);
  // An empty string is how make_dense_page reports that the occurrences do not fit. The limit is
  // applied to the finished data as well as to the option.
  if (data.empty() || data.size() > 4194304) {
    std::fprintf(stderr, "make_score_pdf: page %u does not fit in %llu bytes\n", page,
                 static_cast<unsigned long long>(options.page_bytes));
    return false;
  }
  totals.content_bytes += data.size();
  // Counted on the whole content, before any split.
  totals.occurrences += count_occurrences(data, "0.12 w");
  if (!options.two_streams) {
    return write_flate_stream(writer, plan.content_objects[page - 1], data, options.level, totals);
  }
  // Split after the line that ends nearest the middle.
  std::size_t middle = data.find('\n', data.size() / 2);
  // The line end stays with the first stream: if the first one from byte 50 of 100 is at index 57,
  // the streams get 58 and 42 bytes. Without a line end in the second half the cut falls at the
  // middle itself.
  middle = middle == std::string::npos ? data.size() / 2 : middle + 1;
  return write_flate_stream(writer, plan.content_objects[page - 1],
                            std::string_view(data).substr(0, middle), options.level, totals) &&
         write_flate_stream(writer, plan.second_content_objects[page - 1],
                            std::string_view(data).substr(middle), options.level, totals);
}

void write_page_object(PdfFileWriter &writer, const DocumentPlan &plan, std::uint32_t page) {
  writer.begin_object(plan.page_objects[page - 1]);
  std::string contents = reference(plan.content_objects[page - 1]);
  // This list is filled only with two_streams, so it also tells which form to write: page 1 then
  // gets "[1 0 R 2 0 R]" instead of "1 0 R".
  if (!plan.second_content_objects.empty()) {
    contents.insert(0, 1, '[');
    contents += ' ' + reference(plan.second_content_objects[page - 1]) + ']';
  }
  // Parent and Resources point forward to objects written after the last page; their numbers are
  // already fixed by the plan.
  writer.write("<<\n/Type /Page\n/Parent " + reference(plan.pages) + "\n/Resources " +
               reference(plan.resources) + "\n/MediaBox [0 0 612 792]\n/Contents " + contents +
               "\n>>\n");
  writer.end_object();
}

// A valid 8 by 8 grey JPEG image whose bulk is incompressible bytes in
// application marker segments, which decoders skip: copied by every tool,
// decoded by none but a checker.
std::string jpeg_image(std::uint64_t bytes, RandomBytes &random) {
  std::string head = "\xFF\xD8";
  // The pieces below contain zero bytes, so their literals are given with explicit lengths;
  // without these the strings would end at the first zero.
  std::string body;
  // quantisation table 0: all ones
  body += std::string("\xFF\xDB\x00\x43\x00", 5) + std::string(64, '\x01');
  // baseline frame, 8 by 8, one component
  body += std::string("\xFF\xC0\x00\x0B\x08\x00\x08\x00\x08\x01\x01\x11\x00", 13);
  // Huffman tables with one code "0" each: DC difference 0, and end of block
  for (char table_class : {'\x00', '\x10'}) {
    body += std::string("\xFF\xC4\x00\x14", 4) + table_class + '\x01' + std::string(15, '\x00') +
            '\x00';
  }
  // the scan of the one block, then the end of the image
  body += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00\x3F\xFF\xD9", 13);
  std::string data = head;
  // The fixed parts take 2 + 139 = 141 bytes. A request for 1000 bytes leaves 859 of filler, and a
  // request for 141 or fewer gives the bare image of 141.
  std::uint64_t filler = bytes > head.size() + body.size() ? bytes - head.size() - body.size() : 0;
  while (filler > 0) {
    // The two-byte length field counts itself but not the marker, so the largest segment is 2 +
    // 65535 = 65537 bytes.
    std::uint64_t segment = filler < 65537 ? filler : 65537;
    if (segment < 4) segment = 4;  // a segment is at least its marker and length
    std::uint64_t payload = segment - 4;
    data += '\xFF';
    data += '\xE5';
    data += static_cast<char>((payload + 2) >> 8);
    data += static_cast<char>((payload + 2) & 0xFF);
    // Each draw supplies eight bytes, lowest first by shifting, so the result does not depend on
    // the machine's byte order. The last draw is cut to the payload.
    for (std::uint64_t at = 0; at < payload; at += 8) {
      std::uint64_t value = random.next();
      for (std::uint64_t k = 0; k < 8 && at + k < payload; ++k) {
        data += static_cast<char>(value >> (8 * k));
      }
    }
    // A rest of 1 to 3 bytes was rounded up to 4, and subtracting that would wrap around. Filler
    // of 65539 gives segments of 65537 and 4 bytes, 2 more than asked.
    filler = segment > filler ? 0 : filler - segment;
  }
  data += body;
  return data;
}

// Length is taken from the finished data, since jpeg_image can return more bytes than requested.
void write_image_object(PdfFileWriter &writer, std::uint32_t number, std::uint64_t bytes,
                        RandomBytes &random) {
  std::string data = jpeg_image(bytes, random);
  writer.stream_object(number,
                       "/Type /XObject\n/Subtype /Image\n/Width 8\n/Height 8\n"
                       "/ColorSpace /DeviceGray\n/BitsPerComponent 8\n/Length " +
                           std::to_string(data.size()) + "\n/Filter /DCTDecode",
                       data);
}

// Writes the objects that exist once per document. All pages share the one resources dictionary,
// so it has to name every image and both fonts.
void write_shared_objects(PdfFileWriter &writer, const GeneratorOptions &options,
                          const DocumentPlan &plan) {
  writer.begin_object(plan.resources);
  std::string resources = "<<\n/ProcSet [/PDF /Text /ImageC]\n/Font << /F1 " +
                          reference(plan.fonts[0]) + " /F2 " + reference(plan.fonts[1]) +
                          " >>\n/XObject <<";
  // Names count from /Im1, matching the numbers in images_after_page that the page content uses to
  // draw its image.
  for (std::size_t image = 0; image < plan.image_objects.size(); ++image) {
    resources += (image % 8 == 0 ? "\n" : " ");
    resources += "/Im" + std::to_string(image + 1) + " " + reference(plan.image_objects[image]);
  }
  writer.write(resources + "\n>>\n>>\n");
  writer.end_object();
  const char *const kFontNames[] = {"Times-Roman", "Times-Bold"};
  for (int font = 0; font < 2; ++font) {
    writer.begin_object(plan.fonts[font]);
    writer.write(std::string("<<\n/Type /Font\n/Subtype /Type1\n/Name /F") +
                 std::to_string(font + 1) + "\n/BaseFont /" + kFontNames[font] +
                 "\n/Encoding /WinAnsiEncoding\n>>\n");
    writer.end_object();
  }
  writer.begin_object(plan.pages);
  std::string kids = "<<\n/Type /Pages\n/Kids [";
  for (std::size_t page = 0; page < plan.page_objects.size(); ++page) {
    kids += page % 10 == 0 ? '\n' : ' ';
    kids += reference(plan.page_objects[page]);
  }
  writer.write(kids + "\n]\n/Count " + std::to_string(options.pages) + "\n>>\n");
  writer.end_object();
  writer.begin_object(plan.catalog);
  writer.write("<<\n/Type /Catalog\n/Pages " + reference(plan.pages) + "\n>>\n");
  writer.end_object();
  writer.begin_object(plan.info);
  writer.write("<<\n/Producer (make_score_pdf)\n/Title (Benchmark score of " +
               std::to_string(options.pages) + " pages)\n>>\n");
  writer.end_object();
}

// Derives the ID from the options and not from the time, so that a repeated run gives the same
// file.
std::string file_id(const GeneratorOptions &options) {
  RandomBytes random(options.seed ^ (std::uint64_t{options.pages} << 32) ^ options.page_bytes ^
                     (options.other_bytes << 7) ^ options.occurrences);
  // Two strings of 32 hex digits with their brackets make 68 characters, plus the terminating
  // zero.
  char text[80];
  std::snprintf(text, sizeof text, "<%016llX%016llX><%016llX%016llX>",
                static_cast<unsigned long long>(random.next()),
                static_cast<unsigned long long>(random.next()),
                static_cast<unsigned long long>(random.next()),
                static_cast<unsigned long long>(random.next()));
  return text;
}

// Without images or a second stream, the list begins "1 1", "2 3", because each page object takes
// the number after its content stream.
bool write_page_list(const std::string &path, const DocumentPlan &plan) {
  std::FILE *file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return false;
  for (std::size_t page = 0; page < plan.content_objects.size(); ++page) {
    std::fprintf(file, "%zu %u\n", page + 1, plan.content_objects[page]);
  }
  // Buffered output may fail only when it is flushed, so the result of closing counts.
  return std::fclose(file) == 0;
}

}  // namespace

// Plans first, then writes the objects in the plan's order. Returns 2 for a bad command line and 1
// when generating or writing fails.
int main(int argc, char **argv) {
  GeneratorOptions options;
  if (!parse_generator_options(argc, argv, options)) return 2;
  DocumentPlan plan = plan_document(options);
  PdfFileWriter writer(options.output_path, plan.object_count);
  if (!writer.is_open()) {
    std::fprintf(stderr, "make_score_pdf: cannot write %s\n", options.output_path.c_str());
    return 1;
  }
  // The four bytes above 127 in the second line let tools recognise the file as binary.
  writer.write("%PDF-1.3\n%\xE2\xE3\xCF\xD3\n");
  Totals totals;
  // One source runs on through all images, so each image's filler depends on those written before
  // it.
  RandomBytes image_random(options.seed * 31 + 17);
  std::uint64_t other_bytes = 0;
  for (std::uint32_t page = 1; page <= options.pages; ++page) {
    if (!write_content_stream(writer, options, plan, page, totals)) return 1;
    write_page_object(writer, plan, page);
    // Image numbers start at 1, which leaves 0 free to mean none; the vectors start at 0, hence
    // the - 1.
    if (std::uint32_t image = plan.images_after_page[page]; image != 0) {
      write_image_object(writer, plan.image_objects[image - 1], plan.image_bytes[image - 1],
                         image_random);
      other_bytes += plan.image_bytes[image - 1];
    }
  }
  write_shared_objects(writer, options, plan);
  // The page list is written only after the PDF has been finished successfully.
  if (!writer.finish(plan.catalog, plan.info, file_id(options)) ||
      !write_page_list(options.output_path + ".pages", plan)) {
    std::fprintf(stderr, "make_score_pdf: write error on %s\n", options.output_path.c_str());
    return 1;
  }
  std::printf(
      "%s: %u pages, %llu bytes of page content (%llu deflated), %llu occurrences of "
      "\"0.12 w\", %zu images of %llu bytes in all, %llu bytes in the file\n",
      options.output_path.c_str(), options.pages,
      static_cast<unsigned long long>(totals.content_bytes),
      static_cast<unsigned long long>(totals.compressed_bytes),
      static_cast<unsigned long long>(totals.occurrences), plan.image_objects.size(),
      static_cast<unsigned long long>(other_bytes),
      static_cast<unsigned long long>(writer.offset()));
  return 0;
}
