// Rewriting the final barlines of one page's inflated content stream.
#include <cstdio>
#include <string_view>

#include "content_token_scan.h"
#include "final_barline.h"
#include "release_guards.h"
#include "tool_output.h"

namespace {

// Has to stay the same bytes that is_final_barline compares at the match: the search below finds
// this text, and the recogniser then checks it again before reading the numbers. The trailing
// space is part of the match.
constexpr std::string_view round_caps_and_joins = "1 J 1 j ";
// Ends without a space because the width that follows is appended with QUIRE_SPACE_BEFORE.
constexpr std::string_view butt_caps_and_miter_joins = "0 J 0 j";

// The first piece creates the destination, later pieces go at its end.
int32_t add_piece(buffer_information *p_destination, const unsigned char *p_first_byte,
                  uint32_t length) {
  // An empty piece occurs when a barline starts exactly at the scan position, for example at the
  // first byte of the page. The destination is then left as it is, so the next piece that has
  // bytes still creates it.
  if (length == 0) return 1;
  if (p_destination->is_initialized == 0) {
    return copy_data_to_buffer(p_destination, 0, p_first_byte, length);
  }
  return append_data_to_buffer(p_destination, p_destination->size, p_first_byte, length);
}

// The byte at p_to is not counted, and p_to must not lie before p_from, or the cast would give a
// huge length.
uint32_t byte_count(const unsigned char *p_from, const unsigned char *p_to) {
  return static_cast<uint32_t>(p_to - p_from);
}

// Replaces one recognised sequence (from its "1" up to and including its S)
// by the rewritten one and reports the edit.
int32_t add_edited_final_barline(buffer_information *p_destination, uint32_t page_number,
                                 uint32_t final_barline_number,
                                 const final_barline_information &old_final_barline_info,
                                 const command_line_option *p_command_line_option) {
  final_barline_information new_final_barline_info;
  number_information hor_shift;
  // The old numbers go in untouched, since the report at the end needs both the old and the new
  // width as well as the shift used.
  if (get_new_final_barline_info(&old_final_barline_info, p_command_line_option,
                                 &new_final_barline_info, &hor_shift) == 0) {
    return 0;
  }
  buffer_information final_barline_data_buffer;
  name_buffer(final_barline_data_buffer, "final_barline_data_buffer");
  if (build_final_barline_data(&final_barline_data_buffer, &new_final_barline_info) == 0) {
    return 0;
  }
  // Guarded only from here on, because build_final_barline_data holds its own guard on the buffer
  // until it succeeds. The bytes are copied into the destination before this buffer is released.
  buffer_release_guard data_release(final_barline_data_buffer);
  if (add_piece(p_destination, final_barline_data_buffer.p_data, final_barline_data_buffer.size) ==
      0) {
    return 0;
  }
  return print_final_barline_report(page_number, final_barline_number, &old_final_barline_info,
                                    &new_final_barline_info, &hor_shift);
}

// Barline numbers from the content stream may be written as integers; the
// arithmetic works on reals.
int32_t shifted_x(const number_information &old_x, const number_information &hor_shift,
                  number_information *p_new_x) {
  // Only old_x is converted; hor_shift is handed to the addition as it is and so must already be a
  // real number.
  number_information old_x_real;
  if (convert_number_to_real_number(&old_x, &old_x_real) == 0) return 0;
  return add_real_numbers(&old_x_real, &hor_shift, p_new_x);
}

}  // namespace

// Walks the source once and builds the destination from pieces in source order: the bytes before a
// barline, then that barline rewritten or copied, and finally the remaining tail. Returns 0 on an
// error; finding no barline is a success with *p_is_data_unchanged set to 1 and the destination
// holding a full copy.
int32_t find_and_replace_final_barlines(const buffer_information *p_source_buffer,
                                        uint32_t page_number,
                                        const command_line_option *p_command_line_option,
                                        int32_t *p_is_data_unchanged,
                                        buffer_information *p_destination_buffer) {
  // With no bytes the loop would never run, and the destination would be reported as a success
  // without having been created.
  if (p_source_buffer->size == 0) {
    print_output("ERROR - Input buffer has zero size in find_and_replace_final_barlines.\n");
    return 0;
  }
  // Covers every early return below, so a half-built destination is not handed to the caller;
  // keep() ends this once the whole page is done.
  thinrule::out_buffer_guard destination_release(*p_destination_buffer);

  const unsigned char *p_scan = p_source_buffer->p_data;
  const unsigned char *p_end = p_source_buffer->p_data + p_source_buffer->size;
  uint32_t final_barline_count = 0;
  int32_t is_data_unchanged = 1;
  // Only bytes that begin a token, outside comments and strings, can be the
  // round caps and joins of a barline.
  content_token_scan token_scan(p_source_buffer->p_data, p_source_buffer->size);

  while (p_scan < p_end) {
    int32_t is_found = 0;
    const unsigned char *p_match = nullptr;
    if (find_token_sequence(token_scan, p_source_buffer, p_scan, round_caps_and_joins.data(),
                            static_cast<uint32_t>(round_caps_and_joins.size()), &is_found,
                            &p_match) == 0) {
      return 0;
    }
    int32_t is_barline = 0;
    final_barline_information old_final_barline_info;
    const unsigned char *p_sequence_end = nullptr;
    // The recogniser runs only after a match, as p_match is null otherwise. Its return value 0
    // means an error and ends the page, while a sequence that is merely something else returns 1
    // with is_barline 0.
    if (is_found == 1 && is_final_barline(p_source_buffer, p_match, &is_barline,
                                          &old_final_barline_info, &p_sequence_end) == 0) {
      return 0;
    }
    // No more round caps and joins, or some that do not begin a final
    // barline: the rest of the page is kept as it is.
    if (is_found == 0 || is_barline == 0) {
      if (add_piece(p_destination_buffer, p_scan, byte_count(p_scan, p_end)) == 0) return 0;
      break;
    }

    // Counted before the selection is tested, so unselected barlines use up numbers too. With
    // three barlines and 2 selected, the first is copied, the second rewritten and the third
    // copied; with 0 selected, all three are rewritten.
    ++final_barline_count;
    if (add_piece(p_destination_buffer, p_scan, byte_count(p_scan, p_match)) == 0) return 0;
    const uint32_t selected = p_command_line_option->selected_final_barline_number;
    if (selected == 0 || selected == final_barline_count) {
      if (add_edited_final_barline(p_destination_buffer, page_number, final_barline_count,
                                   old_final_barline_info, p_command_line_option) == 0) {
        return 0;
      }
      is_data_unchanged = 0;
    } else if (add_piece(p_destination_buffer, p_match, byte_count(p_match, p_sequence_end)) == 0) {
      return 0;
    }
    // Continues in the source behind the S, so rewritten bytes are never searched. If the S was
    // the last byte, p_scan equals p_end and the loop ends with no tail to add.
    p_scan = p_sequence_end;
  }

  destination_release.keep();
  *p_is_data_unchanged = is_data_unchanged;
  return 1;
}

