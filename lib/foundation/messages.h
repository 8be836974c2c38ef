// The one way the library prints its messages (internal to the library).
#ifndef QUIRE_FOUNDATION_MESSAGES_H
#define QUIRE_FOUNDATION_MESSAGES_H

namespace quire {

// Prints as printf does, except on a quiet thread (a look-ahead worker of the
// programs, see quire_threads.h), where the message is dropped. Returns what
// printf returns (0 for a dropped message).
int print_message(const char *format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace quire

#endif
