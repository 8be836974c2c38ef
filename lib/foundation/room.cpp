#include "foundation/room.h"

#include <new>

namespace quire {

bool ask_program_for_room() {
  const std::new_handler handler = std::get_new_handler();
  if (handler == nullptr) return false;
#if defined(__cpp_exceptions)
  try {
    handler();
  } catch (...) {
    return false;
  }
#else
  // Built without exceptions (WebAssembly): the programs' handlers only give
  // back room and return.
  handler();
#endif
  return true;
}

}  // namespace quire
