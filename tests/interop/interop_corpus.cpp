/*
 * Makes the PDF files that the interoperability tests read, keeps them in the build directory
 * between runs, and hands out a record of each by its id. A lookup goes through file_with_id to
 * the_corpus, which takes a lock shared by all test processes and compares two stamps with those
 * of the last build. It then reads the manifest, remakes what fitleaf and qpdf produce, or remakes
 * everything. The builder's steps share one map of records and must run after the steps that make
 * their sources. A missing tool or failed run is passed along that map as a reason.
 */
#include "interop_corpus.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <zlib.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

#include "generated_files.h"
#include "interop_tools.h"
#include "pdf_builder.h"
#include "pdf_reading.h"

namespace interop {

namespace {

namespace fs = std::filesystem;

// Changing how the corpus is made changes these texts, which makes every test
// process rebuild it once: the first covers the originals and the files in
// today's forms, the second what is made from them with fitleaf and qpdf.
constexpr const char *originals_recipe =
    "interop originals 5: lilypond -s -djob-count=2; ps2pdf -dCompatibilityLevel=1.3; "
    "groff -t -man -Tpdf -dpaper=a4 -P-pa4; pdftex -ini; today's forms: gs -sDEVICE=pdfwrite "
    "(1.4, 1.5, 1.7, ASCII85, uncompressed), pdftocairo -pdf, mutool convert, mutool clean -gg, "
    "qpdf --object-streams=generate";
// The text is not derived from the commands, so it has to be changed by hand together with them.
// Otherwise the stamp stays the same and the files already built remain in use.
constexpr const char *fitting_recipe =
    "interop fitting 1: fitleaf; derived: qpdf --linearize, --encrypt user owner 256, "
    "--object-streams=generate, one appended update; fitleaf on the derived, today's and generated "
    "files";

// The name becomes part of ids and file names, so it must be unique. Sources are relative to the
// corpus directory, except groff's, which are looked up among the machine's manual pages. The
// fallback page is an entry of its own and is therefore typeset on every machine that has groff.
const std::vector<corpus_entry> entries = {
    {"chorale", writer::lilypond, "chorale.ly"},
    {"sonatina", writer::lilypond, "sonatina.ly"},
    {"songbook", writer::lilypond, "songbook.ly"},
    {"quartet", writer::lilypond, "quartet.ly"},
    {"drawings", writer::ghostscript, "drawings.ps"},
    {"typefaces", writer::ghostscript, "typefaces.ps"},
    {"booklet", writer::ghostscript, "booklet.ps"},
    {"groff_1", writer::groff, "man1/groff.1"},
    {"ps2pdf_1", writer::groff, "man1/ps2pdf.1"},
    {"zlib_3", writer::groff, "man3/zlib.3"},
    {"quire_interop_7", writer::groff, fallback_manual_page},
    {"staffpaper", writer::pdftex, "staffpaper.tex"},
};

// These names share the "fitted/" ids with the derived files, today's forms and the generated
// files. A name used in two of those lists would make one record overwrite the other.
const std::vector<kept_file> kept = {
    {"libreoffice_writer", "LibreOffice Writer", "libreoffice-writer.pdf", false, true},
    {"libreoffice_writer_pdfa", "LibreOffice Writer, PDF/A-2b", "libreoffice-writer-pdfa.pdf",
     false, true},
    {"libreoffice_draw", "LibreOffice Draw", "libreoffice-draw.pdf", false, true},
    {"libreoffice_draw_pdfa", "LibreOffice Draw, PDF/A-2b", "libreoffice-draw-pdfa.pdf", false,
     true},
    {"jspdf", "jsPDF", "jspdf.pdf", false, false},
    {"chromium", "Chromium's printer, with a Type 3 font", "chromium.pdf", false, true},
    {"pdfunite", "pdfunite's merge of LibreOffice's and jsPDF's files", "pdfunite.pdf", false,
     true},
    {"pypdf", "pypdf's merge of LibreOffice's and Chromium's files", "pypdf.pdf", false, true},
    {"r_pdf", "R's pdf() device", "r-pdf.pdf", true, true},
    {"imagemagick", "ImageMagick", "imagemagick.pdf", false, false},
    {"musescore", "MuseScore 3", "musescore.pdf", false, true},
    {"abcm2ps", "abcm2ps through ps2pdf", "abcm2ps.pdf", false, false},
    {"verovio_rsvg", "Verovio through rsvg-convert", "verovio-rsvg.pdf", false, true},
    {"verovio_chromium", "Verovio through Chromium's printer", "verovio-chromium.pdf", false, true},
    {"gs_cmyk_musescore", "Ghostscript's CMYK conversion of MuseScore's file",
     "gs-cmyk-musescore.pdf", false, false},
    {"gs_icc_musescore", "Ghostscript's ICC-based conversion of MuseScore's file",
     "gs-icc-musescore.pdf", false, true},
    {"gs_icc_abcm2ps", "Ghostscript's ICC-based conversion of abcm2ps's file", "gs-icc-abcm2ps.pdf",
     false, true},
    {"gs_colours", "Ghostscript: black in every form, registration, other colours",
     "gs-colours.pdf", false, true},
    {"gs_icc_colours", "Ghostscript's ICC-based conversion of its colour forms",
     "gs-icc-colours.pdf", false, true},
};

// The files in today's forms: a writer run on the PostScript source of the
// Ghostscript entry "drawings", or on its original.
constexpr const char *today_forms_base = "drawings";
struct today_writer {
  // Serves as the file name in today/ and as the last part of the "today/" and "fitted/" ids.
  const char *name;
  // The program to look up. Several writers share one, as the five Ghostscript forms share gs.
  const char *tool;
  std::vector<std::string> arguments;  // "@in" and "@out" stand for the file names
  // When true, "@in" is the PostScript source and the form can be made without the original. When
  // false, it is the original PDF file, which must then be available.
  bool from_postscript;
};

// Ghostscript's pdfwrite on the PostScript source with one option.
today_writer ghostscript_writer(const char *name, const char *option) {
  // The output mark sits inside a longer argument here, which is why make_today_forms searches
  // within the text instead of comparing whole arguments.
  return {name,
          "gs",
          {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", option, "-sOutputFile=@out", "@in"},
          true};
}

const std::vector<today_writer> &today_writers() {
  static const std::vector<today_writer> writers = {
      ghostscript_writer("gs_level_1_4", "-dCompatibilityLevel=1.4"),
      ghostscript_writer("gs_level_1_5", "-dCompatibilityLevel=1.5"),
      ghostscript_writer("gs_level_1_7", "-dCompatibilityLevel=1.7"),
      ghostscript_writer("gs_ascii85_pages", "-dASCII85EncodePages=true"),
      ghostscript_writer("gs_uncompressed_pages", "-dCompressPages=false"),
      {"cairo", "pdftocairo", {"-pdf", "@in", "@out"}, false},
      {"mutool_convert", "mutool", {"convert", "-o", "@out", "@in"}, false},
      {"mutool_clean", "mutool", {"clean", "-gg", "@in", "@out"}, false},
      {"qpdf_object_streams", "qpdf", {"--object-streams=generate", "@in", "@out"}, false},
  };
  return writers;
}

// The entry whose derived files fitleaf's cases include.
constexpr const char *fitted_derivation_base = "chorale";

// The entries whose profile files the derived refusal cases are made from:
// one of each writer.
const char *const derivation_bases[] = {"chorale", "booklet", "groff_1", "staffpaper"};

// The directory lies in the source tree and is only read. Working copies and results go below the
// corpus directory.
std::string source_directory() {
  return std::string(QUIRE_SOURCE_DIR) + "/tests/interop/corpus";
}

// The subdirectory matters: originals_stamp reads just the regular files directly inside the
// corpus sources, so a changed kept file alters the full stamp alone and LilyPond need not run
// again.
std::string kept_path(const kept_file &file) {
  return source_directory() + "/writers/" + file.file;
}

// The reference points into the constant table and stays valid. An unknown name throws, which
// profile_file and original_file use as their check.
const corpus_entry &entry_named(const std::string &name) {
  for (const corpus_entry &entry : entries) {
    if (name == entry.name) return entry;
  }
  throw std::runtime_error("no corpus entry " + name);
}

// A manual page of the machine, plain or compressed, or nothing.
std::optional<std::string> machine_manual_page(const std::string &relative) {
  // The plain page is preferred. For "man1/groff.1" the first path tried is
  // /usr/share/man/man1/groff.1, then the same with .gz.
  for (const std::string suffix : {"", ".gz"}) {
    const std::string path = "/usr/share/man/" + relative + suffix;
    if (fs::is_regular_file(path)) return path;
  }
  return std::nullopt;
}

// The roff text of a manual page file, decompressed when it is gzipped.
std::string read_manual_page(const std::string &path) {
  // zlib hands through a file without a gzip header as it is, so one loop reads both plain and
  // compressed pages.
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) throw std::runtime_error("cannot open " + path);
  std::string text;
  char block[65536];
  int count = 0;
  // The loop ends on 0 at the end of the file and on a negative count after an error. The two are
  // told apart once the file is closed, so the throw does not leave it open.
  while ((count = gzread(file, block, sizeof block)) > 0) {
    text.append(block, static_cast<size_t>(count));
  }
  gzclose(file);
  if (count < 0) throw std::runtime_error("cannot read " + path);
  return text;
}

// Where an entry's source comes from: a file here, a machine manual page, or
// the fallback page when the machine has none.
struct entry_source {
  std::string path;
  // Empty unless the fallback page was taken. It ends up as the reason of a file that is
  // available, which tells the reader of a test what was really typeset.
  std::string note;
};
entry_source source_of(const corpus_entry &entry) {
  // The fallback entry is groff's too, but it lies in the corpus directory and must not be
  // searched for among the machine's pages.
  if (entry.made_by != writer::groff || entry.source == std::string(fallback_manual_page)) {
    return {source_directory() + "/" + entry.source, ""};
  }
  if (const std::optional<std::string> page = machine_manual_page(entry.source)) {
    return {*page, ""};
  }
  return {source_directory() + "/" + fallback_manual_page,
          std::string("the machine has no manual page ") + entry.source + "; typeset " +
              fallback_manual_page + " instead"};
}

// The 64-bit FNV-1a step. The running hash is passed in, so calls can be chained over several
// texts. The bytes are taken as unsigned, since a negative char would flip the upper bits of the
// hash, and the multiplication wraps by design.
uint64_t fnv1a(uint64_t hash, std::string_view bytes) {
  for (unsigned char byte : bytes) {
    hash ^= byte;
    hash *= 1099511628211ULL;
  }
  return hash;
}

// What the originals and the files in today's forms are made from.
std::string originals_stamp() {
  // The number is FNV's 64-bit starting value, which the first link of a chain needs.
  uint64_t hash = fnv1a(14695981039346656037ULL, originals_recipe);
  // Which writers the machine has decides what can be built.
  for (const char *tool :
       {"lilypond", "ps2pdf", "groff", "pdftex", "gs", "pdftocairo", "mutool", "qpdf"}) {
    // What is hashed is where the tool was found, or "-" when it is absent. Installing or removing
    // a writer thus remakes the originals.
    hash = fnv1a(hash, find_tool(tool).value_or("-"));
  }
  // A directory is listed in no fixed order, so the paths are sorted to give the same hash in
  // every process. The set also drops a path that both loops supply, such as the fallback page.
  std::set<std::string> sources;
  for (const auto &file : fs::directory_iterator(source_directory())) {
    if (file.is_regular_file()) sources.insert(file.path().string());
  }
  // This adds the manual pages outside the source tree, so that a page changed on the machine
  // counts as a changed source.
  for (const corpus_entry &entry : entries) sources.insert(source_of(entry).path);
  for (const std::string &path : sources) {
    // The path is hashed along with the bytes, so a renamed source changes the stamp although its
    // contents do not.
    hash = fnv1a(hash, path);
    hash = fnv1a(hash, quire_test::read_binary_file(path));
  }
  return std::to_string(hash) + "\n";
}

// What the rest is made from besides: the generated files and fitleaf
// itself, as last built (its size and time stand for its bytes, which every
// test process would otherwise read).
std::string full_stamp(const std::string &originals) {
  // Starting from the originals' stamp makes a change there change this one as well. A match of
  // the full stamp is therefore enough to accept the whole corpus.
  uint64_t hash = fnv1a(14695981039346656037ULL, originals);
  hash = fnv1a(hash, fitting_recipe);
  for (const kept_file &file : kept) {
    hash = fnv1a(hash, file.name);
    hash = fnv1a(hash, quire_test::read_binary_file(kept_path(file)));
  }
  const std::string fitleaf = program_path(program::fitleaf);
  hash = fnv1a(hash, fitleaf);
  for (const generated_file &generated : generated_files()) {
    // A generator that throws must not stop the stamp. The "-" stands in its place, and
    // make_generated_files records the failure with its message later.
    try {
      hash = fnv1a(hash, generated.make());
    } catch (const std::exception &) {
      hash = fnv1a(hash, "-");
    }
  }
  // Before fitleaf is built only its path is in the hash. Once the program exists its size and
  // time come in, the stamp changes, and the files recorded as missing for want of it are made.
  std::error_code error;
  if (fs::is_regular_file(fitleaf, error)) {
    const auto built = fs::last_write_time(fitleaf, error).time_since_epoch().count();
    hash = fnv1a(hash, std::to_string(fs::file_size(fitleaf, error)) + " " +
                           std::to_string(static_cast<long long>(built)));
  }
  return std::to_string(hash) + "\n";
}

// The manifest separates fields by tabs and records by line ends, so a reason must hold neither. A
// text over 400 bytes keeps its first 400 and gains "...", which makes 403.
std::string one_line(std::string text) {
  for (char &byte : text) {
    if (byte == '\n' || byte == '\t' || byte == '\r') byte = ' ';
  }
  if (text.size() > 400) text = text.substr(0, 400) + "...";
  return text;
}

// Appends an incremental update to a file with one classic table: a new
// version of its Info dictionary, a table with that one entry and a trailer
// whose Prev names the first table.
std::string append_incremental_update(std::string pdf) {
  // The position of the present table is read before anything is appended, because it becomes the
  // new trailer's Prev.
  const uint32_t first_table = startxref_value(pdf);
  const size_t trailer = pdf.rfind("trailer");
  const size_t open = pdf.find("<<", trailer);
  const size_t close = pdf.rfind(">>", pdf.rfind("startxref"));
  // Searching from npos finds nothing, so a missing "trailer" also leaves `open` at npos and this
  // one check covers both.
  if (trailer == std::string::npos || open == std::string::npos || close == std::string::npos) {
    throw std::runtime_error("no trailer to update");
  }
  // The text between the brackets, without them. In "<</Size 9>>" the marks stand at 0 and 9, so 7
  // bytes from position 2 are taken: "/Size 9".
  const std::string body = pdf.substr(open + 2, close - open - 2);
  const size_t info = body.find("/Info");
  if (info == std::string::npos) throw std::runtime_error("no Info entry to update");
  // Adding 5 skips "/Info". The conversion passes over the space and stops after the object
  // number, so "/Info 12 0 R" gives 12.
  const unsigned long info_number = std::stoul(body.substr(info + 5));
  if (pdf.back() != '\n') pdf += '\n';
  // Taken after the line end is added and before the object is written, so it is exactly the byte
  // at which "n 0 obj" begins. The table's offset below is taken in the same way.
  const size_t object_offset = pdf.size();
  pdf += std::to_string(info_number) +
         " 0 obj\n<< /Producer (quire interoperability test) /Title (An incremental update) "
         ">>\nendobj\n";
  const size_t table_offset = pdf.size();
  char entry[32];
  // A classic table entry is exactly 20 bytes, line end included. Offset 1234 becomes "0000001234
  // 00000 n " and a line feed, which the 32-byte buffer holds with its terminator.
  std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", object_offset);
  // The table has two sections: the head of the free list, and the one object replaced. A reader
  // finds the other objects through Prev.
  pdf += "xref\n0 1\n0000000000 65535 f \n" + std::to_string(info_number) + " 1\n" + entry;
  // The old entries are repeated so that Root, Size and Info carry over. Size remains right
  // because no new object number is used. The old trailer must have no Prev of its own, or the key
  // would appear twice.
  pdf += "trailer\n<<" + body + " /Prev " + std::to_string(first_table) + " >>\n";
  pdf += "startxref\n" + std::to_string(table_offset) + "\n%%EOF\n";
  return pdf;
}

// Whether a stream dictionary's Filter is FlateDecode alone, written with or
// without white space between the key and the name.
bool names_flate_filter(const std::string &dictionary) {
  size_t position = dictionary.find("/Filter");
  if (position == std::string::npos) return false;
  // Seven is the length of "/Filter". An array such as "[/FlateDecode]" begins with a bracket and
  // so does not count as Flate alone.
  position = dictionary.find_first_not_of(" \t\r\n", position + 7);
  if (position == std::string::npos || dictionary.compare(position, 12, "/FlateDecode") != 0) {
    return false;
  }
  const size_t after = position + 12;
  // The name must end here, at white space, a delimiter or the end of the text. Otherwise a longer
  // name that begins with /FlateDecode would be accepted.
  return after == dictionary.size() ||
         std::string_view(" \t\r\n/>[]<(%").find(dictionary[after]) != std::string_view::npos;
}

// What keeps a file fitleaf wrote outside the profile the programs read.
std::vector<std::string> profile_problems(const std::string &path) {
  // Problems are collected instead of stopping at the first, so one failed build names them
  // together. An exception from the reading functions outside the stream check goes up to fit(),
  // which records it.
  std::vector<std::string> problems;
  const std::string pdf = quire_test::read_binary_file(path);
  // Just these four keys are allowed, so a Prev, Encrypt or XRefStm entry is reported here.
  for (const auto &[key, value] : trailer_entries(pdf)) {
    if (key != "Size" && key != "Root" && key != "Info" && key != "ID") {
      problems.push_back("trailer key " + key);
    }
  }
  // A classic table starts with the word xref at the startxref offset, while a cross-reference
  // stream starts there with an object number.
  if (pdf.compare(startxref_value(pdf), 4, "xref") != 0) {
    problems.push_back("no classic cross-reference table");
  }
  // The first and last occurrence are the same position when the word appears once. An incremental
  // update adds another.
  if (pdf.find("startxref") != pdf.rfind("startxref")) {
    problems.push_back("more than one cross-reference section");
  }
  // A linearization dictionary has to lie within the first 1024 bytes of a file, so a later
  // occurrence of the word is no sign of one.
  if (pdf.substr(0, 1024).find("/Linearized") != std::string::npos) {
    problems.push_back("linearized");
  }
  const std::map<uint32_t, object_extent> extents = object_extents(pdf);
  for (const page_reference &page : qpdf_pages(path)) {
    // Object 0 is never a usable object in a PDF file, so there is no content stream to look at on
    // such a page.
    if (page.content_object == 0) continue;
    const std::string contents = "/Contents " + std::to_string(page.content_object) + " 0 R";
    // The reference is compared as text, for example "/Contents 12 0 R". An array around the same
    // reference does not match.
    if (object_bytes(pdf, extents.at(page.page_object)).find(contents) == std::string::npos) {
      problems.push_back("page " + std::to_string(page.page_number) +
                         " does not name its content stream directly");
    }
    // Caught inside the loop, so a stream that cannot be read counts as a problem of its page and
    // the remaining pages are still checked.
    try {
      const stream_parts parts =
          read_stream_object(object_bytes(pdf, extents.at(page.content_object)));
      if (!names_flate_filter(parts.dictionary)) {
        problems.push_back("page " + std::to_string(page.page_number) +
                           " content stream is not Flate-encoded");
      }
    } catch (const std::exception &error) {
      problems.push_back("page " + std::to_string(page.page_number) + ": " + error.what());
    }
  }
  return problems;
}

// What a derived file lacks of the feature it was made to show, if anything.
std::string shape_problem(derivation kind, const std::string &path) try {
  const std::string pdf = quire_test::read_binary_file(path);
  // The cases return a text when the feature is absent and an empty one when it is there. Whatever
  // the readers throw is also turned into a text by the handler around the function, so derive()
  // has one kind of result to test.
  switch (kind) {
    case derivation::linearized:
      if (pdf.substr(0, 1024).find("/Linearized 1") == std::string::npos) {
        return "the linearized file has no linearization dictionary at its start";
      }
      break;
    case derivation::encrypted:
      if (trailer_entries(pdf).count("Encrypt") == 0) return "the trailer has no Encrypt entry";
      break;
    case derivation::incremental_update:
      if (trailer_entries(pdf).count("Prev") == 0) return "the trailer has no Prev entry";
      break;
    case derivation::xref_streams:
      if (pdf.compare(startxref_value(pdf), 4, "xref") == 0) {
        return "the file still has a classic cross-reference table";
      }
      break;
    case derivation::original:
      break;
  }
  return "";
} catch (const std::exception &error) {
  return std::string("cannot read the derived file: ") + error.what();
}

// The corpus files by id ("original/chorale", "profile/chorale",
// "derived/chorale_linearized", "today/cairo", "fitted/cairo"), as listed in
// the manifest.
using manifest = std::map<std::string, corpus_file>;

std::string profile_id(const std::string &name) {
  return "profile/" + name;
}
std::string original_id(const std::string &name) {
  return "original/" + name;
}
std::string refusal_id(const refusal_case_file &file) {
  // An original used as a refusal case has no copy under "derived/". It shares the record of the
  // original itself.
  return file.kind == derivation::original ? original_id(file.base) : "derived/" + file.name();
}
std::string today_id(const std::string &name) {
  return "today/" + name;
}
std::string generated_id(const std::string &name) {
  return "generated/" + name;
}
std::string kept_id(const std::string &name) {
  return "kept/" + name;
}
bool is_original_stage(const std::string &id) {
  // Searching backwards from position 0 can match only at the start, so this tests a prefix. A new
  // kind of file made in the first stage must be named here, or reuse_originals would drop its
  // record.
  return id.rfind("original/", 0) == 0 || id.rfind("today/", 0) == 0;
}

// Writes five fields to a line: id, state, page count, path and reason. Only the reason is
// cleaned, so ids and paths must themselves be free of tabs and line ends.
void write_manifest(const std::string &path, const manifest &files) {
  std::ofstream out(path, std::ios::binary);
  for (const auto &[id, file] : files) {
    out << id << '\t'
        << (file.is_available ? "ok"
            : file.is_failure ? "failed"
                              : "missing")
        << '\t' << file.pages << '\t' << file.path << '\t' << one_line(file.reason) << '\n';
  }
  if (!out) throw std::runtime_error("cannot write " + path);
}

manifest read_manifest(const std::string &path) {
  manifest files;
  std::istringstream lines(quire_test::read_binary_file(path));
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::istringstream parts(line);
    std::string field;
    while (std::getline(parts, field, '\t')) fields.push_back(field);
    // A line with an empty reason ends in a tab, after which getline yields no further field, so
    // four are read. Padding to five makes the missing one an empty text.
    fields.resize(5);
    corpus_file file;
    // The word "missing" sets neither flag, and that is what lets INTEROP_REQUIRE_FILE skip a test
    // instead of failing it.
    file.is_available = fields[1] == "ok";
    file.is_failure = fields[1] == "failed";
    file.pages = fields[2].empty() ? 0 : std::stoul(fields[2]);
    file.path = fields[3];
    file.reason = fields[4];
    files[fields[0]] = file;
  }
  return files;
}

// Builds the corpus into `root` in two stages: the originals and the files
// in today's forms, then everything fitleaf and qpdf make from them.
class corpus_builder {
 public:
  // The calls have an order: build_originals or reuse_originals first, then build_fitted, then
  // write_log.
  explicit corpus_builder(std::string root) : root_(std::move(root)) {}

