/*
 * quirelib: PDF parsing and writing routines shared by the quire programs.
 *
 * The rules below hold for every routine; the comment at each declaration
 * says only what is particular to it. man/quirelib.3 lists the families.
 *
 * Results. Every routine that can fail returns 1 for success and 0 for
 * failure and prints exactly one message to standard output before it
 * returns 0, unless a routine it called has already printed one (the caller
 * then fails without a message of its own). Out-values are written only on
 * success unless its comment says otherwise. The exceptions to this 1/0 rule:
 *   - the release routines (free_buffer, free_file_information,
 *     free_entity_information, free_entity_array_information,
 *     free_xref_and_trailer_info, free_xref_section_information,
 *     free_trailer_information, free_trailer_dictionary_info,
 *     free_stream_information) always return 1, so clean-up never stops;
 *   - print_memory_allocation_report, sort_pg_obj_inf_by_cntnt_offset,
 *     trim_trailing_zeros_in_string, initialize_real_number_info and
 *     is_valid_real_number always return 1;
 *   - is_pdf_white_space_character, is_pdf_delimiter_character and
 *     is_pdf_regular_character return their answer, 1 or 0, and print
 *     nothing;
 *   - compare_func_for_srt_pg_obj_inf returns a negative, zero or positive
 *     int, as a qsort comparison does;
 *   - the questions (is_matching_data_in_buffer, is_pdf_keyword,
 *     is_indirect_object_reference, check_dictionary_type,
 *     compare_strings_case_insensitiv, is_stream_filter_flate_decode,
 *     is_pdf_file_linearized) return 1 when they could answer and give the
 *     answer in an out-argument; "no" is not a failure.
 *
 * Messages begin with "ERROR - " (the leak report with "WARNING - "), show
 * values and file names in square brackets and end with the name of the
 * routine that found the fault, a full stop and a line feed; seven end
 * without a line feed: the four "... The variable %s has ..." messages of the
 * buffer routines, that of free_entity_information and the two refusals of
 * a trailer's Prev and Encrypt. The messages are part of the interface: the
 * programs' users see them, byte for byte.
 *
 * Records and buffers. Every heap block is owned by a buffer_information and
 * is allocated, grown and freed only by the buffer routines, which keep one
 * count of live blocks for the process (print_memory_allocation_report).
 * A record that a routine fills is passed in not initialised (is_initialized
 * 0), with the variable_name of each of its buffers already set by the owner
 * for messages, unless the comment says that the routine names them itself;
 * the owner releases it afterwards with the matching free routine. A routine
 * that fails leaves such a record not initialised again (released), so the
 * caller's clean-up is the same on every path.
 *
 * Scanners take the buffer being parsed and a position in it (a pointer to a
 * byte of the buffer's block) and return the position after what they read as
 * their last out-argument (the end position, p_data + size, included). Each
 * first checks the position: before the first byte it prints its "... is
 * before buffer in NAME.\n" message, after the last byte (the end position
 * and any position of an empty buffer included) its "... is after buffer in
 * NAME.\n" message, and fails. Scanners never change the buffer they scan.
 * The routines that take a dictionary or array buffer without a position
 * expect the text to begin at its first byte.
 *
 * Numbers are exact: offsets, sizes and counts are unsigned 32-bit, reals are
 * fixed point with nine decimals; nothing uses floating point.
 *
 * Threads. The routines keep no state between calls but the live-block count
 * (atomic), so they may run on several threads on separate records. On a
 * look-ahead worker of the programs (a thread other than the process's first
 * whose name begins with "quire-lookahead") every message is discarded: the
 * worker fails silently and the program's single pass on the main thread
 * meets the same fault and reports it. On Windows every thread prints.
 *
 * When the heap, zlib's memory or the file descriptors run out, a routine
 * calls the process's C++ new-handler (std::set_new_handler), if one is set,
 * and tries once more; only a second failure is reported. A program sets one
 * to give back memory or files it holds for work of its own.
 */
#ifndef QUIRE_QUIRELIB_H
#define QUIRE_QUIRELIB_H

#include <stdint.h>
#include <stdio.h>

#if defined(_WIN32)
#if defined(QUIRELIB_BUILDING)
#define QUIRELIB_API __declspec(dllexport)
#else
#define QUIRELIB_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define QUIRELIB_API __attribute__((visibility("default")))
#else
#define QUIRELIB_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------ */
/* Records                                                                  */
/* ------------------------------------------------------------------------ */

/* The owner of one heap block, with the name of the variable holding it. */
typedef struct buffer_information {
  int32_t is_initialized;
  const char *variable_name;
  uint32_t size;
  unsigned char *p_data;
} buffer_information;

/* A file's name and its open buffered stream. */
typedef struct file_information {
  buffer_information file_name_buffer_information;
  FILE *p_file;
} file_information;

/* Indexes of the keyword table. */
enum pdf_keyword_index {
  pdf_keyword_startxref = 0,
  pdf_keyword_xref = 1,
  pdf_keyword_n = 2,
  pdf_keyword_f = 3,
  pdf_keyword_trailer = 4,
  pdf_keyword_r = 5,
  pdf_keyword_true = 6,
  pdf_keyword_false = 7,
  pdf_keyword_null = 8,
  pdf_keyword_obj = 9,
  pdf_keyword_stream = 10,
  pdf_keyword_w = 11,
  pdf_keyword_m = 12,
  pdf_keyword_l = 13,
  pdf_keyword_s = 14,
  number_of_pdf_keywords = 15
};

/* Number type codes of number_information. */
enum number_type_code { number_type_integer = 0, number_type_real = 1 };

/* An integer, or a real held exactly: sign, whole part and nine decimals. */
typedef struct number_information {
  uint32_t number_type_code;
  union {
    int32_t integer_value; /* integer */
    int32_t is_negative;   /* real */
  };
  uint32_t whole_value;      /* real */
  uint32_t fractional_value; /* real, in billionths */
} number_information;

typedef struct indirect_object_reference {
  uint32_t object_number;
  uint32_t generation_number;
} indirect_object_reference;

/* Entity type codes of entity_information. */
enum entity_type_code {
  entity_type_non_object_keyword = 0,
  entity_type_object_keyword = 1,
  entity_type_indirect_object_reference = 2,
  entity_type_number = 3,
  entity_type_array = 4,
  entity_type_name = 5,
  entity_type_literal_string = 6,
  entity_type_hexadecimal_string = 7,
  entity_type_dictionary = 8
};

typedef struct array_information {
  buffer_information array_buffer;
} array_information;
typedef struct name_information {
  buffer_information name_buffer;
} name_information;
typedef struct literal_string_information {
  buffer_information literal_string_buffer;
} literal_string_information;
typedef struct hexadecimal_string_information {
  buffer_information hexadecimal_string_buffer;
} hexadecimal_string_information;
typedef struct dictionary_information {
  buffer_information dictionary_buffer;
} dictionary_information;

typedef union type_specific_entity_info {
  uint32_t keyword_index;
  struct indirect_object_reference indirect_object_reference;
  struct number_information number_information;
  struct array_information array_information;
  struct name_information name_information;
  struct literal_string_information literal_string_information;
  struct hexadecimal_string_information hexadecimal_string_information;
  struct dictionary_information dictionary_information;
} type_specific_entity_info;

/* One parsed PDF object. */
typedef struct entity_information {
  int32_t is_initialized;
  const char *variable_name;
  uint32_t entity_type_code;
  union type_specific_entity_info type_specific_entity_info;
} entity_information;

/* The elements of an array, entity_count records back to back. */
typedef struct entity_array_information {
  uint32_t entity_count;
  buffer_information entity_information_buffer;
} entity_array_information;

/* Cross-reference entry type codes. */
enum xref_entry_type_code { xref_entry_in_use = 0, xref_entry_free = 1 };

typedef struct xref_entry_information {
  uint32_t entry_type_code;
  uint32_t object_offset;
  uint32_t generation_number;
} xref_entry_information;

typedef struct xref_subsection_information {
  uint32_t first_object_number;
  uint32_t number_of_entries;
  buffer_information entry_information_buffer;
} xref_subsection_information;

typedef struct xref_section_information {
  uint32_t number_of_subsections;
  buffer_information subsection_information_buffer;
} xref_section_information;

typedef struct file_id_strings_information {
  buffer_information permanent_id_string_buffer;
  buffer_information updated_id_string_buffer;
} file_id_strings_information;

