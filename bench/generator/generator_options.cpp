/*
 * Reads the command line in one pass: an argument beginning with "--" takes the next argument as
 * its value, and the single other argument is the output path. An option left out keeps its
 * default from the struct, and one given twice takes the later value. Most ranges are checked
 * after the loop, so a false return can leave the options partly filled.
 */
#include "generator_options.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

void print_usage() {
  std::puts(
      "usage: make_score_pdf [options] output.pdf\n"
      "  --pages N          number of pages (1000)\n"
      "  --page-bytes N     uncompressed content bytes per page (150000, at most 4194304)\n"
      "  --other-bytes N    bytes of image streams between the pages, in total (100000000)\n"
      "  --images-every N   one image object after every N pages (10)\n"
      "  --barline-every N  a final barline on every N-th page, 0 for none (1)\n"
      "  --occurrences N    exactly N occurrences of \"0.12 w\" on each page (0: score-like)\n"
      "  --level N          zlib level of the generated content streams (6)\n"
      "  --seed N           seed of the pseudo-random content (1)\n"
      "  --two-streams 1    each page draws a Contents array of two streams, its\n"
      "                     content split at the line nearest the middle (0)\n"
      "Also writes output.pdf.pages: one line per page, the page number and the\n"
      "object number of its (first) content stream.");
}

// Succeeds only when the number uses up the whole text: "12x" and an empty text fail, as do values
// too large for the type and a minus sign for an unsigned one.
template <typename Number>
bool read_number(const char *text, Number &value) {
  const char *end = text + std::strlen(text);
  auto [last, error] = std::from_chars(text, end, value);
  return error == std::errc() && last == end;
}

}  // namespace

bool parse_generator_options(int argc, char **argv, GeneratorOptions &options) {
  for (int i = 1; i < argc; ++i) {
    std::string_view name = argv[i];
    if (name.size() < 2 || name.substr(0, 2) != "--") {
      if (!options.output_path.empty()) {
        print_usage();
        return false;
      }
      options.output_path = argv[i];
      continue;
    }
    if (i + 1 >= argc) {
      print_usage();
      return false;
    }
    const char *value = argv[++i];
    // Stays false for an unknown name, so that unknown options and unreadable values end in the
    // same message.
    bool is_read = false;
    if (name == "--pages") {
      is_read = read_number(value, options.pages);
    } else if (name == "--page-bytes") {
      is_read = read_number(value, options.page_bytes);
    } else if (name == "--other-bytes") {
      is_read = read_number(value, options.other_bytes);
    } else if (name == "--images-every") {
      is_read = read_number(value, options.images_every);
    } else if (name == "--barline-every") {
      is_read = read_number(value, options.barline_every);
    } else if (name == "--occurrences") {
      is_read = read_number(value, options.occurrences);
    } else if (name == "--level") {
      is_read = read_number(value, options.level);
    } else if (name == "--seed") {
      is_read = read_number(value, options.seed);
    } else if (name == "--two-streams") {
      int flag = 0;
      is_read = read_number(value, flag) && (flag == 0 || flag == 1);
      options.two_streams = flag == 1;
    }
    if (!is_read) {
      std::fprintf(stderr, "make_score_pdf: bad option %s %s\n", argv[i - 1], value);
      print_usage();
      return false;
    }
  }
  // images_every divides in plan_document and must not be 0. barline_every may be 0, because its
  // user tests for that before dividing.
  if (options.output_path.empty() || options.pages == 0 || options.page_bytes > 4194304 ||
      options.images_every == 0 || options.level < 0 || options.level > 9) {
    print_usage();
    return false;
  }
  return true;
}