  void build_originals() {
    for (const char *directory : {"sources", "original", "today"}) {
      fs::create_directories(root_ + "/" + directory);
    }
    // The originals come first because several of today's forms are made from one of them.
    make_originals();
    make_today_forms();
  }

  // Takes the originals and today's files of an earlier build.
  void reuse_originals(const manifest &earlier) {
    log_ += "The originals and the files in today's forms are those of the previous build.\n";
    // Only records are copied. The files are still on disk, since build_fitted clears none of the
    // first stage's directories.
    for (const auto &[id, file] : earlier) {
      if (is_original_stage(id)) files_[id] = file;
    }
  }

  manifest build_fitted() {
    for (const char *directory : {"profile", "derived", "generated", "kept", "fitted"}) {
      // Old results are removed first, because fit() and derive() take the presence of the target
      // as a sign that the run just made wrote it.
      fs::remove_all(root_ + "/" + directory);
      fs::create_directories(root_ + "/" + directory);
    }
    // The profile files are made first because derive() works from them. The last loop comes after
    // the derived, generated and kept files for the same reason.
    for (const corpus_entry &entry : entries) {
      fit(original_id(entry.name), profile_id(entry.name), root_ + "/profile/" + entry.name);
    }
    for (const refusal_case_file &file : refusal_case_files()) {
      if (file.kind != derivation::original) derive(file);
    }
    make_generated_files();
    copy_kept_files();
    for (const fitleaf_case &fitted : fitleaf_cases()) {
      // fitleaf refuses the encrypted file, so it has no output to record. Cases with a "profile/"
      // id were fitted by the first loop.
      if (fitted.is_encrypted || fitted.fitted_id.rfind("fitted/", 0) != 0) continue;
      fit(fitted.unfitted_id, fitted.fitted_id, root_ + "/" + fitted.fitted_id);
    }
    return files_;
  }

