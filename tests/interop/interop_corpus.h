// The corpus of the interoperability tests: PDF files made by LilyPond,
// Ghostscript, groff and pdfTeX from the sources in tests/interop/corpus/ and
// a few of the machine's manual pages (the originals), each brought into the
// profile the programs read by fitleaf; files derived from those that lie
// outside the profile again; files of one source in the forms more writers
// produce today; files the project's own generator makes (LZW content, today's
// form, a damaged table); and fitleaf's output of the derived, today's and
// generated files. It is
// built once in the build directory, under a lock that every test process of a
// run shares; the originals are made again when a source or a writer changes,
// the rest also when fitleaf changes.
#ifndef QUIRE_TESTS_INTEROP_INTEROP_CORPUS_H
#define QUIRE_TESTS_INTEROP_INTEROP_CORPUS_H

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace interop {

enum class writer { lilypond, ghostscript, groff, pdftex };
const char *writer_name(writer which);

struct corpus_entry {
  const char *name;  // also the test name part
  writer made_by;
  const char *source;  // a file of tests/interop/corpus/, or a manual page under /usr/share/man/
};
const std::vector<corpus_entry> &corpus_entries();
// For test parameter names in gtest's messages.
inline void PrintTo(const corpus_entry &entry, std::ostream *out) {
  *out << entry.name;
}

// The manual page typeset in place of a machine page that is not installed
// (machine images without manual pages).
inline constexpr const char *fallback_manual_page = "quire-interop.7";

// Files outside the profile: an original, or a file derived from one that
// fitleaf brought into the profile.
enum class derivation { original, linearized, encrypted, incremental_update, xref_streams };
const char *derivation_name(derivation kind);

struct refusal_case_file {
  std::string base;  // corpus entry name
  derivation kind;
  std::string name() const;  // base, or base_kind
};
inline void PrintTo(const refusal_case_file &file, std::ostream *out) {
  *out << file.name();
}
// Every original, and the derived files of one entry of each writer.
const std::vector<refusal_case_file> &refusal_case_files();

struct corpus_file {
  std::string path;
  bool is_available = false;
  bool is_failure = false;  // a writer, fitleaf or qpdf ran and failed, rather than being missing
  std::string reason;       // why the file is not available, or a note
  size_t pages = 0;
};

// fitleaf's output of an entry's original, its original, a derived file.
const corpus_file &profile_file(const std::string &name);
const corpus_file &original_file(const std::string &name);
const corpus_file &refusal_file(const refusal_case_file &file);

// The files in the forms today's writers produce beyond those of the
// entries: Ghostscript at other levels and settings, cairo, mutool and qpdf's
// object streams, made from the Ghostscript entry "drawings".
const std::vector<std::string> &today_form_names();
const corpus_file &today_form_file(const std::string &name);

// The files fitleaf brings into the profile: every original, the derived
// files of one entry (those of the others are the same forms and would only
// lengthen the runs), the files in today's forms and the generated files.
struct fitleaf_case {
  std::string name;
  bool is_encrypted = false;  // refused: there is no fitted file
  std::string unfitted_id;    // the files' ids in the corpus
  std::string fitted_id;
  bool stops_thinrule = false;  // see kept_file
};
inline void PrintTo(const fitleaf_case &fitted, std::ostream *out) {
  *out << fitted.name;
}
const std::vector<fitleaf_case> &fitleaf_cases();
// The file as its writer (or the derivation) made it, and fitleaf's output of
// it (for an original, its profile file).
const corpus_file &unfitted_file(const fitleaf_case &fitted);
const corpus_file &fitted_file(const fitleaf_case &fitted);

// The files of writers too heavy to install and run for every test
// (LibreOffice, Chromium, MuseScore, R, ImageMagick, Verovio, jsPDF, the
// merges of pdfunite and pypdf, Ghostscript's colour conversions of their
// scores): kept in tests/interop/corpus/writers/ beside their sources and the
// script that makes them again.
struct kept_file {
  const char *name;    // also the test name part
  const char *writer;  // who made it, and how
  const char *file;    // in tests/interop/corpus/writers/
  // Its pages draw "1 J 1 j " followed by an operator outside thinrule's
  // keyword table (R: "1 J 1 j q"), where thinrule stops with the entity
  // reader's message.
  bool stops_thinrule;
  // It sets black in another form than "0 g" or "0 G" (which widerule /k
  // makes pure), as mutool trace or its colour operators show.
  bool sets_impure_black;
};
const std::vector<kept_file> &kept_files();
inline void PrintTo(const kept_file &file, std::ostream *out) {
  *out << file.name;
}
// fitleaf's output of a kept file.
const corpus_file &fitted_kept_file(const std::string &name);

// The directory that holds the built corpus.
std::string corpus_directory();

}  // namespace interop

#endif
