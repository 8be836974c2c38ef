// Writing the output PDF file so that a run that fails leaves nothing behind:
// the file is written under a new name in the output's folder and put in the
// output's place, replacing an older file of that name in one step, only when
// the whole file has been written and closed. A failed run removes the new
// file, so an older output stays exactly as it was.
//
// - The stream is opened in the output record, whose name stays the one the
//   user gave: every message names that file.
// - An existing output keeps its permissions. An output that is a symbolic
//   link stays a link: the file it leads to is the one replaced.
// - An output that exists and is not a regular file (a device such as
//   /dev/null, a pipe) is opened and written directly, as it cannot be
//   replaced.
// - An existing output the user may not write is refused as its open would
//   refuse it: replacing it must not allow more than writing it.
// - The new file has a short name of fixed length, ".quire-NNNN.new" (a
//   counter), so that every output name the system accepts leaves room for
//   it; on POSIX it is made, put in place and removed through the open
//   folder, so that no path longer than the output's is ever used. A signal
//   that ends the run removes it (interrupted_run.h); only a run killed
//   outright (SIGKILL, a crash of the machine) leaves one behind.
// - The output is not put in place when the report on standard output could
//   not be written: a run whose report is lost has failed.
#ifndef QUIRE_TOOLS_OUTPUT_REPLACEMENT_H
#define QUIRE_TOOLS_OUTPUT_REPLACEMENT_H

#include <cstdint>

#include "quire/quirelib.h"

// What open_replaced_output leaves for close_replaced_output.
struct output_replacement {
  // The file the new one replaces (the output name with its links followed)
  // and the new file's name, beside it; neither owns a block when the output
  // is written directly.
  buffer_information target_name_buffer;
  buffer_information new_file_name_buffer;
  // POSIX: the target's folder, open, and where the target's own name
  // begins in target_name_buffer; -1 when the output is written directly.
  int folder_descriptor;
  uint32_t base_name_offset;
};

// Opens the output named by the record for writing, as open_output_file does
// and with its message on failure. Returns 1 or 0.
int32_t open_replaced_output(file_information *p_output_file, output_replacement *p_replacement);

// Closes the output opened by open_replaced_output. When `is_complete` is 1,
// the new file takes the output's place; otherwise it is removed. Returns 1
// when the output is complete and in its place, 0 after a message (and
// always 0 when `is_complete` is 0). Frees what the replacement holds.
int32_t close_replaced_output(file_information *p_output_file, output_replacement *p_replacement,
                              int32_t is_complete);

#endif
