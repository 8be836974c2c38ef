// Finding the cross-reference section through "startxref" and reading the
// classic cross-reference table into records.
#include <cstring>

#include "document/document_support.h"
#include "foundation/messages.h"
#include "quire/quirelib.h"
#include "quire_records.h"

using quire::report_failure;

namespace {

constexpr uint32_t tail_block_size = 128;
constexpr char startxref_keyword[] = "startxref";
// Without the terminating zero, that is 9 bytes.
constexpr uint32_t startxref_length = sizeof startxref_keyword - 1;
// The entry keywords "n" and "f".
constexpr uint32_t entry_keyword_mask = (1u << pdf_keyword_n) | (1u << pdf_keyword_f);
// The shortest text of one table entry: a digit, a blank, a digit, a blank,
// the keyword and the blank that must follow it.
constexpr uint64_t minimum_entry_text_length = 6;

// Serves two decisions: whether a number follows "startxref", and whether another subsection
// follows in the table.
bool is_digit(unsigned char byte) {
  return byte >= '0' && byte <= '9';
}

// Finds the offset in a block holding the end of the file.
int32_t parse_startxref_value(const buffer_information &block, uint32_t *p_xref_section_offset) {
  // Also protects the subtraction below, which would wrap round in unsigned arithmetic for a block
  // shorter than the keyword.
  if (block.size < startxref_length) {
    return report_failure(
        "ERROR - file data buffer is shorter than startxref keyword get_xref_section_offset.\n");
  }
  // The last occurrence wins: search from the last place the keyword fits.
  const unsigned char *p_keyword = nullptr;
  // The test comes before the decrement, so the unsigned index is never used after passing zero.
  // For a block of 128 bytes it starts at 120, and the first place compared is 128 - 9 = 119; the
  // last is 0.
  for (uint32_t index = block.size - startxref_length + 1; index-- > 0;) {
    if (std::memcmp(block.p_data + index, startxref_keyword, startxref_length) == 0) {
      p_keyword = block.p_data + index;
      break;
    }
  }
  if (p_keyword == nullptr) {
    return report_failure(
        "ERROR - unable to find startxref keyword startxref keyword in get_xref_section_offset.\n");
  }
  const unsigned char *p_end = quire::buffer_end(&block);
  const unsigned char *p_position = p_keyword + startxref_length;
  // The keyword may be the last thing in the block, so the end is tested before the next byte is
  // read. The same test is repeated after the white space.
  if (p_position == p_end) {
    return report_failure(
        "ERROR - unexpected end of file after startxref keyword in get_xref_section_offset.\n");
  }
  if (!is_pdf_white_space_character(*p_position)) {
    return report_failure(
        "ERROR - white-space character expected after startxref keyword in "
        "get_xref_section_offset.\n");
  }
  if (!skip_white_space_in_buffer(&block, p_position, 1, &p_position)) return 0;
  if (p_position == p_end) {
    return report_failure(
        "ERROR - unexpected end of file after white space after startxref keyword in "
        "get_xref_section_offset.\n");
  }
  if (!is_digit(*p_position)) {
    return report_failure(
        "ERROR - number expected after white space after startxref keyword in "
        "get_xref_section_offset.\n");
  }
  // Read into a local variable, so the caller's offset changes only on success. What stands behind
  // the number is not examined.
  uint32_t value = 0;
  const unsigned char *p_after_number = nullptr;
  if (!get_unsigned_int_from_buffer(&block, p_position, &value, &p_after_number)) return 0;
  *p_xref_section_offset = value;
  return 1;
}

// Appends one subsection record, counted and initialised, to the section.
int32_t add_subsection(xref_section_information *p_section) {
  buffer_information &buffer = p_section->subsection_information_buffer;
  uint32_t bytes = 0;
  // The addition is done in 64 bits, so even the largest 32-bit count cannot wrap round to 0 and
  // ask for an empty block.
  if (!quire::document::checked_record_bytes(uint64_t{p_section->number_of_subsections} + 1,
                                             sizeof(xref_subsection_information), &bytes)) {
    return report_failure("ERROR - too many xref subsections in get_xref_info_from_buffer.\n");
  }
  // The first subsection creates the block and each later one enlarges it by one record.
  if (buffer.is_initialized == 0) {
    if (!allocate_buffer(&buffer, bytes)) return 0;
  } else if (!reallocate_buffer(&buffer, bytes)) {
    return 0;
  }
  // The record is looked up only after the block has grown, because growing may move it.
  // References to subsections taken before this call must not be used afterwards.
  xref_subsection_information &subsection =
      quire::subsections_of(*p_section)[p_section->number_of_subsections];
  // No step between here and the return can fail, so a counted record always has a valid, empty
  // entry buffer for the release to look at.
  ++p_section->number_of_subsections;
  subsection.first_object_number = 0;
  subsection.number_of_entries = 0;
  subsection.entry_information_buffer = {
      0, "p_current_xref_subsection_info -> entry_information_buffer", 0, nullptr};
  return 1;
}

// Reads one entry line: offset, generation and the keyword "n" or "f", each
// followed by white space or a comment.
int32_t read_entry(const buffer_information *p_buffer, const unsigned char **p_position,
                   xref_entry_information *p_entry) {
  // The three values are gathered first and stored together at the end, so an entry is either
  // complete or not written at all.
  uint32_t offset = 0;
  uint32_t generation = 0;
  uint32_t keyword_index = 0;
  if (!get_unsigned_int_from_buffer(p_buffer, *p_position, &offset, p_position)) return 0;
  if (!skip_white_space_and_comments(p_buffer, *p_position, 1, p_position)) return 0;
  if (!get_unsigned_int_from_buffer(p_buffer, *p_position, &generation, p_position)) return 0;
  if (!skip_white_space_and_comments(p_buffer, *p_position, 1, p_position)) return 0;
  // The mask admits only the two entry keywords, so below, whatever is not "n" must be "f".
  if (!get_pdf_keyword_from_buffer(p_buffer, entry_keyword_mask, *p_position, &keyword_index,
                                   p_position)) {
    return 0;
  }
  // The blank behind the keyword is required after the last entry too; "0 0 n" directly followed
  // by "trailer" is refused.
  if (!skip_white_space_and_comments(p_buffer, *p_position, 1, p_position)) return 0;
  p_entry->entry_type_code = keyword_index == pdf_keyword_n ? xref_entry_in_use : xref_entry_free;
  // For a free entry this number is stored as it stands, but it is not treated as a position in
  // the file when offsets are shifted.
  p_entry->object_offset = offset;
  p_entry->generation_number = generation;
  return 1;
}

// Reads the subsection header and its entries into the last subsection record.
int32_t read_subsection(const buffer_information *p_buffer, const unsigned char **p_position,
                        xref_section_information *p_section) {
  // The record is added before its header is read. If the header proves faulty, an empty record
  // remains, which the release handles like any other.
  if (!add_subsection(p_section)) return 0;
  // Stays valid for the whole function, because no further subsection is added before it returns.
  xref_subsection_information &subsection =
      quire::subsections_of(*p_section)[p_section->number_of_subsections - 1];
  if (!get_unsigned_int_from_buffer(p_buffer, *p_position, &subsection.first_object_number,
                                    p_position)) {
    return 0;
  }
  if (!skip_white_space_and_comments(p_buffer, *p_position, 1, p_position)) return 0;
  // Kept out of the record until the entry block exists, so the record never claims entries
  // without memory for them.
  uint32_t number_of_entries = 0;
  if (!get_unsigned_int_from_buffer(p_buffer, *p_position, &number_of_entries, p_position)) {
    return 0;
  }
  if (!skip_white_space_and_comments(p_buffer, *p_position, 1, p_position)) return 0;
  // A header such as "0 0" is accepted and leaves an empty record without an entry block.
  if (number_of_entries == 0) return 1;

  uint32_t bytes = 0;
  if (!quire::document::checked_record_bytes(number_of_entries, sizeof(xref_entry_information),
                                             &bytes)) {
    quire::print_message(
        "ERROR - xref subsection entry count [%u] is too large in get_xref_info_from_buffer.\n",
        number_of_entries);
    return 0;
  }
  // Every entry takes at least six bytes ("0 0 n "), so a count that the rest
  // of the text cannot hold is refused before its records are allocated: a
  // tiny file must not make the reader ask for gigabytes.
  const uint64_t bytes_left = static_cast<uint64_t>(quire::buffer_end(p_buffer) - *p_position);
  // A count of 100 needs at least 600 more bytes of text. The product is formed in 64 bits, since
  // a large count times six would not fit in 32.
  if (static_cast<uint64_t>(number_of_entries) * minimum_entry_text_length > bytes_left) {
    quire::print_message(
        "ERROR - xref subsection entry count [%u] is larger than the table can hold in "
        "get_xref_info_from_buffer.\n",
        number_of_entries);
    return 0;
  }
  if (!allocate_buffer(&subsection.entry_information_buffer, bytes)) return 0;
  // Set before the entries are read. If one of them fails, the rest of the block is unset, which
  // does no harm as the release frees the block without looking at the entries.
  subsection.number_of_entries = number_of_entries;
  xref_entry_information *p_entries = quire::entries_of(subsection);
  for (uint32_t index = 0; index < number_of_entries; ++index) {
    if (!read_entry(p_buffer, p_position, &p_entries[index])) return 0;
  }
  return 1;
}

// Reads subsections for as long as a digit follows, and stops at any other byte or at the end of
// the buffer. A table without subsections is therefore accepted; whether "trailer" really follows
// is for the next reader to check.
int32_t read_xref_section(const buffer_information *p_buffer, const unsigned char *p_position,
                          xref_section_information *p_section,
                          const unsigned char **p_next_position) {
  const unsigned char *p_end = quire::buffer_end(p_buffer);
  while (p_position < p_end && is_digit(*p_position)) {
    if (!read_subsection(p_buffer, &p_position, p_section)) return 0;
  }
  if (p_next_position != nullptr) *p_next_position = p_position;
  return 1;
}

}  // namespace