int32_t get_new_final_barline_info(const final_barline_information *p_old_final_barline_info,
                                   const command_line_option *p_command_line_option,
                                   final_barline_information *p_new_final_barline_info,
                                   number_information *p_hor_shift) {
  // Starting from a copy carries over both y values, which no step below changes. The results are
  // built in locals, and the caller's records are written only after every calculation has
  // succeeded.
  final_barline_information new_final_barline_info = *p_old_final_barline_info;
  new_final_barline_info.line_width = p_command_line_option->final_barline_width;

  number_information hor_shift;
  // A given shift is used as it stands, even zero; it is not combined with the calculated one.
  if (p_command_line_option->is_hor_shift_specified == 1) {
    hor_shift = p_command_line_option->final_barline_hor_shift;
  } else {
    // Minus half the change in width: the thin line grows by half the change
    // on each side, so its edge towards the thick line stays in place.
    number_information old_width;
    // Old width minus new width, so a wider line gives a negative shift. From 0.5 to 1.5 the
    // difference is -1 and the shift -0.5: a vertical line at x 100 covered 99.75 to 100.25 and,
    // moved to 99.5, covers 98.75 to 100.25, keeping its right edge.
    number_information width_decrease;
    if (convert_number_to_real_number(&p_old_final_barline_info->line_width, &old_width) == 0 ||
        subtract_real_numbers(&old_width, &p_command_line_option->final_barline_width,
                              &width_decrease) == 0 ||
        divide_real_number_by_2(&width_decrease, &hor_shift) == 0) {
      return 0;
    }
  }

  // Both ends move by the same amount, so the line keeps its slope and length.
  if (shifted_x(p_old_final_barline_info->start_x, hor_shift, &new_final_barline_info.start_x) ==
          0 ||
      shifted_x(p_old_final_barline_info->end_x, hor_shift, &new_final_barline_info.end_x) == 0) {
    return 0;
  }
  *p_new_final_barline_info = new_final_barline_info;
  *p_hor_shift = hor_shift;
  return 1;
}

int32_t build_final_barline_data(buffer_information *p_buffer,
                                 const final_barline_information *p_new_final_barline_info) {
  // Creates the buffer, which the appends need; the guard follows only after this has succeeded.
  if (copy_data_to_buffer(p_buffer, 0, butt_caps_and_miter_joins.data(),
                          static_cast<uint32_t>(butt_caps_and_miter_joins.size())) == 0) {
    return 0;
  }
  thinrule::out_buffer_guard buffer_release(*p_buffer);
  const final_barline_information &numbers = *p_new_final_barline_info;
  // Operands go before their operator, as PDF content streams require: the width before w, the
  // start point before m, the end point before l, and S last to stroke the path. Nothing is added
  // after the S, because the source bytes copied next begin directly behind the old S.
  if (append_number_to_buffer(p_buffer, &numbers.line_width, QUIRE_SPACE_BEFORE) == 0 ||
      append_pdf_keyword_to_buffer(p_buffer, pdf_keyword_w, QUIRE_SPACE_BEFORE) == 0 ||
      append_number_to_buffer(p_buffer, &numbers.start_x, QUIRE_LINE_FEED_BEFORE) == 0 ||
      append_number_to_buffer(p_buffer, &numbers.start_y, QUIRE_SPACE_BEFORE) == 0 ||
      append_pdf_keyword_to_buffer(p_buffer, pdf_keyword_m, QUIRE_SPACE_BEFORE) == 0 ||
      append_number_to_buffer(p_buffer, &numbers.end_x, QUIRE_LINE_FEED_BEFORE) == 0 ||
      append_number_to_buffer(p_buffer, &numbers.end_y, QUIRE_SPACE_BEFORE) == 0 ||
      append_pdf_keyword_to_buffer(p_buffer, pdf_keyword_l, QUIRE_SPACE_BEFORE) == 0 ||
      append_pdf_keyword_to_buffer(p_buffer, pdf_keyword_s, QUIRE_LINE_FEED_BEFORE) == 0) {
    return 0;
  }
  // From here the caller owns the buffer and has to release it.
  buffer_release.keep();
  return 1;
}
