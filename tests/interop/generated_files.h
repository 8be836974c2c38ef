// The files of the corpus that the project's own generator makes (the test
// suite's PDF builder): an old-style file with LZW content streams, the
// sample score in today's form, and a file whose cross-reference table no
// longer points at its objects.
#ifndef QUIRE_TESTS_INTEROP_GENERATED_FILES_H
#define QUIRE_TESTS_INTEROP_GENERATED_FILES_H

#include <string>
#include <vector>

namespace interop {

struct generated_file {
  const char *name;
  std::string (*make)();  // the file's bytes; throws when a source is missing
};
const std::vector<generated_file> &generated_files();

}  // namespace interop

#endif