typedef struct trailer_dictionary_information {
  uint32_t size_entry_value;
  struct indirect_object_reference catalog_object_reference;
  int32_t is_info_entry_present;
  struct indirect_object_reference info_object_reference;
  int32_t is_id_entry_present;
  struct file_id_strings_information file_id_strings_information;
} trailer_dictionary_information;

typedef struct trailer_information {
  struct trailer_dictionary_information trailer_dictionary_information;
  uint32_t xref_section_offset;
} trailer_information;

typedef struct xref_and_trailer_information {
  struct xref_section_information xref_section_information;
  struct trailer_information trailer_information;
} xref_and_trailer_information;

typedef struct page_object_information {
  uint32_t page_number;
  struct indirect_object_reference page_object_reference;
  int32_t has_content_stream;
  struct indirect_object_reference content_stream_object_reference;
  uint32_t content_stream_object_offset;
  uint32_t content_stream_object_length;
} page_object_information;

typedef struct page_objects_information {
  uint32_t number_of_page_objects;
  buffer_information page_object_information_buffer;
} page_objects_information;

typedef struct stream_information {
  buffer_information dictionary_buffer;
  uint32_t stream_data_length;
  buffer_information stream_data_buffer;
} stream_information;

/* ------------------------------------------------------------------------ */
/* Buffers and allocation accounting                                        */
/* ------------------------------------------------------------------------ */

/* Gives the record a new block of exactly size bytes (0 included: the record then owns a minimal
   block that must be freed like any other). Entry: the record not initialised, variable_name
   set. Sets size, p_data and is_initialized and adds one to the live-block count; the block's
   contents are undefined. Returns 0 with "ERROR - Unable to allocate buffer.\nThe variable %s
   has already been initialized." (no line feed) when the record already owns a block, which is
   then left untouched, or with "ERROR - Unable to allocate [%u] bytes in allocate_buffer.\n"
   when memory is exhausted (record unchanged). */
QUIRELIB_API int32_t allocate_buffer(buffer_information *p_buffer_information, uint32_t size);

/* Resizes the record's block to exactly new_size bytes, keeping the first min(old, new) bytes;
   the block may move. Entry: the record initialised. Sets size and p_data; the live-block count
   is unchanged. A request for 0 bytes keeps a one-byte block behind size 0. Returns 0 with
   "ERROR - Unable to reallocate buffer.\nThe variable %s has not been initialized." (no line
   feed) for a record without a block, or with "ERROR - Unable to reallocate [%u] bytes in
   reallocate_buffer.\n" when memory is exhausted; the old block, size and p_data then stay
   valid. */
QUIRELIB_API int32_t reallocate_buffer(buffer_information *p_buffer_information, uint32_t new_size);

/* Gives the record's block back, sets is_initialized to 0 and subtracts one from the live-block
   count. A record without a block prints "ERROR - Unable to free buffer.\nThe variable %s has
   not been initialized." (no line feed) and is left alone. Always returns 1, so clean-up paths
   run to the end; callers test is_initialized first wherever a record may own nothing. */
QUIRELIB_API int32_t free_buffer(buffer_information *p_buffer_information);

/* Makes the destination a new buffer of offset + length bytes holding length bytes of p_source
   at offset (the first offset bytes are undefined; every caller passes 0). Entry: destination
   not initialised, variable_name set. Returns 0 with "ERROR - Source data is too large in
   copy_data_to_buffer.\n" when offset + length passes 32 bits, "ERROR - Destination buffer would
   be of size zero in copy_data_to_buffer.\n" when it is 0, or the message of allocate_buffer (an
   initialised destination keeps its block and contents). On failure the destination is as it
   was. */
QUIRELIB_API int32_t copy_data_to_buffer(buffer_information *p_destination, uint32_t offset,
                                         const void *p_source, uint32_t length);

/* Writes length bytes of p_source at offset of an existing buffer, growing it with
   reallocate_buffer when they reach past its end (it never shrinks here). offset = size appends;
   offset = size - 1 overwrites a text's terminator; an offset inside overwrites in place. Entry:
   destination initialised. A length of 0 succeeds without any change. Returns 0 with "ERROR -
   Unable to append data to buffer.\nThe variable %s has not been initialized." (no line feed),
   "ERROR - Source data is too large in append_data_to_buffer.\n" when offset + length passes 32
   bits, or the message of reallocate_buffer; the destination is then unchanged. */
QUIRELIB_API int32_t append_data_to_buffer(buffer_information *p_destination, uint32_t offset,
                                           const void *p_source, uint32_t length);

/* copy_data_to_buffer(p_destination, 0, p_source->p_data, p_source->size): the destination (not
   initialised) becomes a copy of the source's bytes. The source's is_initialized is not
   examined. Result and messages as there. */
QUIRELIB_API int32_t copy_buffer_to_buffer(buffer_information *p_destination,
                                           const buffer_information *p_source);

/* append_data_to_buffer(p_destination, p_destination->size, p_source->p_data, p_source->size):
   appends the source's bytes to the end of the destination (initialised). The source's
   is_initialized is not examined. Result and messages as there. */
QUIRELIB_API int32_t append_buffer_to_buffer(buffer_information *p_destination,
                                             const buffer_information *p_source);

/* Appends the text source to the NUL-terminated text in the array destination of capacity bytes
   (terminator included), copying while there is room and terminating what was written. Returns 1
   when the whole source fitted; else, and for a capacity of 0, prints "ERROR - Unable to append
   string [%s] to string [%s] in append_string_to_string.\n" (source first) and returns 0,
   leaving as much of the source as fitted, terminated. No program calls it. */
QUIRELIB_API int32_t append_string_to_string(char *destination, const char *source,
                                             uint32_t capacity);

/* Searches the buffer forward from p_first_byte for the first occurrence of the pattern_length
   bytes of p_pattern (a plain scan, one position at a time). Sets *p_is_found to 1 or 0 and,
   when found, *p_match_position to the match (left untouched otherwise). A pattern of length 0
   or longer than the whole buffer is not found. Returns 0 with "ERROR - first byte to be
   searched is before buffer in is_matching_data_in_buffer.\n" or "... is after buffer in
   is_matching_data_in_buffer.\n" when the start lies outside the block (an empty buffer always
   gives the second); then nothing is written. */
QUIRELIB_API int32_t is_matching_data_in_buffer(const buffer_information *p_buffer_information,
                                                const unsigned char *p_first_byte,
                                                const void *p_pattern, uint32_t pattern_length,
                                                int32_t *p_is_found,
                                                const unsigned char **p_match_position);

/* Prints "WARNING - Possible memory leak. num_buffer_allocs_minus_frees = [%ld]\n" when the
   live-block count of the process is not 0. The last act of every program run. Always returns 1. */
QUIRELIB_API int32_t print_memory_allocation_report(void);

/* ------------------------------------------------------------------------ */
/* Files and file names                                                     */
/* ------------------------------------------------------------------------ */

/* Copies file_name and its terminator into file_name_buffer_information (copy_data_to_buffer).
   Entry: that buffer not initialised, variable_name set. On failure (messages of
   copy_data_to_buffer) the buffer is left not initialised, released even if it already owned a
   block. */
QUIRELIB_API int32_t init_file_name_of_file_info(file_information *p_file_information,
                                                 const char *file_name);

/* Frees the name buffer if it owns a block; does not close the stream. Always returns 1. */
QUIRELIB_API int32_t free_file_information(file_information *p_file_information);

/* Opens the file named by the record's name buffer for binary reading and sets p_file. Returns 0
   with "ERROR - Unable to open input file [%s].\n". */
QUIRELIB_API int32_t open_input_file(file_information *p_file_information);

/* Writing a file: where a write, flush or close fails for want of room, the message names the
   reason and the file instead of the routine's own: "ERROR - The disk is full: unable to write
   file [%s] in <routine>.\n", "ERROR - The disk quota is used up: ..." or "ERROR - The file size
   limit is reached: ..." (from close_output_file, seek_end_of_file, write_buffer_to_file and
   write_string_to_file). */

/* Opens the named file for binary writing (created, or truncated to length 0) and sets p_file.
   Returns 0 with "ERROR - Unable to open output file [%s].\n". */
QUIRELIB_API int32_t open_output_file(file_information *p_file_information);

/* Closes p_file. Returns 0 with "ERROR - Unable to close input file [%s].\n" when the close
   reports an error; the stream is gone in both cases. */
