// The framework shared by the programs: the records of the input and output
// PDF file, the entry point, the document stages, the output rewriter and the
// common part of the command line.
//
// Each program supplies, in its own folder, the hooks declared under
// "Supplied by each program" below, one file per part:
//   - command_line_option.h: `struct command_line_option` (its first member
//     is always `uint32_t selected_page_number`);
//   - identity.cpp: `this_program`, the texts that tell the programs apart;
//   - options.cpp: init_command_line_option, free_command_line_option and
//     `program_command_line_rules` (its defaults, letter handler and checks);
//   - help_text.cpp: print_help;
//   - edit_step.cpp: run_page_edit_step, report_replaced_page and
//     report_page_without_content_stream.
// The programs that write an edited PDF file (putleaf, seekswap, thinrule,
// widerule) also get common/rewrite/, which supplies process_input_document;
// a program that writes no PDF file (takeleaf) supplies process_input_document
// itself (in place of edit_step.cpp) and has no per-page edit step. The
// programs that edit the inflated data of a page's own stream (seekswap,
// thinrule) get their edit step from common/stream_step/ and supply only
// their edit of the data, program_stream_edit_rules (stream_edit.h).
//
// The programs print through print_output (tool_output.h), and their edit
// steps deflate new page data through deflate_page_data (look_ahead.h): the
// rewriter runs the edit step of upcoming pages on worker threads, silently,
// and the pass takes a worker's deflated data when its own data to deflate
// are the same bytes, or (stream_edit.h) the worker's whole edit of a page's
// stream when the stream data it read are the same bytes.
//
// The entry point (`main`, program_entry.cpp) prints the banner, names the
// records' buffers, calls the program's `init_command_line_option` and the
// framework's `get_command_line_options` (with the program's rules), prints the
// help or runs the document stages, frees every record and ends with the leak
// report and the exit status.
//
// Writing `get_command_line_options` from the shared pieces
// ---------------------------------------------------------
// The common checks come in this order; each piece prints its own message and
// can be called on its own, so a program may put its own checks between them:
//
//   1. is_help_request(argument_count, argument_texts): exactly one parameter
//      that begins "/?" or "-?". When it is 1, set *p_is_help_requested = 1 and
//      return 1 without looking at anything else.
//   2. check_parameter_count(argument_count, number_of_file_names): "ERROR -
//      There must be at least 2 command-line parameters." (or "1 ...
//      parameter.").
//   3. Set the options record to its defaults.
//   4. examine_options(argument_count, argument_texts, number_of_file_names,
//      handle_option_letter, p_command_line_option): every parameter before the
//      file names; a word that does not begin with "/" or "-" is skipped, the
//      others go to the program's letter handler with the letter in upper case
//      (ASCII only) and the text after the letter. A handler ends with
//      `return print_unrecognized_parameter(parameter);` for letters it does
//      not know. Stops at the first failure. Numbers are read with
//      read_decimal_int32; get_page_number_option_value is the whole "/pnnn"
//      of the programs that refuse an empty value, and a program whose only
//      option is that one takes set_default_page_option and
//      handle_page_option_letter as its defaults and letter handler.
//   5. copy_file_names(argument_count, argument_texts, p_input, p_output): the
//      second-to-last parameter into the input record's name buffer, the last
//      into the output record's (copy_file_name_to_record for one name).
//   6. check_file_names_not_equal(p_input, p_output): "ERROR - The input file
//      name and output file name [%s] are equal."
//   7. The program's own checks.
//   8. On success set *p_is_help_requested = 0 and return 1; on any failure
//      `return fail_command_line(p_input, p_output);`, which frees the two name
//      buffers where they own blocks, prints the help hint and returns 0 (free
//      the program's own option buffers before it).
//
// get_common_command_line() runs steps 1 to 8 in this order, with the
// program's defaults, letter handler and checks (of the options after step 4,
// of the names in step 7) given in a `command_line_rules`. The framework's
// get_command_line_options, which the entry point calls, is exactly that call
// with the program's `program_command_line_rules`.
//
// The help text: print_help_lines() prints lines padded to the help width
// (77 columns, a quotation mark or a backslash counting as two), one formatted
// output call per line; `static_assert(are_help_lines_within_width(lines))` checks a
// table at compile time. print_help_text() prints a program's own lines, from
// "PURPOSE:" up to its last item of "SUGGESTIONS:", inside the parts that all
// programs share.
#ifndef QUIRE_TOOLS_TOOL_FRAMEWORK_H
#define QUIRE_TOOLS_TOOL_FRAMEWORK_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "command_line_option.h"
#include "quire/quirelib.h"
#include "tool_buffer_guard.h"

