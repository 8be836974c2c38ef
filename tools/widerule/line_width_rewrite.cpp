// The scan of a content stream and the raising and restoring of line widths.
#include <bit>
#include <cstdio>

#include "content_rewrite.h"
#include "tool_output.h"

namespace {

// The largest width the library's number reader takes back (1999999999.999999999).
constexpr int64_t largest_writable_width = int64_t{2000000000} * billion - 1;

constexpr uint32_t two_byte_key(char first, char second) {
  return static_cast<uint32_t>(static_cast<unsigned char>(first)) << 8 |
         static_cast<unsigned char>(second);
}

using operator_code = content_rewriter::operator_code;

constexpr operator_code single_byte_operator_code(char name) {
  switch (name) {
    case 'm':
      return operator_code::path_start;
    case 'l':
    case 'c':
    case 'v':
    case 'y':
    case 'h':
      return operator_code::path_construction;
    case 'S':
    case 's':
    case 'b':
    case 'B':
      return operator_code::stroking_paint;
    case 'f':
    case 'F':
    case 'n':
      return operator_code::non_stroking_paint;
    case 'w':
      return operator_code::line_width;
    case 'q':
      return operator_code::save_state;
    case 'Q':
      return operator_code::restore_state;
    case 'g':
    case 'G':
    case 'k':
    case 'K':
      return operator_code::colour;
    default:
      return operator_code::other;
  }
}

// The operators of one byte, the most common ones, by a table.
inline constexpr auto single_byte_operator_codes = [] {
  struct table {
    operator_code codes[256] = {};
  } result;
  for (unsigned byte = 0; byte < 256; ++byte) {
    result.codes[byte] = single_byte_operator_code(static_cast<char>(byte));
  }
  return result;
}();

// Decided by the length and the bytes, so that each operator is looked at once.
operator_code classify_operator(std::string_view name) {
  if (name.size() == 1)
    return single_byte_operator_codes.codes[static_cast<unsigned char>(name[0])];
  if (name.size() == 2) {
    // Both bytes as one number, so that no operator is compared twice.
    switch (two_byte_key(name[0], name[1])) {
      case two_byte_key('r', 'e'):
        return operator_code::path_start;
      case two_byte_key('b', '*'):
      case two_byte_key('B', '*'):
        return operator_code::stroking_paint;
      case two_byte_key('f', '*'):
        return operator_code::non_stroking_paint;
      case two_byte_key('D', 'o'):
        return operator_code::draw_object;
      case two_byte_key('c', 'm'):
        return operator_code::concatenate;
      case two_byte_key('g', 's'):
        return operator_code::graphics_state;
      case two_byte_key('r', 'g'):
      case two_byte_key('R', 'G'):
      case two_byte_key('c', 's'):
      case two_byte_key('C', 'S'):
      case two_byte_key('s', 'c'):
      case two_byte_key('S', 'C'):
        return operator_code::colour;
      default:
        return operator_code::other;
    }
  }
  if (name.size() == 3 && (name[0] == 's' || name[0] == 'S') && (name == "scn" || name == "SCN")) {
    return operator_code::colour;
  }
  return operator_code::other;
}

}  // namespace

void content_rewriter::concatenate_matrix() {
  if (!are_operands_numbers(6)) return;
  width_matrix applied;
  applied.a = operand_value(0);
  applied.b = operand_value(1);
  applied.c = operand_value(2);
  applied.d = operand_value(3);
  // A translation ("1 0 0 1 x y cm", most of a score's) leaves the scale as it is.
  if (applied.a == billion && applied.b == 0 && applied.c == 0 && applied.d == billion) return;
  graphics_state &state = states_.current();
  state.matrix = concatenate_matrices(applied, state.matrix);
}

int32_t content_rewriter::set_line_width_from_graphics_state() {
  if (!has_one_name_operand()) return 1;
  const std::string_view name_token = tokenizer_.text_of(operands_[0]);
  const graphics_state_width *p_width = graphics_state_widths_.find(name_token);
  if (p_width == nullptr) {
    graphics_state_width width;
    if (find_extgstate_line_width(rules_.p_page_resources, name_token, &width.has_line_width,
                                  &width.line_width) == 0) {
      return 0;
    }
    graphics_state_widths_.keep(name_token, width);
    p_width = graphics_state_widths_.find(name_token);
  }
  const int64_t line_width = p_width->line_width;
  if (p_width->has_line_width == 1) {
    graphics_state &state = states_.current();
    state.line_width = line_width < 0 ? -line_width : line_width;
    state.width_text_length = 0;
    state.is_width_inherited = false;
  }
  return 1;
}