QUIRELIB_API int32_t close_input_file(file_information *p_file_information);

/* Closes p_file, which first writes out buffered output. Returns 0 with "ERROR - Unable to close
   output file [%s].\n" when that fails (for example the disk is full); the stream is gone in
   both cases, the file stays as far as written. */
QUIRELIB_API int32_t close_output_file(file_information *p_file_information);

/* Positions the open stream at the end of the file. Returns 0 with "ERROR - Unable to seek to
   file [%s] in seek_end_of_file.\n". */
QUIRELIB_API int32_t seek_end_of_file(file_information *p_file_information);

/* Sets *p_file_size to the size of the open file, leaving the stream at its end. Returns 0 with
   the message of seek_end_of_file, "ERROR - Unable to get current file pointer position of [%s]
   in get_file_size.\n", or "ERROR - File [%s] is 4 GiB or larger, which is too large, in
   get_file_size.\n" (offsets are 32 bits, so such a file is refused rather than read with wrong
   offsets). */
QUIRELIB_API int32_t get_file_size(file_information *p_file_information, uint32_t *p_file_size);

/* Reads exactly number_of_bytes bytes from the absolute offset of the open file into the
   destination, allocated at that size; the stream is left after the block. Entry: destination
   not initialised, variable_name set. Returns 0 with "ERROR - Unable to read zero bytes of file
   [%s] in read_file_block_into_buffer.\n" for a count of 0, "... Unable to seek to file ...",
   "... Unable to read file ..." (stream error), "... No data read from file ..." (offset at or
   past the end) or "... Too little data read from file ..." (the file ends inside the block),
   each naming the file and the routine, or the message of allocate_buffer; the destination is
   then not initialised. */
QUIRELIB_API int32_t read_file_block_into_buffer(file_information *p_file_information,
                                                 uint32_t offset, uint32_t number_of_bytes,
                                                 buffer_information *p_destination);

/* Reads the whole file named file_name into the destination, opening and closing it itself. An
   empty file sets *p_is_file_empty to 1 and leaves the destination untouched (not initialised:
   the caller must not free it); otherwise *p_is_file_empty is 0 and the destination holds the
   file's bytes. Entry: destination not initialised, variable_name set. Adds no message of its
   own (those of the open, size and read routines); on failure the destination is not
   initialised. Meant for small data files. */
QUIRELIB_API int32_t read_file_into_buffer(const char *file_name, int32_t *p_is_file_empty,
                                           buffer_information *p_destination);

/* Writes all size bytes of the source at the stream's current position (size 0 writes nothing;
   is_initialized is not examined). Returns 0 with "ERROR - Unable to write data to file [%s] in
   write_buffer_to_file.\n" on a short write; what was written stays. */
QUIRELIB_API int32_t write_buffer_to_file(file_information *p_file_information,
                                          const buffer_information *p_source);

/* Writes the text without its terminator at the stream's current position and, when
   p_number_of_characters is not null, stores the number of characters written. Returns 0 with
   "ERROR - negative return code when writing string [%s] in write_string_to_file.\n" or "ERROR -
   Unable to write string [%s] in write_string_to_file.\n" (a count other than the text's
   length). */
QUIRELIB_API int32_t write_string_to_file(file_information *p_file_information, const char *text,
                                          int32_t *p_number_of_characters);

/* Stores in the destination the name without its extension: the text up to the last "." that
   comes after the last "\\", "/" or ":" (in.pdf gives in; c:\\my.dir\\file and c:name stay
   unchanged; .pdf gives an empty text). Entry: destination not initialised. On failure (buffer
   messages) the destination is left not initialised. */
QUIRELIB_API int32_t remove_extension_from_file_name(const char *file_name,
                                                     buffer_information *p_destination);

/* Stores in the destination the extension of the name, without its dot, by the rule of
   remove_extension_from_file_name, or an empty text (one NUL) when the name has none. Entry:
   destination not initialised. On failure the destination is left not initialised. */
QUIRELIB_API int32_t get_file_name_extension(const char *file_name,
                                             buffer_information *p_destination);

/* Stores in the destination a copy of the text with ASCII letters in upper case. Entry:
   destination not initialised. On failure it is left not initialised. */
QUIRELIB_API int32_t convert_string_to_uppercase(const char *text,
                                                 buffer_information *p_destination);

/* Sets *p_is_equal to 1 when the two texts are equal regardless of ASCII letter case, else 0.
   Uses two temporary upper-case copies; returns 0 (equal flag not written) only when one of them
   cannot be made. */
QUIRELIB_API int32_t compare_strings_case_insensitiv(const char *text_1, const char *text_2,
                                                     int32_t *p_is_equal);

/* ------------------------------------------------------------------------ */
/* Character classes, white space, comments and keywords                    */
/* ------------------------------------------------------------------------ */

/* Returns 1 when the character is PDF white space (NUL, TAB, LF, FF, CR, SPACE), else 0. Prints
   nothing. */
QUIRELIB_API int32_t is_pdf_white_space_character(int32_t character);

/* Returns 1 when the character is a PDF delimiter ( ) < > [ ] { } / %, else 0. Prints nothing. */
QUIRELIB_API int32_t is_pdf_delimiter_character(int32_t character);

/* Returns 1 when the character is neither white space nor a delimiter (bytes 128 to 255 are
   regular), else 0. Prints nothing. */
QUIRELIB_API int32_t is_pdf_regular_character(int32_t character);

/* Skips a run of white space at the position; the new position is the first other byte or the
   end position. With is_required not 0 a position that holds no white space fails ("... is not a
   white space character in skip_white_space_in_buffer.\n"); with 0 nothing to skip succeeds. */
QUIRELIB_API int32_t skip_white_space_in_buffer(const buffer_information *p_buffer,
                                                const unsigned char *p_position,
                                                int32_t is_required,
                                                const unsigned char **p_new_position);

/* Skips the comment that starts at the "%" at the position, up to but not over the first CR or
   LF (or to the end position). Fails with "ERROR - percent sign expected but not found in
   skip_comment_in_buffer.\n" when there is no "%". */
QUIRELIB_API int32_t skip_comment_in_buffer(const buffer_information *p_buffer,
                                            const unsigned char *p_position,
                                            const unsigned char **p_new_position);

/* Skips any mixture of white space and comments. With is_required not 0 the position must hold
   white space or "%" ("... is not a white space or comment in
   skip_white_space_and_comments.\n"). An inner failure adds "ERROR - Unable to skip white space
   in ..." or "... Unable to skip comment in ..." after the inner message. */
QUIRELIB_API int32_t skip_white_space_and_comments(const buffer_information *p_buffer,
                                                   const unsigned char *p_position,
                                                   int32_t is_required,
                                                   const unsigned char **p_new_position);

/* Steps over the byte at the position, which must equal the low 8 bits of expected_character
   ("ERROR - the expected character was not found in skip_expected_character_in_buff.\n"). */
QUIRELIB_API int32_t skip_expected_character_in_buff(const buffer_information *p_buffer,
                                                     const unsigned char *p_position,
                                                     int32_t expected_character,
                                                     const unsigned char **p_new_position);

/* Reads the run of regular characters at the position into the string buffer: the run followed
   by a NUL (size = length + 1). Entry: string buffer not initialised, variable_name set. Fails
   with "ERROR - the first character is not regular in get_regular_string_from_buffer.\n" or the
   message of allocate_buffer; the string buffer is then not initialised. */
QUIRELIB_API int32_t get_regular_string_from_buffer(const buffer_information *p_buffer,
                                                    const unsigned char *p_position,
                                                    buffer_information *p_string_buffer,
                                                    const unsigned char **p_new_position);

/* Steps over the keyword pdf_keyword_index, which must stand at the position byte for byte (a
   prefix match: the byte after it is not looked at). Fails with "... invalid pdf keyword index
   ..." (15 or more), "... buffer is too short for keyword ..." or "... keyword not found ...",
   each "in skip_pdf_keyword_in_buffer". */
QUIRELIB_API int32_t skip_pdf_keyword_in_buffer(const buffer_information *p_buffer,
                                                uint32_t pdf_keyword_index,
                                                const unsigned char *p_position,
                                                const unsigned char **p_new_position);

/* Reads the regular run at the position and sets *p_pdf_keyword_index to the first keyword,
   among those whose bit (1 << index) is set in keyword_mask, that equals the whole run. Fails
   with "ERROR - the first keyword character is not regular in ..." or "ERROR - matching keyword
   not found in get_pdf_keyword_from_buffer.\n". Allocates only a temporary buffer. */
