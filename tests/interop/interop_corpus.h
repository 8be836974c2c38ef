// The corpus of the interoperability tests: PDF files made by LilyPond,
// Ghostscript and groff from the sources in tests/interop/corpus/ and a few of
// the machine's manual pages, each brought into the profile the programs read
// by qpdf, the unnormalised originals, and files derived from them that lie
// outside the profile. It is built once in the build directory, under a lock
// that every test process of a run shares, and rebuilt when a source changes.
#ifndef QUIRE_TESTS_INTEROP_INTEROP_CORPUS_H
#define QUIRE_TESTS_INTEROP_INTEROP_CORPUS_H

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace interop {

enum class writer { lilypond, ghostscript, groff };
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

// Files outside the profile: an unnormalised original, or a file derived from
// a normalised one.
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
  bool is_failure = false;  // a writer or qpdf ran and failed, rather than being missing
  std::string reason;       // why the file is not available, or a note
  size_t pages = 0;
};

// The normalised file of an entry, its original, a derived file.
const corpus_file &profile_file(const std::string &name);
const corpus_file &original_file(const std::string &name);
const corpus_file &refusal_file(const refusal_case_file &file);

// The directory that holds the built corpus.
std::string corpus_directory();

}  // namespace interop

#endif
