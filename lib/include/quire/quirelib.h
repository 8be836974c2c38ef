/*
 * quirelib: PDF parsing and writing routines shared by the quire programs.
 *
 * Every routine that can fail returns 1 for success and 0 for failure and
 * prints exactly one message to standard output before it returns 0, unless a
 * routine it called has already printed one. Out-values are written only on
 * success. The release routines always return 1.
 *
 * Scanners take the buffer being parsed and a position in it (a pointer to a
 * byte of the buffer's block) and return the position after what they read as
 * their last out-argument.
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

QUIRELIB_API int32_t allocate_buffer(buffer_information *p_buffer_information, uint32_t size);
QUIRELIB_API int32_t reallocate_buffer(buffer_information *p_buffer_information, uint32_t new_size);
QUIRELIB_API int32_t free_buffer(buffer_information *p_buffer_information);
QUIRELIB_API int32_t copy_data_to_buffer(buffer_information *p_destination, uint32_t offset,
                                         const void *p_source, uint32_t length);
QUIRELIB_API int32_t append_data_to_buffer(buffer_information *p_destination, uint32_t offset,
                                           const void *p_source, uint32_t length);
QUIRELIB_API int32_t copy_buffer_to_buffer(buffer_information *p_destination,
                                           const buffer_information *p_source);
QUIRELIB_API int32_t append_buffer_to_buffer(buffer_information *p_destination,
                                             const buffer_information *p_source);
QUIRELIB_API int32_t append_string_to_string(char *destination, const char *source,
                                             uint32_t capacity);
QUIRELIB_API int32_t is_matching_data_in_buffer(const buffer_information *p_buffer_information,
                                                const unsigned char *p_first_byte,
                                                const void *p_pattern, uint32_t pattern_length,
                                                int32_t *p_is_found,
                                                const unsigned char **p_match_position);
QUIRELIB_API int32_t print_memory_allocation_report(void);

/* ------------------------------------------------------------------------ */
/* Files and file names                                                     */
/* ------------------------------------------------------------------------ */

QUIRELIB_API int32_t init_file_name_of_file_info(file_information *p_file_information,
                                                 const char *file_name);
QUIRELIB_API int32_t free_file_information(file_information *p_file_information);
QUIRELIB_API int32_t open_input_file(file_information *p_file_information);
QUIRELIB_API int32_t open_output_file(file_information *p_file_information);
QUIRELIB_API int32_t close_input_file(file_information *p_file_information);
QUIRELIB_API int32_t close_output_file(file_information *p_file_information);
QUIRELIB_API int32_t seek_end_of_file(file_information *p_file_information);
QUIRELIB_API int32_t get_file_size(file_information *p_file_information, uint32_t *p_file_size);
QUIRELIB_API int32_t read_file_block_into_buffer(file_information *p_file_information,
                                                 uint32_t offset, uint32_t number_of_bytes,
                                                 buffer_information *p_destination);
QUIRELIB_API int32_t read_file_into_buffer(const char *file_name, int32_t *p_is_file_empty,
                                           buffer_information *p_destination);
QUIRELIB_API int32_t write_buffer_to_file(file_information *p_file_information,
                                          const buffer_information *p_source);
QUIRELIB_API int32_t write_string_to_file(file_information *p_file_information, const char *text,
                                          int32_t *p_number_of_characters);
QUIRELIB_API int32_t remove_extension_from_file_name(const char *file_name,
                                                     buffer_information *p_destination);
QUIRELIB_API int32_t get_file_name_extension(const char *file_name,
                                             buffer_information *p_destination);
QUIRELIB_API int32_t convert_string_to_uppercase(const char *text,
                                                 buffer_information *p_destination);
QUIRELIB_API int32_t compare_strings_case_insensitiv(const char *text_1, const char *text_2,
                                                     int32_t *p_is_equal);

/* ------------------------------------------------------------------------ */
/* Character classes, white space, comments and keywords                    */
/* ------------------------------------------------------------------------ */

QUIRELIB_API int32_t is_pdf_white_space_character(int32_t character);
QUIRELIB_API int32_t is_pdf_delimiter_character(int32_t character);
QUIRELIB_API int32_t is_pdf_regular_character(int32_t character);
QUIRELIB_API int32_t skip_white_space_in_buffer(const buffer_information *p_buffer,
                                                const unsigned char *p_position,
                                                int32_t is_required,
                                                const unsigned char **p_new_position);
