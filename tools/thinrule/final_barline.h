// Recognising and rewriting the thin line of final barlines in page content.
//
// With "OwnPS=0" in Finale.ini, the thin line of a final barline reaches the
// content stream as
//     1 J 1 j <width> w <x> <y> m <x> <y> l S
// (round caps and joins, one stroked segment). The edit replaces the whole
// sequence by
//     0 J 0 j <new width> w\n<x'> <y> m\n<x'> <y> l\nS
// with the x values shifted so that the gap to the thick line stays the same.
#ifndef QUIRE_THINRULE_FINAL_BARLINE_H
#define QUIRE_THINRULE_FINAL_BARLINE_H

#include <cstdint>

#include "command_line_option.h"
#include "quire/quirelib.h"

// The five numbers of one drawing sequence, each in the type it was written in
// (integer or real).
struct final_barline_information {
  number_information line_width;
  number_information start_x;
  number_information start_y;
  number_information end_x;
  number_information end_y;
};

// Answers whether the bytes at p_start_position of p_buffer are a final
// barline's drawing sequence. On a yes, fills *p_final_barline_information and
// sets *p_end_position to the byte after the S. Returns 0 (after a message) for
// an unreadable token or for the sequence written without "OwnPS=0".
int32_t is_final_barline(const buffer_information *p_buffer, const unsigned char *p_start_position,
                         int32_t *p_is_final_barline,
                         final_barline_information *p_final_barline_information,
                         const unsigned char **p_end_position);

// Copies p_source_buffer into p_destination_buffer (not initialised) with the
// chosen final barlines rewritten, printing one report line per edit.
int32_t find_and_replace_final_barlines(const buffer_information *p_source_buffer,
                                        uint32_t page_number,
                                        const command_line_option *p_command_line_option,
                                        int32_t *p_is_data_unchanged,
                                        buffer_information *p_destination_buffer);

// The edited numbers of one final barline and the horizontal shift applied.
int32_t get_new_final_barline_info(const final_barline_information *p_old_final_barline_info,
                                   const command_line_option *p_command_line_option,
                                   final_barline_information *p_new_final_barline_info,
                                   number_information *p_hor_shift);

// Fills p_buffer (not initialised) with the replacement drawing sequence.
int32_t build_final_barline_data(buffer_information *p_buffer,
                                 const final_barline_information *p_new_final_barline_info);

// Prints "Page <p>, final barline number <n>: Changed width <old> to <new>.
// Offset: <shift>." and a line feed.
int32_t print_final_barline_report(uint32_t page_number, uint32_t final_barline_number,
                                   const final_barline_information *p_old_final_barline_info,
                                   const final_barline_information *p_new_final_barline_info,
                                   const number_information *p_hor_shift);

#endif