QUIRELIB_API int32_t get_pdf_keyword_from_buffer(const buffer_information *p_buffer,
                                                 uint32_t keyword_mask,
                                                 const unsigned char *p_position,
                                                 uint32_t *p_pdf_keyword_index,
                                                 const unsigned char **p_new_position);

/* Answers whether the regular run at the position is one of the fifteen keywords: sets
   *p_is_keyword to 1 or 0 and, when 1 and p_pdf_keyword_index is not null, stores the index. A
   position at a non-regular byte answers 0. No new position. Returns 0 only for the bounds
   checks or when the run cannot be read. */
QUIRELIB_API int32_t is_pdf_keyword(const buffer_information *p_buffer,
                                    const unsigned char *p_position, int32_t *p_is_keyword,
                                    uint32_t *p_pdf_keyword_index);

/* Steps over the object keyword (true, false, null) at the position; another word fails with the
   "matching keyword not found" message of get_pdf_keyword_from_buffer. */
QUIRELIB_API int32_t skip_object_keyword_in_buffer(const buffer_information *p_buffer,
                                                   const unsigned char *p_position,
                                                   const unsigned char **p_new_position);

/* Steps over a non-object keyword (every keyword but true, false and null) at the position;
   another word fails with the "matching keyword not found" message of
   get_pdf_keyword_from_buffer. */
QUIRELIB_API int32_t skip_non_object_keyword_in_buff(const buffer_information *p_buffer,
                                                     const unsigned char *p_position,
                                                     const unsigned char **p_new_position);

/* ------------------------------------------------------------------------ */
/* Numbers                                                                  */
/* ------------------------------------------------------------------------ */

/* Reads a PDF number at the position: an optional sign, at most ten whole digits (whole part
   below 2000000000) and, after a ".", at most nine fraction digits. Sets *p_number_information
   to an integer, or to a real when there is a "." ("5." is a real); the byte after the number is
   not examined ("12abc" reads 12). Fails with "... end of buffer reached after sign of number
   ...", "... digit or decimal point expected ...", "... whole value has too many digits ...",
   "... greater than or equal to 2 billion ...", "... fractional value has too many digits ..."
   or "... no digits found ...", each "in get_number_from_buffer". Allocates nothing. */
QUIRELIB_API int32_t get_number_from_buffer(const buffer_information *p_buffer,
                                            const unsigned char *p_position,
                                            number_information *p_number_information,
                                            const unsigned char **p_new_position);

/* Reads a number as get_number_from_buffer does and returns only the new position. */
QUIRELIB_API int32_t skip_number_in_buffer(const buffer_information *p_buffer,
                                           const unsigned char *p_position,
                                           const unsigned char **p_new_position);

/* Reads a number with get_number_from_buffer and sets *p_value; it must be an integer ("ERROR -
   the given number is not an integer in get_unsigned_int_from_buffer.\n") and not negative ("...
   is a negative integer in ..."; "-0" gives 0). So the value is at most 1999999999. */
QUIRELIB_API int32_t get_unsigned_int_from_buffer(const buffer_information *p_buffer,
                                                  const unsigned char *p_position,
                                                  uint32_t *p_value,
                                                  const unsigned char **p_new_position);

/* Makes *p_number_information the integer value. Fails with "ERROR - unsigned integer is greater
   than maximum integer in init_unsigned_int_number_info.\n" for a value above 2147483647,
   leaving the record untouched. Not a scanner. */
QUIRELIB_API int32_t init_unsigned_int_number_info(number_information *p_number_information,
                                                   uint32_t value);

/* ------------------------------------------------------------------------ */
/* Names, strings and indirect references                                   */
/* ------------------------------------------------------------------------ */

/* Reads the name whose "/" is at the position into the name buffer: its characters after the "/"
   and a NUL; an empty name ("/" before white space, a delimiter or the end) gives a single NUL.
   With is_decoding not 0 every "#" and two hexadecimal digits become the byte they stand for
   (the library always decodes). Entry: name buffer not initialised, variable_name set. Fails
   with "ERROR - the name is not prefaced by / in get_name_from_buffer.\n", an escape message
   ("... expected first/second hexadecimal digit of character code in name ..." or "...
   hexadecimal code is for a null character ...") or the message of allocate_buffer; the name
   buffer is then not initialised. */
QUIRELIB_API int32_t get_name_from_buffer(const buffer_information *p_buffer,
                                          const unsigned char *p_position, int32_t is_decoding,
                                          buffer_information *p_name_buffer,
                                          const unsigned char **p_new_position);

/* Reads the name at the position (decoding) into a temporary buffer, releases it and returns the
   new position. */
QUIRELIB_API int32_t skip_name_in_buffer(const buffer_information *p_buffer,
                                         const unsigned char *p_position,
                                         const unsigned char **p_new_position);

/* Sets *p_value to the value (0 to 15) of the hexadecimal digit in the low 8 bits of character.
   Fails with "ERROR - the given character is not a hexadecimal digit in
   convert_hex_digit_to_decimal.\n". Not a scanner. */
QUIRELIB_API int32_t convert_hex_digit_to_decimal(int32_t character, uint32_t *p_value);

/* Reads the literal string whose "(" is at the position into the string buffer: every byte up to
   the matching ")" inclusive, escapes untouched, no terminator. Nested parentheses count,
   escaped ones do not. Entry: string buffer not initialised. Fails with "... not an open
   parentheses ...", "... end of buffer reached before end of literal string ..." or "... before
   end of escape sequence ...", each "in get_literal_string_from_buffer"; the string buffer is
   then not initialised. */
QUIRELIB_API int32_t get_literal_string_from_buffer(const buffer_information *p_buffer,
                                                    const unsigned char *p_position,
                                                    buffer_information *p_string_buffer,
                                                    const unsigned char **p_new_position);

/* Reads the literal string at the position into a temporary buffer, releases it and returns the
   new position. */
QUIRELIB_API int32_t skip_literal_string_in_buffer(const buffer_information *p_buffer,
                                                   const unsigned char *p_position,
                                                   const unsigned char **p_new_position);

/* Reads the hexadecimal string whose "<" is at the position into the string buffer: every byte
   up to the first ">" inclusive, not validated, no terminator. Entry: string buffer not
   initialised. Fails with "... not an open angle bracket ..." or "... end of buffer reached
   before end of hexadecimal string ...", each "in get_hex_string_from_buffer"; the string buffer
   is then not initialised. */
QUIRELIB_API int32_t get_hex_string_from_buffer(const buffer_information *p_buffer,
                                                const unsigned char *p_position,
                                                buffer_information *p_string_buffer,
                                                const unsigned char **p_new_position);

/* Reads the hexadecimal string at the position into a temporary buffer, releases it and returns
   the new position. */
QUIRELIB_API int32_t skip_hex_string_in_buffer(const buffer_information *p_buffer,
                                               const unsigned char *p_position,
                                               const unsigned char **p_new_position);

/* Reads "N G R" at the position (digits, white space or comments, digits, white space or
   comments, the keyword R) into *p_reference. Fails with "ERROR - the first character is not a
   digit in get_indirect_object_reference.\n" or the messages of the number and keyword readers;
   the object number, or both numbers, may already have been stored when a later step fails. */
QUIRELIB_API int32_t get_indirect_object_reference(const buffer_information *p_buffer,
                                                   const unsigned char *p_position,
                                                   indirect_object_reference *p_reference,
                                                   const unsigned char **p_new_position);

/* Reads an indirect reference at the position into a local record and returns the new position. */
QUIRELIB_API int32_t skip_indirect_object_reference(const buffer_information *p_buffer,
                                                    const unsigned char *p_position,
                                                    const unsigned char **p_new_position);

/* Answers whether "digits, white space or comments, digits, white space or comments, R" followed
   by a delimiter, white space or the end stands at the position: sets *p_is_reference to 1 or 0.
   No new position. Returns 0 only for the bounds checks or a failing inner skip. */
QUIRELIB_API int32_t is_indirect_object_reference(const buffer_information *p_buffer,
                                                  const unsigned char *p_position,
                                                  int32_t *p_is_reference);

/* Steps over "<<" (bracket_type_code 0) or ">>" (1) at the position. Fails when the first or
   second bracket is missing or the buffer ends between them, or for another code, each with its
   own message "in skip_dict_brackets_in_buffer". */