QUIRELIB_API int32_t skip_comment_in_buffer(const buffer_information *p_buffer,
                                            const unsigned char *p_position,
                                            const unsigned char **p_new_position);
QUIRELIB_API int32_t skip_white_space_and_comments(const buffer_information *p_buffer,
                                                   const unsigned char *p_position,
                                                   int32_t is_required,
                                                   const unsigned char **p_new_position);
QUIRELIB_API int32_t skip_expected_character_in_buff(const buffer_information *p_buffer,
                                                     const unsigned char *p_position,
                                                     int32_t expected_character,
                                                     const unsigned char **p_new_position);
QUIRELIB_API int32_t get_regular_string_from_buffer(const buffer_information *p_buffer,
                                                    const unsigned char *p_position,
                                                    buffer_information *p_string_buffer,
                                                    const unsigned char **p_new_position);
QUIRELIB_API int32_t skip_pdf_keyword_in_buffer(const buffer_information *p_buffer,
                                                uint32_t pdf_keyword_index,
                                                const unsigned char *p_position,
                                                const unsigned char **p_new_position);
QUIRELIB_API int32_t get_pdf_keyword_from_buffer(const buffer_information *p_buffer,
                                                 uint32_t keyword_mask,
                                                 const unsigned char *p_position,
                                                 uint32_t *p_pdf_keyword_index,
                                                 const unsigned char **p_new_position);
QUIRELIB_API int32_t is_pdf_keyword(const buffer_information *p_buffer,
                                    const unsigned char *p_position, int32_t *p_is_keyword,
                                    uint32_t *p_pdf_keyword_index);
QUIRELIB_API int32_t skip_object_keyword_in_buffer(const buffer_information *p_buffer,
                                                   const unsigned char *p_position,
                                                   const unsigned char **p_new_position);
QUIRELIB_API int32_t skip_non_object_keyword_in_buff(const buffer_information *p_buffer,
                                                     const unsigned char *p_position,
                                                     const unsigned char **p_new_position);

/* ------------------------------------------------------------------------ */
/* Numbers                                                                  */
/* ------------------------------------------------------------------------ */

QUIRELIB_API int32_t get_number_from_buffer(const buffer_information *p_buffer,
                                            const unsigned char *p_position,
                                            number_information *p_number_information,
                                            const unsigned char **p_new_position);
QUIRELIB_API int32_t skip_number_in_buffer(const buffer_information *p_buffer,
                                           const unsigned char *p_position,
                                           const unsigned char **p_new_position);
QUIRELIB_API int32_t get_unsigned_int_from_buffer(const buffer_information *p_buffer,
                                                  const unsigned char *p_position,
                                                  uint32_t *p_value,
                                                  const unsigned char **p_new_position);
QUIRELIB_API int32_t init_unsigned_int_number_info(number_information *p_number_information,
                                                   uint32_t value);

/* ------------------------------------------------------------------------ */
/* Names, strings and indirect references                                   */
/* ------------------------------------------------------------------------ */

QUIRELIB_API int32_t get_name_from_buffer(const buffer_information *p_buffer,
                                          const unsigned char *p_position, int32_t is_decoding,
                                          buffer_information *p_name_buffer,
                                          const unsigned char **p_new_position);
QUIRELIB_API int32_t skip_name_in_buffer(const buffer_information *p_buffer,
                                         const unsigned char *p_position,
                                         const unsigned char **p_new_position);
QUIRELIB_API int32_t convert_hex_digit_to_decimal(int32_t character, uint32_t *p_value);
QUIRELIB_API int32_t get_literal_string_from_buffer(const buffer_information *p_buffer,
                                                    const unsigned char *p_position,
                                                    buffer_information *p_string_buffer,
                                                    const unsigned char **p_new_position);
QUIRELIB_API int32_t skip_literal_string_in_buffer(const buffer_information *p_buffer,
                                                   const unsigned char *p_position,
                                                   const unsigned char **p_new_position);
QUIRELIB_API int32_t get_hex_string_from_buffer(const buffer_information *p_buffer,
                                                const unsigned char *p_position,
                                                buffer_information *p_string_buffer,
                                                const unsigned char **p_new_position);
QUIRELIB_API int32_t skip_hex_string_in_buffer(const buffer_information *p_buffer,
                                               const unsigned char *p_position,
                                               const unsigned char **p_new_position);