int32_t content_rewriter::record_form_use() {
  if (!has_one_name_operand()) return 1;
  // The matrix and width are those in force at this Do. handle_operator comes here only when a
  // recorder is set, so the pointer is not tested again.
  const graphics_state &state = states_.current();
  return rules_.p_form_use_recorder->record_form_use(tokenizer_.text_of(operands_[0]), state.matrix,
                                                     state.line_width);
}

// A painted path: a stroke that is too thin gets the raised width before the
// path and its own width back after the painting operator.
int32_t content_rewriter::paint_path(const content_token &operator_token, bool is_stroke) {
  // Every painting operator ends the path, also f and n, which draw no stroke. The flag is
  // therefore cleared before any of the early returns, and the next m or re sets a new
  // path_start_.
  const bool was_in_path = is_in_path_;
  is_in_path_ = false;
  if (!is_stroke || !was_in_path) return 1;
  // No width was set in this stream, so the stroke takes the one in force where the stream is
  // drawn. Nothing can be decided here: a recording run notes the matrix, and a writing run leaves
  // the stroke alone.
  if (states_.current().is_width_inherited) {
    if (rules_.p_form_use_recorder != nullptr) {
      rules_.p_form_use_recorder->record_inherited_stroke(states_.current().matrix);
    }
    return 1;
  }
  // A recording run only gathers facts. Everything below this line changes the output.
  if (rules_.p_form_use_recorder != nullptr) return 1;
  // Bytes of the path were rewritten already (a colour operator inside it):
  // nothing may go in before it any more.
  if (copied_up_to_ > path_start_) return 1;
  const graphics_state &state = states_.current();
  const int64_t smaller_scale = smaller_scale_of(state.matrix);
  // Under a scale of 0 no width, however large, would reach the minimum, so such a stroke is left
  // as it is.
  if (smaller_scale == 0 ||
      !is_line_thinner_than(state.line_width, smaller_scale, rules_.minimum_width)) {
    return 1;
  }
  // The width is given in the units of the path, before scaling. A minimum of 0.25 under a scale
  // of 0.1 calls for a width of 2.5.
  const int64_t raised_width = raised_line_width(smaller_scale, rules_.minimum_width);
  // A very small scale can ask for a width that could not be read back. The stroke then keeps its
  // own width, and this is not an error.
  if (raised_width > largest_writable_width) return 1;
  return set_width_around(path_start_, operator_token, raised_width);
}

int32_t content_rewriter::set_width_around(uint32_t start, const content_token &operator_token,
                                           int64_t width) {
  // With a raised width of 2.5, "0.1 w 0 0 m 9 0 l S" becomes "0.1 w 2.5 w", a line break, "0 0 m
  // 9 0 l S", a line break and "0.1 w". The order of the calls is the order of the output, and the
  // second copy moves copied_up_to_ past the painting operator.
  if (copy_source_up_to(start) == 0 || builder_.add_width(width) == 0 ||
      builder_.add_text(" w\n") == 0 ||
      copy_source_up_to(operator_token.start + operator_token.length) == 0 ||
      builder_.add_text("\n") == 0 || add_current_width() == 0 || builder_.add_text(" w") == 0) {
    return 0;
  }
  ++counts_.number_of_raised_widths;
  return 1;
}

int32_t content_rewriter::add_current_width() {
  const graphics_state &state = states_.current();
  // The operand of the last w is repeated byte for byte, so the restored width is spelled as in
  // the source, its sign included. Without such text the number kept in the state is written.
  return state.width_text_length != 0
             ? builder_.add_bytes(source_.p_data + state.width_text_start, state.width_text_length)
             : builder_.add_width(state.line_width);
}