  // The log is held in memory until this call, so a build that ends in an exception writes none.
  void write_log() const { quire_test::write_binary_file(root_ + "/build-log.txt", log_); }

 private:
  // Runs an outside program, logging the command and what went wrong.
  tool_result run(const std::string &tool, const std::vector<std::string> &args,
                  const std::string &directory) {
    // The lookup is not checked here: callers must know that the tool exists. derive() knows it
    // for qpdf because its base is available only if fit() found qpdf.
    return run_path(*find_tool(tool), tool, args, directory);
  }
  tool_result run_path(const std::string &path, const std::string &tool,
                       const std::vector<std::string> &args, const std::string &directory) {
    // The command is logged under the tool's short name while the given path is what runs.
    // Arguments are joined with spaces for reading, without quoting.
    std::string command = tool;
    for (const std::string &arg : args) command += " " + arg;
    const tool_result result = run_tool(path, args, directory);
    log_ += "$ " + command + "\nexit status " + std::to_string(result.exit_status) + "\n";
    if (!result.errors.empty()) log_ += result.errors.substr(0, 4000) + "\n";
    return result;
  }

  // For what this machine cannot make, such as when a writer is not installed. Tests that need the
  // file are skipped, whereas a record from failed() makes them fail.
  static corpus_file missing(const std::string &path, const std::string &reason) {
    corpus_file file;
    file.path = path;
    file.reason = reason;
    return file;
  }
  static corpus_file failed(const std::string &path, const std::string &reason) {
    corpus_file file = missing(path, reason);
    file.is_failure = true;
    return file;
  }
  // A file that cannot be made because the one it is made from is not there.
  static corpus_file unmade(const std::string &path, const corpus_file &source) {
    // The source's state and reason are handed on, so a file several steps away still says which
    // tool was missing or which run failed.
    return source.is_failure ? failed(path, source.reason) : missing(path, source.reason);
  }

