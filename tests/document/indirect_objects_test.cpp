// Looking objects up in the table, measuring and reading their definitions,
// checking their headers and parsing their values.
#include <string>

#include "document_test_support.h"

namespace {

using namespace document_test;

// These tests take a cross-reference table from literal text through read_table, or a whole built
// PDF through opened_document, and then look up, measure, skip headers or parse values. They check
// the return value and the exact printed text together, along with whatever the call wrote out.
// Where a test needs an invalid entry type, it first parses a valid table and then overwrites the
// parsed entry, because the type codes used do not come from the table text.
class indirect_objects : public leak_checked_test {};

// A failed parse ends only this helper, since ASSERT_EQ returns from the function it stands in;
// the calling test goes on with whatever the record then holds.
void read_table(const std::string &table, uint32_t xref_section_offset,
                xref_and_trailer_information *p_record) {
  const text source(table);
  ASSERT_EQ(get_xref_info_from_buffer(source.buffer(), source.at(0),
                                      &p_record->xref_section_information, nullptr),
            1);
  // The table text does not say where it lies in a file, so the caller supplies the position.
  // Measuring uses it as the end of the last object: an object at 80 with the table at 120 is 40
  // bytes long.
  p_record->trailer_information.xref_section_offset = xref_section_offset;
}

// Shared by the lookup and the measuring tests, so value is an offset in the one and a length in
// the other. An empty output means that nothing may be printed.
struct lookup_case {
  const char *name;
  indirect_object_reference reference;
  int32_t result;
  uint32_t value;
  const char *output;
};

// Measures each case's definition: its result, message and length.
template <size_t count>
void expect_definition_lengths(const xref_and_trailer_information *p_xref,
                               const lookup_case (&cases)[count]) {
  for (const lookup_case &c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t length = 0;
    // Neither 0 nor 1, so a call that never stored its result cannot pass for a success or a
    // refusal.
    int32_t result = -1;
    const std::string output =
        output_of([&] { result = get_indirect_object_def_length(p_xref, &c.reference, &length); });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(output, c.output);
    EXPECT_EQ(length, c.value);
  }
}

// What measuring the reference's definition prints when it fails.
std::string output_of_failed_measure(const xref_and_trailer_information *p_xref,
                                     const indirect_object_reference &reference) {
  uint32_t length = 0;
  return output_of(
      [&] { EXPECT_EQ(get_indirect_object_def_length(p_xref, &reference, &length), 0); });
}

TEST_F(indirect_objects, LooksObjectsUpInTheFirstSubsectionHoldingThem) {
  xref_record xref;
  // Objects 0-2, 10-11, and object 11 again in a later subsection.
  read_table(
      "xref\n0 3\n0 65535 f \n10 0 n \n0 1 f \n10 2\n50 0 n \n80 3 n \n11 1\n99 0 n \ntrailer", 120,
      xref.get());
  // Object 11 stands in subsection 1 as generation 3 at 80 and in subsection 2 as generation 0 at
  // 99. Asking for generation 0 still fails, because the first subsection covering the number
  // decides and the search does not go on to the matching later entry. Within a subsection the
  // entry is the number less the first number: 11 - 10 gives entry 1.
  const lookup_case cases[] = {
      {"in use", ref(1), 1, 10, ""},
      {"second subsection", ref(11, 3), 1, 80, ""},
      {"gap between subsections", ref(5), 0, 0,
       "ERROR - Unable to find object in xref section information in get_object_offset.\n"},
      {"past the last", ref(12), 0, 0,
       "ERROR - Unable to find object in xref section information in get_object_offset.\n"},
      {"free", ref(2, 1), 0, 0,
       "ERROR - Found object is free, subsection [0], entry [2] in get_object_offset.\n"},
      {"other generation", ref(11, 0), 0, 0,
       "ERROR - Object generation number mismatch, subsection [1], entry [1] in "
       "get_object_offset.\n"},
  };
  for (const lookup_case &c : cases) {
    SCOPED_TRACE(c.name);
    // No entry has this offset, so finding it unchanged after a refusal shows that a failed lookup
    // leaves the caller's variable alone.
    uint32_t offset = 7777;
    int32_t result = -1;
    const std::string output =
        output_of([&] { result = get_object_offset(xref.get(), &c.reference, &offset); });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(output, c.output);
    EXPECT_EQ(offset, c.result == 1 ? c.value : 7777u);
  }
}

// A table with no subsections parses successfully, and even object 0 is then reported as not found
// rather than as free.
TEST_F(indirect_objects, FindsNothingInATableWithoutSubsections) {
  xref_record xref;
  read_table("xref\ntrailer", 10, xref.get());
  uint32_t offset = 0;
  const indirect_object_reference reference = ref(0, 65535);
  EXPECT_EQ(output_of([&] { EXPECT_EQ(get_object_offset(xref.get(), &reference, &offset), 0); }),
            "ERROR - Unable to find object in xref section information in get_object_offset.\n");
}

TEST_F(indirect_objects, MeasuresDefinitionsUpToTheNextObjectOrTheTable) {
  xref_record xref;
  // Objects 1 at 10, 2 and 3 both at 50, 4 at 80; 5 free; the table at 120.
  read_table("xref\n0 6\n0 65535 f \n10 0 n \n50 0 n \n50 0 n \n80 0 n \n30 0 f \ntrailer", 120,
             xref.get());
  // A definition ends at the smallest offset strictly greater than its own. Object 1 gives 50 - 10
  // = 40; the free entry at 30 would have cut it to 20. Object 2 passes over object 3 at the same
  // offset and gives 80 - 50 = 30. Object 4 has nothing after it but the table, 120 - 80 = 40.
  const lookup_case cases[] = {
      {"next object", ref(1), 1, 40, ""},
      {"duplicate offsets do not limit each other", ref(2), 1, 30, ""},
      {"last object runs to the table", ref(4), 1, 40, ""},
  };
  expect_definition_lengths(xref.get(), cases);
}

TEST_F(indirect_objects, MeasuresDefinitionsWhereverTheNextOffsetStandsInTheTable) {
  xref_record xref;
  // Objects 1 at 100, 2 at 10, 3 at 300 (beyond the table), 7 at 60, 8 free
  // at 105, 9 at 200; the table at 250.
  read_table(
      "xref\n0 4\n0 65535 f \n100 0 n \n10 0 n \n300 0 n \n7 3\n60 0 n \n105 0 f \n200 0 n "
      "\ntrailer",
      250, xref.get());
  // Table order says nothing about file order, so all subsections must be searched. Object 2 ends
  // at object 7 (60 - 10), object 7 at object 1 (100 - 60), object 1 at object 9 (200 - 100) past
  // the free 105, and object 9 at the table (250 - 200) rather than at 300.
  const lookup_case cases[] = {
      {"nearest in a later subsection", ref(2), 1, 50, ""},
      {"nearest in an earlier subsection", ref(7), 1, 40, ""},
      {"a free entry does not end it", ref(1), 1, 100, ""},
      {"an offset beyond the table does not end it", ref(9), 1, 50, ""},
  };
  expect_definition_lengths(xref.get(), cases);
  // The first entry of an invalid type is named, wherever it stands.
  const_cast<xref_entry_information &>(entry(*xref, 1, 2)).entry_type_code = 7;
  // The later entry was spoiled first, so naming entry 1 shows that the report follows table
  // order. Object 2 itself is still valid, which means the error comes from the search for its
  // end.
  const_cast<xref_entry_information &>(entry(*xref, 1, 1)).entry_type_code = 2;
  EXPECT_EQ(output_of_failed_measure(xref.get(), ref(2)),
            "ERROR - Invalid entry type code, subsection [1], entry [1] in "
            "get_indirect_object_def_length.\n");
}

TEST_F(indirect_objects, MeasuresEveryDefinitionOfALongSubsectionAsAPlainSearchDoes) {
  // Thirteen entries (the search compares groups of four), offsets in no
  // order, the nearest one in every place of a group and in the last entry;
  // entry 5 is free at an offset that would be nearer for some.
  const uint32_t offsets[] = {0, 700, 100, 1300, 400, 150, 1000, 200, 1200, 300, 900, 50, 1250};
  // Greater than all the offsets, so object 3 at 1300 is the one that runs to the table, with
  // length 100.
  const uint32_t section_offset = 1400;
  std::string table = "xref\n0 13\n";
  for (uint32_t index = 0; index < 13; ++index) {
    // Entries 0 and 5 are written as free with generation 1, the others as in use with generation
    // 0, which is what ref(object) asks for.
    table += std::to_string(offsets[index]) + (index == 0 || index == 5 ? " 1 f \n" : " 0 n \n");
  }
  xref_record xref;
  read_table(table + "trailer", section_offset, xref.get());
  for (uint32_t object = 1; object < 13; ++object) {
    // A free entry has no definition to measure.
    if (object == 5) continue;
    // The plain search starts from the table and keeps the nearest greater offset. For object 2 at
    // 100 it passes over the free 150 and settles on 200, giving 100; for object 8 at 1200 the
    // nearest is 1250 in the last entry, giving 50.
    uint32_t end = section_offset;
    for (uint32_t other = 1; other < 13; ++other) {
      if (other != 5 && offsets[other] > offsets[object] && offsets[other] < end) {
        end = offsets[other];
      }
    }
    SCOPED_TRACE(object);
    uint32_t length = 0;
    const indirect_object_reference reference = ref(object);
    EXPECT_EQ(output_of([&] {
                EXPECT_EQ(get_indirect_object_def_length(xref.get(), &reference, &length), 1);
              }),
              "");
    EXPECT_EQ(length, end - offsets[object]);
  }
  // An invalid type code inside a group, and a later one in the last entry.
  const_cast<xref_entry_information &>(entry(*xref, 0, 12)).entry_type_code = 3;
  // Entries 0 to 11 fill three groups of four and entry 12 is left over, so this spoils the middle
  // group while the leftover entry is also invalid.
  const_cast<xref_entry_information &>(entry(*xref, 0, 6)).entry_type_code = 2;
  EXPECT_EQ(output_of_failed_measure(xref.get(), ref(1)),
            "ERROR - Invalid entry type code, subsection [0], entry [6] in "
            "get_indirect_object_def_length.\n");
}

// Object 2 starts exactly at the table's offset, 120, and is refused: an offset equal to the
// table's counts as after its beginning.
TEST_F(indirect_objects, RefusesDefinitionsThatCannotBeMeasured) {
  xref_record xref;
  read_table("xref\n0 3\n0 65535 f \n10 0 n \n120 0 n \ntrailer", 120, xref.get());
  uint32_t length = 0;
  indirect_object_reference reference = ref(2);
  EXPECT_EQ(output_of([&] {
              EXPECT_EQ(get_indirect_object_def_length(xref.get(), &reference, &length), 0);
            }),
            "ERROR - Object begins after beginning of xref section in "
            "get_indirect_object_def_length.\n");
  // Entry 0 is neither the object being measured nor a possible end for it, yet its type is still
  // checked, so measuring object 1 fails.
  const_cast<xref_entry_information &>(entry(*xref, 0, 0)).entry_type_code = 9;
  reference = ref(1);
  EXPECT_EQ(output_of([&] {
              EXPECT_EQ(get_indirect_object_def_length(xref.get(), &reference, &length), 0);
            }),
            "ERROR - Invalid entry type code, subsection [0], entry [0] in "
            "get_indirect_object_def_length.\n");
  // Looking up object 0 itself meets the same entry earlier, so the message names
  // get_object_offset. Here length only serves as the place for the offset.
  EXPECT_EQ(output_of([&] {
              reference = ref(0);
              EXPECT_EQ(get_object_offset(xref.get(), &reference, &length), 0);
            }),
            "ERROR - Invalid entry type code, subsection [0], entry [0] in get_object_offset.\n");
}

struct header_case {
  const char *name;
  const char *text;
  indirect_object_reference reference;
  // Decides whether "obj" may touch the value: "12 0 obj<< >>" passes with 0 and is refused with
  // 1.
  int32_t is_white_space_required;
  int32_t result;
  const char *rest_or_output;  // what follows the header, or the message
};

TEST_F(indirect_objects, ChecksObjectHeaders) {
  // A successful skip also passes the white space and comments after "obj", so p_next lands on the
  // value's first byte. The header must start at the given address, since even one leading space
  // is refused. In the last case both numbers are wrong as well, but the keyword is what gets
  // reported.
  const header_case cases[] = {
      {"plain", "12 0 obj\n<< >>", ref(12), 1, 1, "<< >>"},
      {"comments as separators", "12%a\n 3 %b\nobj %c\n 42", ref(12, 3), 1, 1, "42"},
      {"no white space needed", "12 0 obj<< >>", ref(12), 0, 1, "<< >>"},
      {"white space required", "12 0 obj<< >>", ref(12), 1, 0,
       "ERROR - the first byte to be examined is not a white space or comment in "
       "skip_white_space_and_comments.\n"},
      {"leading white space", " 12 0 obj\n", ref(12), 1, 0,
       "ERROR - the first character is not a digit in skip_indirect_obj_def_header.\n"},
      {"other object", "13 0 obj\n", ref(12), 1, 0,
       "ERROR - incorrect object number found in skip_indirect_obj_def_header.\n"},
      {"other generation", "12 1 obj\n", ref(12), 1, 0,
       "ERROR - incorrect generation number found in skip_indirect_obj_def_header.\n"},
      {"numbers compared after the keyword", "13 1 Rx \n", ref(12), 1, 0,
       "ERROR - keyword not found in skip_pdf_keyword_in_buffer.\n"},
  };
  for (const header_case &c : cases) {
    SCOPED_TRACE(c.name);
    const text source(c.text);
    const unsigned char *p_next = nullptr;
    int32_t result = -1;
    const std::string output = output_of([&] {
      result = skip_indirect_obj_def_header(source.buffer(), &c.reference, source.at(0),
                                            c.is_white_space_required, &p_next);
    });
    EXPECT_EQ(result, c.result);
    if (c.result == 1) {
      EXPECT_EQ(output, "");
      // The buffer has no terminating NUL, so the rest is taken by its length, from p_next to the
      // end of the buffer.
      EXPECT_EQ(std::string(reinterpret_cast<const char *>(p_next),
                            source.buffer()->p_data + source.buffer()->size - p_next),
                c.rest_or_output);
    } else {
      EXPECT_EQ(output, c.rest_or_output);
    }
  }
  // The text is 8 bytes long, so at(8) is the address just past the last byte, and that already
  // counts as after the buffer.
  const text source("1 0 obj\n");
  const unsigned char *p_next = nullptr;
  const indirect_object_reference reference = ref(1);
  EXPECT_EQ(output_of([&] {
              skip_indirect_obj_def_header(source.buffer(), &reference, source.at(8), 1, &p_next);
            }),
            "ERROR - address of header is after buffer in skip_indirect_obj_def_header.\n");
  EXPECT_EQ(output_of([&] {
              skip_indirect_obj_def_header(source.buffer(), &reference, source.at(0) - 1, 1,
                                           &p_next);
            }),
            "ERROR - address of header is before buffer in skip_indirect_obj_def_header.\n");
}

// Builds one small PDF with a dictionary, a stream and a number; each test opens its own copy. The
// tests refer to objects by the numbers the builder returned, and the catalog, added first, is
// object 1.
class object_file : public indirect_objects {
 protected:
  object_file() {
    catalog_ = builder_.add_object("<< /Type /Catalog >>");
    stream_ = builder_.add_stream("abc", " /Filter /FlateDecode");
    // The comment after the value checks that parsing yields 42 without printing anything.
    number_ = builder_.add_object("42 % the answer");
    builder_.set_root(catalog_);
    pdf_ = builder_.build();
  }
  quire_test::pdf_builder builder_;
  uint32_t catalog_ = 0, stream_ = 0, number_ = 0;
  std::string pdf_;
};

TEST_F(object_file, ReadsTheWholeDefinition) {
  opened_document document(pdf_);
  buffer_information definition{0, "definition", 0, nullptr};
  const indirect_object_reference reference = ref(catalog_);
  ASSERT_EQ(
      read_indirect_obj_def_into_buff(document.file(), document.xref(), &reference, &definition),
      1);
  // The definition is read up to the next object's offset, so it keeps its header, "endobj" and
  // the final line feed.
  EXPECT_EQ(bytes_of(definition), "1 0 obj\n<< /Type /Catalog >>\nendobj\n");
  // The caller owns the filled buffer and must release it.
  free_buffer(&definition);
}

TEST_F(object_file, ParsesValuesAndGivesAStreamItsDictionary) {
  opened_document document(pdf_);
  struct value_case {
    uint32_t number;
    uint32_t type;
    // A null text also selects the check: the value is then expected to be the integer 42.
    const char *text;  // dictionary text, when a dictionary
  } cases[] = {
      {catalog_, entity_type_dictionary, "<< /Type /Catalog >>"},
      {stream_, entity_type_dictionary, "<</Length 3 /Filter /FlateDecode>>"},
      {number_, entity_type_number, nullptr},
  };
  for (const value_case &c : cases) {
    SCOPED_TRACE(c.number);
    // A fresh record for each case, released at the end of the loop body, so no value is parsed
    // over an earlier one.
    entity_information value{0, "value", 0, {}};
    const indirect_object_reference reference = ref(c.number);
    ASSERT_EQ(output_of([&] {
                EXPECT_EQ(get_indirect_object(document.file(), document.xref(), &reference, &value),
                          1);
              }),
              "");
    EXPECT_EQ(value.entity_type_code, c.type);
    if (c.text != nullptr) {
      EXPECT_EQ(bytes_of(value.type_specific_entity_info.dictionary_information.dictionary_buffer),
                c.text);
    } else {
      EXPECT_EQ(value.type_specific_entity_info.number_information.integer_value, 42);
    }
    free_entity_information(&value);
  }
}

// The table starts at object 0, so the object number is also the entry index. Measuring still
// succeeds with the shifted offset; the header check is what stops the read, because the bytes now
// start with a space.
TEST_F(object_file, RefusesAnOffsetInsideAnotherObject) {
  opened_document document(pdf_);
  // The stream's table entry moved two bytes in: " 0 obj" is not a header.
  const_cast<xref_entry_information &>(entry(*document.xref(), 0, stream_)).object_offset += 1;
  entity_information value{0, "value", 0, {}};
  const indirect_object_reference reference = ref(stream_);
  EXPECT_EQ(output_of([&] {
              EXPECT_EQ(get_indirect_object(document.file(), document.xref(), &reference, &value),
                        0);
            }),
            "ERROR - the first character is not a digit in skip_indirect_obj_def_header.\n");
  // A refused read leaves the record uninitialized, so there is nothing to release here.
  EXPECT_EQ(value.is_initialized, 0);
}

}  // namespace