// The input file.
// Members named like their types need the elaborated form in C++.
struct pdf_file_information {
  struct file_information file_information;
  uint32_t file_size;
  int32_t is_linearized;
  struct xref_and_trailer_information xref_and_trailer_information;
  struct page_objects_information page_objects_information;
};

// The output file.
struct output_pdf_file_information {
  struct file_information file_information;
  struct xref_and_trailer_information xref_and_trailer_information;
};

int32_t init_input_file_info(pdf_file_information *p_input_file_information);
int32_t init_output_file_info(output_pdf_file_information *p_output_file_information);
int32_t free_input_file_info(pdf_file_information *p_input_file_information);
int32_t free_output_file_info(output_pdf_file_information *p_output_file_information);
int32_t print_searching_message(pdf_file_information *p_input_file_information);
int32_t print_banner(void);

// The document stages after an accepted command line: opens and checks the
// input, reads its cross-reference section, trailer and sorted page list, hands
// it to process_input_document and closes it. Returns the exit status.
int32_t run_document_stages(pdf_file_information *p_input_file_information,
                            command_line_option *p_command_line_option,
                            output_pdf_file_information *p_output_file_information);

// What is done with the checked input, between reading it and closing it; 0
// is the exit status of complete success. The editing programs get it from
// the framework's rewrite/ folder: refuse an output that is the input file
// (or fails the program's check_output_file_name), open the output under a
// new name (output_replacement.h), copy the cross-reference information,
// write the output with write_output_pdf_file and close it, putting it in the
// output's place only when the whole run succeeded (a failed close fails it).
int32_t process_input_document(pdf_file_information *p_input_file_information,
                               command_line_option *p_command_line_option,
                               output_pdf_file_information *p_output_file_information);

// Whether "/pnnn" (0 for every page) selects the page.
inline bool is_page_selected(uint32_t selected_page_number, uint32_t page_number) {
  return selected_page_number == 0 || selected_page_number == page_number;
}

// The pages the pass edits: the selected ones that have a content stream.
inline bool is_page_edited_by_pass(const page_object_information &page,
                                   uint32_t selected_page_number) {
  return is_page_selected(selected_page_number, page.page_number) && page.has_content_stream != 0;
}

// Rewrites the input into the output in one forward pass.
int32_t write_output_pdf_file(pdf_file_information *p_input_file_information,
                              command_line_option *p_command_line_option,
                              output_pdf_file_information *p_output_file_information);
// Copies `number_of_bytes_to_copy` bytes of the input from `input_file_offset`
// to the end of the output, in blocks of 64 KiB (file_block_copy.cpp); fails
// with a message when they reach past the input's end.
int32_t cpy_in_file_block_to_out_file(pdf_file_information *p_input_file_information,
                                      output_pdf_file_information *p_output_file_information,
                                      uint32_t input_file_offset, uint32_t number_of_bytes_to_copy);
// Copies the whole input to the output: what the rewriter writes when no
// page changed, and the work of a program that copies its input.
int32_t copy_whole_input_file(pdf_file_information *p_input_file_information,
                              output_pdf_file_information *p_output_file_information);

// 1 when `file_name` names the file open as the input (the same file through
// another spelling or a link), after printing "ERROR - The output file [%s] is
// the same file as the input file [%s].\n"; 0 otherwise (also when no file of
// that name exists yet).
int32_t is_output_file_the_input_file(const pdf_file_information *p_input_file_information,
                                      const char *file_name);

// The same test without the message: whether `file_name` is the file that the
// open stream reads. Platform specific (device and inode here).
bool is_name_of_open_file(FILE *p_open_file, const char *file_name);

// Whether two names lead to one existing file (device and inode here); false
// when either names no file.
bool are_names_of_one_file(const char *first_file_name, const char *second_file_name);

// ---------------------------------------------------------------------------
// The common part of the command line (see the top of this header).
// ---------------------------------------------------------------------------

int32_t is_help_request(int32_t argument_count, char *argument_texts[]);
int32_t check_parameter_count(int32_t argument_count, int32_t number_of_file_names);

// The program's handling of one option: `option_letter` is the parameter's
// second character in upper case, `option_value` the text after it (empty
// when there is none), `parameter` the whole text for messages.
using option_letter_handler = int32_t (*)(char option_letter, const char *parameter,
                                          const char *option_value,
                                          command_line_option *p_command_line_option);
int32_t examine_options(int32_t argument_count, char *argument_texts[],
                        int32_t number_of_file_names, option_letter_handler handle_option_letter,
                        command_line_option *p_command_line_option);