  // The page count, which doubles as a check that qpdf can read the file.
  std::optional<size_t> page_count(const std::string &path,
                                   const std::vector<std::string> &extra = {}) {
    std::vector<std::string> args = extra;
    args.push_back("--show-npages");
    args.push_back(path);
    const tool_result result = run("qpdf", args, root_);
    // qpdf exits with 3 when it only had warnings, and the count it printed is still good. The
    // first byte must be a digit, as stoul would throw on other text.
    if ((result.exit_status != 0 && result.exit_status != 3) || result.output.empty() ||
        !std::isdigit(static_cast<unsigned char>(result.output[0]))) {
      return std::nullopt;
    }
    return std::stoul(result.output);
  }

  // Records a file a writer made, with its page count.
  void record_made(const std::string &id, const std::string &made_by, const std::string &path,
                   const tool_result &result, const std::string &note) {
    // Exit status 0 is not enough: the file must exist and hold something. Existence is tested
    // before the size because file_size throws for a missing file.
    if (result.exit_status != 0 || !fs::exists(path) || fs::file_size(path) == 0) {
      files_[id] = failed(path, made_by + " failed with status " +
                                    std::to_string(result.exit_status) + ": " + result.errors);
      return;
    }
    corpus_file file;
    file.path = path;
    file.is_available = true;
    file.reason = note;
    // Without qpdf the file is still recorded as available, but with no count taken and no check
    // that it can be read.
    if (find_tool("qpdf")) {
      const std::optional<size_t> pages = page_count(path);
      if (!pages) {
        files_[id] = failed(path, "qpdf cannot read the file " + made_by + " made");
        return;
      }
      file.pages = *pages;
    }
    files_[id] = file;
  }

