// Finding "startxref" and reading the classic cross-reference table.
#include <string>

#include "document_test_support.h"

namespace {

using namespace document_test;

// Runs the table reader at three levels: the search for the startxref value, the reading of a bare
// table from a text, and the reading of a whole file, which needs both and then the trailer. Most
// tests are tables of cases that compare the return value, 1 or 0, and the exact text printed,
// which is empty on success. Bare tables are read from a position in a text and hand back the
// position after them, where the trailer is expected.
class xref_reading : public leak_checked_test {};

struct startxref_case {
  const char *name;
  std::string tail;  // the end of the file
  int32_t result;
  // Compared only when result is 1; the refused cases hold a 0 here that is not checked.
  uint32_t offset;
  const char *output;
};

TEST_F(xref_reading, FindsTheStartxrefValueInTheLast128Bytes) {
  // With 200 bytes of padding in front, the search cannot start at the beginning of the file. Put
  // behind the keyword instead, the same padding pushes it out of the last 128 bytes, as in "too
  // far from the end".
  const std::string padding(200, 'x');
  // The last keyword wins, so of 11 and 22 the value is 22, and a keyword in a comment counts like
  // any other. After the keyword the cases fail one step at a time: nothing follows, no white
  // space follows, white space runs to the end, or no digit follows. "%%EOF\n" has 6 bytes, fewer
  // than the 9 of the keyword.
  const startxref_case cases[] = {
      {"distiller tail", padding + "\nstartxref\r\n1234\r\n%%EOF\r\n", 1, 1234, ""},
      {"later of two", padding + "startxref 11\n%%EOF\nstartxref\n22\n%%EOF\n", 1, 22, ""},
      {"inside a comment", padding + "%startxref\n33\n", 1, 33, ""},
      {"too far from the end", "startxref\n44\n" + padding, 0, 0,
       "ERROR - unable to find startxref keyword startxref keyword in get_xref_section_offset.\n"},
      {"keyword at the end", padding + "startxref", 0, 0,
       "ERROR - unexpected end of file after startxref keyword in get_xref_section_offset.\n"},
      {"digits right after", padding + "startxref123\n", 0, 0,
       "ERROR - white-space character expected after startxref keyword in "
       "get_xref_section_offset.\n"},
      {"only white space after", padding + "startxref \r\n ", 0, 0,
       "ERROR - unexpected end of file after white space after startxref keyword in "
       "get_xref_section_offset.\n"},
      {"minus sign", padding + "startxref\n-5\n", 0, 0,
       "ERROR - number expected after white space after startxref keyword in "
       "get_xref_section_offset.\n"},
      {"short file", "%%EOF\n", 0, 0,
       "ERROR - file data buffer is shorter than startxref keyword get_xref_section_offset.\n"},
  };
  for (const startxref_case &c : cases) {
    SCOPED_TRACE(c.name);
    input_file file(c.tail);
    uint32_t offset = 0;
    // Starts at -1, which is neither success nor failure, so a result that was not stored cannot
    // pass for either.
    int32_t result = -1;
    const std::string output =
        output_of([&] { result = get_xref_section_offset(file.get(), file.size(), &offset); });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(output, c.output);
    if (c.result == 1) {
      EXPECT_EQ(offset, c.offset);
    }
  }
}

TEST_F(xref_reading, ReadsABuiltDocument) {
  quire_test::pdf_builder builder;
  // The catalog names object 3 before it exists. This works because numbers are given out in
  // order: catalog 1, the reserved 2, page tree 3, Info 4. Adding an object in between would break
  // the reference.
  const uint32_t catalog = builder.add_object("<< /Type /Catalog /Pages 3 0 R >>");
  builder.reserve_object();  // object 2 stays free
  builder.add_object("<< /Type /Pages /Kids [] /Count 0 >>");
  const uint32_t info = builder.add_object("<< /Title (t) >>");
  builder.set_root(catalog);
  builder.set_info(info);
  const std::string pdf = builder.build();

  input_file file(pdf);
  xref_record xref;
  ASSERT_EQ(output_of([&] {
              EXPECT_EQ(get_xref_and_trailer_info(file.get(), file.size(), xref.get()), 1);
            }),
            "");
  const xref_section_information &section = xref->xref_section_information;
  ASSERT_EQ(section.number_of_subsections, 1u);
  EXPECT_STREQ(section.subsection_information_buffer.variable_name,
               "p_xref_section_information -> subsection_information_buffer");
  const xref_subsection_information &only = subsection(*xref, 0);
  EXPECT_EQ(only.first_object_number, 0u);
  // Objects 1 to 4 and the head of the free list, entry 0, make five entries in a single
  // subsection; the free object 2 does not split it.
  ASSERT_EQ(only.number_of_entries, 5u);
  EXPECT_STREQ(only.entry_information_buffer.variable_name,
               "p_current_xref_subsection_info -> entry_information_buffer");
  EXPECT_EQ(entry(*xref, 0, 0).entry_type_code, uint32_t{xref_entry_free});
  // In a free entry the offset field holds an object number, not a byte position: entry 0 points
  // to object 2.
  EXPECT_EQ(entry(*xref, 0, 0).object_offset, 2u);  // next free object
  EXPECT_EQ(entry(*xref, 0, 0).generation_number, 65535u);
  EXPECT_EQ(entry(*xref, 0, 2).entry_type_code, uint32_t{xref_entry_free});
  for (uint32_t number : {1u, 3u, 4u}) {
    EXPECT_EQ(entry(*xref, 0, number).entry_type_code, uint32_t{xref_entry_in_use});
    EXPECT_EQ(entry(*xref, 0, number).object_offset, builder.object_offsets().at(number));
    EXPECT_EQ(entry(*xref, 0, number).generation_number, 0u);
  }
  const trailer_information &trailer = xref->trailer_information;
  EXPECT_EQ(trailer.xref_section_offset, builder.xref_offset());
  const trailer_dictionary_information &dictionary = trailer.trailer_dictionary_information;
  // Size is one more than the highest object number, 4, and so equals the number of entries.
  EXPECT_EQ(dictionary.size_entry_value, 5u);
  EXPECT_EQ(dictionary.catalog_object_reference.object_number, 1u);
  EXPECT_EQ(dictionary.is_info_entry_present, 1);
  EXPECT_EQ(dictionary.info_object_reference.object_number, 4u);
  // The builder was given no ID by this test, yet the trailer has one. The string is kept as
  // written, with its angle brackets and hexadecimal digits, not decoded to bytes.
  EXPECT_EQ(dictionary.is_id_entry_present, 1);
  EXPECT_EQ(bytes_of(dictionary.file_id_strings_information.permanent_id_string_buffer),
            "<8A1F3C5D9E2B4F6071829304A5B6C7D8>");
}

// A text that must be refused and the exact message. The pdf field holds a whole file in one test
// and just the table in RefusesMalformedTables.
struct refused_file_case {
  const char *name;
  std::string pdf;
  const char *output;
};

TEST_F(xref_reading, RefusesFilesOutsideTheProfileAndReleasesEverything) {
  const std::string good = quire_test::make_score_pdf({"q Q"});
  // The "0 " after the line end keeps the search from stopping at the tail of "startxref", which
  // is followed by the offset instead.
  const size_t xref_at = good.rfind("xref\n0 ");
  auto with_trailer_extra = [](const char *extra) {
    quire_test::pdf_builder builder;
    builder.set_root(builder.add_object("<< /Type /Catalog >>"));
    builder.set_trailer_extra(extra);
    return builder.build();
  };
  // The startxref value moved one byte back, onto the line end before "xref".
  std::string early = good;
  // Ten is the length of "startxref\n", so the replacement starts at the first digit and covers as
  // many digits as xref_at has.
  early.replace(good.rfind("startxref\n") + 10, std::to_string(xref_at).size(),
                std::to_string(xref_at - 1));
  // The table begins at byte 29: 9 bytes of header, 8 of "1 0 obj", 5 of "<<>>" and 7 of "endobj",
  // line ends included. After the last entry just a comment is left, so the place where the
  // trailer should start is the end of the buffer.
  const std::string table_without_trailer =
      "%PDF-1.3\n1 0 obj\n<<>>\nendobj\nxref\n0 2\n0000000000 65535 f \n0000000009 00000 n \n"
      "%startxref 29\n";  // the keyword is found inside a comment
  // The cases fail at successively later points: finding the table, reading its keyword, then the
  // trailer. Prev and Encrypt have messages of their own, which end without a line end; XRefStm is
  // refused as a key that is not known.
  const refused_file_case cases[] = {
      {"offset past the end", "%PDF-1.3\nstartxref\n999999\n%%EOF\n",
       "ERROR - xref section offset is past end of file in get_xref_and_trailer_info.\n"},
      {"offset before the keyword", early,
       "ERROR - keyword not found in skip_pdf_keyword_in_buffer.\n"},
      {"incremental update", with_trailer_extra("/Prev 0"),
       "ERROR - Unable to process PREV key of trailer dictionary.\nPDF files with more than one "
       "cross-reference section are not supported by this program."},
      {"encrypted", with_trailer_extra("/Encrypt 5 0 R"),
       "ERROR - Unable to process ENCRYPT key of trailer dictionary.\nEncrypted PDF files are not "
       "supported by this program."},
      {"cross-reference stream hint", with_trailer_extra("/XRefStm 400"),
       "ERROR - matching key not found in get_dictionary_key_from_buffer.\n"},
      {"no trailer", table_without_trailer,
       "ERROR - address of first byte of the trailer is after buffer in "
       "get_trailer_info_from_buffer.\n"},
  };
  for (const refused_file_case &c : cases) {
    SCOPED_TRACE(c.name);
    input_file file(c.pdf);
    xref_record xref;
    int32_t result = -1;
    const std::string output =
        output_of([&] { result = get_xref_and_trailer_info(file.get(), file.size(), xref.get()); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(output, c.output);
  }
}

struct table_case {
  const char *name;
  const char *text;
  uint32_t subsections;
  std::string rest;  // what the next position points at
};

TEST_F(xref_reading, ReadsTablesOfAnyShape) {
  // Line ends, field widths and comments may vary, so "17 0 n" is as good as the ten-digit form. A
  // subsection with no entries still counts, which makes "0 0" and "3 1" two subsections.
  const table_case cases[] = {
      {"no subsections", "xref\ntrailer", 0, "trailer"},
      {"two subsections",
       "xref\n0 1\n0000000000 65535 f \n5 2\n0000000017 00000 n \n0000000081 00003 n \ntrailer\n",
       2, "trailer\n"},
      {"free widths and comments", "xref % table\n0 2\n0 65535 f\r\n%note\n17 0 n\ntrailer", 1,
       "trailer"},
      {"empty subsection", "xref\n0 0\n3 1\n9 0 n \ntrailer", 2, "trailer"},
  };
  for (const table_case &c : cases) {
    SCOPED_TRACE(c.name);
    const text source(c.text);
    xref_and_trailer_information record = blank_xref_and_trailer();
    const unsigned char *p_next = nullptr;
    ASSERT_EQ(output_of([&] {
                EXPECT_EQ(get_xref_info_from_buffer(source.buffer(), source.at(0),
                                                    &record.xref_section_information, &p_next),
                          1);
              }),
              "");
    EXPECT_EQ(record.xref_section_information.number_of_subsections, c.subsections);
    // Without subsections nothing is allocated, so the buffer must stay uninitialized; a flag of 1
    // would claim memory that is not there.
    EXPECT_EQ(record.xref_section_information.subsection_information_buffer.is_initialized,
              c.subsections == 0 ? 0 : 1);
    // The text from p_next to the end of the buffer shows that the reader stopped right at
    // "trailer", having skipped the white space and comments before it.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(p_next),
                          source.buffer()->p_data + source.buffer()->size - p_next),
              c.rest);
    // This record is a plain structure filled again for each case, so its buffers are released by
    // hand before the next one.
    free_xref_section_information(&record.xref_section_information);
  }
}

TEST_F(xref_reading, KeepsSubsectionsAndEntriesInFileOrder) {
  const text source(
      "xref\n0 1\n0000000000 65535 f \n5 2\n0000000017 00000 n \n0000000081 00003 n \ntrailer");
  xref_record xref;
  // The next position is optional: a caller that does not need it passes a null pointer.
  ASSERT_EQ(get_xref_info_from_buffer(source.buffer(), source.at(0),
                                      &xref->xref_section_information, nullptr),
            1);
  EXPECT_EQ(subsection(*xref, 0).first_object_number, 0u);
  EXPECT_EQ(subsection(*xref, 0).number_of_entries, 1u);
  EXPECT_EQ(subsection(*xref, 1).first_object_number, 5u);
  EXPECT_EQ(subsection(*xref, 1).number_of_entries, 2u);
  EXPECT_EQ(entry(*xref, 1, 0).object_offset, 17u);
  EXPECT_EQ(entry(*xref, 1, 1).object_offset, 81u);
  EXPECT_EQ(entry(*xref, 1, 1).generation_number, 3u);
  EXPECT_EQ(entry(*xref, 1, 1).entry_type_code, uint32_t{xref_entry_in_use});
}

TEST_F(xref_reading, RefusesMalformedTables) {
  // At twelve bytes each, 1431655766 records need 17179869192 bytes, which leaves 8 in 32 bits.
  // The count therefore has to be refused before the multiplication is used. The first case shows
  // that the position given must be that of the keyword itself: leading white space is not
  // skipped.
  const refused_file_case cases[] = {
      {"white space before the keyword", " xref\n0 0\ntrailer",
       "ERROR - keyword not found in skip_pdf_keyword_in_buffer.\n"},
      {"unknown entry keyword", "xref\n0 1\n0000000000 65535 x \ntrailer",
       "ERROR - matching keyword not found in get_pdf_keyword_from_buffer.\n"},
      // Twelve bytes per record would wrap a 32-bit size and allocate a tiny block.
      {"entry count too large", "xref\n0 1999999999\n0000000000 65535 f \ntrailer",
       "ERROR - xref subsection entry count [1999999999] is too large in "
       "get_xref_info_from_buffer.\n"},
      {"count wrapping to a small size", "xref\n0 1431655766\n0000000000 65535 f \ntrailer",
       "ERROR - xref subsection entry count [1431655766] is too large in "
       "get_xref_info_from_buffer.\n"},
  };
  for (const refused_file_case &c : cases) {
    SCOPED_TRACE(c.name);
    const text source(c.pdf);
    xref_section_information section{};
    section.subsection_information_buffer = {0, "section", 0, nullptr};
    int32_t result = -1;
    const std::string output = output_of([&] {
      result = get_xref_info_from_buffer(source.buffer(), source.at(0), &section, nullptr);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(output, c.output);
    // After a refusal no buffer may be left behind, even in the case where the reading of entries
    // had already begun.
    EXPECT_EQ(section.subsection_information_buffer.is_initialized, 0);
  }
}

TEST_F(xref_reading, ChecksThePosition) {
  const text source("xref\ntrailer");
  xref_section_information section{};
  const std::string before = output_of([&] {
    EXPECT_EQ(get_xref_info_from_buffer(source.buffer(), source.at(0) - 1, &section, nullptr), 0);
  });
  EXPECT_EQ(before,
            "ERROR - address of first byte of xref section is before buffer in "
            "get_xref_info_from_buffer.\n");
  const std::string after = output_of([&] {
    // The text has 12 bytes, at 0 to 11, so position 12 is the first one past the end and must
    // already be refused.
    EXPECT_EQ(get_xref_info_from_buffer(source.buffer(), source.at(12), &section, nullptr), 0);
  });
  EXPECT_EQ(after,
            "ERROR - address of first byte of xref section is after buffer in "
            "get_xref_info_from_buffer.\n");
}

TEST_F(xref_reading, ReleasingANeverFilledRecordPrintsNothing) {
  // A caller may thus release a record on each way out, whether or not reading got far enough to
  // fill it.
  xref_and_trailer_information record = blank_xref_and_trailer();
  EXPECT_EQ(output_of([&] { EXPECT_EQ(free_xref_and_trailer_info(&record), 1); }), "");
}

}  // namespace
