// Token-level recognition of the thin line of a final barline:
//     1 J 1 j <number> w <number> <number> m <number> <number> l S
// After the fixed first eight bytes, the tokens may be separated by any white
// space and comments, and the numbers may take any form the number reader
// accepts.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "final_barline.h"
#include "release_guards.h"
#include "tool_output.h"

namespace {

constexpr std::string_view round_caps_and_joins = "1 J 1 j ";

// What Finale writes after the width when "OwnPS=0" is missing from
// Finale.ini; that form is not edited.
constexpr std::string_view own_ps_missing_sequence = "10 M []0 d\n1 i \n";

enum class token_kind { number, keyword };

struct read_step {
  token_kind kind;
  uint32_t keyword_index;  // for keywords
  const char *variable_name;
  number_information final_barline_information::*p_number;  // for numbers
  bool is_own_ps_checked_first;
};

constexpr read_step read_steps[] = {
    {token_kind::number, 0, "barline_width_value", &final_barline_information::line_width, false},
    {token_kind::keyword, pdf_keyword_w, "w_keyword_value", nullptr, false},
    {token_kind::number, 0, "operand_value", &final_barline_information::start_x, true},
    {token_kind::number, 0, "operand_value", &final_barline_information::start_y, false},
    {token_kind::keyword, pdf_keyword_m, "keyword_value", nullptr, false},
    {token_kind::number, 0, "operand_value", &final_barline_information::end_x, false},
    {token_kind::number, 0, "operand_value", &final_barline_information::end_y, false},
    {token_kind::keyword, pdf_keyword_l, "keyword_value", nullptr, false},
    {token_kind::keyword, pdf_keyword_s, "keyword_value", nullptr, false},
};

// True when the bytes of pattern stand exactly at position. Only the position
// itself matters here, so no forward search is made.
bool is_pattern_at(const buffer_information *p_buffer, const unsigned char *p_position,
                   std::string_view pattern) {
  const unsigned char *p_end = p_buffer->p_data + p_buffer->size;
  if (static_cast<size_t>(p_end - p_position) < pattern.size()) return false;
  return std::memcmp(p_position, pattern.data(), pattern.size()) == 0;
}

}  // namespace

int32_t is_final_barline(const buffer_information *p_buffer, const unsigned char *p_start_position,
                         int32_t *p_is_final_barline,
                         final_barline_information *p_final_barline_information,
                         const unsigned char **p_end_position) {
  if (p_start_position < p_buffer->p_data) {
    print_output("ERROR - first byte to be examined is before buffer in is_final_barline.\n");
    return 0;
  }
  if (p_start_position >= p_buffer->p_data + p_buffer->size) {
    print_output("ERROR - first byte to be examined is after buffer in is_final_barline.\n");
    return 0;
  }
  const unsigned char *p_last = p_buffer->p_data + p_buffer->size - 1;

  if (!is_pattern_at(p_buffer, p_start_position, round_caps_and_joins)) {
    *p_is_final_barline = 0;
    return 1;
  }
  const unsigned char *q = p_start_position + round_caps_and_joins.size();

  final_barline_information numbers{};
  for (const read_step &step : read_steps) {
    if (q > p_last) {
      *p_is_final_barline = 0;
      return 1;
    }
    if (skip_white_space_and_comments(p_buffer, q, 0, &q) == 0) return 0;
    if (q > p_last) {
      *p_is_final_barline = 0;
      return 1;
    }
    if (step.is_own_ps_checked_first && is_pattern_at(p_buffer, q, own_ps_missing_sequence)) {
      print_output(
          "ERROR - unexpected data found in is_final_barline.\n"
          "It appears as though the entry OwnPS=0 was not included in the\n"
          "Settings section of the file Finale.ini when the document was printed\n"
          "to create the given PDF file.\n");
      return 0;
    }

    entity_information token;
    token.is_initialized = 0;
    token.variable_name = step.variable_name;
    if (get_entity_from_buffer(p_buffer, q, &token, &q) == 0) return 0;
    entity_release_guard token_release(token);

    bool is_expected_kind;
    if (step.kind == token_kind::number) {
      is_expected_kind = token.entity_type_code == entity_type_number;
      if (is_expected_kind) {
        numbers.*step.p_number = token.type_specific_entity_info.number_information;
      }
    } else {
      is_expected_kind = token.entity_type_code == entity_type_non_object_keyword &&
                         token.type_specific_entity_info.keyword_index == step.keyword_index;
    }
    if (!is_expected_kind) {
      *p_is_final_barline = 0;
      return 1;
    }
  }

  *p_is_final_barline = 1;
  *p_final_barline_information = numbers;
  *p_end_position = q;
  return 1;
}