  void record_original(const corpus_entry &entry, const std::string &path,
                       const tool_result &result, const std::string &note) {
    record_made(original_id(entry.name), writer_name(entry.made_by), path, result, note);
  }

  // Ghostscript (alone or under LilyPond) makes a file's identifier from the
  // time and now and then writes it as a literal string instead of in hex
  // (it happened to a LilyPond score here). The programs refuse a literal
  // identifier before anything else, so the refusal tests would see that
  // instead of the fault the writer's files otherwise show; such an original
  // is made again, at most twice.
  void make_again_while_identifier_is_literal(const corpus_entry &entry, const std::string &path,
                                              const std::function<tool_result()> &make) {
    // The record is tested again in each round because a repeated run may fail and replace it.
    // After two more attempts the file stays as it is, literal identifier or not.
    for (int attempt = 0; attempt < 2 && files_[original_id(entry.name)].is_available &&
                          has_literal_identifier(path);
         ++attempt) {
      log_ += "The file identifier of " + path + " is a literal string: made again.\n";
      record_original(entry, path, make(), "");
    }
  }

  static bool has_literal_identifier(const std::string &path) try {
    const std::map<std::string, std::string> trailer =
        trailer_entries(quire_test::read_binary_file(path));
    const auto identifier = trailer.find("ID");
    // A file without an identifier, or one that cannot be read, counts as not literal, so it is
    // never a reason to run the writer again.
    if (identifier == trailer.end()) return false;
    // Skips spaces and the array bracket to reach the first string: "[(ab" leads to a round
    // bracket and is literal, "[<ab" leads to hex.
    const size_t first = identifier->second.find_first_not_of(" [");
    return first != std::string::npos && identifier->second[first] == '(';
  } catch (const std::exception &) {
    return false;
  }