QUIRELIB_API int32_t skip_dict_brackets_in_buffer(const buffer_information *p_buffer,
                                                  const unsigned char *p_position,
                                                  uint32_t bracket_type_code,
                                                  const unsigned char **p_new_position);

/* Reads the name at the position (decoding) and sets *p_key_index to its index in key_table
   (key_count NUL-terminated names without "/"). A name not in the table fails with "ERROR -
   matching key not found in get_dictionary_key_from_buffer.\n". Allocates only a temporary
   buffer. */
QUIRELIB_API int32_t get_dictionary_key_from_buffer(const buffer_information *p_buffer,
                                                    const unsigned char *p_position,
                                                    const char *const *key_table,
                                                    uint32_t key_count, uint32_t *p_key_index,
                                                    const unsigned char **p_new_position);

/* ------------------------------------------------------------------------ */
/* Entities, arrays and dictionaries                                        */
/* ------------------------------------------------------------------------ */

/* Classifies the object at the position by its first bytes and sets *p_entity_type_code: a
   keyword gives 1 (true, false, null) or 0; "N G R" gives 2; a digit, "+", "-" or "." gives 3;
   "(" 6, "/" 5, "[" 4, "<<" 8, "<" 7. Fails with "ERROR - Unable to determine entity type in
   get_entity_type.\n" (for example ")" or "abc") or when the keyword or reference test fails. */
QUIRELIB_API int32_t get_entity_type(const buffer_information *p_buffer,
                                     const unsigned char *p_position, uint32_t *p_entity_type_code);

/* Reads the object at the position into *p_entity_information, by its type (names decoded;
   arrays, dictionaries and strings as their exact bytes). Entry: record not initialised,
   variable_name set. Arrays and dictionaries nested more than 512 levels deep are refused
   ("ERROR - arrays and dictionaries are nested more than [%u] levels deep in ..."). On failure
   the record is released (not initialised) and the innermost reader's message is the only one
   printed. */
QUIRELIB_API int32_t get_entity_from_buffer(const buffer_information *p_buffer,
                                            const unsigned char *p_position,
                                            entity_information *p_entity_information,
                                            const unsigned char **p_new_position);

/* Reads the object at the position into a temporary record, releases it and returns the new
   position. */
QUIRELIB_API int32_t skip_entity_in_buffer(const buffer_information *p_buffer,
                                           const unsigned char *p_position,
                                           const unsigned char **p_new_position);

/* Reads the array whose "[" is at the position into the array buffer: the bytes from "[" to the
   matching "]" inclusive, after checking every element. Entry: array buffer not initialised.
   Fails with "... not an open square bracket ...", "... end of buffer reached after open bracket
   before end of array ...", "... end of buffer reached before end of array ...", "... unexpected
   non-object keyword found in array ...", each "in get_array_from_buffer", the nesting limit of
   get_entity_from_buffer or an element's message; the array buffer is then not initialised. */
QUIRELIB_API int32_t get_array_from_buffer(const buffer_information *p_buffer,
                                           const unsigned char *p_position,
                                           buffer_information *p_array_buffer,
                                           const unsigned char **p_new_position);

/* Reads the array at the position into a temporary buffer, releases it and returns the new
   position. */
QUIRELIB_API int32_t skip_array_in_buffer(const buffer_information *p_buffer,
                                          const unsigned char *p_position,
                                          const unsigned char **p_new_position);

/* Reads the dictionary whose "<<" is at the position into the dictionary buffer: the bytes from
   "<<" to ">>" inclusive, after checking every key (a name) and value. Entry: dictionary buffer
   not initialised. Fails with "... end of buffer reached before end of dictionary ...", "...
   unexpected non-object keyword found in dictionary ...", each "in get_dictionary_from_buffer",
   the nesting limit or the message of an inner reader; the dictionary buffer is then not
   initialised. */
QUIRELIB_API int32_t get_dictionary_from_buffer(const buffer_information *p_buffer,
                                                const unsigned char *p_position,
                                                buffer_information *p_dictionary_buffer,
                                                const unsigned char **p_new_position);

/* Reads the dictionary at the position into a temporary buffer, releases it and returns the new
   position. */
QUIRELIB_API int32_t skip_dictionary_in_buffer(const buffer_information *p_buffer,
                                               const unsigned char *p_position,
                                               const unsigned char **p_new_position);

/* Looks key (a name without "/", compared with the decoded keys) up in the dictionary that
   begins at the buffer's first byte and reads the value of its first entry into
   *p_entity_information; a missing key gives the object keyword null. Entry: record not
   initialised, variable_name set. Fails with "ERROR - end of buffer reached before end of
   dictionary in get_dictionary_entry_value.\n" or an inner reader's message; the record is then
   not initialised. */
QUIRELIB_API int32_t get_dictionary_entry_value(const buffer_information *p_dictionary_buffer,
                                                const char *key,
                                                entity_information *p_entity_information);

/* Sets *p_is_of_type to 1 when the dictionary's Type entry is the name type_name, else 0
   (another value or no Type). Returns 0 only when the lookup fails. */
QUIRELIB_API int32_t check_dictionary_type(const buffer_information *p_dictionary_buffer,
                                           const char *type_name, int32_t *p_is_of_type);

/* Sets *p_value to the value of the entry key, which must be a direct non-negative integer:
   "ERROR - Dictionary entry is not a number in get_unsigned_int_dict_entry_val.\n" (a missing
   key or a reference included), "... is not an integer ..." or "... is negative ...". */
QUIRELIB_API int32_t get_unsigned_int_dict_entry_val(const buffer_information *p_dictionary_buffer,
                                                     const char *key, uint32_t *p_value);

/* Reads the elements of the array that begins at the buffer's first byte: sets entity_count and
   fills entity_information_buffer with that many records (not allocated for "[]"). The caller
   sets nothing beforehand; the routine names the element buffer itself. Fails with "... not an
   open square bracket ...", "... end of buffer reached ...", "... unexpected non-object keyword
   found in array ...", "ERROR - too many array elements in get_objects_from_array.\n" or an
   element's message; a failure after the first check leaves the record released
   (free_entity_array_information), one in the first check leaves it untouched. */
QUIRELIB_API int32_t get_objects_from_array(const buffer_information *p_array_buffer,
                                            entity_array_information *p_entity_array_information);

/* Makes the record an initialised entity of type entity_type_code, without a value; for the
   types that own a buffer (4 to 8) the buffer is marked not initialised and named
   "p_entity_information -> type_specific_entity_info ...". Fails with "ERROR - invalid entity
   type code in initialize_entity_information.\n" for a code above 8, leaving the record not
   initialised. */
QUIRELIB_API int32_t initialize_entity_information(entity_information *p_entity_information,
                                                   uint32_t entity_type_code);

/* Makes the record the object keyword pdf_keyword_index (type 1); the index is not checked. */
QUIRELIB_API int32_t init_object_keyword_entity_info(entity_information *p_entity_information,
                                                     uint32_t pdf_keyword_index);

/* Makes the record the integer value (type 3). Fails with "ERROR - unsigned integer is greater
   than maximum integer in init_unsigned_int_entity_info.\n" for a value above 2147483647; the
   record is then initialised as a number without a value and is released as usual. */
QUIRELIB_API int32_t init_unsigned_int_entity_info(entity_information *p_entity_information,
                                                   uint32_t value);

/* Releases the record's buffer (types 4 to 8) and marks it not initialised. A record not
   initialised prints "ERROR - Unable to free entity information.\nThe variable %s has not been
   initialized." (no line feed); a type code above 8 prints "ERROR - invalid entity type code in
   free_entity_information.\n" and leaves it initialised. Always returns 1. */
QUIRELIB_API int32_t free_entity_information(entity_information *p_entity_information);

/* Releases each of the entity_count element records, then the element buffer if it is
   initialised. The count is not reset. Always returns 1. */
QUIRELIB_API int32_t
free_entity_array_information(entity_array_information *p_entity_array_information);

/* ------------------------------------------------------------------------ */
/* Cross-reference section and trailer                                      */
/* ------------------------------------------------------------------------ */

