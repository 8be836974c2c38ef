// Writing the new cross-reference table and trailer byte for byte.
#include <string>

#include "document_test_support.h"

namespace {

using namespace document_test;

// Fills a record by reading a table and trailer from a short text, writes it to an output file and
// compares the bytes. The written form is fixed, whatever spacing or key order the text had.
// Values that cannot be written stop the writer with a message, after the parts before them may
// already be in the file. The offset after startxref is taken from the record, not measured, so
// the caller has to set it.
class xref_writing : public leak_checked_test {};

// The table reader hands over the position of the trailer, so the two calls must come in this
// order. A failing ASSERT leaves just this function; the calling test goes on with a partly filled
// record.
void read_tail(const std::string &tail, uint32_t xref_section_offset,
               xref_and_trailer_information *p_record) {
  // The text ends with this function while the record is used later, so the record may not point
  // into it.
  const text source(tail);
  const unsigned char *p_trailer = nullptr;
  ASSERT_EQ(get_xref_info_from_buffer(source.buffer(), source.at(0),
                                      &p_record->xref_section_information, &p_trailer),
            1);
  ASSERT_EQ(get_trailer_info_from_buffer(source.buffer(), p_trailer, &p_record->trailer_information,
                                         nullptr),
            1);
  // The text has no startxref part, so the value to be written is put in by hand.
  p_record->trailer_information.xref_section_offset = xref_section_offset;
}

struct written {
  int32_t result = -1;
  std::string output;
  std::string file;
};

// The prefix stands for the objects a real pass has already written. The file's bytes are
// collected after the writer has returned, on failure too, so partial output can be examined.
written write_record(xref_and_trailer_information *p_record, const std::string &prefix = "") {
  output_file out;
  if (!prefix.empty()) std::fwrite(prefix.data(), 1, prefix.size(), out.get()->p_file);
  written w;
  w.output = output_of([&] { w.result = write_xref_and_trailer_info(out.get(), p_record); });
  w.file = out.finish();
  return w;
}

struct layout_case {
  const char *name;
  const char *tail;  // as read from an input file
  uint32_t xref_section_offset;
  const char *expected;  // the bytes written
};

TEST_F(xref_writing, WritesTheFixedLayout) {
  // Each entry comes out 20 bytes long: "17 0 n" becomes ten digits, a space, five digits, a
  // space, the letter, a space and a line end. The trailer keys get the order Size, Root, Info, ID
  // even when the input had Info first, and the last two are left out when absent.
  const layout_case cases[] = {
      {"distiller trailer",
       "xref\n0 12\n0000000000 65535 f \n0000000017 00000 n \n0000000089 00000 n \n"
       "0000000145 00000 n \n0000000203 00000 n \n0000000301 00000 n \n0000000400 00000 n \n"
       "0000000512 00000 n \n0000000613 00000 n \n0000000777 00000 n \n0000000888 00000 n \n"
       "0000004900 00000 n \n"
       "trailer\n<</Info 2 0 R/ID [<0102AB><0102CD>]/Root 1 0 R/Size 12>>",
       5000,
       "xref\n0 12\n0000000000 65535 f \n0000000017 00000 n \n0000000089 00000 n \n"
       "0000000145 00000 n \n0000000203 00000 n \n0000000301 00000 n \n0000000400 00000 n \n"
       "0000000512 00000 n \n0000000613 00000 n \n0000000777 00000 n \n0000000888 00000 n \n"
       "0000004900 00000 n \n"
       "trailer\n<<\n/Size 12\n/Root 1 0 R\n/Info 2 0 R\n/ID [<0102AB><0102CD>]\n>>\n"
       "startxref\n5000\n%%EOF\n"},
      {"two subsections, short fields, no Info or ID",
       "xref\n0 1\n0 65535 f\n5 2\n17 0 n\n1999999999 65535 n\ntrailer<</Size 7/Root 5 3 R>>", 9,
       "xref\n0 1\n0000000000 65535 f \n5 2\n0000000017 00000 n \n1999999999 65535 n \n"
       "trailer\n<<\n/Size 7\n/Root 5 3 R\n>>\nstartxref\n9\n%%EOF\n"},
      {"no subsections", "xref\ntrailer<</Size 1/Root 1 0 R>>", 0,
       "xref\ntrailer\n<<\n/Size 1\n/Root 1 0 R\n>>\nstartxref\n0\n%%EOF\n"},
  };
  for (const layout_case &c : cases) {
    SCOPED_TRACE(c.name);
    xref_record xref;
    read_tail(c.tail, c.xref_section_offset, xref.get());
    const written w = write_record(xref.get());
    EXPECT_EQ(w.result, 1);
    EXPECT_EQ(w.output, "");
    EXPECT_EQ(w.file, c.expected);
  }
}

TEST_F(xref_writing, AppendsAtTheEndOfTheOutput) {
  xref_record xref;
  // Offset 11 is the true position of the table here: 9 bytes of header line and the two bytes
  // "xx". The 16 bytes compared below are these and "xref\n".
  read_tail("xref\ntrailer<</Size 1/Root 1 0 R>>", 11, xref.get());
  const written w = write_record(xref.get(), "%PDF-1.3\nxx");
  ASSERT_EQ(w.result, 1);
  EXPECT_EQ(w.file.substr(0, 16), "%PDF-1.3\nxxxref\n");
}

struct refused_write_case {
  const char *name;
  // The tail has subsections 0 and 1, so 9 selects the trailer; there entry_index 0 means the
  // catalog reference and 1 the Info reference.
  uint32_t subsection_index;  // entry to spoil, or the trailer when out of range
  uint32_t entry_index;
  uint32_t generation_number;
  uint32_t entry_type_code;
  const char *output;
  // Null means the file's content is not compared.
  const char *written_before;  // what the file holds when the fault is met
};

TEST_F(xref_writing, RefusesValuesThatDoNotFitTheLayout) {
  const char *tail =
      "xref\n0 1\n0 65535 f\n5 2\n17 0 n\n99 0 n\ntrailer<</Size 7/Root 5 0 R/Info 6 0 R>>";
  // The limit is 65535, not what five digits could hold: 65536 would still fit the width. An entry
  // is checked before any of it is written, so the file ends with the entry before, or with the
  // subsection line "5 2" when the first entry is at fault.
  const refused_write_case cases[] = {
      {"generation above 65535", 1, 1, 65536, xref_entry_in_use,
       "ERROR - Generation number is too large in subsection [1], entry [1], entry_type_code [0] "
       "in write_xref_and_trailer_info.\n",
       "xref\n0 1\n0000000000 65535 f \n5 2\n0000000017 00000 n \n"},
      {"invalid type code", 1, 0, 0, 5,
       "ERROR - Invalid entry type code, subsection [1], entry [0] in "
       "write_xref_and_trailer_info.\n",
       "xref\n0 1\n0000000000 65535 f \n5 2\n"},
      {"catalog generation above 65535", 9, 0, 65536, 0,
       "ERROR - Generation number of catalog object is too large in "
       "write_xref_and_trailer_info.\n",
       nullptr},
      {"info generation above 65535", 9, 1, 65536, 0,
       "ERROR - Generation number of information dictionary object is too large in "
       "write_xref_and_trailer_info.\n",
       nullptr},
  };
  for (const refused_write_case &c : cases) {
    SCOPED_TRACE(c.name);
    xref_record xref;
    read_tail(tail, 30, xref.get());
    if (c.subsection_index < 2) {
      // entry() gives a const reference, but the record behind it is not const, so writing through
      // the cast is allowed.
      auto &spoiled =
          const_cast<xref_entry_information &>(entry(*xref, c.subsection_index, c.entry_index));
      spoiled.generation_number = c.generation_number;
      spoiled.entry_type_code = c.entry_type_code;
    } else {
      trailer_dictionary_information &dictionary =
          xref->trailer_information.trailer_dictionary_information;
      (c.entry_index == 0 ? dictionary.catalog_object_reference : dictionary.info_object_reference)
          .generation_number = c.generation_number;
    }
    const written w = write_record(xref.get());
    EXPECT_EQ(w.result, 0);
    EXPECT_EQ(w.output, c.output);
    if (c.written_before != nullptr) {
      EXPECT_EQ(w.file, c.written_before);
    }
  }
}

}  // namespace
