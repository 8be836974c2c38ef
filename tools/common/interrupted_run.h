// What a run does so that closed standard streams, a signal or a report that
// cannot be written never cost the user data:
//
// - At start, descriptors 0, 1 and 2 are made open (on the null device where
//   they are not), so that no file the run opens takes the place of standard
//   output and receives the report.
// - The temporary file of the output being written is known to the handlers
//   of SIGINT, SIGTERM, SIGHUP and SIGPIPE (on Windows: Ctrl-C, Ctrl-Break and
//   the console's closing), which remove it and end the run as the signal
//   would have. A signal that was ignored or handled by someone else at start
//   is left as it was.
// - A write past the file size limit fails with an error instead of ending
//   the run silently (SIGXFSZ is ignored).
#ifndef QUIRE_TOOLS_INTERRUPTED_RUN_H
#define QUIRE_TOOLS_INTERRUPTED_RUN_H

// Returns false when the standard descriptors could not be made open.
bool prepare_run_for_interruption();

// The temporary file a signal removes: `name` in the folder open as
// `folder_descriptor` (POSIX), or the path `name` (Windows). One at a time;
// the name is copied. Returns false when it is too long to be kept.
bool keep_temporary_file_for_removal(int folder_descriptor, const char *name);
// The temporary file is in its place or removed: a signal leaves it alone.
void forget_temporary_file();

// Flushes standard output: false when anything printed so far was lost.
bool is_report_written();

#endif
