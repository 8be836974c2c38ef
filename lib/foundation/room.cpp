#include "foundation/room.h"

#include <new>

namespace quire {

bool ask_program_for_room() {
  const std::new_handler handler = std::get_new_handler();
  if (handler == nullptr) return false;
  try {
    handler();
  } catch (...) {
    return false;
  }
  return true;
}

}  // namespace quire