/* Finds the cross-reference section through startxref in the last 128 bytes, reads the table and
   the trailer from the section offset to the end of the file, and fills *p_xref_and_trailer
   (including xref_section_offset). Entry: the subsection buffer and the two ID buffers marked not
   initialised, so that the record can be released whatever happens; the reader names them again
   as it fills them. Fails with "ERROR - xref section offset is past end of file in
   get_xref_and_trailer_info.\n" or the messages of the routines below. Whatever the result the
   caller releases the record with free_xref_and_trailer_info (a table read before a failing
   trailer stays in it). */
QUIRELIB_API int32_t get_xref_and_trailer_info(file_information *p_file_information,
                                               uint32_t file_size,
                                               xref_and_trailer_information *p_xref_and_trailer);

/* Sets *p_xref_section_offset to the number after the last "startxref" in the last
   min(file_size, 128) bytes of the file. Fails with the messages of the block reader and number
   reader, or with one of the startxref messages ("... shorter than startxref keyword ...", "...
   unable to find startxref keyword ...", "... unexpected end of file after startxref keyword
   ...", "... white-space character expected ...", "... number expected ..."). */
QUIRELIB_API int32_t get_xref_section_offset(file_information *p_file_information,
                                             uint32_t file_size, uint32_t *p_xref_section_offset);

/* Reads the classic table whose "xref" is at the position: every subsection ("first count" and
   count entries "offset generation n|f"), each field followed by white space or a comment. Sets
   number_of_subsections and subsection_information_buffer (not allocated without subsections;
   each subsection's entry buffer not allocated without entries); *p_next_position (may be null)
   gets the first byte after the table. Entry counts that the rest of the buffer cannot hold, or
   that overflow 32 bits, are refused before anything is allocated ("ERROR - xref subsection
   entry count [%u] is ..."), as are more subsections than 32 bits can size ("ERROR - too many
   xref subsections in get_xref_info_from_buffer.\n"). On failure everything it allocated is
   released. */
QUIRELIB_API int32_t get_xref_info_from_buffer(const buffer_information *p_buffer,
                                               const unsigned char *p_position,
                                               xref_section_information *p_xref_section_information,
                                               const unsigned char **p_next_position);

/* Reads "trailer" at the position and the dictionary after it into the record's
   trailer_dictionary_information (xref_section_offset is not touched); *p_next_position (may be
   null) gets the byte after ">>". Messages of its own bounds check and of
   get_trailer_dict_info_from_buff. */
QUIRELIB_API int32_t get_trailer_info_from_buffer(const buffer_information *p_buffer,
                                                  const unsigned char *p_position,
                                                  trailer_information *p_trailer_information,
                                                  const unsigned char **p_next_position);

/* Reads the trailer dictionary whose "<<" is at the position. Only Size, Prev, Root, Encrypt,
   Info and ID may appear ("ERROR - matching key not found in
   get_dictionary_key_from_buffer.\n"); Prev and Encrypt are refused with "ERROR - Unable to
   process PREV key of trailer dictionary.\nPDF files with more than one cross-reference section
   are not supported by this program." or the ENCRYPT message (both without a line feed); Size
   and Root must be present ("ERROR - SIZE key not found ..." / "ERROR - ROOT key not found
   ..."). Sets the values, the presence flags and, with ID, the two ID strings as read ("<...>").
   The reader marks and names the ID buffers itself; on failure they are released. */
QUIRELIB_API int32_t
get_trailer_dict_info_from_buff(const buffer_information *p_buffer, const unsigned char *p_position,
                                trailer_dictionary_information *p_trailer_dictionary_info,
                                const unsigned char **p_next_position);

/* free_xref_section_information on the table, then free_trailer_information on the trailer. Safe
   on a record that a failed read left. Always returns 1. */
QUIRELIB_API int32_t free_xref_and_trailer_info(xref_and_trailer_information *p_xref_and_trailer);

/* If the subsection buffer is initialised, releases each subsection's entry buffer that is
   initialised and then the subsection buffer. Always returns 1. */
QUIRELIB_API int32_t
free_xref_section_information(xref_section_information *p_xref_section_information);

/* free_trailer_dictionary_info on its dictionary. Always returns 1. */
QUIRELIB_API int32_t free_trailer_information(trailer_information *p_trailer_information);

/* Releases each of the two ID buffers that is initialised. Always returns 1. */
QUIRELIB_API int32_t
free_trailer_dictionary_info(trailer_dictionary_information *p_trailer_dictionary_info);

/* Deep copy of the table and the trailer (the output's record of a run). Entry: destination
   buffers not initialised, names set by the caller. On failure (buffer messages, or a count too
   large to size) the destination is released. */
QUIRELIB_API int32_t copy_xref_and_trailer_info(const xref_and_trailer_information *p_source,
                                                xref_and_trailer_information *p_destination);

/* Deep copy of the table: the subsection records and each subsection's entries (a table without
   subsections gets a 0-byte block). Entry: destination subsection buffer not initialised. Fails
   with "ERROR - xref subsection count [%u] is too large ..." / "ERROR - xref subsection entry
   count [%u] is too large ..." or buffer messages; the destination is then released. */
QUIRELIB_API int32_t copy_xref_section_information(const xref_section_information *p_source,
                                                   xref_section_information *p_destination);

/* Copies the trailer values, xref_section_offset and, when ID is present, the two ID strings
   into new buffers. Entry: destination ID buffers not initialised. On failure the destination's
   ID buffers are released. */
QUIRELIB_API int32_t copy_trailer_information(const trailer_information *p_source,
                                              trailer_information *p_destination);

/* Shifts every offset behind one replaced object: the object's definition starts at
   object_offset of the output, was old_length bytes in the input and is new_length bytes now.
   Entries in use strictly after object_offset, and xref_section_offset, move by the difference;
   free entries and the object itself do not. Fails with "... object definition offset plus
   length exceeds maximum unsigned int ...", "... object falls within modified object: subsection
   [%u], entry [%u] ..." (shrinking), "... object offset plus data length change exceeds maximum
   unsigned int ...", "... Invalid entry type code ...", "... xref section offset falls within
   modified object ..." or "... xref_section_offset plus data length change exceeds ...", each
   "in adjust_xref_and_trailer_offsets"; entries already moved then stay moved. */
QUIRELIB_API int32_t
adjust_xref_and_trailer_offsets(xref_and_trailer_information *p_xref_and_trailer,
                                uint32_t object_offset, uint32_t old_length, uint32_t new_length);

/* Appends at the end of the output file: "xref", each subsection header and its entries as
   "%010u %05u n \n" or "... f \n", "trailer", "<<\n/Size %u\n/Root %u %u R\n", "/Info %u %u R\n"
   and "/ID [<..><..>]\n" when present, ">>\nstartxref\n%u\n%%EOF\n". Fails on a generation
   number above 65535 or a short write, with a message naming the piece "in
   write_xref_and_trailer_info"; the file then holds what was written. */
QUIRELIB_API int32_t
write_xref_and_trailer_info(file_information *p_output_file_information,
                            const xref_and_trailer_information *p_xref_and_trailer);

/* Writes the ID string buffer's bytes as they are (write_buffer_to_file), with that routine's
   message. */
QUIRELIB_API int32_t write_hex_string_to_file(file_information *p_output_file_information,
                                              const buffer_information *p_id_string_buffer);

/* ------------------------------------------------------------------------ */
/* Indirect objects and the page tree                                       */
/* ------------------------------------------------------------------------ */

/* Sets *p_object_offset to the offset of the object the reference names, from the first
   subsection that holds its number. Fails with "ERROR - Object generation number mismatch,
   subsection [%u], entry [%u] in get_object_offset.\n", "ERROR - Found object is free,
   subsection [%u], entry [%u] in get_object_offset.\n", "... Invalid entry type code ..." or
   "ERROR - Unable to find object in xref section information in get_object_offset.\n". */
QUIRELIB_API int32_t get_object_offset(const xref_and_trailer_information *p_xref_and_trailer,
                                       const indirect_object_reference *p_reference,
                                       uint32_t *p_object_offset);

/* Sets *p_definition_length to the length of the object's definition: from its offset to the
   nearest later offset of an object in use, or to the cross-reference section. Fails with the
   messages of get_object_offset, "ERROR - Object begins after beginning of xref section in
   get_indirect_object_def_length.\n" or "... Invalid entry type code ...". */
QUIRELIB_API int32_t get_indirect_object_def_length(
    const xref_and_trailer_information *p_xref_and_trailer,
    const indirect_object_reference *p_reference, uint32_t *p_definition_length);

