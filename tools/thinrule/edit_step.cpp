// thinrule's per-page edit step is the framework's stream edit step
// (common/stream_step/) with the final barline rewriting of
// barline_rewriting.cpp, which reports each edited barline.
#include "final_barline.h"
#include "stream_edit.h"

const stream_edit_rules program_stream_edit_rules = {
    .edit_stream_data = find_and_replace_final_barlines,
    .routine_name = "edit_final_barlines_in_strm_obj",
};