QUIRELIB_API int32_t get_indirect_object_reference(const buffer_information *p_buffer,
                                                   const unsigned char *p_position,
                                                   indirect_object_reference *p_reference,
                                                   const unsigned char **p_new_position);
QUIRELIB_API int32_t skip_indirect_object_reference(const buffer_information *p_buffer,
                                                    const unsigned char *p_position,
                                                    const unsigned char **p_new_position);
QUIRELIB_API int32_t is_indirect_object_reference(const buffer_information *p_buffer,
                                                  const unsigned char *p_position,
                                                  int32_t *p_is_reference);
QUIRELIB_API int32_t skip_dict_brackets_in_buffer(const buffer_information *p_buffer,
                                                  const unsigned char *p_position,
                                                  uint32_t bracket_type_code,
                                                  const unsigned char **p_new_position);
QUIRELIB_API int32_t get_dictionary_key_from_buffer(const buffer_information *p_buffer,
                                                    const unsigned char *p_position,
                                                    const char *const *key_table,
                                                    uint32_t key_count, uint32_t *p_key_index,
                                                    const unsigned char **p_new_position);

/* ------------------------------------------------------------------------ */
/* Entities, arrays and dictionaries                                        */
/* ------------------------------------------------------------------------ */

QUIRELIB_API int32_t get_entity_type(const buffer_information *p_buffer,
                                     const unsigned char *p_position,
                                     uint32_t *p_entity_type_code);
QUIRELIB_API int32_t get_entity_from_buffer(const buffer_information *p_buffer,
                                            const unsigned char *p_position,
                                            entity_information *p_entity_information,
                                            const unsigned char **p_new_position);
QUIRELIB_API int32_t skip_entity_in_buffer(const buffer_information *p_buffer,
                                           const unsigned char *p_position,
                                           const unsigned char **p_new_position);
QUIRELIB_API int32_t get_array_from_buffer(const buffer_information *p_buffer,
                                           const unsigned char *p_position,
                                           buffer_information *p_array_buffer,
                                           const unsigned char **p_new_position);
QUIRELIB_API int32_t skip_array_in_buffer(const buffer_information *p_buffer,
                                          const unsigned char *p_position,
                                          const unsigned char **p_new_position);
QUIRELIB_API int32_t get_dictionary_from_buffer(const buffer_information *p_buffer,
                                                const unsigned char *p_position,
                                                buffer_information *p_dictionary_buffer,
                                                const unsigned char **p_new_position);
QUIRELIB_API int32_t skip_dictionary_in_buffer(const buffer_information *p_buffer,
                                               const unsigned char *p_position,
                                               const unsigned char **p_new_position);
QUIRELIB_API int32_t get_dictionary_entry_value(const buffer_information *p_dictionary_buffer,
                                                const char *key,
                                                entity_information *p_entity_information);
QUIRELIB_API int32_t check_dictionary_type(const buffer_information *p_dictionary_buffer,
                                           const char *type_name, int32_t *p_is_of_type);
QUIRELIB_API int32_t get_unsigned_int_dict_entry_val(const buffer_information *p_dictionary_buffer,
                                                     const char *key, uint32_t *p_value);
QUIRELIB_API int32_t get_objects_from_array(const buffer_information *p_array_buffer,
                                            entity_array_information *p_entity_array_information);
QUIRELIB_API int32_t initialize_entity_information(entity_information *p_entity_information,
                                                   uint32_t entity_type_code);
QUIRELIB_API int32_t init_object_keyword_entity_info(entity_information *p_entity_information,
                                                     uint32_t pdf_keyword_index);
QUIRELIB_API int32_t init_unsigned_int_entity_info(entity_information *p_entity_information,
                                                   uint32_t value);
QUIRELIB_API int32_t free_entity_information(entity_information *p_entity_information);
QUIRELIB_API int32_t
free_entity_array_information(entity_array_information *p_entity_array_information);

/* ------------------------------------------------------------------------ */
/* Cross-reference section and trailer                                      */
/* ------------------------------------------------------------------------ */

QUIRELIB_API int32_t get_xref_and_trailer_info(file_information *p_file_information,
                                               uint32_t file_size,
                                               xref_and_trailer_information *p_xref_and_trailer);
QUIRELIB_API int32_t get_xref_section_offset(file_information *p_file_information,
                                             uint32_t file_size, uint32_t *p_xref_section_offset);
