// How the library asks the program for room when the heap, zlib's memory or
// the file descriptors run out (internal to the library).
#ifndef QUIRE_FOUNDATION_ROOM_H
#define QUIRE_FOUNDATION_ROOM_H

namespace quire {

// Calls the process's new-handler (std::set_new_handler), if one is
// installed, so that the program can give back memory or files it holds for
// work of its own. True when a handler ran and returned: the caller then
// tries once more, and only that second failure is reported. A handler that
// throws counts as one that could give nothing back.
bool ask_program_for_room();

}  // namespace quire

#endif