/* Reads the object's definition (offset and length as above) into the definition buffer. Entry:
   buffer not initialised, variable_name set. On failure it is left not initialised. */
QUIRELIB_API int32_t read_indirect_obj_def_into_buff(
    file_information *p_file_information, const xref_and_trailer_information *p_xref_and_trailer,
    const indirect_object_reference *p_reference, buffer_information *p_definition_buffer);

/* Checks the header "N G obj" at the position against the reference (no white space before it;
   white space or comments required between the fields and, with is_white_space_required, after
   "obj", where they are skipped) and gives the position after it. Fails with "... the first
   character is not a digit ...", "... incorrect object number found ..." or "... incorrect
   generation number found ...", each "in skip_indirect_obj_def_header", or the scanners'
   messages. */
QUIRELIB_API int32_t skip_indirect_obj_def_header(const buffer_information *p_buffer,
                                                  const indirect_object_reference *p_reference,
                                                  const unsigned char *p_position,
                                                  int32_t is_white_space_required,
                                                  const unsigned char **p_next_position);

/* Reads the object's definition, checks its header and parses its value into
   *p_entity_information (for a stream object: its dictionary). Entry: record not initialised,
   variable_name set. On failure nothing stays allocated and the record is not initialised. */
QUIRELIB_API int32_t get_indirect_object(file_information *p_file_information,
                                         const xref_and_trailer_information *p_xref_and_trailer,
                                         const indirect_object_reference *p_reference,
                                         entity_information *p_entity_information);

/* Walks the page tree from the catalog's Pages entry and fills *p_page_objects_information with
   one record per page, in page order (page numbers from 1); the buffer holds exactly
   number_of_page_objects records and the routine names it. The number of pages must equal the
   root's Count ("ERROR - page count is incorrect in get_page_objects_information.\n"). On
   failure the buffer is released. The walk refuses a node that is its own ancestor, trees deeper
   than 256 levels, more visits than there are objects in use, and a Contents entry that is not
   null or one indirect reference, each with a message "in process_page_tree_object". */
QUIRELIB_API int32_t get_page_objects_information(
    file_information *p_file_information, const xref_and_trailer_information *p_xref_and_trailer,
    page_objects_information *p_page_objects_information);

/* Sets *p_root_reference to the catalog's Pages reference. Fails with "ERROR - Catalog object is
   not a dictionary ...", "ERROR - catalog dictionary is of incorrect type ..." or "ERROR - Pages
   entry of catalog dictionary is not an indirect object reference ...", each "in
   get_page_tree_root_object_info". */
QUIRELIB_API int32_t get_page_tree_root_object_info(
    file_information *p_file_information, const xref_and_trailer_information *p_xref_and_trailer,
    indirect_object_reference *p_root_reference);

/* Appends to *p_page_objects_information the pages under the object the reference names (a Pages
   node, depth first in Kids order, or one Page), with the limits of get_page_objects_information
   for this walk alone. Entry: the page list initialised as get_page_objects_information does
   (count and named buffer); pages appended before a failure stay until the caller releases the
   list. Fails with "ERROR - Page tree object is not a dictionary ...", "... is not a page object
   or page tree node ...", "... Kids entry of page tree node is not an array ...", "... object in
   Kids array is not an indirect object reference ...", the limit and Contents messages, each "in
   process_page_tree_object", or the messages of the object and offset routines. */
QUIRELIB_API int32_t process_page_tree_object(
    file_information *p_file_information, const xref_and_trailer_information *p_xref_and_trailer,
    const indirect_object_reference *p_reference,
    page_objects_information *p_page_objects_information);

/* Sets *p_expected_page_count to the Count of the page tree root node, a direct non-negative
   integer. Fails with "ERROR - Page tree node is not a dictionary in
   get_expected_page_count.\n", "ERROR - object is not a page tree node in
   get_expected_page_count.\n" or the messages of get_unsigned_int_dict_entry_val. */
QUIRELIB_API int32_t get_expected_page_count(file_information *p_file_information,
                                             const xref_and_trailer_information *p_xref_and_trailer,
                                             const indirect_object_reference *p_root_reference,
                                             uint32_t *p_expected_page_count);

/* Sorts the page records in place by compare_func_for_srt_pg_obj_inf: pages with a content
   stream first, by increasing content stream offset, then the pages without one. The sort is
   stable (equal records keep their page order) and needs no memory. Always returns 1. */
QUIRELIB_API int32_t
sort_pg_obj_inf_by_cntnt_offset(page_objects_information *p_page_objects_information);

/* The order of the sort, for two page_object_information records, in the form qsort takes:
   negative when the first comes before the second, positive when after, 0 when equal. Prints
   nothing. */
QUIRELIB_API int compare_func_for_srt_pg_obj_inf(const void *p_first, const void *p_second);

/* ------------------------------------------------------------------------ */
/* Stream objects and Flate compression                                     */
/* ------------------------------------------------------------------------ */

/* The largest inflated or deflated result, in bytes. */
#define QUIRE_FLATE_DATA_LIMIT 4194304u

/* Reads the stream object the reference names: its header is checked, its dictionary text goes
   into dictionary_buffer, its direct Length into stream_data_length and that many data bytes
   after "stream" and its line end (LF or CR LF) into stream_data_buffer, still encoded (not
   allocated for a Length of 0). The routine marks and names both buffers itself. Fails with the
   messages of the readers, "... end of buffer reached before stream data ...", "... carriage
   return or line feed not found after stream keyword ...", "... buffer is too short for stream
   data ..." and the other line-end messages, each "in get_stream_object"; both buffers are then
   released. */
QUIRELIB_API int32_t get_stream_object(file_information *p_file_information,
                                       const xref_and_trailer_information *p_xref_and_trailer,
                                       const indirect_object_reference *p_reference,
                                       stream_information *p_stream_information);

/* Sets *p_is_flate_decode to 1 when the stream dictionary's Filter is the name FlateDecode, 0
   when it is another name. Fails with "ERROR - Filter entry of stream dictionary is an array
   (which is not supported by this program) in is_stream_filter_flate_decode.\n", or with "... is
   not a name or array in ..." for any other value, a missing Filter (which reads as null)
   included. */
QUIRELIB_API int32_t is_stream_filter_flate_decode(const buffer_information *p_dictionary_buffer,
                                                   int32_t *p_is_flate_decode);

/* Inflates the zlib stream in the compressed buffer into the uncompressed buffer, whose size is
   then exactly the inflated length (at most QUIRE_FLATE_DATA_LIMIT). An empty result sets
   *p_is_uncompressed_data_empty to 1 and leaves the uncompressed buffer not initialised;
   otherwise it is 0. Entry: uncompressed buffer not initialised, variable_name set. Fails with
   "ERROR - Unable to uncompress stream data. Error Code=[%d]\n" (zlib's code: -5 when the result
   would pass the limit, -3 for corrupt data), "ERROR - Uncompressed data is too large in
   uncompress_data.\n" or a buffer message; the uncompressed buffer is then not initialised. */
QUIRELIB_API int32_t uncompress_data(const buffer_information *p_compressed_data,
                                     int32_t *p_is_uncompressed_data_empty,
                                     buffer_information *p_uncompressed_data);

/* Deflates the uncompressed buffer (or no bytes, when is_uncompressed_data_empty is not 0: the
   buffer is then not read) at level 9 into the compressed buffer, sized exactly to the zlib
   stream (at most QUIRE_FLATE_DATA_LIMIT). Entry: compressed buffer not initialised,
   variable_name set. Fails with "ERROR - Unable to compress stream data. Error Code=[%d]\n",
   "ERROR - Compressed data is too large in compress_data.\n" or a buffer message; the compressed
   buffer is then not initialised. */
QUIRELIB_API int32_t compress_data(const buffer_information *p_uncompressed_data,
                                   int32_t is_uncompressed_data_empty,
                                   buffer_information *p_compressed_data);

/* Fills the dictionary buffer with exactly "<<\n/Length N\n/Filter /NAME\n>>", N being
   data_length and NAME filter_name. Entry: buffer not initialised, variable_name set. On failure
   (data_length above 2147483647, buffer messages) it is left not initialised. */
QUIRELIB_API int32_t build_stream_dictionary(buffer_information *p_dictionary_buffer,
                                             uint32_t data_length, const char *filter_name);

/* Writes "%u %u obj\n" for the reference at the stream's position and, when the out-pointer is
   not null, stores the number of bytes written. Fails with "ERROR - Unable to write indirect
   object definition header in write_indirect_obj_def_header.\n". */