  void make_originals() {
    // LilyPond: one run for every score, two engraving processes at a time.
    std::vector<const corpus_entry *> scores;
    std::vector<std::string> score_args = {"-s", "-djob-count=2"};
    for (const corpus_entry &entry : entries) {
      if (entry.made_by != writer::lilypond) continue;
      scores.push_back(&entry);
      score_args.push_back(source_of(entry).path);
    }
    const bool has_lilypond = find_tool("lilypond").has_value();
    // It writes each score's PDF file (and its logs) in the directory it runs in.
    const tool_result engraved =
        has_lilypond ? run("lilypond", score_args, root_ + "/sources") : tool_result{};
    // The scores share the one run's result, so a nonzero exit status marks them all as failed,
    // including those whose PDF file was written.
    for (const corpus_entry *entry : scores) {
      // LilyPond names its output after the source, so chorale.ly gives chorale.pdf in sources/.
      // It is then moved under the entry's own name.
      const std::string engraved_path =
          root_ + "/sources/" + fs::path(entry->source).stem().string() + ".pdf";
      const std::string target = root_ + "/original/" + entry->name + ".pdf";
      if (!has_lilypond) {
        files_[original_id(entry->name)] = missing(target, "lilypond is not installed");
        continue;
      }
      // If no file was written there is nothing to move, the target stays absent, and
      // record_original reports the failure.
      if (fs::exists(engraved_path)) fs::rename(engraved_path, target);
      record_original(*entry, target, engraved, "");
      make_again_while_identifier_is_literal(*entry, target, [&] {
        // Just the one score is engraved again. The rename after it replaces the file made before.
        const tool_result again =
            run("lilypond", {"-s", source_of(*entry).path}, root_ + "/sources");
        if (fs::exists(engraved_path)) fs::rename(engraved_path, target);
        return again;
      });
    }

    for (const corpus_entry &entry : entries) {
      const std::string target = root_ + "/original/" + entry.name + ".pdf";
      if (entry.made_by == writer::ghostscript) {
        if (!find_tool("ps2pdf")) {
          files_[original_id(entry.name)] = missing(target, "ps2pdf is not installed");
          continue;
        }
        // Kept as a function because the first run and any repetition for the identifier must use
        // the same command.
        const auto make = [&] {
          return run("ps2pdf", {"-dCompatibilityLevel=1.3", source_of(entry).path, target}, root_);
        };
        record_original(entry, target, make(), "");
        make_again_while_identifier_is_literal(entry, target, make);
      } else if (entry.made_by == writer::groff) {
        if (!find_tool("groff")) {
          files_[original_id(entry.name)] = missing(target, "groff is not installed");
          continue;
        }
        const entry_source source = source_of(entry);
        const std::string roff = root_ + "/sources/" + entry.name + ".man";
        // An unreadable manual page fails this entry alone, and the loop goes on to the others.
        try {
          quire_test::write_binary_file(roff, read_manual_page(source.path));
        } catch (const std::exception &error) {
          files_[original_id(entry.name)] = failed(target, error.what());
          continue;
        }
        const tool_result result =
            run("groff", {"-t", "-man", "-Tpdf", "-dpaper=a4", "-P-pa4", roff}, root_);
        // groff writes the PDF file to its standard output, so the captured output becomes the
        // target. After a failed run nothing is written, and no partial file can be taken for a
        // result.
        if (result.exit_status == 0) quire_test::write_binary_file(target, result.output);
        record_original(entry, target, result, source.note);
      } else if (entry.made_by == writer::pdftex) {
        if (!find_tool("pdftex")) {
          files_[original_id(entry.name)] = missing(target, "pdftex is not installed");
          continue;
        }
        // The initial form reads only primitives: no format file, no fonts.
        const std::string job = fs::path(entry.source).stem().string();
        const tool_result result =
            run("pdftex",
                {"-ini", "-interaction=nonstopmode", "-halt-on-error",
                 "-output-directory=" + root_ + "/sources", source_of(entry).path},
                root_ + "/sources");
        const std::string typeset = root_ + "/sources/" + job + ".pdf";
        if (fs::exists(typeset)) fs::rename(typeset, target);
        record_original(entry, target, result, "");
        // The file is in the corpus for its cross-reference and object streams.
        if (files_[original_id(entry.name)].is_available) {
          const std::string pdf = quire_test::read_binary_file(target);
          // Either lack is a failure: a classic table at the startxref offset, or no object stream
          // anywhere in the file.
          if (pdf.compare(startxref_value(pdf), 4, "xref") == 0 ||
              pdf.find("/Type /ObjStm") == std::string::npos) {
            files_[original_id(entry.name)] =
                failed(target, "pdftex wrote no cross-reference stream or no object stream");
          }
        }
      }
    }
  }

  void make_today_forms() {
    // A reference into a map stays valid while other entries are added, so it can be held across
    // the loop that fills in the forms.
    const corpus_file &base = files_[original_id(today_forms_base)];
    const std::string postscript = source_of(entry_named(today_forms_base)).path;
    for (const today_writer &writer : today_writers()) {
      const std::string id = today_id(writer.name);
      const std::string target = root_ + "/today/" + writer.name + ".pdf";
      const std::optional<std::string> tool = find_tool(writer.tool);
      if (!tool) {
        files_[id] = missing(target, std::string(writer.tool) + " is not installed");
        continue;
      }
      // Only the forms made from the PDF original depend on it. The Ghostscript ones go on from
      // the PostScript source even if that original could not be made.
      if (!writer.from_postscript && !base.is_available) {
        files_[id] = unmade(target, base);
        continue;
      }
      const std::string source = writer.from_postscript ? postscript : base.path;
      std::vector<std::string> arguments;
      for (const std::string &argument : writer.arguments) {
        std::string text = argument;
        for (const auto &[mark, value] :
             {std::pair<std::string, std::string>{"@in", source}, {"@out", target}}) {
          // The first occurrence of each mark is replaced, so "-sOutputFile=@out" becomes the
          // option followed by the target's path. An argument without a mark passes through
          // unchanged.
          const size_t position = text.find(mark);
          if (position != std::string::npos) text.replace(position, mark.size(), value);
        }
        arguments.push_back(text);
      }
      record_made(id, writer.tool, target, run_path(*tool, writer.tool, arguments, root_), "");
    }
  }

  void make_generated_files() {
    for (const generated_file &generated : generated_files()) {
      const std::string id = generated_id(generated.name);
      const std::string target = root_ + "/generated/" + generated.name + ".pdf";
      // A result is filled in by hand, as if a program had run, so that record_made applies the
      // same tests to these files as to the writers'.
      tool_result made;
      try {
        quire_test::write_binary_file(target, generated.make());
        made.exit_status = 0;
      } catch (const std::exception &error) {
        made.errors = error.what();
      }
      log_ += "generated " + target + "\n";
      record_made(id, "the generator", target, made, "");
    }
  }

  // The kept files are copied into the corpus, so that every file the tests
  // read lies in the build directory.
  void copy_kept_files() {
    for (const kept_file &file : kept) {
      const std::string target = root_ + "/kept/" + file.name + ".pdf";
      tool_result copied;
      std::error_code error;
      // The form with an error code returns false instead of throwing, so one unreadable kept file
      // becomes a failed record and the rest are still copied.
      if (fs::copy_file(kept_path(file), target, fs::copy_options::overwrite_existing, error)) {
        copied.exit_status = 0;
      } else {
        copied.errors = "cannot copy " + kept_path(file) + ": " + error.message();
      }
      log_ += "kept " + target + " (" + file.writer + ")\n";
      record_made(kept_id(file.name), file.writer, target, copied, "");
    }
  }

