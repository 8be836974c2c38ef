// Reading the trailer dictionary: Size, Root, Info and ID only; Prev and
// Encrypt are refused, and any other key fails in the key lookup.
#include "document/document_support.h"
#include "quire/quirelib.h"

using quire::report_failure;

namespace {

// The values are positions in trailer_keys, because the key lookup returns an index into that
// table. A change to one must be matched in the other.
enum trailer_key : uint32_t {
  trailer_key_size = 0,
  trailer_key_prev = 1,
  trailer_key_root = 2,
  trailer_key_encrypt = 3,
  trailer_key_info = 4,
  trailer_key_id = 5
};
constexpr const char *trailer_keys[] = {"Size", "Prev", "Root", "Encrypt", "Info", "ID"};
// Derived from the table, so a new key name is offered to the lookup at once. It also needs its
// own case in read_trailer_entries, where the default branch would otherwise read it as an ID.
constexpr uint32_t number_of_trailer_keys = sizeof trailer_keys / sizeof trailer_keys[0];

// "[", the two hexadecimal ID strings, "]".
int32_t read_id_entry(const buffer_information *p_buffer, const unsigned char **p_position,
                      file_id_strings_information *p_id_strings) {
  // The position is both input and output: each helper starts at *p_position and moves it on, so
  // the next call continues behind what was just read.
  if (!skip_expected_character_in_buff(p_buffer, *p_position, '[', p_position)) return 0;
  if (!skip_white_space_and_comments(p_buffer, *p_position, 0, p_position)) return 0;
  // If a later step fails, this string's buffer stays filled. It is released by
  // get_trailer_dict_info_from_buff, not here.
  if (!get_hex_string_from_buffer(p_buffer, *p_position, &p_id_strings->permanent_id_string_buffer,
                                  p_position)) {
    return 0;
  }
  if (!skip_white_space_and_comments(p_buffer, *p_position, 0, p_position)) return 0;
  if (!get_hex_string_from_buffer(p_buffer, *p_position, &p_id_strings->updated_id_string_buffer,
                                  p_position)) {
    return 0;
  }
  if (!skip_white_space_and_comments(p_buffer, *p_position, 0, p_position)) return 0;
  return skip_expected_character_in_buff(p_buffer, *p_position, ']', p_position);
}

// Walks key and value pairs until a '>' stands where the next key would begin. The position is a
// local copy, so the caller's next position is set only after the whole dictionary has been
// accepted.
int32_t read_trailer_entries(const buffer_information *p_buffer, const unsigned char *p_position,
                             trailer_dictionary_information *p_dictionary,
                             const unsigned char **p_next_position) {
  // The third argument selects the brackets: 0 here for the opening pair, 1 at the end for the
  // closing pair.
  if (!skip_dict_brackets_in_buffer(p_buffer, p_position, 0, &p_position)) return 0;
  if (!skip_white_space_and_comments(p_buffer, p_position, 0, &p_position)) return 0;
  const unsigned char *p_end = quire::buffer_end(p_buffer);
  // Size and Root may come in any order among the keys, so their presence is noted here and judged
  // only after the loop.
  bool is_size_seen = false;
  bool is_root_seen = false;
  // At the end of the buffer the key reader reports the position.
  while (p_position >= p_end || *p_position != '>') {
    uint32_t key_index = 0;
    // On success the position is behind the key name and key_index holds its place in the table,
    // for example 2 for Root.
    if (!get_dictionary_key_from_buffer(p_buffer, p_position, trailer_keys, number_of_trailer_keys,
                                        &key_index, &p_position)) {
      return 0;
    }
    if (!skip_white_space_and_comments(p_buffer, p_position, 0, &p_position)) return 0;
    // Each accepted case must leave the position directly behind its value, since the shared
    // white-space skip below leads to the next key or to '>'.
    switch (key_index) {
      case trailer_key_size:
        if (!get_unsigned_int_from_buffer(p_buffer, p_position, &p_dictionary->size_entry_value,
                                          &p_position)) {
          return 0;
        }
        is_size_seen = true;
        break;
      case trailer_key_prev:
        // Stopping here means that exactly one table and one trailer describe the file, which the
        // later copying and shifting of offsets rely on.
        return report_failure(
            "ERROR - Unable to process PREV key of trailer dictionary.\nPDF files with more than "
            "one cross-reference section are not supported by this program.");
      case trailer_key_root:
        if (!get_indirect_object_reference(p_buffer, p_position,
                                           &p_dictionary->catalog_object_reference, &p_position)) {
          return 0;
        }
        is_root_seen = true;
        break;
      case trailer_key_encrypt:
        return report_failure(
            "ERROR - Unable to process ENCRYPT key of trailer dictionary.\nEncrypted PDF files are "
            "not supported by this program.");
      case trailer_key_info:
        if (!get_indirect_object_reference(p_buffer, p_position,
                                           &p_dictionary->info_object_reference, &p_position)) {
          return 0;
        }
        // info_object_reference has a meaning only while this flag is 1; it is not preset when the
        // entry is absent.
        p_dictionary->is_info_entry_present = 1;
        break;
      // Indexes 0 to 4 have their own cases, so of the six table positions only 5 arrives here.
      default:  // trailer_key_id
        if (!read_id_entry(p_buffer, &p_position, &p_dictionary->file_id_strings_information)) {
          return 0;
        }
        // Set only after both strings and the closing bracket were read. copy_trailer_information
        // relies on this when it copies both buffers.
        p_dictionary->is_id_entry_present = 1;
        break;
    }
    // Without this skip, a line end before the closing brackets would hide the '>' from the loop
    // condition.
    if (!skip_white_space_and_comments(p_buffer, p_position, 0, &p_position)) return 0;
  }
  if (!is_size_seen) {
    return report_failure("ERROR - SIZE key not found in get_trailer_dict_info_from_buff.\n");
  }
  if (!is_root_seen) {
    return report_failure("ERROR - ROOT key not found in get_trailer_dict_info_from_buff.\n");
  }
  // The loop stopped at a single '>' without consuming it. This call takes the closing pair, so a
  // lone '>' does not end the dictionary.
  if (!skip_dict_brackets_in_buffer(p_buffer, p_position, 1, &p_position)) return 0;
  if (p_next_position != nullptr) *p_next_position = p_position;
  return 1;
}

}  // namespace

