// seekswap's per-page edit step is the framework's stream edit step
// (common/stream_step/) with the search and replacement of
// find_and_replace.cpp, which reports every replacement, one line per
// occurrence.
#include "find_and_replace.h"
#include "stream_edit.h"

const stream_edit_rules program_stream_edit_rules = {
    .edit_stream_data = find_and_replace_stream_data,
    .routine_name = "edit_stream_object_for_page",
};