QUIRELIB_API int32_t get_xref_info_from_buffer(const buffer_information *p_buffer,
                                               const unsigned char *p_position,
                                               xref_section_information *p_xref_section_information,
                                               const unsigned char **p_next_position);
QUIRELIB_API int32_t get_trailer_info_from_buffer(const buffer_information *p_buffer,
                                                  const unsigned char *p_position,
                                                  trailer_information *p_trailer_information,
                                                  const unsigned char **p_next_position);
QUIRELIB_API int32_t
get_trailer_dict_info_from_buff(const buffer_information *p_buffer,
                                const unsigned char *p_position,
                                trailer_dictionary_information *p_trailer_dictionary_info,
                                const unsigned char **p_next_position);
QUIRELIB_API int32_t free_xref_and_trailer_info(xref_and_trailer_information *p_xref_and_trailer);
QUIRELIB_API int32_t
free_xref_section_information(xref_section_information *p_xref_section_information);
QUIRELIB_API int32_t free_trailer_information(trailer_information *p_trailer_information);
QUIRELIB_API int32_t
free_trailer_dictionary_info(trailer_dictionary_information *p_trailer_dictionary_info);

QUIRELIB_API int32_t copy_xref_and_trailer_info(const xref_and_trailer_information *p_source,
                                                xref_and_trailer_information *p_destination);
QUIRELIB_API int32_t copy_xref_section_information(const xref_section_information *p_source,
                                                   xref_section_information *p_destination);
QUIRELIB_API int32_t copy_trailer_information(const trailer_information *p_source,
                                              trailer_information *p_destination);
QUIRELIB_API int32_t adjust_xref_and_trailer_offsets(xref_and_trailer_information *p_xref_and_trailer,
                                                     uint32_t object_offset, uint32_t old_length,
                                                     uint32_t new_length);
QUIRELIB_API int32_t write_xref_and_trailer_info(file_information *p_output_file_information,
                                                 const xref_and_trailer_information *p_xref_and_trailer);
QUIRELIB_API int32_t write_hex_string_to_file(file_information *p_output_file_information,
                                              const buffer_information *p_id_string_buffer);

/* ------------------------------------------------------------------------ */
/* Indirect objects and the page tree                                       */
/* ------------------------------------------------------------------------ */

QUIRELIB_API int32_t get_object_offset(const xref_and_trailer_information *p_xref_and_trailer,
                                       const indirect_object_reference *p_reference,
                                       uint32_t *p_object_offset);
QUIRELIB_API int32_t
get_indirect_object_def_length(const xref_and_trailer_information *p_xref_and_trailer,
                               const indirect_object_reference *p_reference,
                               uint32_t *p_definition_length);
QUIRELIB_API int32_t
read_indirect_obj_def_into_buff(file_information *p_file_information,
                                const xref_and_trailer_information *p_xref_and_trailer,
                                const indirect_object_reference *p_reference,
                                buffer_information *p_definition_buffer);
QUIRELIB_API int32_t skip_indirect_obj_def_header(const buffer_information *p_buffer,
                                                  const indirect_object_reference *p_reference,
                                                  const unsigned char *p_position,
                                                  int32_t is_white_space_required,
                                                  const unsigned char **p_next_position);
QUIRELIB_API int32_t get_indirect_object(file_information *p_file_information,
                                         const xref_and_trailer_information *p_xref_and_trailer,
                                         const indirect_object_reference *p_reference,
                                         entity_information *p_entity_information);

QUIRELIB_API int32_t
get_page_objects_information(file_information *p_file_information,
                             const xref_and_trailer_information *p_xref_and_trailer,
                             page_objects_information *p_page_objects_information);
QUIRELIB_API int32_t
get_page_tree_root_object_info(file_information *p_file_information,
                               const xref_and_trailer_information *p_xref_and_trailer,
                               indirect_object_reference *p_root_reference);
QUIRELIB_API int32_t
process_page_tree_object(file_information *p_file_information,
                         const xref_and_trailer_information *p_xref_and_trailer,
                         const indirect_object_reference *p_reference,
                         page_objects_information *p_page_objects_information);
QUIRELIB_API int32_t get_expected_page_count(file_information *p_file_information,
                                             const xref_and_trailer_information *p_xref_and_trailer,
                                             const indirect_object_reference *p_root_reference,
                                             uint32_t *p_expected_page_count);