// A form whose strokes keep the width they are drawn with gets the width
// they need set around its "Do", when the current one is narrower; one that
// sets colours in the space it is drawn with gets the black that was written
// as gray back in its own space, and the gray again after it.
int32_t content_rewriter::draw_form(const content_token &operator_token) {
  if (!has_one_name_operand() || is_in_path_ || copied_up_to_ > operands_.first_start()) return 1;
  const std::string_view name_token = tokenizer_.text_of(operands_[0]);
  const graphics_state &state = states_.current();
  int64_t needed_width = 0;
  if (rules_.find_width_for_form != nullptr &&
      rules_.find_width_for_form(rules_.p_page_resources, name_token, state.matrix,
                                 rules_.minimum_width, &needed_width) == 0) {
    return 0;
  }
  if ((state.line_width != 0 && state.line_width >= needed_width) ||
      needed_width > largest_writable_width) {
    needed_width = 0;
  }
  bool uses_filling_space = false;
  bool uses_stroking_space = false;
  if ((state.filling_colour.is_written_as_gray || state.stroking_colour.is_written_as_gray) &&
      rules_.find_inherited_colour_use != nullptr &&
      rules_.find_inherited_colour_use(rules_.p_page_resources, name_token, &uses_filling_space,
                                       &uses_stroking_space) == 0) {
    return 0;
  }
  const bool restores_filling = uses_filling_space && state.filling_colour.is_written_as_gray;
  const bool restores_stroking = uses_stroking_space && state.stroking_colour.is_written_as_gray;
  if (needed_width == 0 && !restores_filling && !restores_stroking) return 1;
  if (copy_source_up_to(operands_.first_start()) == 0 ||
      (needed_width != 0 &&
       (builder_.add_width(needed_width) == 0 || builder_.add_text(" w\n") == 0)) ||
      (restores_filling &&
       (add_black_as_written(state.filling_colour, false) == 0 || builder_.add_text("\n") == 0)) ||
      (restores_stroking &&
       (add_black_as_written(state.stroking_colour, true) == 0 || builder_.add_text("\n") == 0)) ||
      copy_source_up_to(operator_token.start + operator_token.length) == 0 ||
      (needed_width != 0 && (builder_.add_text("\n") == 0 || add_current_width() == 0 ||
                             builder_.add_text(" w") == 0)) ||
      (restores_filling && builder_.add_text("\n0 g") == 0) ||
      (restores_stroking && builder_.add_text("\n0 G") == 0)) {
    return 0;
  }
  if (needed_width != 0) ++counts_.number_of_raised_widths;
  return 1;
}

#if defined(__SSE2__)
bool content_rewriter::read_number_operands(uint32_t end) {
  const uint32_t start = operands_start_;
  const uint32_t length = end - start;
  // Up to 63 bytes (the operands of every operator acted on but the longest
  // cm), read sixteen at a time into one mask of the bytes of the tokens.
  if (length > 63 || source_.size - start < ((length + 15) & ~uint32_t{15})) return false;
  const __m128i last_white_space = _mm_set1_epi8(' ');
  uint64_t token_bytes = 0;
  for (uint32_t offset = 0; offset < length; offset += 16) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(source_.p_data + start + offset));
    // Number bytes lie above every white-space byte.
    token_bytes |= static_cast<uint64_t>(static_cast<uint32_t>(
                       _mm_movemask_epi8(_mm_cmpgt_epi8(bytes, last_white_space))))
                   << offset;
  }
  token_bytes &= (uint64_t{1} << length) - 1;
  // Where each token begins, and the byte after each.
  uint64_t starts = token_bytes & ~(token_bytes << 1);
  uint64_t ends = ~token_bytes & (token_bytes << 1);
  content_token *const p_operands = operands_.places();
  uint32_t count = 0;
  for (; starts != 0; ++count) {
    const auto token_start = static_cast<uint32_t>(std::countr_zero(starts));
    const auto token_end = static_cast<uint32_t>(std::countr_zero(ends));
    if (count < operand_list::capacity) {
      p_operands[count] =
          content_token{token_kind::number, start + token_start, token_end - token_start};
    }
    starts &= starts - 1;
    ends &= ends - 1;
  }
  operands_.set_count(count);
  return true;
}
#endif

// Numbers and names, the operands of nearly every operator acted on, are
// read here; from anything else on, the tokenizer reads the rest.
void content_rewriter::read_operands(const content_token &operator_token) {
#if defined(__SSE2__)
  // Only white space and numbers since the last operator: sixteen bytes at a time.
  if (tokenizer_.start_of_number_run() == operands_start_ &&
      read_number_operands(operator_token.start)) {
    return;
  }
#endif
  read_operands_one_by_one(operator_token.start);
}

void content_rewriter::read_operands_one_by_one(uint32_t end) {
  operands_.clear();
  const unsigned char *const p_data = source_.p_data;
  uint32_t position = operands_start_;
  while (position < end) {
    const unsigned char byte = p_data[position];
    if (quire::is_white_space_byte(byte)) {
      ++position;
      continue;
    }
    const bool is_number = content_bytes::starts_number(byte);
    if (!is_number && byte != '/') break;
    uint32_t token_end = position + 1;
    while (token_end < end && quire::is_regular_byte(p_data[token_end])) ++token_end;
    operands_.add(content_token{is_number ? token_kind::number : token_kind::name, position,
                                token_end - position});
    position = token_end;
  }
  if (position >= end) return;
  content_tokenizer operand_tokenizer(p_data, end, position);
  content_token token;
  while (true) {
    operand_tokenizer.read_next_token(token);
    if (token.kind == token_kind::end) return;
    operands_.add(token);
  }
}

