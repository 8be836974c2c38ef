// The one way the library prints its messages (internal to the library).
#ifndef QUIRE_FOUNDATION_MESSAGES_H
#define QUIRE_FOUNDATION_MESSAGES_H

namespace quire {

// Prints as printf does, except on a look-ahead worker of the programs: a
// thread other than the process's first whose name begins with
// look_ahead_thread_name_prefix, where the message is discarded. Returns what
// printf returns (0 for a discarded message).
int print_message(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The name prefix that marks such a thread (at most 15 characters in all).
inline constexpr char look_ahead_thread_name_prefix[] = "quire-lookahead";

}  // namespace quire

#endif