QUIRELIB_API int32_t
sort_pg_obj_inf_by_cntnt_offset(page_objects_information *p_page_objects_information);
QUIRELIB_API int compare_func_for_srt_pg_obj_inf(const void *p_first, const void *p_second);

/* ------------------------------------------------------------------------ */
/* Stream objects and Flate compression                                     */
/* ------------------------------------------------------------------------ */

/* The largest inflated or deflated result, in bytes. */
#define QUIRE_FLATE_DATA_LIMIT 4194304u

QUIRELIB_API int32_t get_stream_object(file_information *p_file_information,
                                       const xref_and_trailer_information *p_xref_and_trailer,
                                       const indirect_object_reference *p_reference,
                                       stream_information *p_stream_information);
QUIRELIB_API int32_t is_stream_filter_flate_decode(const buffer_information *p_dictionary_buffer,
                                                   int32_t *p_is_flate_decode);
QUIRELIB_API int32_t uncompress_data(const buffer_information *p_compressed_data,
                                     int32_t *p_is_uncompressed_data_empty,
                                     buffer_information *p_uncompressed_data);
QUIRELIB_API int32_t compress_data(const buffer_information *p_uncompressed_data,
                                   int32_t is_uncompressed_data_empty,
                                   buffer_information *p_compressed_data);
QUIRELIB_API int32_t build_stream_dictionary(buffer_information *p_dictionary_buffer,
                                             uint32_t data_length, const char *filter_name);
QUIRELIB_API int32_t write_indirect_obj_def_header(file_information *p_output_file_information,
                                                   const indirect_object_reference *p_reference,
                                                   uint32_t *p_number_of_bytes_written);
QUIRELIB_API int32_t write_stream_object(file_information *p_output_file_information,
                                         const indirect_object_reference *p_reference,
                                         const stream_information *p_stream_information,
                                         uint32_t *p_number_of_bytes_written);
QUIRELIB_API int32_t free_stream_information(stream_information *p_stream_information);

/* ------------------------------------------------------------------------ */
/* Linearization check                                                      */
/* ------------------------------------------------------------------------ */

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

QUIRELIB_API int32_t append_entity_to_buffer(buffer_information *p_target,
                                             const entity_information *p_entity_information,
                                             int32_t flags);
QUIRELIB_API int32_t append_pdf_keyword_to_buffer(buffer_information *p_target,
                                                  uint32_t pdf_keyword_index, int32_t flags);
QUIRELIB_API int32_t append_indirect_obj_ref_to_buff(buffer_information *p_target,
                                                     const indirect_object_reference *p_reference,
                                                     int32_t flags);
QUIRELIB_API int32_t append_number_to_buffer(buffer_information *p_target,
                                             const number_information *p_number_information,
                                             int32_t flags);
QUIRELIB_API int32_t append_name_to_buffer(buffer_information *p_target, const char *name,
                                           int32_t flags);
QUIRELIB_API int32_t trim_trailing_zeros_in_string(char *text);

QUIRELIB_API int32_t set_dictionary_entry_value(const buffer_information *p_source_dictionary,
                                                const char *key,
                                                const entity_information *p_new_value,
                                                buffer_information *p_destination_dictionary);
QUIRELIB_API int32_t append_entry_to_dictionary(buffer_information *p_dictionary, const char *key,
                                                const entity_information *p_value,
                                                int32_t options);

/* ------------------------------------------------------------------------ */
/* Fixed-point real numbers                                                 */
/* ------------------------------------------------------------------------ */

QUIRELIB_API int32_t initialize_real_number_info(number_information *p_real, int32_t is_negative,
                                                 uint32_t whole_value, uint32_t fractional_value);
QUIRELIB_API int32_t convert_number_to_real_number(const number_information *p_number,
                                                   number_information *p_real);
QUIRELIB_API int32_t is_valid_real_number(const number_information *p_real, int32_t *p_is_valid);
QUIRELIB_API int32_t add_real_numbers(const number_information *p_first,
                                      const number_information *p_second,
                                      number_information *p_result);
QUIRELIB_API int32_t subtract_real_numbers(const number_information *p_first,
                                           const number_information *p_second,
                                           number_information *p_result);
QUIRELIB_API int32_t divide_real_number_by_2(const number_information *p_real,
                                             number_information *p_result);

#ifdef __cplusplus
}
#endif

#endif /* QUIRE_QUIRELIB_H */
