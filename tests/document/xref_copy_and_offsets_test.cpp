// The output's copy of the table and trailer, and the shifting of its offsets
// behind a replaced object.
#include <string>
#include <vector>

#include "document_test_support.h"

namespace {

using namespace document_test;

// Fills records from table text, copies or shifts them, and compares the offsets as one flat list.
// Copying has to give the output record blocks of its own, since shifting changes entries in place
// and the input's table is still needed. Shifting moves offsets behind the replaced object by the
// change in length and refuses results that would be ambiguous or exceed 32 bits. Several cases
// pin down what a record looks like after a failure, because entries already moved are not moved
// back.
class xref_copy_and_offsets : public leak_checked_test {};

// Reads "xref ... trailer <<...>>" text into the record.
void read_tail(const std::string &tail, uint32_t xref_section_offset,
               xref_and_trailer_information *p_record) {
  // The text lives only during this call, so the record must not refer to it afterwards.
  const text source(tail);
  const unsigned char *p_trailer = nullptr;
  // The table reader returns the position at which the trailer starts, and the next call needs it.
  // ASSERT macros require a void function and leave only this helper, so the calling test runs on
  // after a failure here.
  ASSERT_EQ(get_xref_info_from_buffer(source.buffer(), source.at(0),
                                      &p_record->xref_section_information, &p_trailer),
            1);
  // The position behind the trailer is not needed, and a null pointer for it is accepted.
  ASSERT_EQ(get_trailer_info_from_buffer(source.buffer(), p_trailer, &p_record->trailer_information,
                                         nullptr),
            1);
  // The text has no startxref part, so the offset is supplied by the caller. It has to be set
  // separately, since the trailer reader leaves it alone.
  p_record->trailer_information.xref_section_offset = xref_section_offset;
}

// Lists free entries too, whose field holds the next free object number and not an offset, so that
// a test notices if one gets shifted. For the text below with 400 as section offset the list is 0,
// 15, 100, 200, 300, 400.
std::vector<uint32_t> offsets_of(const xref_and_trailer_information &record) {
  std::vector<uint32_t> offsets;
  const xref_section_information &section = record.xref_section_information;
  for (uint32_t i = 0; i < section.number_of_subsections; ++i) {
    for (uint32_t j = 0; j < subsection(record, i).number_of_entries; ++j) {
      offsets.push_back(entry(record, i, j).object_offset);
    }
  }
  offsets.push_back(record.trailer_information.xref_section_offset);
  return offsets;
}

constexpr const char *two_subsections =
    "xref\n0 2\n0000000000 65535 f \n0000000015 00000 n \n"
    "7 3\n0000000100 00000 n \n0000000200 00001 f \n0000000300 00002 n \n"
    "trailer\n<</Size 10/Root 1 0 R/Info 8 0 R/ID[<AA><BB>]>>";

// Uses two subsections so that the copy has to allocate an entry buffer for each of them, besides
// the one that holds the subsections.
TEST_F(xref_copy_and_offsets, CopiesEverythingIntoBlocksOfItsOwn) {
  xref_record source;
  read_tail(two_subsections, 400, source.get());
  xref_record copy;
  ASSERT_EQ(output_of([&] { EXPECT_EQ(copy_xref_and_trailer_info(source.get(), copy.get()), 1); }),
            "");
  EXPECT_EQ(offsets_of(*copy), offsets_of(*source));
  ASSERT_EQ(copy->xref_section_information.number_of_subsections, 2u);
  EXPECT_STREQ(
      copy->xref_section_information.subsection_information_buffer.variable_name,
      "xref_and_trailer_information .xref_section_information .subsection_information_buffer");
  for (uint32_t i = 0; i < 2; ++i) {
    const xref_subsection_information &copied = subsection(*copy, i);
    const xref_subsection_information &original = subsection(*source, i);
    EXPECT_EQ(copied.first_object_number, original.first_object_number);
    EXPECT_EQ(copied.number_of_entries, original.number_of_entries);
    EXPECT_STREQ(copied.entry_information_buffer.variable_name,
                 "p_curr_dest_xref_subsect_info -> entry_information_buffer");
    // Equal bytes at a different address: the entries were copied, not shared.
    EXPECT_NE(copied.entry_information_buffer.p_data, original.entry_information_buffer.p_data);
    EXPECT_EQ(bytes_of(copied.entry_information_buffer),
              bytes_of(original.entry_information_buffer));
  }
  const trailer_dictionary_information &dictionary =
      copy->trailer_information.trailer_dictionary_information;
  EXPECT_EQ(dictionary.size_entry_value, 10u);
  EXPECT_EQ(dictionary.catalog_object_reference.object_number, 1u);
  EXPECT_EQ(dictionary.is_info_entry_present, 1);
  EXPECT_EQ(dictionary.info_object_reference.object_number, 8u);
  EXPECT_EQ(dictionary.is_id_entry_present, 1);
  EXPECT_EQ(bytes_of(dictionary.file_id_strings_information.permanent_id_string_buffer), "<AA>");
  EXPECT_EQ(bytes_of(dictionary.file_id_strings_information.updated_id_string_buffer), "<BB>");
  // Shifting the copy leaves the input's table as it was.
  ASSERT_EQ(adjust_xref_and_trailer_offsets(copy.get(), 10, 5, 6), 1);
  // The object at 10 grew from 5 to 6 bytes, so the entry at 100 becomes 101 in the copy alone.
  EXPECT_EQ(entry(*source, 1, 0).object_offset, 100u);
  EXPECT_EQ(entry(*copy, 1, 0).object_offset, 101u);
}

// A table with no subsections is valid input, and the trailer and section offset must still be
// copied.
TEST_F(xref_copy_and_offsets, CopiesATableWithoutSubsections) {
  xref_record source;
  read_tail("xref\ntrailer<</Size 1/Root 1 0 R>>", 50, source.get());
  xref_record copy;
  ASSERT_EQ(copy_xref_and_trailer_info(source.get(), copy.get()), 1);
  EXPECT_EQ(copy->xref_section_information.number_of_subsections, 0u);
  EXPECT_EQ(copy->trailer_information.xref_section_offset, 50u);
  EXPECT_EQ(copy->trailer_information.trailer_dictionary_information.is_id_entry_present, 0);
}

// The destination has to be empty. A copy into a filled one not only fails but also drops what the
// record held before, so the caller loses the earlier copy as well.
TEST_F(xref_copy_and_offsets, ACopyIntoAFilledRecordFailsAndReleasesIt) {
  xref_record source;
  read_tail(two_subsections, 400, source.get());
  xref_record copy;
  ASSERT_EQ(copy_xref_and_trailer_info(source.get(), copy.get()), 1);
  const std::string output =
      output_of([&] { EXPECT_EQ(copy_xref_and_trailer_info(source.get(), copy.get()), 0); });
  EXPECT_EQ(output,
            "ERROR - Unable to allocate buffer.\nThe variable xref_and_trailer_information "
            ".xref_section_information .subsection_information_buffer has already been "
            "initialized.");
  EXPECT_EQ(copy->xref_section_information.subsection_information_buffer.is_initialized, 0);
}

TEST_F(xref_copy_and_offsets, RefusesAnEntryCountWhoseSizeWrapsPast32Bits) {
  // A record claiming 1431655766 entries: 12 bytes each would wrap to 8 bytes.
  xref_entry_information entries[1] = {{xref_entry_free, 0, 65535}};
  xref_subsection_information claimed{
      0, 1431655766u, {1, "claimed", sizeof entries, reinterpret_cast<unsigned char *>(entries)}};
  // Both buffers are marked as initialized but point at local variables, so they must not be
  // passed to a releasing routine.
  xref_section_information source{
      1, {1, "source", sizeof claimed, reinterpret_cast<unsigned char *>(&claimed)}};
  xref_record copy;
  EXPECT_EQ(output_of([&] {
              EXPECT_EQ(copy_xref_section_information(&source, &copy->xref_section_information), 0);
            }),
            "ERROR - xref subsection entry count [1431655766] is too large in "
            "copy_xref_section_information.\n");
  // The destination must end up without a subsection buffer, as after the other failed copies.
  EXPECT_EQ(copy->xref_section_information.subsection_information_buffer.is_initialized, 0);
}

// Entries: 0 free, 1 at 15, 7 at 100 (the replaced object), 8 free (next
// free 200), 9 at 149, 10 at 150, 11 at 300; the table at 400.
constexpr const char *shift_table =
    "xref\n0 2\n0000000000 65535 f \n0000000015 00000 n \n"
    "7 5\n0000000100 00000 n \n0000000200 00001 f \n0000000149 00000 n \n"
    "0000000150 00000 n \n0000000300 00000 n \n"
    "trailer\n<</Size 12/Root 1 0 R>>";

// One replacement to apply to the table above; the offsets are what the record must hold
// afterwards, also when the call fails.
struct shift_case {
  const char *name;
  uint32_t object_offset;
  uint32_t old_length;
  uint32_t new_length;
  int32_t result;
  std::vector<uint32_t> offsets;  // entries in table order, then the section offset
  const char *output;
};

// Entries in use that lie beyond the object's own offset move by new length minus old length; the
// object itself, earlier ones and free entries stay. Growing by 10 turns 149 into 159 although 149
// is inside the old extent of 100 to 150. Shrinking refuses such an entry, but with an old length
// of 49 the extent ends at 149, and the entry there moves to 139.
TEST_F(xref_copy_and_offsets, ShiftsOffsetsBehindTheReplacedObject) {
  // For the growth of 4294967095, 149 becomes 4294967244 and still fits, while 300 would pass
  // 4294967295. In the last case the object starts at 350, behind every entry, so only the section
  // offset of 400 can overflow. Subsection and entry numbers in the messages count from 0, so [1],
  // [2] is the entry at 149.
  const shift_case cases[] = {
      {"same length", 100, 50, 50, 1, {0, 15, 100, 200, 149, 150, 300, 400}, ""},
      {"growing by 10", 100, 50, 60, 1, {0, 15, 100, 200, 159, 160, 310, 410}, ""},
      {"shrinking over an object inside",
       100,
       50,
       40,
       0,
       {0, 15, 100, 200, 149, 150, 300, 400},
       "ERROR - object falls within modified object: subsection [1], entry [2] in "
       "adjust_xref_and_trailer_offsets.\n"},
      {"shrinking a shorter extent", 100, 49, 39, 1, {0, 15, 100, 200, 139, 140, 290, 390}, ""},
      {"end past 32 bits",
       4294967290u,
       10,
       20,
       0,
       {0, 15, 100, 200, 149, 150, 300, 400},
       "ERROR - object definition offset plus length exceeds maximum unsigned int in "
       "adjust_xref_and_trailer_offsets.\n"},
      // The entries before the one that would overflow have moved already.
      {"growth past 32 bits",
       120,
       10,
       4294967105u,
       0,
       {0, 15, 100, 200, 4294967244u, 4294967245u, 300, 400},
       "ERROR - object offset plus data length change exceeds maximum unsigned int in "
       "adjust_xref_and_trailer_offsets.\n"},
      {"table inside when shrinking",
       310,
       100,
       10,
       0,
       {0, 15, 100, 200, 149, 150, 300, 400},
       "ERROR - xref section offset falls within modified object in "
       "adjust_xref_and_trailer_offsets.\n"},
      {"table offset past 32 bits",
       350,
       10,
       4294967105u,
       0,
       {0, 15, 100, 200, 149, 150, 300, 400},
       "ERROR - xref_section_offset plus data length change exceeds maximum unsigned int in "
       "adjust_xref_and_trailer_offsets.\n"},
  };
  for (const shift_case &c : cases) {
    SCOPED_TRACE(c.name);
    xref_record xref;
    // The table is read anew for each case, because shifting changes it in place.
    read_tail(shift_table, 400, xref.get());
    int32_t result = -1;
    const std::string output = output_of([&] {
      result =
          adjust_xref_and_trailer_offsets(xref.get(), c.object_offset, c.old_length, c.new_length);
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(output, c.output);
    // Compared after failures too. A result of 0 does not mean an unchanged record, so a caller
    // must not write the table after one.
    EXPECT_EQ(offsets_of(*xref), c.offsets);
  }
}

TEST_F(xref_copy_and_offsets, RefusesAnInvalidEntryTypeCode) {
  xref_record xref;
  read_tail(shift_table, 400, xref.get());
  // The accessor returns a const reference, so the cast is needed to change the stored entry. It
  // is the one at 150, with an entry in use on either side of it.
  const_cast<xref_entry_information &>(entry(*xref, 1, 3)).entry_type_code = 2;
  EXPECT_EQ(
      output_of([&] { EXPECT_EQ(adjust_xref_and_trailer_offsets(xref.get(), 100, 50, 60), 0); }),
      "ERROR - Invalid entry type code, subsection [1], entry [3] in "
      "adjust_xref_and_trailer_offsets.\n");
  // The entries before it have moved already.
  EXPECT_EQ(entry(*xref, 1, 2).object_offset, 159u);
  // The walk stops at the bad entry, so this one keeps 300 and does not become 310.
  EXPECT_EQ(entry(*xref, 1, 4).object_offset, 300u);
}

}  // namespace
