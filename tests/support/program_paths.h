// The full path of a built program by name, or "" when it is not built. The
// paths are compile definitions of each test program, so this stays inline:
// it must be compiled where they are defined.
#ifndef QUIRE_TESTS_SUPPORT_PROGRAM_PATHS_H
#define QUIRE_TESTS_SUPPORT_PROGRAM_PATHS_H

#include <string>

namespace quire_test {

inline std::string program_path([[maybe_unused]] const std::string &name) {
#ifdef QUIRE_PUTLEAF_PATH
  if (name == "putleaf") return QUIRE_PUTLEAF_PATH;
#endif
#ifdef QUIRE_SEEKSWAP_PATH
  if (name == "seekswap") return QUIRE_SEEKSWAP_PATH;
#endif
#ifdef QUIRE_THINRULE_PATH
  if (name == "thinrule") return QUIRE_THINRULE_PATH;
#endif
#ifdef QUIRE_WIDERULE_PATH
  if (name == "widerule") return QUIRE_WIDERULE_PATH;
#endif
#ifdef QUIRE_TAKELEAF_PATH
  if (name == "takeleaf") return QUIRE_TAKELEAF_PATH;
#endif
#ifdef QUIRE_FITLEAF_PATH
  if (name == "fitleaf") return QUIRE_FITLEAF_PATH;
#endif
  return "";
}

}  // namespace quire_test

#endif