int32_t content_rewriter::handle_operator(const content_token &operator_token, operator_code code) {
  graphics_state &state = states_.current();
  if (code == operator_code::line_width || code == operator_code::draw_object ||
      code == operator_code::concatenate || code == operator_code::graphics_state ||
      code == operator_code::colour) {
    read_operands(operator_token);
  }
  switch (code) {
    case operator_code::path_start:
      if (!is_in_path_) {
        is_in_path_ = true;
        // The first operand's start, or the operator's when it has none.
        path_start_ = content_tokenizer(source_.p_data, operator_token.start, operands_start_)
                          .start_of_next_token();
      }
      return 1;
    case operator_code::stroking_paint:
      return paint_path(operator_token, true);
    case operator_code::non_stroking_paint:
      return paint_path(operator_token, false);
    case operator_code::line_width:
      if (operands_.count() == 1 && operands_[0].kind == token_kind::number) {
        const int64_t line_width = operand_value(0);
        state.line_width = line_width < 0 ? -line_width : line_width;
        state.width_text_start = operands_[0].start;
        state.width_text_length = operands_[0].length;
        state.is_width_inherited = false;
      }
      return 1;
    case operator_code::draw_object:
      return rules_.p_form_use_recorder != nullptr ? record_form_use() : draw_form(operator_token);
    case operator_code::concatenate:
      concatenate_matrix();
      return 1;
    case operator_code::graphics_state:
      return set_line_width_from_graphics_state();
    case operator_code::colour:
      return handle_colour_operator(tokenizer_.text_of(operator_token), operator_token);
    case operator_code::other:
    case operator_code::path_construction:
    case operator_code::save_state:
    case operator_code::restore_state:
      return 1;  // run() takes these itself
  }
  return 1;
}

int32_t content_rewriter::run(content_edit_counts &counts) {
  content_token token;
  while (true) {
    // The operands are read again only for the operators that look at them.
    operands_start_ = tokenizer_.position();
    tokenizer_.read_next_operator(token);
    if (token.kind == token_kind::end) break;
    // Most operators of a score change nothing the scan keeps (path
    // construction, text, line caps, joins and dashes): they are passed over
    // here, without a call.
    const operator_code code = classify_operator(tokenizer_.text_of(token));
    if (code == operator_code::path_construction) continue;
    if (code == operator_code::other) {
      if (token.length == 2 && source_.p_data[token.start] == 'B' &&
          source_.p_data[token.start + 1] == 'I' &&
          tokenizer_.skip_inline_image().kind == token_kind::end) {
        // The inline image is data, up to its EI, and the data end in them.
        break;
      }
      continue;
    }
    // q and Q, a third of a score's operators, here too.
    if (code == operator_code::save_state) {
      if (!states_.save()) {
        print_output("ERROR - graphics states saved more than %u deep in rewrite_content_stream.\n",
                     graphics_state_stack::largest_depth);
        return 0;
      }
      continue;
    }
    if (code == operator_code::restore_state) {
      states_.restore();
      continue;
    }
    if (code == operator_code::colour && !is_colour_edited_) {
      if (rules_.is_pure_black_requested) note_colour_operator(tokenizer_.text_of(token));
      continue;
    }
    if (handle_operator(token, code) == 0) return 0;
  }
  // Unchanged data are not copied at all.
  if (counts_.number_of_raised_widths != 0 || counts_.number_of_pure_blacks != 0) {
    if (copy_source_up_to(source_.size) == 0 || builder_.finish() == 0) return 0;
  }
  counts = counts_;
  return 1;
}

int32_t rewrite_content_stream(const buffer_information *p_source, const line_width_rules &rules,
                               content_edit_counts &counts, int32_t *p_is_data_unchanged,
                               buffer_information *p_destination) {
  // The stream is counted apart, so one that fails adds nothing to the caller's totals.
  content_edit_counts stream_counts;
  {
    content_rewriter rewriter(*p_source, rules, *p_destination);
    if (rewriter.run(stream_counts) == 0) {
      if (p_destination->is_initialized) free_buffer(p_destination);
      return 0;
    }
  }
  const bool is_unchanged =
      stream_counts.number_of_raised_widths == 0 && stream_counts.number_of_pure_blacks == 0;
  // For unchanged data the caller gets no destination buffer, only the flag, and goes on with the
  // source.
  if (is_unchanged && p_destination->is_initialized) free_buffer(p_destination);
  // The counts are added, not assigned, so one record can gather the totals of several streams.
  counts.number_of_raised_widths += stream_counts.number_of_raised_widths;
  counts.number_of_pure_blacks += stream_counts.number_of_pure_blacks;
  *p_is_data_unchanged = is_unchanged ? 1 : 0;
  return 1;
}