// Prints "ERROR - Unrecognized command-line parameter [%s].\n"; returns 0.
int32_t print_unrecognized_parameter(const char *parameter);
// The letter in upper case when it is an ASCII lower-case letter, else unchanged.
char to_upper_ascii(char character);

int32_t copy_file_name_to_record(file_information *p_file_information, const char *file_name);
int32_t copy_file_names(int32_t argument_count, char *argument_texts[],
                        pdf_file_information *p_input_file_information,
                        output_pdf_file_information *p_output_file_information);
int32_t check_file_names_not_equal(const pdf_file_information *p_input_file_information,
                                   const output_pdf_file_information *p_output_file_information);
int32_t print_help_hint(void);
// Frees the file name buffers that own blocks, prints the help hint; returns 0.
int32_t fail_command_line(pdf_file_information *p_input_file_information,
                          output_pdf_file_information *p_output_file_information);

// The value of "/pnnn" and the like, read as C's decimal conversion reads it:
// leading white space, an optional sign, the digits up to the first other
// character; no digits give 0. Values past the range of a signed 32-bit
// integer are held at its nearest end.
int32_t read_decimal_int32(const char *text);

// The value of "/pnnn": "ERROR - Page number missing after option /p.\n"
// when nnn is empty, else the number read by read_decimal_int32 and held as
// unsigned (a negative number selects no page).
int32_t get_page_number_option_value(const char *option_value, uint32_t *p_selected_page_number);

// For the programs whose only option is "/pnnn": the default, every page, and
// the letter handler, which knows P alone.
int32_t set_default_page_option(command_line_option *p_command_line_option);
int32_t handle_page_option_letter(char option_letter, const char *parameter,
                                  const char *option_value,
                                  command_line_option *p_command_line_option);

// Reads one number from the start of `value` (a non-empty text) and stores
// it as a real; whatever follows the number is ignored. The text is held in
// a temporary buffer named `buffer_name` while it is read.
int32_t read_real_option_value(const char *value, const char *buffer_name,
                               number_information *p_real);

// The value of "/wnnn", thinrule's and widerule's width: "ERROR - Width
// missing after option /w.\n" when nnn is empty, else the number read by
// read_real_option_value.
int32_t get_width_option_value(const char *option_value, const char *buffer_name,
                               number_information *p_width);

struct command_line_rules {
  int32_t number_of_file_names;  // 2: input and output; 1: input only
  int32_t (*set_default_options)(command_line_option *p_command_line_option);
  option_letter_handler handle_option_letter;
  // Run after the options are examined, before the names are copied; may be
  // null.
  int32_t (*check_options)(const command_line_option *p_command_line_option) = nullptr;
  // Run after the names are copied and found unequal; may be null.
  int32_t (*check_file_names)(const pdf_file_information *p_input_file_information,
                              const output_pdf_file_information *p_output_file_information) =
      nullptr;
};
// Steps 1 to 8 with the rules; on a failure after step 1 the options record
// is freed (free_command_line_option) before fail_command_line.
int32_t get_common_command_line(int32_t argument_count, char *argument_texts[],
                                int32_t *p_is_help_requested,
                                pdf_file_information *p_input_file_information,
                                output_pdf_file_information *p_output_file_information,
                                command_line_option *p_command_line_option,
                                const command_line_rules &rules);
// get_common_command_line with program_command_line_rules.
int32_t get_command_line_options(int32_t argument_count, char *argument_texts[],
                                 int32_t *p_is_help_requested,
                                 pdf_file_information *p_input_file_information,
                                 output_pdf_file_information *p_output_file_information,
                                 command_line_option *p_command_line_option);

// ---------------------------------------------------------------------------
// The help text.
// ---------------------------------------------------------------------------

inline constexpr std::size_t help_line_width = 77;

// The columns a help line takes: a quotation mark or a backslash counts twice.
constexpr std::size_t count_help_line_columns(std::string_view line) {
  std::size_t columns = 0;
  for (char character : line) columns += (character == '"' || character == '\\') ? 2 : 1;
  return columns;
}

template <std::size_t line_count>
constexpr bool are_help_lines_within_width(const std::string_view (&lines)[line_count]) {
  for (std::string_view line : lines) {
    if (count_help_line_columns(line) > help_line_width) return false;
  }
  return true;
}