  // fitleaf's output of the file with id `from`, checked against the profile.
  void fit(const std::string &from, const std::string &id, const std::string &target_stem) {
    const std::string target = target_stem + ".pdf";
    // The source's record must already be in the map, which is why the order of steps in
    // build_fitted matters.
    const corpus_file &source = files_[from];
    if (!source.is_available) {
      files_[id] = unmade(target, source);
      return;
    }
    const std::string fitleaf = program_path(program::fitleaf);
    // Recorded as missing, not failed, because the corpus may be asked for before fitleaf is
    // built. The full stamp changes when it is, and the file is then made.
    if (!fs::is_regular_file(fitleaf)) {
      files_[id] = missing(target, "fitleaf is not built yet");
      return;
    }
    // The profile check asks qpdf for the pages, so without qpdf an output could not be judged.
    if (!find_tool("qpdf")) {
      files_[id] = missing(target, "qpdf is not installed");
      return;
    }
    const tool_result result = run_path(fitleaf, "fitleaf", {source.path, target}, root_);
    // run_path logs only the error stream, and fitleaf's messages come on the standard output, so
    // they are added here.
    log_ += result.output;
    if (result.exit_status != 0 || !fs::exists(target)) {
      // Keeps the last 600 bytes of the messages, where a program that stops has written its
      // error. With 1000 bytes of output the text starts at 400.
      const size_t tail = result.output.size() > 600 ? result.output.size() - 600 : 0;
      files_[id] = failed(target, "fitleaf could not bring the file into the profile: " +
                                      result.output.substr(tail) + result.errors);
      return;
    }
    try {
      const std::vector<std::string> problems = profile_problems(target);
      if (!problems.empty()) {
        std::string text = "fitleaf's output lies outside the profile:";
        for (const std::string &problem : problems) text += " " + problem + ";";
        files_[id] = failed(target, text);
        return;
      }
    } catch (const std::exception &error) {
      files_[id] = failed(target, std::string("cannot read fitleaf's output: ") + error.what());
      return;
    }
    corpus_file file;
    file.path = target;
    file.is_available = true;
    // The source's note goes with the fitted file, so a test on the profile file can still tell
    // that the fallback manual page was typeset.
    file.reason = source.reason;
    file.pages = page_count(target).value_or(0);
    files_[id] = file;
  }

  void derive(const refusal_case_file &derived) {
    const std::string id = refusal_id(derived);
    const std::string target = root_ + "/derived/" + derived.name() + ".pdf";
    // The base is the profile file and not the original, so the derived file departs from the
    // accepted profile by the one feature added to it.
    const corpus_file &base = files_[profile_id(derived.base)];
    if (!base.is_available) {
      files_[id] = unmade(target, base);
      return;
    }
    tool_result result;
    std::vector<std::string> check_options;
    switch (derived.kind) {
      case derivation::linearized:
        result = run("qpdf", {"--linearize", base.path, target}, root_);
        break;
      case derivation::encrypted:
        result = run("qpdf", {"--encrypt", "user", "owner", "256", "--", base.path, target}, root_);
        // qpdf needs the password to open this file again, both for the check and for the page
        // count below.
        check_options = {"--password=user"};
        break;
      case derivation::xref_streams:
        result = run("qpdf", {"--object-streams=generate", base.path, target}, root_);
        break;
      case derivation::incremental_update:
        // This update is made here and not by qpdf, so the status is set by hand to bring it
        // through the same tests as the others.
        try {
          quire_test::write_binary_file(
              target, append_incremental_update(quire_test::read_binary_file(base.path)));
          result.exit_status = 0;
        } catch (const std::exception &error) {
          result.exit_status = 1;
          result.errors = error.what();
        }
        break;
      case derivation::original:
        return;
    }
    if (result.exit_status != 0 || !fs::exists(target)) {
      files_[id] = failed(target, "could not derive the file: " + result.errors);
      return;
    }
    // A run can succeed without giving the feature wanted. The test would then pass or fail for
    // another reason than its name says.
    if (const std::string problem = shape_problem(derived.kind, target); !problem.empty()) {
      files_[id] = failed(target, problem);
      return;
    }
    // The derived file must be sound for qpdf, so that a refusal is ours alone.
    std::vector<std::string> check_args = check_options;
    check_args.push_back("--check");
    check_args.push_back(target);
    const tool_result check = run("qpdf", check_args, root_);
    // Stricter than page_count: a file on which qpdf merely warns is not accepted here.
    if (check.exit_status != 0) {
      files_[id] = failed(target, "qpdf --check fails on the derived file: " + check.output);
      return;
    }
    corpus_file file;
    file.path = target;
    file.is_available = true;
    file.pages = page_count(target, check_options).value_or(0);
    files_[id] = file;
  }

  std::string root_;
  // Holds the records of both stages by id. It is where a step finds its source and where it
  // leaves its result.
  manifest files_;
  std::string log_;
};

// Holds the lock that every test process takes while it builds or checks the
// corpus.
class corpus_lock {
 public:
  explicit corpus_lock(const std::string &path)
      : descriptor_(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    // flock waits here until no other process holds the lock. The descriptor is closed on exec, so
    // a writer started during the build does not inherit it and cannot keep the lock after its
    // parent. The system drops the lock if the process dies.
    if (descriptor_ < 0 || flock(descriptor_, LOCK_EX) != 0) {
      throw std::runtime_error("cannot lock " + path);
    }
  }
  ~corpus_lock() {
    flock(descriptor_, LOCK_UN);
    close(descriptor_);
  }
  // A copy would release the lock and close the descriptor a second time, while the first owner
  // still relied on both.
  corpus_lock(const corpus_lock &) = delete;
  corpus_lock &operator=(const corpus_lock &) = delete;

