// Placeholders for routines that are not written yet. Each is a weak symbol,
// so the real definition replaces it at link time. This file goes away once
// every routine exists.
#include <cstdio>
#include "quire/quirelib.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"
extern "C" {
// Prints one line to standard output, returns 0 and touches no argument. Zero is also what the
// routines in white_space_and_comments.cpp return on failure, so a caller that tests the result
// stops here as it would on a real error. The other stubs follow the same pattern.
__attribute__((weak)) QUIRELIB_API int32_t allocate_buffer(buffer_information *p_buffer_information, uint32_t size) {
  // The name is a separate literal passed to %s, so the line reads "ERROR - allocate_buffer is not
  // built yet." Renaming a stub means changing this literal by hand too, as the compiler does not
  // compare the two.
  std::printf("ERROR - %s is not built yet.\n", "allocate_buffer");
  return 0;
}
// A weak definition already satisfies references to its name. With the usual ELF linkers, an
// object inside a static library is not pulled in merely to replace it, so the real definition
// must be linked directly or come in for the sake of another symbol.
__attribute__((weak)) QUIRELIB_API int32_t reallocate_buffer(buffer_information *p_buffer_information, uint32_t new_size) {
  std::printf("ERROR - %s is not built yet.\n", "reallocate_buffer");
  return 0;
}
// Nothing is released and the structure is not altered, so whatever it pointed to before the call
// is still held by the caller afterwards.
__attribute__((weak)) QUIRELIB_API int32_t free_buffer(buffer_information *p_buffer_information) {
  std::printf("ERROR - %s is not built yet.\n", "free_buffer");
  return 0;
}
// C linkage leaves the parameter types out of the symbol, so the linker pairs the stub with the
// real definition by name alone. Keep the two parameter lists equal by hand, because a difference
// would not show up at link time.
__attribute__((weak)) QUIRELIB_API int32_t copy_data_to_buffer(buffer_information *p_destination, uint32_t offset, const void *p_source, uint32_t length) {
  std::printf("ERROR - %s is not built yet.\n", "copy_data_to_buffer");
  return 0;
}
// Takes the same four parameters as copy_data_to_buffer, so a call aimed at the wrong one of the
// two still compiles. The name in the printed line tells which was reached.
__attribute__((weak)) QUIRELIB_API int32_t append_data_to_buffer(buffer_information *p_destination, uint32_t offset, const void *p_source, uint32_t length) {
  std::printf("ERROR - %s is not built yet.\n", "append_data_to_buffer");
  return 0;
}
// The destination comes first here, while copy_xref_and_trailer_info and its relatives take the
// source first. Two non-const buffers passed in the wrong order compile without complaint, as
// const is added silently.
__attribute__((weak)) QUIRELIB_API int32_t copy_buffer_to_buffer(buffer_information *p_destination, const buffer_information *p_source) {
  std::printf("ERROR - %s is not built yet.\n", "copy_buffer_to_buffer");
  return 0;
}
// Only the source is const. The destination keeps its old content when the stub answers, so a
// result built from several appends lacks this part.
__attribute__((weak)) QUIRELIB_API int32_t append_buffer_to_buffer(buffer_information *p_destination, const buffer_information *p_source) {
  std::printf("ERROR - %s is not built yet.\n", "append_buffer_to_buffer");
  return 0;
}
// Works on a plain char array with a capacity rather than on a buffer_information. The stub writes
// no terminator, so an uninitialised destination is still not a string after the call.
__attribute__((weak)) QUIRELIB_API int32_t append_string_to_string(char *destination, const char *source, uint32_t capacity) {
  std::printf("ERROR - %s is not built yet.\n", "append_string_to_string");
  return 0;
}
// Has two results, the flag and the match position, and the stub stores neither. The returned 0
// reports failure; it does not mean that the pattern was absent, which is what *p_is_found is
// there to tell.
__attribute__((weak)) QUIRELIB_API int32_t is_matching_data_in_buffer(const buffer_information *p_buffer_information, const unsigned char *p_first_byte, const void *p_pattern, uint32_t pattern_length, int32_t *p_is_found, const unsigned char **p_match_position) {
  std::printf("ERROR - %s is not built yet.\n", "is_matching_data_in_buffer");
  return 0;
}
// The one stub without parameters. Its printed line is an error message and no report, so output
// that is compared with expected text will differ until the real definition is linked.
__attribute__((weak)) QUIRELIB_API int32_t print_memory_allocation_report(void) {
  std::printf("ERROR - %s is not built yet.\n", "print_memory_allocation_report");
  return 0;
}
// The file_information is left as it was. A structure fresh from the stack therefore still holds
// indeterminate values, and passing it on after a 0 result would hand those to the next routine.
__attribute__((weak)) QUIRELIB_API int32_t init_file_name_of_file_info(file_information *p_file_information, const char *file_name) {
  std::printf("ERROR - %s is not built yet.\n", "init_file_name_of_file_info");
  return 0;
}
// The pointer is never dereferenced here, so null gives the same line and the same 0 as a real
// structure.
__attribute__((weak)) QUIRELIB_API int32_t free_file_information(file_information *p_file_information) {
  std::printf("ERROR - %s is not built yet.\n", "free_file_information");
  return 0;
}
// No file is touched and no handle is stored, so a caller has nothing to close after this 0.
__attribute__((weak)) QUIRELIB_API int32_t open_input_file(file_information *p_file_information) {
  std::printf("ERROR - %s is not built yet.\n", "open_input_file");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t open_output_file(file_information *p_file_information) {
  std::printf("ERROR - %s is not built yet.\n", "open_output_file");
  return 0;
}
// An input file opened by a real open_input_file stays open when this stub answers. Link the open
// and close routines as a pair.
__attribute__((weak)) QUIRELIB_API int32_t close_input_file(file_information *p_file_information) {
  std::printf("ERROR - %s is not built yet.\n", "close_input_file");
  return 0;
}
// Data still held by the output stream is not flushed by this call, as the stub does nothing with
// the structure.
__attribute__((weak)) QUIRELIB_API int32_t close_output_file(file_information *p_file_information) {
  std::printf("ERROR - %s is not built yet.\n", "close_output_file");
  return 0;
}
// The file position does not move, so a size or tail read that relies on it must not go ahead
// after a 0.
__attribute__((weak)) QUIRELIB_API int32_t seek_end_of_file(file_information *p_file_information) {
  std::printf("ERROR - %s is not built yet.\n", "seek_end_of_file");
  return 0;
}
// *p_file_size keeps its earlier value. Other routines in this file, such as
// get_xref_and_trailer_info, take a file size by value and cannot tell a stale one from a real
// one, so the return value has to be tested first.
__attribute__((weak)) QUIRELIB_API int32_t get_file_size(file_information *p_file_information, uint32_t *p_file_size) {
  std::printf("ERROR - %s is not built yet.\n", "get_file_size");
  return 0;
}
// Offset and length are 32 bits wide, so the largest offset that can be asked for is 4294967295,
// one byte short of 4 GiB. A larger value is cut down to its low 32 bits before the call is made.
__attribute__((weak)) QUIRELIB_API int32_t read_file_block_into_buffer(file_information *p_file_information, uint32_t offset, uint32_t number_of_bytes, buffer_information *p_destination) {
  std::printf("ERROR - %s is not built yet.\n", "read_file_block_into_buffer");
  return 0;
}
// Emptiness has its own output, separate from the return value, so an empty file need not count as
// a failure. The stub sets neither *p_is_file_empty nor the destination.
__attribute__((weak)) QUIRELIB_API int32_t read_file_into_buffer(const char *file_name, int32_t *p_is_file_empty, buffer_information *p_destination) {
  std::printf("ERROR - %s is not built yet.\n", "read_file_into_buffer");
  return 0;
}
// Returns 0 before a single byte is written, so the output file is the same as before the call.
__attribute__((weak)) QUIRELIB_API int32_t write_buffer_to_file(file_information *p_file_information, const buffer_information *p_source) {
  std::printf("ERROR - %s is not built yet.\n", "write_buffer_to_file");
  return 0;
}
// The number of characters goes out through a signed pointer, unlike the uint32_t byte counts of
// the later write routines. A caller that adds up offsets must not add this one after a 0, since
// it was not stored.
__attribute__((weak)) QUIRELIB_API int32_t write_string_to_file(file_information *p_file_information, const char *text, int32_t *p_number_of_characters) {
  std::printf("ERROR - %s is not built yet.\n", "write_string_to_file");
  return 0;
}
// The input name is const and the result goes to a buffer_information, so the caller's string is
// not shortened in place.
__attribute__((weak)) QUIRELIB_API int32_t remove_extension_from_file_name(const char *file_name, buffer_information *p_destination) {
  std::printf("ERROR - %s is not built yet.\n", "remove_extension_from_file_name");
  return 0;
}
// The destination is left alone, so a buffer reused from an earlier call still shows the earlier
// text.
__attribute__((weak)) QUIRELIB_API int32_t get_file_name_extension(const char *file_name, buffer_information *p_destination) {
  std::printf("ERROR - %s is not built yet.\n", "get_file_name_extension");
  return 0;
}
// The source text is const here as well. Code that goes on to compare the result after a 0 would
// be comparing old buffer content.
__attribute__((weak)) QUIRELIB_API int32_t convert_string_to_uppercase(const char *text, buffer_information *p_destination) {
  std::printf("ERROR - %s is not built yet.\n", "convert_string_to_uppercase");
  return 0;
}
// The linker matches this exact spelling, so a real definition under a slightly different name
// would leave the stub in place. The answer belongs in *p_is_equal, and the returned 0 says
// nothing about equality.
__attribute__((weak)) QUIRELIB_API int32_t compare_strings_case_insensitiv(const char *text_1, const char *text_2, int32_t *p_is_equal) {
  std::printf("ERROR - %s is not built yet.\n", "compare_strings_case_insensitiv");
  return 0;
}
// There is no output parameter, so the return value is itself the answer and 0 reads as "no".
// Callers cannot tell the stub from a true negative except by the printed line, which appears once
// for each character tested. The skippers in white_space_and_comments.cpp use
// quire::is_white_space_byte instead and do not depend on this symbol.
__attribute__((weak)) QUIRELIB_API int32_t is_pdf_white_space_character(int32_t character) {
  std::printf("ERROR - %s is not built yet.\n", "is_pdf_white_space_character");
  return 0;
}
// As with the white space test, 0 doubles as the answer "no". A scan that runs until a delimiter
// is found would not be stopped by this stub.
__attribute__((weak)) QUIRELIB_API int32_t is_pdf_delimiter_character(int32_t character) {
  std::printf("ERROR - %s is not built yet.\n", "is_pdf_delimiter_character");
  return 0;
}
// With this stub and the two before it linked, one character is reported as neither white space,
// delimiter nor regular, so code must not rely here on one of the three tests being true.
__attribute__((weak)) QUIRELIB_API int32_t is_pdf_regular_character(int32_t character) {
  std::printf("ERROR - %s is not built yet.\n", "is_pdf_regular_character");
  return 0;
}
// The definition in white_space_and_comments.cpp is not weak, so when that object is linked it
// wins and this body is not reached. The parameter lists of the two agree.
__attribute__((weak)) QUIRELIB_API int32_t skip_white_space_in_buffer(const buffer_information *p_buffer, const unsigned char *p_position, int32_t is_required, const unsigned char **p_new_position) {
  std::printf("ERROR - %s is not built yet.\n", "skip_white_space_in_buffer");
  return 0;
}
// Also defined in white_space_and_comments.cpp. The stub does not look at the byte, so a "%" at
// the position gives the same 0 as any other byte.
__attribute__((weak)) QUIRELIB_API int32_t skip_comment_in_buffer(const buffer_information *p_buffer, const unsigned char *p_position, const unsigned char **p_new_position) {
  std::printf("ERROR - %s is not built yet.\n", "skip_comment_in_buffer");
  return 0;
}
// The inline skip_separators calls this symbol. With the stub linked it would return 0 wherever
// bytes are left, yet still 1 at the buffer end, since it returns there before making the call.
__attribute__((weak)) QUIRELIB_API int32_t skip_white_space_and_comments(const buffer_information *p_buffer, const unsigned char *p_position, int32_t is_required, const unsigned char **p_new_position) {
  std::printf("ERROR - %s is not built yet.\n", "skip_white_space_and_comments");
  return 0;
}
// The last of the four routines that white_space_and_comments.cpp defines. Once that object is
// part of each link, these four stubs can go without any change in behaviour.
__attribute__((weak)) QUIRELIB_API int32_t skip_expected_character_in_buff(const buffer_information *p_buffer, const unsigned char *p_position, int32_t expected_character, const unsigned char **p_new_position) {
  std::printf("ERROR - %s is not built yet.\n", "skip_expected_character_in_buff");
  return 0;
}
// Two results are left unset, the string buffer and the new position. A loop that moves on by
// *p_new_position must stop on 0, or it would look at the same byte again and again.
__attribute__((weak)) QUIRELIB_API int32_t get_regular_string_from_buffer(const buffer_information *p_buffer, const unsigned char *p_position, buffer_information *p_string_buffer, const unsigned char **p_new_position) {
  std::printf("ERROR - %s is not built yet.\n", "get_regular_string_from_buffer");
  return 0;
}
// The keyword index is an input here, passed by value, and comes before the position. In
// get_pdf_keyword_from_buffer it is an output, passed by pointer after the position.
__attribute__((weak)) QUIRELIB_API int32_t skip_pdf_keyword_in_buffer(const buffer_information *p_buffer, uint32_t pdf_keyword_index, const unsigned char *p_position, const unsigned char **p_new_position) {
  std::printf("ERROR - %s is not built yet.\n", "skip_pdf_keyword_in_buffer");
  return 0;
}
// The mask is not examined, so no choice of keywords makes this stub succeed, and
// *p_pdf_keyword_index must not be used as a table index afterwards.
__attribute__((weak)) QUIRELIB_API int32_t get_pdf_keyword_from_buffer(const buffer_information *p_buffer, uint32_t keyword_mask, const unsigned char *p_position, uint32_t *p_pdf_keyword_index, const unsigned char **p_new_position) {
  std::printf("ERROR - %s is not built yet.\n", "get_pdf_keyword_from_buffer");
  return 0;
}
// Flag and index are separate outputs: the returned 0 means that the question was not answered,
// not that there is no keyword. Neither output is stored.
__attribute__((weak)) QUIRELIB_API int32_t is_pdf_keyword(const buffer_information *p_buffer, const unsigned char *p_position, int32_t *p_is_keyword, uint32_t *p_pdf_keyword_index) {
  std::printf("ERROR - %s is not built yet.\n", "is_pdf_keyword");
  return 0;
}
// The cursor is not advanced. A caller that passes its own cursor as the output, as
// skip_white_space_and_comments does with its callees, finds it unchanged.
__attribute__((weak)) QUIRELIB_API int32_t skip_object_keyword_in_buffer(const buffer_information *p_buffer, const unsigned char *p_position, const unsigned char **p_new_position) {
  std::printf("ERROR - %s is not built yet.\n", "skip_object_keyword_in_buffer");
  return 0;
}
// Has the same parameter types as the skip routine above, so swapping the two compiles; the name
// in the message shows which one ran.
__attribute__((weak)) QUIRELIB_API int32_t skip_non_object_keyword_in_buff(const buffer_information *p_buffer, const unsigned char *p_position, const unsigned char **p_new_position) {
  std::printf("ERROR - %s is not built yet.\n", "skip_non_object_keyword_in_buff");
  return 0;
}
// The number_information is not filled in, so its fields are as the caller left them.
__attribute__((weak)) QUIRELIB_API int32_t get_number_from_buffer(const buffer_information *p_buffer, const unsigned char *p_position, number_information *p_number_information, const unsigned char **p_new_position) {
  std::printf("ERROR - %s is not built yet.\n", "get_number_from_buffer");
  return 0;
}
// Takes no number_information, for callers that need only the position after the number. It does
// not call get_number_from_buffer; each stub stands alone, so one failed call prints one line.
__attribute__((weak)) QUIRELIB_API int32_t skip_number_in_buffer(const buffer_information *p_buffer, const unsigned char *p_position, const unsigned char **p_new_position) {
  std::printf("ERROR - %s is not built yet.\n", "skip_number_in_buffer");
  return 0;
}
// Zero is a possible value of an unsigned number, so success has to be read from the return value
// and not from *p_value, which is not written.
__attribute__((weak)) QUIRELIB_API int32_t get_unsigned_int_from_buffer(const buffer_information *p_buffer, const unsigned char *p_position, uint32_t *p_value, const unsigned char **p_new_position) {
  std::printf("ERROR - %s is not built yet.\n", "get_unsigned_int_from_buffer");
  return 0;
}
// Reads no buffer; the value is passed in directly. The stub does not store it, so the structure
// does not yet describe a number.
__attribute__((weak)) QUIRELIB_API int32_t init_unsigned_int_number_info(number_information *p_number_information, uint32_t value) {
  std::printf("ERROR - %s is not built yet.\n", "init_unsigned_int_number_info");
  return 0;
}
// is_decoding is ignored here, so both settings end in the same 0 and the name buffer stays as it
// was.
__attribute__((weak)) QUIRELIB_API int32_t get_name_from_buffer(const buffer_information *p_buffer, const unsigned char *p_position, int32_t is_decoding, buffer_information *p_name_buffer, const unsigned char **p_new_position) {
  std::printf("ERROR - %s is not built yet.\n", "get_name_from_buffer");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t skip_name_in_buffer(const buffer_information *p_buffer, const unsigned char *p_position, const unsigned char **p_new_position) {
  std::printf("ERROR - %s is not built yet.\n", "skip_name_in_buffer");
  return 0;
}
// The digit's value goes out through p_value because 0 is a proper result for the character "0"
// and could not be told from failure in the return value.
__attribute__((weak)) QUIRELIB_API int32_t convert_hex_digit_to_decimal(int32_t character, uint32_t *p_value) {
  std::printf("ERROR - %s is not built yet.\n", "convert_hex_digit_to_decimal");
  return 0;
}
// The string buffer is not allocated or filled, so after a 0 there is nothing new for the caller
// to free.
__attribute__((weak)) QUIRELIB_API int32_t get_literal_string_from_buffer(const buffer_information *p_buffer, const unsigned char *p_position, buffer_information *p_string_buffer, const unsigned char **p_new_position) {
  std::printf("ERROR - %s is not built yet.\n", "get_literal_string_from_buffer");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t skip_literal_string_in_buffer(const buffer_information *p_buffer, const unsigned char *p_position, const unsigned char **p_new_position) {
  std::printf("ERROR - %s is not built yet.\n", "skip_literal_string_in_buffer");
  return 0;
}
// Shares its parameter types with get_literal_string_from_buffer, so the compiler cannot catch a
// call to the wrong one of the two.
__attribute__((weak)) QUIRELIB_API int32_t get_hex_string_from_buffer(const buffer_information *p_buffer, const unsigned char *p_position, buffer_information *p_string_buffer, const unsigned char **p_new_position) {
  std::printf("ERROR - %s is not built yet.\n", "get_hex_string_from_buffer");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t skip_hex_string_in_buffer(const buffer_information *p_buffer, const unsigned char *p_position, const unsigned char **p_new_position) {
  std::printf("ERROR - %s is not built yet.\n", "skip_hex_string_in_buffer");
  return 0;
}
// The reference is a structure owned by the caller and is not filled in. Using it for a lookup
// after a 0 would look up whatever it held before.
__attribute__((weak)) QUIRELIB_API int32_t get_indirect_object_reference(const buffer_information *p_buffer, const unsigned char *p_position, indirect_object_reference *p_reference, const unsigned char **p_new_position) {
  std::printf("ERROR - %s is not built yet.\n", "get_indirect_object_reference");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t skip_indirect_object_reference(const buffer_information *p_buffer, const unsigned char *p_position, const unsigned char **p_new_position) {
  std::printf("ERROR - %s is not built yet.\n", "skip_indirect_object_reference");
  return 0;
}
// Three outcomes have to be kept apart: failure in the return value, and yes or no in
// *p_is_reference. The stub gives the first and leaves the flag alone.
__attribute__((weak)) QUIRELIB_API int32_t is_indirect_object_reference(const buffer_information *p_buffer, const unsigned char *p_position, int32_t *p_is_reference) {
  std::printf("ERROR - %s is not built yet.\n", "is_indirect_object_reference");
  return 0;
}
// One routine serves more than one kind of bracket, chosen by bracket_type_code. The stub does not
// check the code, so an invalid one is not reported separately.
__attribute__((weak)) QUIRELIB_API int32_t skip_dict_brackets_in_buffer(const buffer_information *p_buffer, const unsigned char *p_position, uint32_t bracket_type_code, const unsigned char **p_new_position) {
  std::printf("ERROR - %s is not built yet.\n", "skip_dict_brackets_in_buffer");
  return 0;
}
// The table and its strings are both const, so they can be shared static data. Its length travels
// separately in key_count, which must match the table, as a pointer carries no length.
__attribute__((weak)) QUIRELIB_API int32_t get_dictionary_key_from_buffer(const buffer_information *p_buffer, const unsigned char *p_position, const char *const *key_table, uint32_t key_count, uint32_t *p_key_index, const unsigned char **p_new_position) {
  std::printf("ERROR - %s is not built yet.\n", "get_dictionary_key_from_buffer");
  return 0;
}
// Gives only the type code, without moving a cursor; there is no position output.
// skip_classified_entity takes such a code as input, so it must not be called with the unset value
// after a 0.
__attribute__((weak)) QUIRELIB_API int32_t get_entity_type(const buffer_information *p_buffer, const unsigned char *p_position, uint32_t *p_entity_type_code) {
  std::printf("ERROR - %s is not built yet.\n", "get_entity_type");
  return 0;
}
// On 0 the entity_information is untouched, so it is only fit for free_entity_information if the
// caller had initialised it beforehand.
__attribute__((weak)) QUIRELIB_API int32_t get_entity_from_buffer(const buffer_information *p_buffer, const unsigned char *p_position, entity_information *p_entity_information, const unsigned char **p_new_position) {
  std::printf("ERROR - %s is not built yet.\n", "get_entity_from_buffer");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t skip_entity_in_buffer(const buffer_information *p_buffer, const unsigned char *p_position, const unsigned char **p_new_position) {
  std::printf("ERROR - %s is not built yet.\n", "skip_entity_in_buffer");
  return 0;
}
// Delivers the array in a buffer of its own, in contrast to scan_array, which copies nothing and
// takes a nesting depth. This signature has no depth parameter, so a caller cannot pass its level
// on through it.
__attribute__((weak)) QUIRELIB_API int32_t get_array_from_buffer(const buffer_information *p_buffer, const unsigned char *p_position, buffer_information *p_array_buffer, const unsigned char **p_new_position) {
  std::printf("ERROR - %s is not built yet.\n", "get_array_from_buffer");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t skip_array_in_buffer(const buffer_information *p_buffer, const unsigned char *p_position, const unsigned char **p_new_position) {
  std::printf("ERROR - %s is not built yet.\n", "skip_array_in_buffer");
  return 0;
}
// The dictionary counterpart, likewise without a depth. Its copy-free partner is scan_dictionary,
// where the outermost level is 1 and max_nesting_depth is the deepest one accepted.
__attribute__((weak)) QUIRELIB_API int32_t get_dictionary_from_buffer(const buffer_information *p_buffer, const unsigned char *p_position, buffer_information *p_dictionary_buffer, const unsigned char **p_new_position) {
  std::printf("ERROR - %s is not built yet.\n", "get_dictionary_from_buffer");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t skip_dictionary_in_buffer(const buffer_information *p_buffer, const unsigned char *p_position, const unsigned char **p_new_position) {
  std::printf("ERROR - %s is not built yet.\n", "skip_dictionary_in_buffer");
  return 0;
}
// Takes the dictionary's buffer but no position, so the search is not tied to a cursor. A key that
// is not there and a failed call must be told apart by the real definition's contract; this stub
// gives just the 0.
__attribute__((weak)) QUIRELIB_API int32_t get_dictionary_entry_value(const buffer_information *p_dictionary_buffer, const char *key, entity_information *p_entity_information) {
  std::printf("ERROR - %s is not built yet.\n", "get_dictionary_entry_value");
  return 0;
}
// The type comparison is reported in *p_is_of_type. Since the stub leaves that flag alone, a flag
// preset to 1 would still read 1 after the failure.
__attribute__((weak)) QUIRELIB_API int32_t check_dictionary_type(const buffer_information *p_dictionary_buffer, const char *type_name, int32_t *p_is_of_type) {
  std::printf("ERROR - %s is not built yet.\n", "check_dictionary_type");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t get_unsigned_int_dict_entry_val(const buffer_information *p_dictionary_buffer, const char *key, uint32_t *p_value) {
  std::printf("ERROR - %s is not built yet.\n", "get_unsigned_int_dict_entry_val");
  return 0;
}
// The result is a single entity_array_information, to be given back through
// free_entity_array_information. The stub puts nothing in it.
__attribute__((weak)) QUIRELIB_API int32_t get_objects_from_array(const buffer_information *p_array_buffer, entity_array_information *p_entity_array_information) {
  std::printf("ERROR - %s is not built yet.\n", "get_objects_from_array");
  return 0;
}
// No type code is stored. Structures on the stack stay indeterminate, so cleanup code must not run
// on them after this 0 unless they were cleared first.
__attribute__((weak)) QUIRELIB_API int32_t initialize_entity_information(entity_information *p_entity_information, uint32_t entity_type_code) {
  std::printf("ERROR - %s is not built yet.\n", "initialize_entity_information");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t init_object_keyword_entity_info(entity_information *p_entity_information, uint32_t pdf_keyword_index) {
  std::printf("ERROR - %s is not built yet.\n", "init_object_keyword_entity_info");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t init_unsigned_int_entity_info(entity_information *p_entity_information, uint32_t value) {
  std::printf("ERROR - %s is not built yet.\n", "init_unsigned_int_entity_info");
  return 0;
}
// Whatever the entity owns remains allocated. A cleanup path that ignores the result carries on,
// with one printed line for each entity.
__attribute__((weak)) QUIRELIB_API int32_t free_entity_information(entity_information *p_entity_information) {
  std::printf("ERROR - %s is not built yet.\n", "free_entity_information");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t free_entity_array_information(entity_array_information *p_entity_array_information) {
  std::printf("ERROR - %s is not built yet.\n", "free_entity_array_information");
  return 0;
}
// Combines two kinds of data in one output structure, which has its own release routine,
// free_xref_and_trailer_info. The stub leaves the structure empty-handed, and the file is not
// read.
__attribute__((weak)) QUIRELIB_API int32_t get_xref_and_trailer_info(file_information *p_file_information, uint32_t file_size, xref_and_trailer_information *p_xref_and_trailer) {
  std::printf("ERROR - %s is not built yet.\n", "get_xref_and_trailer_info");
  return 0;
}
// The offset is an output of 32 bits, and 0 in it would look like the start of the file. Test the
// return value before seeking to it.
__attribute__((weak)) QUIRELIB_API int32_t get_xref_section_offset(file_information *p_file_information, uint32_t file_size, uint32_t *p_xref_section_offset) {
  std::printf("ERROR - %s is not built yet.\n", "get_xref_section_offset");
  return 0;
}
// Calls its output p_next_position where earlier routines say p_new_position. Parameter names play
// no part in linking or in the call, so either can be used in the real definition.
__attribute__((weak)) QUIRELIB_API int32_t get_xref_info_from_buffer(const buffer_information *p_buffer, const unsigned char *p_position, xref_section_information *p_xref_section_information, const unsigned char **p_next_position) {
  std::printf("ERROR - %s is not built yet.\n", "get_xref_info_from_buffer");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t get_trailer_info_from_buffer(const buffer_information *p_buffer, const unsigned char *p_position, trailer_information *p_trailer_information, const unsigned char **p_next_position) {
  std::printf("ERROR - %s is not built yet.\n", "get_trailer_info_from_buffer");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t get_trailer_dict_info_from_buff(const buffer_information *p_buffer, const unsigned char *p_position, trailer_dictionary_information *p_trailer_dictionary_info, const unsigned char **p_next_position) {
  std::printf("ERROR - %s is not built yet.\n", "get_trailer_dict_info_from_buff");
  return 0;
}
// Releases nothing, neither the top structure's contents nor the section and trailer parts, which
// have release stubs of their own below.
__attribute__((weak)) QUIRELIB_API int32_t free_xref_and_trailer_info(xref_and_trailer_information *p_xref_and_trailer) {
  std::printf("ERROR - %s is not built yet.\n", "free_xref_and_trailer_info");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t free_xref_section_information(xref_section_information *p_xref_section_information) {
  std::printf("ERROR - %s is not built yet.\n", "free_xref_section_information");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t free_trailer_information(trailer_information *p_trailer_information) {
  std::printf("ERROR - %s is not built yet.\n", "free_trailer_information");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t free_trailer_dictionary_info(trailer_dictionary_information *p_trailer_dictionary_info) {
  std::printf("ERROR - %s is not built yet.\n", "free_trailer_dictionary_info");
  return 0;
}
// The source comes first and is const, the reverse of copy_buffer_to_buffer. The destination is
// not written, so it shares nothing with the source and holds only its earlier content.
__attribute__((weak)) QUIRELIB_API int32_t copy_xref_and_trailer_info(const xref_and_trailer_information *p_source, xref_and_trailer_information *p_destination) {
  std::printf("ERROR - %s is not built yet.\n", "copy_xref_and_trailer_info");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t copy_xref_section_information(const xref_section_information *p_source, xref_section_information *p_destination) {
  std::printf("ERROR - %s is not built yet.\n", "copy_xref_section_information");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t copy_trailer_information(const trailer_information *p_source, trailer_information *p_destination) {
  std::printf("ERROR - %s is not built yet.\n", "copy_trailer_information");
  return 0;
}
// Both lengths are unsigned, so new_length - old_length wraps when the object shrinks: 80 - 100
// gives 4294967276. Adding that to a uint32_t offset still comes out right, as 500 becomes 480,
// but it must not be widened to 64 bits first.
__attribute__((weak)) QUIRELIB_API int32_t adjust_xref_and_trailer_offsets(xref_and_trailer_information *p_xref_and_trailer, uint32_t object_offset, uint32_t old_length, uint32_t new_length) {
  std::printf("ERROR - %s is not built yet.\n", "adjust_xref_and_trailer_offsets");
  return 0;
}
// The cross-reference data is const, so writing cannot adjust it; adjust_xref_and_trailer_offsets
// takes the same structure without const for that purpose.
__attribute__((weak)) QUIRELIB_API int32_t write_xref_and_trailer_info(file_information *p_output_file_information, const xref_and_trailer_information *p_xref_and_trailer) {
  std::printf("ERROR - %s is not built yet.\n", "write_xref_and_trailer_info");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t write_hex_string_to_file(file_information *p_output_file_information, const buffer_information *p_id_string_buffer) {
  std::printf("ERROR - %s is not built yet.\n", "write_hex_string_to_file");
  return 0;
}
// Looks up by reference and needs no file, only the structure already in memory. *p_object_offset
// stays unset on 0.
__attribute__((weak)) QUIRELIB_API int32_t get_object_offset(const xref_and_trailer_information *p_xref_and_trailer, const indirect_object_reference *p_reference, uint32_t *p_object_offset) {
  std::printf("ERROR - %s is not built yet.\n", "get_object_offset");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t get_indirect_object_def_length(const xref_and_trailer_information *p_xref_and_trailer, const indirect_object_reference *p_reference, uint32_t *p_definition_length) {
  std::printf("ERROR - %s is not built yet.\n", "get_indirect_object_def_length");
  return 0;
}
// Needs the file as well as the cross-reference structure, and its result is raw bytes in a buffer
// rather than an entity_information.
__attribute__((weak)) QUIRELIB_API int32_t read_indirect_obj_def_into_buff(file_information *p_file_information, const xref_and_trailer_information *p_xref_and_trailer, const indirect_object_reference *p_reference, buffer_information *p_definition_buffer) {
  std::printf("ERROR - %s is not built yet.\n", "read_indirect_obj_def_into_buff");
  return 0;
}
// The reference is an input here, const and passed before the position. Do not confuse the order
// with get_indirect_object_reference, where the reference is an output and follows the position.
__attribute__((weak)) QUIRELIB_API int32_t skip_indirect_obj_def_header(const buffer_information *p_buffer, const indirect_object_reference *p_reference, const unsigned char *p_position, int32_t is_white_space_required, const unsigned char **p_next_position) {
  std::printf("ERROR - %s is not built yet.\n", "skip_indirect_obj_def_header");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t get_indirect_object(file_information *p_file_information, const xref_and_trailer_information *p_xref_and_trailer, const indirect_object_reference *p_reference, entity_information *p_entity_information) {
  std::printf("ERROR - %s is not built yet.\n", "get_indirect_object");
  return 0;
}
// Fills one page_objects_information for the whole file, the same type that
// process_page_tree_object receives for a single reference.
__attribute__((weak)) QUIRELIB_API int32_t get_page_objects_information(file_information *p_file_information, const xref_and_trailer_information *p_xref_and_trailer, page_objects_information *p_page_objects_information) {
  std::printf("ERROR - %s is not built yet.\n", "get_page_objects_information");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t get_page_tree_root_object_info(file_information *p_file_information, const xref_and_trailer_information *p_xref_and_trailer, indirect_object_reference *p_root_reference) {
  std::printf("ERROR - %s is not built yet.\n", "get_page_tree_root_object_info");
  return 0;
}
// Its output structure is passed in by the caller, so results from several calls can gather in it.
// After a 0 it holds what the calls before this one put there.
__attribute__((weak)) QUIRELIB_API int32_t process_page_tree_object(file_information *p_file_information, const xref_and_trailer_information *p_xref_and_trailer, const indirect_object_reference *p_reference, page_objects_information *p_page_objects_information) {
  std::printf("ERROR - %s is not built yet.\n", "process_page_tree_object");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t get_expected_page_count(file_information *p_file_information, const xref_and_trailer_information *p_xref_and_trailer, const indirect_object_reference *p_root_reference, uint32_t *p_expected_page_count) {
  std::printf("ERROR - %s is not built yet.\n", "get_expected_page_count");
  return 0;
}
// Sorts in place through its only parameter. The stub leaves the existing order, so code that
// depends on sorted entries must not continue after the 0.
__attribute__((weak)) QUIRELIB_API int32_t sort_pg_obj_inf_by_cntnt_offset(page_objects_information *p_page_objects_information) {
  std::printf("ERROR - %s is not built yet.\n", "sort_pg_obj_inf_by_cntnt_offset");
  return 0;
}
// Has the signature that qsort expects, which is why it returns plain int and not int32_t. Here 0
// is no failure code but means "equal", so a sort using this stub treats all entries as equal,
// prints a line for each comparison and gives no defined order.
__attribute__((weak)) QUIRELIB_API int compare_func_for_srt_pg_obj_inf(const void *p_first, const void *p_second) {
  std::printf("ERROR - %s is not built yet.\n", "compare_func_for_srt_pg_obj_inf");
  return 0;
}
// The stream_information is to be released with free_stream_information. The stub stores nothing
// in it.
__attribute__((weak)) QUIRELIB_API int32_t get_stream_object(file_information *p_file_information, const xref_and_trailer_information *p_xref_and_trailer, const indirect_object_reference *p_reference, stream_information *p_stream_information) {
  std::printf("ERROR - %s is not built yet.\n", "get_stream_object");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t is_stream_filter_flate_decode(const buffer_information *p_dictionary_buffer, int32_t *p_is_flate_decode) {
  std::printf("ERROR - %s is not built yet.\n", "is_stream_filter_flate_decode");
  return 0;
}
// An empty result has its own flag, so it can be reported without treating the data as faulty. The
// flag is an output here, through a pointer.
__attribute__((weak)) QUIRELIB_API int32_t uncompress_data(const buffer_information *p_compressed_data, int32_t *p_is_uncompressed_data_empty, buffer_information *p_uncompressed_data) {
  std::printf("ERROR - %s is not built yet.\n", "uncompress_data");
  return 0;
}
// Here the empty flag is an input, passed by value, unlike in uncompress_data. A round trip
// therefore passes the flag itself after having received it by address.
__attribute__((weak)) QUIRELIB_API int32_t compress_data(const buffer_information *p_uncompressed_data, int32_t is_uncompressed_data_empty, buffer_information *p_compressed_data) {
  std::printf("ERROR - %s is not built yet.\n", "compress_data");
  return 0;
}
// The output buffer comes first, before the inputs it is built from, unlike in the get routines.
__attribute__((weak)) QUIRELIB_API int32_t build_stream_dictionary(buffer_information *p_dictionary_buffer, uint32_t data_length, const char *filter_name) {
  std::printf("ERROR - %s is not built yet.\n", "build_stream_dictionary");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t write_indirect_obj_def_header(file_information *p_output_file_information, const indirect_object_reference *p_reference, uint32_t *p_number_of_bytes_written) {
  std::printf("ERROR - %s is not built yet.\n", "write_indirect_obj_def_header");
  return 0;
}
// The byte count is the way for a caller to learn how far the file has grown. As the stub writes
// nothing and stores no count, an offset must not be advanced by it.
__attribute__((weak)) QUIRELIB_API int32_t write_stream_object(file_information *p_output_file_information, const indirect_object_reference *p_reference, const stream_information *p_stream_information, uint32_t *p_number_of_bytes_written) {
  std::printf("ERROR - %s is not built yet.\n", "write_stream_object");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t free_stream_information(stream_information *p_stream_information) {
  std::printf("ERROR - %s is not built yet.\n", "free_stream_information");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t is_pdf_file_linearized(file_information *p_file_information, uint32_t file_size, int32_t *p_is_linearized) {
  std::printf("ERROR - %s is not built yet.\n", "is_pdf_file_linearized");
  return 0;
}
// The append routines from here on take the target first and a flags word last. The stub ignores
// the flags, so it gives no hint about which values are valid.
__attribute__((weak)) QUIRELIB_API int32_t append_entity_to_buffer(buffer_information *p_target, const entity_information *p_entity_information, int32_t flags) {
  std::printf("ERROR - %s is not built yet.\n", "append_entity_to_buffer");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t append_pdf_keyword_to_buffer(buffer_information *p_target, uint32_t pdf_keyword_index, int32_t flags) {
  std::printf("ERROR - %s is not built yet.\n", "append_pdf_keyword_to_buffer");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t append_indirect_obj_ref_to_buff(buffer_information *p_target, const indirect_object_reference *p_reference, int32_t flags) {
  std::printf("ERROR - %s is not built yet.\n", "append_indirect_obj_ref_to_buff");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t append_number_to_buffer(buffer_information *p_target, const number_information *p_number_information, int32_t flags) {
  std::printf("ERROR - %s is not built yet.\n", "append_number_to_buffer");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t append_name_to_buffer(buffer_information *p_target, const char *name, int32_t flags) {
  std::printf("ERROR - %s is not built yet.\n", "append_name_to_buffer");
  return 0;
}
// Edits the caller's string in place, so a string literal must not be passed to the real routine.
// The stub itself changes no character.
__attribute__((weak)) QUIRELIB_API int32_t trim_trailing_zeros_in_string(char *text) {
  std::printf("ERROR - %s is not built yet.\n", "trim_trailing_zeros_in_string");
  return 0;
}
// Reads one dictionary and writes another, so the source remains usable if the call fails. After
// this 0 the destination must not be taken for an updated copy.
__attribute__((weak)) QUIRELIB_API int32_t set_dictionary_entry_value(const buffer_information *p_source_dictionary, const char *key, const entity_information *p_new_value, buffer_information *p_destination_dictionary) {
  std::printf("ERROR - %s is not built yet.\n", "set_dictionary_entry_value");
  return 0;
}
// Works on a single dictionary in place, in contrast to set_dictionary_entry_value. It has no
// second buffer to fall back on.
__attribute__((weak)) QUIRELIB_API int32_t append_entry_to_dictionary(buffer_information *p_dictionary, const char *key, const entity_information *p_value, int32_t options) {
  std::printf("ERROR - %s is not built yet.\n", "append_entry_to_dictionary");
  return 0;
}
// The sign is passed apart from the two unsigned parts, so a number such as -0.5, whose whole part
// is 0, can still carry its sign.
__attribute__((weak)) QUIRELIB_API int32_t initialize_real_number_info(number_information *p_real, int32_t is_negative, uint32_t whole_value, uint32_t fractional_value) {
  std::printf("ERROR - %s is not built yet.\n", "initialize_real_number_info");
  return 0;
}
__attribute__((weak)) QUIRELIB_API int32_t convert_number_to_real_number(const number_information *p_number, number_information *p_real) {
  std::printf("ERROR - %s is not built yet.\n", "convert_number_to_real_number");
  return 0;
}
// Validity goes to *p_is_valid, so the 0 returned by the stub does not declare the number invalid.
__attribute__((weak)) QUIRELIB_API int32_t is_valid_real_number(const number_information *p_real, int32_t *p_is_valid) {
  std::printf("ERROR - %s is not built yet.\n", "is_valid_real_number");
  return 0;
}
// Both operands are const and the result is a third structure, which the stub leaves as it was. A
// chain of sums must therefore check each step, or it would go on with an old value.
__attribute__((weak)) QUIRELIB_API int32_t add_real_numbers(const number_information *p_first, const number_information *p_second, number_information *p_result) {
  std::printf("ERROR - %s is not built yet.\n", "add_real_numbers");
  return 0;
}
// Unlike in add_real_numbers, the order of the operands matters, and since both have the same type
// the compiler cannot catch a swap.
__attribute__((weak)) QUIRELIB_API int32_t subtract_real_numbers(const number_information *p_first, const number_information *p_second, number_information *p_result) {
  std::printf("ERROR - %s is not built yet.\n", "subtract_real_numbers");
  return 0;
}
// Has one operand and one result of the same type. The caller's number is const, so the result has
// to be read from p_result, and only after a nonzero return.
__attribute__((weak)) QUIRELIB_API int32_t divide_real_number_by_2(const number_information *p_real, number_information *p_result) {
  std::printf("ERROR - %s is not built yet.\n", "divide_real_number_by_2");
  return 0;
}
}