extern "C" {

// Takes the "trailer" keyword and the white space behind it, then leaves the dictionary to
// get_trailer_dict_info_from_buff. The record's xref_section_offset is not touched, so a value
// stored earlier survives.
int32_t get_trailer_info_from_buffer(const buffer_information *p_buffer,
                                     const unsigned char *p_position,
                                     trailer_information *p_trailer_information,
                                     const unsigned char **p_next_position) {
  if (!quire::is_start_in_buffer(p_buffer, p_position, "address of first byte of the trailer",
                                 "get_trailer_info_from_buffer")) {
    return 0;
  }
  // This is also the check that the cross-reference table ended properly, because the table reader
  // simply stops at the first byte that is not a digit.
  if (!skip_pdf_keyword_in_buffer(p_buffer, pdf_keyword_trailer, p_position, &p_position)) {
    return 0;
  }
  if (!skip_white_space_and_comments(p_buffer, p_position, 0, &p_position)) return 0;
  return get_trailer_dict_info_from_buff(p_buffer, p_position,
                                         &p_trailer_information->trailer_dictionary_information,
                                         p_next_position);
}

// Prepares the record, reads the entries and releases any ID string if reading fails. When the
// start position is refused, the record is left as it was passed in.
int32_t get_trailer_dict_info_from_buff(const buffer_information *p_buffer,
                                        const unsigned char *p_position,
                                        trailer_dictionary_information *p_trailer_dictionary_info,
                                        const unsigned char **p_next_position) {
  if (!quire::is_start_in_buffer(p_buffer, p_position,
                                 "address of first byte of the trailer dictionary",
                                 "get_trailer_dict_info_from_buff")) {
    return 0;
  }
  // The optional parts must have a defined state before reading starts, since a dictionary without
  // Info or ID never sets them. Size and Root need no preset because reading fails without them.
  p_trailer_dictionary_info->is_info_entry_present = 0;
  p_trailer_dictionary_info->is_id_entry_present = 0;
  file_id_strings_information &id_strings = p_trailer_dictionary_info->file_id_strings_information;
  // Both descriptors are marked uninitialised before the first step that can fail, so the release
  // below frees only what was really read. They are overwritten without a release, so the record
  // must not own ID strings on entry.
  id_strings.permanent_id_string_buffer = {
      0, "p_trailer_dictionary_info -> file_id_strings_information .permanent_id_string_buffer", 0,
      nullptr};
  id_strings.updated_id_string_buffer = {
      0, "p_trailer_dictionary_info -> file_id_strings_information .updated_id_string_buffer", 0,
      nullptr};
  if (!read_trailer_entries(p_buffer, p_position, p_trailer_dictionary_info, p_next_position)) {
    free_trailer_dictionary_info(p_trailer_dictionary_info);
    return 0;
  }
  return 1;
}

// The ID strings are the only memory the trailer record owns, so releasing the dictionary part is
// enough.
int32_t free_trailer_information(trailer_information *p_trailer_information) {
  return free_trailer_dictionary_info(&p_trailer_information->trailer_dictionary_information);
}

// Tests each buffer separately, so it also suits a record in which only the first ID string was
// read. Both descriptors must have been initialised before. The presence flags are left unchanged.
int32_t free_trailer_dictionary_info(trailer_dictionary_information *p_trailer_dictionary_info) {
  file_id_strings_information &id_strings = p_trailer_dictionary_info->file_id_strings_information;
  if (id_strings.permanent_id_string_buffer.is_initialized == 1) {
    free_buffer(&id_strings.permanent_id_string_buffer);
  }
  if (id_strings.updated_id_string_buffer.is_initialized == 1) {
    free_buffer(&id_strings.updated_id_string_buffer);
  }
  return 1;
}

}  // extern "C"