QUIRELIB_API int32_t write_indirect_obj_def_header(file_information *p_output_file_information,
                                                   const indirect_object_reference *p_reference,
                                                   uint32_t *p_number_of_bytes_written);

/* Writes the stream object: the header, the dictionary bytes, "\nstream\r\n", the data (only
   when stream_data_length is not 0) and "endstream\nendobj\n", and, when the out-pointer is not
   null, stores the number of bytes written. Fails with the messages of the write routines; the
   file then holds what was written. */
QUIRELIB_API int32_t write_stream_object(file_information *p_output_file_information,
                                         const indirect_object_reference *p_reference,
                                         const stream_information *p_stream_information,
                                         uint32_t *p_number_of_bytes_written);

/* Releases the dictionary and data buffers that are initialised. Always returns 1. */
QUIRELIB_API int32_t free_stream_information(stream_information *p_stream_information);

/* ------------------------------------------------------------------------ */
/* Linearization check                                                      */
/* ------------------------------------------------------------------------ */

/* Scans the first min(file_size, 1024) bytes of the open input and sets *p_is_linearized to 1
   when the first object's dictionary begins with "/Linearized " (one space) and a digit, else 0.
   Returns 0 only when the block cannot be read (the message of read_file_block_into_buffer; a
   file of size 0 gives its zero-bytes message); the verdict is then not written. */
QUIRELIB_API int32_t is_pdf_file_linearized(file_information *p_file_information,
                                            uint32_t file_size, int32_t *p_is_linearized);

/* ------------------------------------------------------------------------ */
/* Writing entities and dictionaries                                        */
/* ------------------------------------------------------------------------ */

/* Separator flags of the append routines. */
#define QUIRE_SPACE_BEFORE 1
#define QUIRE_LINE_FEED_BEFORE 2
/* Separator flags of append_name_to_buffer. */
#define QUIRE_NAME_SPACE_BEFORE 1
#define QUIRE_NAME_SPACE_AFTER 2
#define QUIRE_NAME_LINE_FEED_BEFORE 4
/* Options of append_entry_to_dictionary. */
#define QUIRE_ENTRY_CLOSE_DICTIONARY 1
#define QUIRE_ENTRY_ON_NEW_LINE 2

/* Appends the entity's text to the target: the separators of flags (QUIRE_SPACE_BEFORE, then
   QUIRE_LINE_FEED_BEFORE), then by type a keyword, "N G R", the number, "/" and the name as
   stored (decoded), or the exact bytes of an array, dictionary or string. Entry: target
   initialised. Fails with "ERROR - invalid entity type code in append_entity_to_buffer.\n", the
   messages of the routines below or a buffer message; the target may then hold the separators
   and part of the text. */
QUIRELIB_API int32_t append_entity_to_buffer(buffer_information *p_target,
                                             const entity_information *p_entity_information,
                                             int32_t flags);

/* Appends the separators of flags and the keyword pdf_keyword_index. Fails with "ERROR - invalid
   pdf keyword index in append_pdf_keyword_to_buffer.\n" (15 or more) or a buffer message. */
QUIRELIB_API int32_t append_pdf_keyword_to_buffer(buffer_information *p_target,
                                                  uint32_t pdf_keyword_index, int32_t flags);

/* Appends the separators of flags and "N G R". Fails with a buffer message. */
QUIRELIB_API int32_t append_indirect_obj_ref_to_buff(buffer_information *p_target,
                                                     const indirect_object_reference *p_reference,
                                                     int32_t flags);

/* Appends the separators of flags and the number: an integer in decimal; a real in fixed point
   without trailing zeros and without a 0 before the point (".5", "-1.5", "5"; any zero is "0").
   Fails with "ERROR - invalid number type code in append_number_to_buffer.\n", "ERROR - the
   fractional value is too large in append_number_to_buffer.\n" or a buffer message. */
QUIRELIB_API int32_t append_number_to_buffer(buffer_information *p_target,
                                             const number_information *p_number_information,
                                             int32_t flags);

/* Appends "/" and the name as given (no "#" escapes written), with the separators of flags:
   QUIRE_NAME_SPACE_BEFORE, QUIRE_NAME_LINE_FEED_BEFORE and QUIRE_NAME_SPACE_AFTER. Fails with a
   buffer message. */
QUIRELIB_API int32_t append_name_to_buffer(buffer_information *p_target, const char *name,
                                           int32_t flags);

/* Removes every trailing "0" of the text in place, the first character included: "1.500" becomes
   "1.5", "10" becomes "1", "0" and "000" become "". Always returns 1. */
QUIRELIB_API int32_t trim_trailing_zeros_in_string(char *text);

/* Fills the destination with the source dictionary (beginning with "<<" at its first byte) in
   which the value of the first entry key is replaced by the new value ("/key value"; the white
   space between the old key and value becomes one space), or, when the key is absent, with
   "\n/key value\n>>" added before the closing brackets (a line feed only if the kept bytes do
   not end with one). Every other byte stays. Entry: destination not initialised, variable_name
   set. Fails with "... end of buffer reached before end of dictionary ...", "... unexpected
   non-object keyword found in dictionary ...", "... unexpected zero-length entity found in
   dictionary ...", "... end of buffer reached after value before end of dictionary ...", each
   "in set_dictionary_entry_value", or the messages of the scanners; the destination is then
   released and the source is never changed. */
QUIRELIB_API int32_t set_dictionary_entry_value(const buffer_information *p_source_dictionary,
                                                const char *key,
                                                const entity_information *p_new_value,
                                                buffer_information *p_destination_dictionary);

/* Appends one entry to a dictionary text being built (initialised, not empty): with
   QUIRE_ENTRY_ON_NEW_LINE a line feed unless the text ends with one, then "/key", a space and
   the value; with QUIRE_ENTRY_CLOSE_DICTIONARY then "\n>>". Fails with the messages of the
   append routines. */
QUIRELIB_API int32_t append_entry_to_dictionary(buffer_information *p_dictionary, const char *key,
                                                const entity_information *p_value, int32_t options);

/* ------------------------------------------------------------------------ */
/* Fixed-point real numbers                                                 */
/* ------------------------------------------------------------------------ */

/* Makes *p_real the real with the given sign flag, whole part and fraction in billionths,
   unchecked. Always returns 1. */
QUIRELIB_API int32_t initialize_real_number_info(number_information *p_real, int32_t is_negative,
                                                 uint32_t whole_value, uint32_t fractional_value);

/* Sets *p_real to the number as a real: an integer with fraction 0 (its sign in is_negative), a
   real copied unchecked. Fails with "ERROR - invalid number type code in
   convert_number_to_real_number.\n". */
QUIRELIB_API int32_t convert_number_to_real_number(const number_information *p_number,
                                                   number_information *p_real);

/* Sets *p_is_valid to 1 when the record is a real (type 1) with a fraction of at most 999999999,
   else 0. Prints nothing; always returns 1. */
QUIRELIB_API int32_t is_valid_real_number(const number_information *p_real, int32_t *p_is_valid);

/* Sets *p_result to first + second, exactly; a zero result is positive. Fails with "ERROR - the
   first given number is not a valid real number in add_real_numbers.\n", "... the second given
   number ...", "ERROR - the sum of the whole values exceeds maximum unsigned int in
   add_real_numbers.\n" or "ERROR - the resulting whole value exceeds maximum unsigned int in
   add_real_numbers.\n"; the result is then not meaningful. */
QUIRELIB_API int32_t add_real_numbers(const number_information *p_first,
                                      const number_information *p_second,
                                      number_information *p_result);

/* Sets *p_result to first - second through add_real_numbers. Fails with "ERROR - the second
   given number is not a valid real number in subtract_real_numbers.\n" or the messages of
   add_real_numbers. */
QUIRELIB_API int32_t subtract_real_numbers(const number_information *p_first,
                                           const number_information *p_second,
                                           number_information *p_result);

/* Sets *p_result to half the real, truncated towards zero in the tenth decimal; a zero result is
   positive. Fails with "ERROR - the given number is not a valid real number in
   divide_real_number_by_2.\n". */
QUIRELIB_API int32_t divide_real_number_by_2(const number_information *p_real,
                                             number_information *p_result);

#ifdef __cplusplus
}
#endif

#endif /* QUIRE_QUIRELIB_H */