extern "C" {

int32_t get_xref_section_offset(file_information *p_file_information, uint32_t file_size,
                                uint32_t *p_xref_section_offset) {
  // Limits the search to the last 128 bytes. A file of 300 bytes is read from offset 172, one of
  // 50 bytes from offset 0 in full, so the subtraction below cannot wrap round.
  const uint32_t block_size = file_size < tail_block_size ? file_size : tail_block_size;
  buffer_information file_data_buffer{0, "file_data_buffer", 0, nullptr};
  if (!read_file_block_into_buffer(p_file_information, file_size - block_size, block_size,
                                   &file_data_buffer)) {
    return 0;
  }
  // Created only after the read has succeeded, so that the block is released whether or not
  // parsing finds an offset.
  quire::buffer_guard block_guard(file_data_buffer);
  return parse_startxref_value(file_data_buffer, p_xref_section_offset);
}

// Runs in a fixed order: find the offset, load everything from there to the end of the file, read
// the table, then read the trailer where the table stopped. The offset is stored in the trailer
// record right away, and the trailer reader leaves it alone.
int32_t get_xref_and_trailer_info(file_information *p_file_information, uint32_t file_size,
                                  xref_and_trailer_information *p_xref_and_trailer) {
  trailer_information &trailer = p_xref_and_trailer->trailer_information;
  if (!get_xref_section_offset(p_file_information, file_size, &trailer.xref_section_offset)) {
    return 0;
  }
  // Ensures that at least one byte remains to be read and that the subtraction in the next read
  // cannot wrap round.
  if (trailer.xref_section_offset >= file_size) {
    return report_failure(
        "ERROR - xref section offset is past end of file in get_xref_and_trailer_info.\n");
  }
  buffer_information xref_and_trailer_buffer{0, "xref_and_trailer_buffer", 0, nullptr};
  // The length of table and trailer is not known beforehand, so the whole rest of the file is
  // loaded. The first byte of the buffer is the byte at the section offset.
  if (!read_file_block_into_buffer(p_file_information, trailer.xref_section_offset,
                                   file_size - trailer.xref_section_offset,
                                   &xref_and_trailer_buffer)) {
    return 0;
  }
  quire::buffer_guard tail_guard(xref_and_trailer_buffer);
  // Will point into the loaded buffer, so it can be used only while the guard above still holds
  // that buffer.
  const unsigned char *p_trailer_position = nullptr;
  if (!get_xref_info_from_buffer(&xref_and_trailer_buffer, xref_and_trailer_buffer.p_data,
                                 &p_xref_and_trailer->xref_section_information,
                                 &p_trailer_position)) {
    return 0;
  }
  // A failed trailer leaves the table in the record, for the caller's release.
  return get_trailer_info_from_buffer(&xref_and_trailer_buffer, p_trailer_position, &trailer,
                                      nullptr);
}

// Fills the section record from the "xref" keyword up to the first byte behind the last
// subsection, and releases everything it allocated if a subsection fails.
int32_t get_xref_info_from_buffer(const buffer_information *p_buffer,
                                  const unsigned char *p_position,
                                  xref_section_information *p_xref_section_information,
                                  const unsigned char **p_next_position) {
  if (!quire::is_start_in_buffer(p_buffer, p_position, "address of first byte of xref section",
                                 "get_xref_info_from_buffer")) {
    return 0;
  }
  // The section begins exactly at its offset: no white space before "xref".
  if (!skip_pdf_keyword_in_buffer(p_buffer, pdf_keyword_xref, p_position, &p_position)) return 0;
  if (!skip_white_space_and_comments(p_buffer, p_position, 1, &p_position)) return 0;
  // Failures above this point leave the record as it was passed in. From here on it starts empty,
  // and since the old descriptor is overwritten without a release, the record must not own a table
  // on entry.
  p_xref_section_information->number_of_subsections = 0;
  p_xref_section_information->subsection_information_buffer = {
      0, "p_xref_section_information -> subsection_information_buffer", 0, nullptr};
  if (!read_xref_section(p_buffer, p_position, p_xref_section_information, p_next_position)) {
    free_xref_section_information(p_xref_section_information);
    return 0;
  }
  return 1;
}

// Suits a record whose trailer failed to read, as each part tests its own buffers. Both parts must
// have been initialised before.
int32_t free_xref_and_trailer_info(xref_and_trailer_information *p_xref_and_trailer) {
  free_xref_section_information(&p_xref_and_trailer->xref_section_information);
  free_trailer_information(&p_xref_and_trailer->trailer_information);
  return 1;
}

int32_t free_xref_section_information(xref_section_information *p_xref_section_information) {
  buffer_information &buffer = p_xref_section_information->subsection_information_buffer;
  // Nothing was allocated, so there are no records to walk; the count is not looked at in this
  // case.
  if (buffer.is_initialized == 0) return 1;
  xref_subsection_information *p_subsections = quire::subsections_of(*p_xref_section_information);
  // The entry buffers go first because their descriptors lie inside the subsection block. Once
  // that block was freed, they could no longer be reached.
  for (uint32_t index = 0; index < p_xref_section_information->number_of_subsections; ++index) {
    buffer_information &entries = p_subsections[index].entry_information_buffer;
    if (entries.is_initialized == 1) free_buffer(&entries);
  }
  free_buffer(&buffer);
  return 1;
}

}  // extern "C"