// One line, padded with blanks to the help width, and a line feed.
int32_t print_help_line(std::string_view line);
int32_t print_help_lines(std::span<const std::string_view> lines);
// The whole help text: `program_lines` (from "PURPOSE:" up to the program's
// last item of "SUGGESTIONS:"), the item on how to display this help, with
// the program's name, "REQUIREMENTS:" with its note and items, in which
// `program_requirement_lines` (an item of the program's own, if any) come
// before the common items, and "ADDITIONAL INFORMATION:" with the terms of use.
int32_t print_help_text(std::span<const std::string_view> program_lines,
                        std::span<const std::string_view> program_requirement_lines);
// The same frame for a program that reads files outside the profile: its own
// requirement items (each followed by a blank line) take the place of the
// common ones.
int32_t print_help_text_with_own_requirements(std::span<const std::string_view> program_lines,
                                              std::span<const std::string_view> requirement_lines);

// ---------------------------------------------------------------------------
// Supplied by each program.
// ---------------------------------------------------------------------------

struct extra_stream_hooks;

// The texts that tell the programs apart, and the stream objects besides the
// page content streams that a program replaces (none when null).
struct program_identity {
  const char *program_name;           // "putleaf": used in the help hint
  const char *banner_title_format;    // "\nPUTLEAF: ...  Version %u  %s\n"
  const char *searching_format;       // "Searching PDF file %s for page data...\n\n"
  const char *nothing_modified_line;  // "No pages have been modified.\n"
  // A check of the output name against the files the run will read, made
  // once the input has been read and before the output is created: 1 when
  // the output may be written, 0 after a message. None when null.
  int32_t (*check_output_file_name)(const pdf_file_information *p_input_file_information,
                                    const command_line_option *p_command_line_option,
                                    const char *output_file_name) = nullptr;
  const extra_stream_hooks *p_extra_stream_hooks = nullptr;
};
extern const program_identity this_program;

// The options record: set before the command line is read, freed at the end
// of every run; and the program's rules of the command line (options.cpp).
int32_t init_command_line_option(command_line_option *p_command_line_option);
int32_t free_command_line_option(command_line_option *p_command_line_option);
extern const command_line_rules program_command_line_rules;

// The help text (help_text.cpp), printed for "/?".
int32_t print_help(void);

// What one page's edit step holds while the rewriter handles that page. The
// rewriter marks every buffer not initialised before the step (the step gives
// them their variable names) and, after the page, frees whichever are
// initialised: the data file name, then the new stream, then the old stream.
struct page_edit_information {
  stream_information new_stream_information;      // the object written for the page
  stream_information old_stream_information;      // the page's stream as read (edit programs)
  buffer_information data_file_name_buffer_info;  // the data file the page came from
};

// The per-page edit step: on success, *p_is_stream_object_unchanged tells
// whether the page keeps its old object; when it is 0,
// p_page_edit->new_stream_information holds the object to write.
int32_t run_page_edit_step(pdf_file_information *p_input_file_information,
                           const page_object_information *p_page_object_information,
                           command_line_option *p_command_line_option,
                           page_edit_information *p_page_edit,
                           int32_t *p_is_stream_object_unchanged);
// Other stream objects that the pass replaces besides the pages' content
// streams (widerule: the form XObjects the pages draw). Before the pass the
// program lists them; the rewriter sorts them by offset into the pass, and
// when it reaches each one runs the program's edit step for it, which works
// like run_page_edit_step (the new stream is written under the object's own
// number when *p_is_stream_object_unchanged comes back 0).
struct extra_stream_object {
  indirect_object_reference object_reference;
  uint32_t object_offset;  // of the object definition in the input
  uint32_t object_length;  // of the definition, as get_indirect_object_def_length gives it
  uint32_t program_index;  // the program's own number for the object
};
struct extra_stream_hooks {
  // Fills *p_extra_objects (not initialised; named by the rewriter) with
  // extra_stream_object records, or leaves it not initialised when there are
  // none.
  int32_t (*list_extra_stream_objects)(pdf_file_information *p_input_file_information,
                                       command_line_option *p_command_line_option,
                                       buffer_information *p_extra_objects);
  int32_t (*run_extra_stream_edit_step)(pdf_file_information *p_input_file_information,
                                        const extra_stream_object *p_extra_object,
                                        command_line_option *p_command_line_option,
                                        page_edit_information *p_page_edit,
                                        int32_t *p_is_stream_object_unchanged);
  // Releases whatever the program kept for the pass; called after it, always.
  int32_t (*release_extra_stream_objects)(void);
};

// Prints the program's line for a page whose new object has been written.
int32_t report_replaced_page(const page_object_information *p_page_object_information,
                             const page_edit_information *p_page_edit);
// Prints the program's line for a selected page without a content stream.
int32_t report_page_without_content_stream(
    const page_object_information *p_page_object_information);

#endif
