// Reading the trailer dictionary into its record.
#include <string>

#include "document_test_support.h"

namespace {

using namespace document_test;

// Feeds trailer texts from memory to the trailer reader and checks the record it fills, the
// position it stops at and the message it prints. One helper makes the call and turns the stop
// position into the remaining text, while the record belongs to the test and outlives the source.
// The refusal cases show which keys end the reading and that ID strings already stored by then are
// given back. The last test covers start positions outside the buffer.
class trailer_reading : public leak_checked_test {};

// The rest stays empty after a failure, when the stop position is not used.
struct trailer_result {
  int32_t result = -1;
  std::string output;
  std::string rest;  // from the next position to the end
};

// The caller owns the record and can therefore preset it or look into it after a failure. The
// source buffer lives only during this call.
trailer_result read_trailer(const std::string &source_text, trailer_information *p_trailer) {
  const text source(source_text);
  trailer_result read;
  const unsigned char *p_next = nullptr;
  read.output = output_of([&] {
    read.result = get_trailer_info_from_buffer(source.buffer(), source.at(0), p_trailer, &p_next);
  });
  if (read.result == 1) {
    // The stop position points into the source buffer, so the remainder is copied out before that
    // buffer goes. Its length is the end of the buffer minus the stop position, which is 0 when
    // the dictionary ends the text.
    read.rest.assign(reinterpret_cast<const char *>(p_next),
                     source.buffer()->p_data + source.buffer()->size - p_next);
  }
  return read;
}

TEST_F(trailer_reading, ReadsAllFourEntries) {
  xref_record xref;
  trailer_information &trailer = xref->trailer_information;
  const trailer_result read = read_trailer(
      "trailer\n<<\n/Size 12\n/Root 1 0 R\n/Info 2 0 R\n/ID [<AB12><cd 34>]\n>>\nstartxref",
      &trailer);
  ASSERT_EQ(read.result, 1) << read.output;
  EXPECT_EQ(read.output, "");
  // Reading stops directly behind ">>", so the line feed is left for whoever reads on.
  EXPECT_EQ(read.rest, "\nstartxref");
  const trailer_dictionary_information &dictionary = trailer.trailer_dictionary_information;
  EXPECT_EQ(dictionary.size_entry_value, 12u);
  EXPECT_EQ(dictionary.catalog_object_reference.object_number, 1u);
  EXPECT_EQ(dictionary.catalog_object_reference.generation_number, 0u);
  EXPECT_EQ(dictionary.is_info_entry_present, 1);
  EXPECT_EQ(dictionary.info_object_reference.object_number, 2u);
  EXPECT_EQ(dictionary.is_id_entry_present, 1);
  const file_id_strings_information &ids = dictionary.file_id_strings_information;
  // The ID strings are kept as written, with their brackets, letter case and inner blank. The
  // source buffer no longer exists here, so the record must hold its own copy of them.
  EXPECT_EQ(bytes_of(ids.permanent_id_string_buffer), "<AB12>");
  EXPECT_EQ(bytes_of(ids.updated_id_string_buffer), "<cd 34>");
  EXPECT_STREQ(
      ids.permanent_id_string_buffer.variable_name,
      "p_trailer_dictionary_info -> file_id_strings_information .permanent_id_string_buffer");
  EXPECT_STREQ(
      ids.updated_id_string_buffer.variable_name,
      "p_trailer_dictionary_info -> file_id_strings_information .updated_id_string_buffer");
}

// The second Size simply overwrites the first, so 9 wins over 4. The comment after the reference
// shows that comments may stand between entries.
TEST_F(trailer_reading, TakesKeysInAnyOrderAndKeepsTheLastRepeatedValue) {
  xref_record xref;
  const trailer_result read =
      read_trailer("trailer<</Root 3 1 R%c\n/Size 4/Size 9>>", &xref->trailer_information);
  ASSERT_EQ(read.result, 1) << read.output;
  EXPECT_EQ(read.rest, "");
  const trailer_dictionary_information &dictionary =
      xref->trailer_information.trailer_dictionary_information;
  EXPECT_EQ(dictionary.size_entry_value, 9u);
  EXPECT_EQ(dictionary.catalog_object_reference.object_number, 3u);
  EXPECT_EQ(dictionary.catalog_object_reference.generation_number, 1u);
  // Absent optional entries are reported by these flags, and their ID buffers stay unallocated, so
  // the flag has to be tested before the strings are read.
  EXPECT_EQ(dictionary.is_info_entry_present, 0);
  EXPECT_EQ(dictionary.is_id_entry_present, 0);
  EXPECT_EQ(dictionary.file_id_strings_information.permanent_id_string_buffer.is_initialized, 0);
  EXPECT_EQ(dictionary.file_id_strings_information.updated_id_string_buffer.is_initialized, 0);
}

// The offset is not part of the dictionary, so a caller may set it before or after reading the
// trailer.
TEST_F(trailer_reading, DoesNotTouchTheSectionOffset) {
  xref_record xref;
  xref->trailer_information.xref_section_offset = 777;
  ASSERT_EQ(read_trailer("trailer <</Size 1/Root 1 0 R>>", &xref->trailer_information).result, 1);
  EXPECT_EQ(xref->trailer_information.xref_section_offset, 777u);
}

// The output is the complete text expected, so a second message or a missing line feed would also
// fail the case.
struct refused_trailer_case {
  const char *name;
  const char *text;
  const char *output;
};

// Several cases put ID before the entry that fails, or leave out a required key, so that both
// strings are already allocated when the refusal comes and must be freed on the way out.
TEST_F(trailer_reading, RefusesTrailersOutsideTheProfileAndReleasesTheIds) {
  // Size and Root are required, and the check for them comes after the whole dictionary is read. A
  // key outside the known set is refused and not skipped. An ID given twice fails, unlike a
  // repeated Size, because its buffer is already in use. Info must be a reference, so null does
  // not count as an absent entry.
  const refused_trailer_case cases[] = {
      {"Prev after ID", "trailer\n<</Size 3/ID[<01><02>]/Root 1 0 R/Prev 100>>",
       "ERROR - Unable to process PREV key of trailer dictionary.\nPDF files with more than one "
       "cross-reference section are not supported by this program."},
      {"Encrypt after ID", "trailer\n<</ID[<01><02>]/Encrypt 4 0 R/Size 3/Root 1 0 R>>",
       "ERROR - Unable to process ENCRYPT key of trailer dictionary.\nEncrypted PDF files are not "
       "supported by this program."},
      {"other key", "trailer\n<</Size 3/Root 1 0 R/XRefStm 400>>",
       "ERROR - matching key not found in get_dictionary_key_from_buffer.\n"},
      {"no Size", "trailer\n<</Root 1 0 R/ID[<01><02>]>>",
       "ERROR - SIZE key not found in get_trailer_dict_info_from_buff.\n"},
      {"no Root", "trailer\n<</Size 3/Info 2 0 R>>",
       "ERROR - ROOT key not found in get_trailer_dict_info_from_buff.\n"},
      {"literal ID strings", "trailer\n<</Size 3/Root 1 0 R/ID[(a)(b)]>>",
       "ERROR - the first character is not an open angle bracket in "
       "get_hex_string_from_buffer.\n"},
      {"Info null", "trailer\n<</Size 3/Root 1 0 R/Info null>>",
       "ERROR - the first character is not a digit in get_indirect_object_reference.\n"},
      {"ID twice", "trailer\n<</Size 3/Root 1 0 R/ID[<01><02>]/ID[<03><04>]>>",
       "ERROR - Unable to allocate buffer.\nThe variable p_trailer_dictionary_info -> "
       "file_id_strings_information .permanent_id_string_buffer has already been initialized."},
      {"not the keyword", "trailor\n<</Size 3/Root 1 0 R>>",
       "ERROR - keyword not found in skip_pdf_keyword_in_buffer.\n"},
      {"unclosed dictionary", "trailer\n<</Size 3/Root 1 0 R ",
       "ERROR - address of key is after buffer in get_dictionary_key_from_buffer.\n"},
  };
  for (const refused_trailer_case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new record, since buffers left from an earlier case would change the
    // outcome.
    xref_record xref;
    const trailer_result read = read_trailer(c.text, &xref->trailer_information);
    EXPECT_EQ(read.result, 0);
    EXPECT_EQ(read.output, c.output);
    const file_id_strings_information &ids =
        xref->trailer_information.trailer_dictionary_information.file_id_strings_information;
    // Checked for every case, including those without an ID, where the buffers must simply have
    // stayed unused.
    EXPECT_EQ(ids.permanent_id_string_buffer.is_initialized, 0);
    EXPECT_EQ(ids.updated_id_string_buffer.is_initialized, 0);
  }
}

// The trailer reader and the dictionary reader each check their own start position and name
// themselves in the message, so both are called directly.
TEST_F(trailer_reading, ChecksPositions) {
  // The text has 7 bytes, so positions 0 to 6 lie inside it; 7 is the first one behind the buffer
  // and 0 - 1 the last one before it.
  const text source("trailer");
  trailer_information trailer{};
  EXPECT_EQ(output_of([&] {
              get_trailer_info_from_buffer(source.buffer(), source.at(7), &trailer, nullptr);
            }),
            "ERROR - address of first byte of the trailer is after buffer in "
            "get_trailer_info_from_buffer.\n");
  EXPECT_EQ(output_of([&] {
              get_trailer_info_from_buffer(source.buffer(), source.at(0) - 1, &trailer, nullptr);
            }),
            "ERROR - address of first byte of the trailer is before buffer in "
            "get_trailer_info_from_buffer.\n");
  // The same two positions go to the inner reader, which other code can call without passing the
  // outer check.
  EXPECT_EQ(output_of([&] {
              get_trailer_dict_info_from_buff(source.buffer(), source.at(7),
                                              &trailer.trailer_dictionary_information, nullptr);
            }),
            "ERROR - address of first byte of the trailer dictionary is after buffer in "
            "get_trailer_dict_info_from_buff.\n");
  EXPECT_EQ(output_of([&] {
              get_trailer_dict_info_from_buff(source.buffer(), source.at(0) - 1,
                                              &trailer.trailer_dictionary_information, nullptr);
            }),
            "ERROR - address of first byte of the trailer dictionary is before buffer in "
            "get_trailer_dict_info_from_buff.\n");
}

}  // namespace