 private:
  int descriptor_;
};

bool has_stamp(const std::string &path, const std::string &stamp) {
  // A stamp file that does not exist counts as a mismatch, which is how a first build starts.
  return fs::exists(path) && quire_test::read_binary_file(path) == stamp;
}

// The corpus as built, or built now: all of it when a source or a writer has
// changed, only what fitleaf makes when only fitleaf has (LilyPond takes the
// longest by far).
const manifest &the_corpus() {
  // The static makes the check run once in a process. If it throws, nothing is stored and the next
  // call tries again.
  static const manifest files = [] {
    const std::string root = corpus_directory();
    // The lock file stands beside the corpus directory, not in it. Clearing the directory below
    // would delete it, and another process could then lock a new file of the same name. It is held
    // until the manifest has been read or written.
    const corpus_lock lock(root + ".lock");
    const std::string originals = originals_stamp();
    const std::string stamp = full_stamp(originals);
    const std::string stamp_path = root + "/stamp";
    const std::string originals_path = root + "/originals-stamp";
    const std::string manifest_path = root + "/manifest.tsv";
    if (has_stamp(stamp_path, stamp)) return read_manifest(manifest_path);
    corpus_builder builder(root);
    // The manifest must be there as well, since the records of the originals are read from it.
    if (has_stamp(originals_path, originals) && fs::exists(manifest_path)) {
      // The old stamp goes before any file is touched. Should this build break off, and fitleaf
      // then return to its earlier state, the stamp would otherwise match a half-made corpus.
      fs::remove(stamp_path);
      builder.reuse_originals(read_manifest(manifest_path));
    } else {
      // This removes the old stamps and manifest along with the files, so an interrupted full
      // build starts afresh next time.
      fs::remove_all(root);
      fs::create_directories(root);
      builder.build_originals();
    }
    const manifest built = builder.build_fitted();
    builder.write_log();
    write_manifest(manifest_path, built);
    quire_test::write_binary_file(originals_path, originals);
    // Written last, after the files and the manifest, because its presence says that all of them
    // are complete.
    quire_test::write_binary_file(stamp_path, stamp);
    return built;
  }();
  return files;
}

const corpus_file &file_with_id(const std::string &id) {
  const manifest &files = the_corpus();
  const auto found = files.find(id);
  // An id that was never recorded is a mistake in the tables or the caller. A file that could not
  // be made has a record and is returned with its reason. The reference lasts as long as the
  // process.
  if (found == files.end()) throw std::runtime_error("the corpus has no file " + id);
  return found->second;
}

}  // namespace

const char *writer_name(writer which) {
  switch (which) {
    case writer::lilypond:
      return "LilyPond";
    case writer::ghostscript:
      return "Ghostscript";
    case writer::groff:
      return "groff";
    case writer::pdftex:
      return "pdfTeX";
  }
  return "";
}

const std::vector<corpus_entry> &corpus_entries() {
  return entries;
}

// The text becomes part of ids, file names and test names, so changing one renames all three.
const char *derivation_name(derivation kind) {
  switch (kind) {
    case derivation::original:
      return "original";
    case derivation::linearized:
      return "linearized";
    case derivation::encrypted:
      return "encrypted";
    case derivation::incremental_update:
      return "incremental_update";
    case derivation::xref_streams:
      return "xref_streams";
  }
  return "";
}

std::string refusal_case_file::name() const {
  // An original keeps its entry's name, "chorale", while a derived file adds its kind,
  // "chorale_linearized".
  return kind == derivation::original ? base : base + "_" + derivation_name(kind);
}

const std::vector<refusal_case_file> &refusal_case_files() {
  static const std::vector<refusal_case_file> files = [] {
    std::vector<refusal_case_file> list;
    // The 12 originals come first. The 4 bases in 4 kinds each then add 16, which makes 28 cases.
    for (const corpus_entry &entry : entries) list.push_back({entry.name, derivation::original});
    for (const char *base : derivation_bases) {
      for (derivation kind : {derivation::linearized, derivation::encrypted,
                              derivation::incremental_update, derivation::xref_streams}) {
        list.push_back({base, kind});
      }
    }
    return list;
  }();
  return files;
}

const corpus_file &profile_file(const std::string &name) {
  // Called for its exception alone: an unknown name is reported before the corpus is checked or
  // built.
  entry_named(name);
  return file_with_id(profile_id(name));
}

const corpus_file &original_file(const std::string &name) {
  entry_named(name);
  return file_with_id(original_id(name));
}

const corpus_file &refusal_file(const refusal_case_file &file) {
  return file_with_id(refusal_id(file));
}

const std::vector<std::string> &today_form_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const today_writer &writer : today_writers()) list.push_back(writer.name);
    return list;
  }();
  return names;
}

const corpus_file &today_form_file(const std::string &name) {
  return file_with_id(today_id(name));
}

const std::vector<fitleaf_case> &fitleaf_cases() {
  // Lists 12 originals, the 4 derived files of one base, 9 forms of today, 3 generated and 19 kept
  // files, 47 in all. It reads only tables and builds nothing, so tests can be named before any
  // file exists. The tables are globals of this file, so it must not be called while another
  // file's globals are being initialised.
  static const std::vector<fitleaf_case> cases = [] {
    std::vector<fitleaf_case> list;
    for (const refusal_case_file &file : refusal_case_files()) {
      if (file.kind == derivation::original) {
        list.push_back({file.name(), false, refusal_id(file), profile_id(file.base)});
      } else if (file.base == fitted_derivation_base) {
        // The encrypted case gets a fitted id like the others, but no file is made under it.
        list.push_back({file.name(), file.kind == derivation::encrypted, refusal_id(file),
                        "fitted/" + file.name()});
      }
    }
    for (const std::string &name : today_form_names()) {
      list.push_back({name, false, today_id(name), "fitted/" + name});
    }
    for (const generated_file &generated : generated_files()) {
      list.push_back({generated.name, false, generated_id(generated.name),
                      std::string("fitted/") + generated.name});
    }
    for (const kept_file &file : kept) {
      // Only the kept files hand on stops_thinrule. The other lists leave it at its default.
      list.push_back({file.name, false, kept_id(file.name), std::string("fitted/") + file.name,
                      file.stops_thinrule});
    }
    return list;
  }();
  return cases;
}

const corpus_file &unfitted_file(const fitleaf_case &fitted) {
  return file_with_id(fitted.unfitted_id);
}

const corpus_file &fitted_file(const fitleaf_case &fitted) {
  // Says plainly why there is no file, where the lookup would just report an unknown id.
  if (fitted.is_encrypted) throw std::runtime_error("fitleaf refuses " + fitted.name);
  return file_with_id(fitted.fitted_id);
}

const std::vector<kept_file> &kept_files() {
  return kept;
}

const corpus_file &fitted_kept_file(const std::string &name) {
  // The name is not checked against the kept table, so any name with a "fitted/" record is found.
  return file_with_id("fitted/" + name);
}

std::string corpus_directory() {
  // Lies in the build directory, so a clean build directory means a full build of the corpus. The
  // lock's path is formed from this one.
  return std::string(QUIRE_BINARY_DIR) + "/interop-corpus";
}

}  // namespace interop
