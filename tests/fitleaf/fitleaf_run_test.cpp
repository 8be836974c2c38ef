// fitleaf end to end: the real program on files in today's forms, built by
// the test builder; the exact report, and an output that qpdf accepts, that
// fitleaf copies unchanged, that takeleaf and thinrule read and that renders
// like the input.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "filter_encoders.h"
#include "fitleaf_test_support.h"
#include "pdf_builder.h"
#include "pdf_checks.h"
#include "score_content.h"

namespace {

using quire_test::fitleaf_banner;
using quire_test::fitleaf_damaged_line;
using quire_test::fitleaf_fits_line;
using quire_test::fitleaf_hint;
using quire_test::fitleaf_searching;
using quire_test::fitleaf_written_line;
using quire_test::fixture_document;
using quire_test::flate_compress;
using quire_test::make_fixture_document;
using quire_test::program_result;
using quire_test::score_page_content;
using quire_test::today_form;

// Builds input files in memory, runs the real program on them in a test folder and compares the
// whole printed report, not parts of it. Most inputs start from the same three pages and change
// one thing, such as the kind of cross-reference, a filter or a shared stream. These are the cases
// of one parameterized test, each with its report lines and the page contents expected afterwards.
// Copying unchanged, refusal, the size warning, command-line errors and the help text have tests
// of their own.
class fitleaf_run : public quire_test::fitleaf_folder_test {};

using page_contents = std::vector<std::optional<std::string>>;

// Three pages, each with one Flate stream of its own (objects 7, 8, 9).
fixture_document three_plain_pages(const page_contents &contents) {
  // The fixture with three pages takes objects 1 to 6, so the streams added here become 7, 8 and
  // 9. Cases below name these numbers directly and depend on this order.
  fixture_document document = make_fixture_document(3);
  for (size_t index = 0; index < 3; ++index) {
    // Each of the three contents must hold a value; an empty optional may not be dereferenced.
    const uint32_t stream = document.builder.add_stream(flate_compress(*contents[index]));
    document.set_contents(index, std::to_string(stream) + " 0 R");
  }
  return document;
}

// Also the contents a conversion is expected to leave when its case names none.
const page_contents score_pages = {score_page_content(0, 2), score_page_content(1, 3),
                                   score_page_content(2, 1)};

TEST_F(fitleaf_run, copies_a_file_that_already_fits) {
  // The second page has no content, which must not count as a reason to convert.
  const std::string input = quire_test::make_score_pdf({score_pages[0], std::nullopt});
  write("in.pdf", input);
  const program_result result = run({"in.pdf", "out.pdf"});
  EXPECT_EQ(result.output, fitleaf_banner + fitleaf_searching("in.pdf") + fitleaf_fits_line);
  EXPECT_EQ(result.exit_status, 0);
  // A file that fits is copied byte for byte, not written anew in an equivalent form.
  EXPECT_TRUE(read("out.pdf") == input);
}

struct conversion_case {
  std::string name;
  // A function rather than a finished string, so an input is built when its own test runs, not
  // when the cases are listed.
  std::function<std::string()> build_input;
  std::string report_lines;
  // What the pages must hold after the conversion, in page order; a case gives its own list when
  // its input differs from score_pages.
  page_contents contents = score_pages;
};

// GoogleTest finds this by the type's namespace and prints the case name in messages, where it
// would otherwise dump the bytes of the structure.
void PrintTo(const conversion_case &conversion, std::ostream *p_stream) {
  *p_stream << conversion.name;
}

class fitleaf_conversion : public quire_test::fitleaf_folder_test,
                           public testing::WithParamInterface<conversion_case> {};

TEST_P(fitleaf_conversion, writes_the_profile) {
  expect_conversion(GetParam().build_input(), GetParam().report_lines, GetParam().contents);
}

// Pages 4 to 6, the catalog, the page tree and the Info dictionary go into
// object streams where a case packs them.
const std::vector<uint32_t> page_tree_objects = {1, 2, 3, 4, 5, 6};

// Puts the encoded stream on page 2 as object 10. The old stream, object 8, stays in the file
// without a page that uses it, and the other two pages keep their Flate streams, so the report
// speaks of page 2 alone.
std::string filtered_page(const std::string &encoded, const std::string &filter_entries) {
  fixture_document document = three_plain_pages(score_pages);
  const uint32_t stream = document.builder.add_stream(encoded, filter_entries);
  document.set_contents(1, std::to_string(stream) + " 0 R");
  return document.builder.build();
}

// The closing count shared by the filter cases; their first line names the page and the filters.
const std::string one_decoded_page_lines = "Content streams decoded and deflated: 1.\n";

std::vector<conversion_case> conversion_cases() {
  return {
      {"xref_stream_and_object_streams",
       [] {
         today_form form;
         form.packed_objects = page_tree_objects;
         return three_plain_pages(score_pages).builder.build_today(form);
       },
       "Cross-reference streams replaced by a table: 1.\n"
       "Object streams removed: 1.\n"
       "Objects taken out of object streams: 6.\n"},
      {"xref_stream_without_predictor_and_extending_object_stream",
       [] {
         // Three objects in each of two object streams give the six in the report; the second
         // stream extends the first.
         today_form form;
         form.png_predictor = false;
         form.packed_objects = {1, 2, 3};
         form.extending_objects = {4, 5, 6};
         return three_plain_pages(score_pages).builder.build_today(form);
       },
       "Cross-reference streams replaced by a table: 1.\n"
       "Object streams removed: 2.\n"
       "Objects taken out of object streams: 6.\n"},
      {"indirect_lengths_in_a_table",
       [] {
         // One Length for each of the three content streams. The file already has a plain table,
         // so no line about cross-references is expected.
         today_form form;
         form.xref_stream = false;
         form.indirect_lengths = true;
         return three_plain_pages(score_pages).builder.build_today(form);
       },
       "Indirect Length entries made direct: 3.\n"},
      {"hybrid_file",
       [] {
         // This form has a table and a cross-reference stream side by side, which is why the
         // report counts two sections joined but one stream replaced.
         today_form form;
         form.hybrid = true;
         form.packed_objects = {4, 5, 6};
         form.indirect_lengths = true;
         return three_plain_pages(score_pages).builder.build_today(form);
       },
       "Cross-reference sections joined into one table: 2.\n"
       "Cross-reference streams replaced by a table: 1.\n"
       "Object streams removed: 1.\n"
       "Objects taken out of object streams: 3.\n"
       "Indirect Length entries made direct: 3.\n"
       "Cross-reference tables written anew from object 0: 1.\n"},
      {"incremental_update_newest_entry_wins",
       [] {
         // The update redefines object 5, which is page 2, so the file holds two versions of it
         // and the later one must be used. The 11 passed at the end is one above the highest
         // object number, 10.
         const std::string base = three_plain_pages(score_pages).builder.build();
         // Page 2 gets a new stream, object 10; object 8 is left unused.
         return quire_test::append_update(
             base,
             {{5,
               "<< /Type /Page /Parent 2 0 R /Resources << >> /MediaBox [0 0 612 792] "
               "/Contents 10 0 R >>"},
              {10, quire_test::stream_object_body(flate_compress(score_page_content(3, 2)))}},
             11, 1);
       },
       "Cross-reference sections joined into one table: 2.\n"
       "Cross-reference tables written anew from object 0: 1.\n",
       {score_pages[0], score_page_content(3, 2), score_pages[2]}},
      {"incremental_update_by_xref_stream",
       [] {
         // The new stream is object 11, not 10 as in the case before, because a cross-reference
         // stream is an object itself and takes a number in the base file. The last argument,
         // true, gives the update such a stream too, hence two replaced.
         today_form form;
         const std::string base = three_plain_pages(score_pages).builder.build_today(form);
         return quire_test::append_update(
             base,
             {{6,
               "<< /Type /Page /Parent 2 0 R /Resources << >> /MediaBox [0 0 612 792] "
               "/Contents 11 0 R >>"},
              {11, quire_test::stream_object_body(flate_compress(score_page_content(4, 1)))}},
             12, 1, true);
       },
       "Cross-reference sections joined into one table: 2.\n"
       "Cross-reference streams replaced by a table: 2.\n",
       {score_pages[0], score_pages[1], score_page_content(4, 1)}},
      {"contents_arrays_joined",
       [] {
         // The parts of page 1 are joined with a line end between them, as the expected contents
         // show. Without it "cm" would run into the first operator or number of the next stream.
         // Here the added streams are objects 10 and 11.
         fixture_document document = three_plain_pages(score_pages);
         auto &builder = document.builder;
         const uint32_t first = builder.add_stream(flate_compress("q 1 0 0 1 0 0 cm"));
         // Stored without a filter, next to Flate streams in the same array. Joining covers its
         // decoding, so no separate line about deflating is expected.
         const uint32_t second = builder.add_stream("Q", "");
         document.set_contents(
             0, "[" + std::to_string(first) + " 0 R 7 0 R " + std::to_string(second) + " 0 R]");
         // Page 3 names an array object.
         const uint32_t array = builder.add_object("[9 0 R]");
         document.set_contents(2, std::to_string(array) + " 0 R");
         return builder.build();
       },
       "Page 1: content stream array of 3 streams joined into one stream.\n"
       "Page 3: content stream array of 1 streams joined into one stream.\n"
       "Content stream arrays joined: 2.\n",
       {"q 1 0 0 1 0 0 cm\n" + *score_pages[0] + "\nQ", score_pages[1], score_pages[2]}},
      {"shared_streams_copied",
       [] {
         // Pages 1 and 2 share a Flate stream, pages 3 and 4 one without a filter.
         fixture_document document = make_fixture_document(4);
         // The first page that uses a stream keeps it and the later one gets a copy, so pages 2
         // and 4 make two copies. The unfiltered stream is deflated for page 3 and again for the
         // copy of page 4, which makes two deflated.
         const uint32_t flate = document.builder.add_stream(flate_compress(*score_pages[0]));
         const uint32_t plain = document.builder.add_stream(*score_pages[1], "");
         for (size_t index = 0; index < 4; ++index) {
           document.set_contents(index, std::to_string(index < 2 ? flate : plain) + " 0 R");
         }
         return document.builder.build();
       },
       "Page 2: shared content stream copied into a stream of its own.\n"
       "Page 3: content stream without a filter deflated.\n"
       "Page 4: shared content stream copied into a stream of its own, decoded from no filter "
       "and deflated.\n"
       "Shared content streams copied: 2.\n"
       "Content streams decoded and deflated: 2.\n",
       {score_pages[0], score_pages[0], score_pages[1], score_pages[1]}},
      {"lzw_with_early_change",
       [] { return filtered_page(quire_test::lzw_encode(*score_pages[1]), " /Filter /LZWDecode"); },
       "Page 2: content stream decoded from LZWDecode and deflated.\n" + one_decoded_page_lines},
      {"lzw_without_early_change",
       [] {
         // The encoder's flag and the EarlyChange entry have to agree. The entry defaults to 1, so
         // this variant must state the 0, while the case before can leave it out.
         return filtered_page(quire_test::lzw_encode(*score_pages[1], false),
                              " /Filter /LZWDecode /DecodeParms << /EarlyChange 0 >>");
       },
       "Page 2: content stream decoded from LZWDecode and deflated.\n" + one_decoded_page_lines},
      {"ascii85_over_flate",
       [] {
         // Filters are listed in the order of decoding, the reverse of encoding: the data was
         // deflated first and written as ASCII85 last.
         return filtered_page(quire_test::ascii85_encode(flate_compress(*score_pages[1])),
                              " /Filter [/ASCII85Decode /FlateDecode]");
       },
       "Page 2: content stream decoded from ASCII85Decode FlateDecode and deflated.\n" +
           one_decoded_page_lines},
      {"ascii_hex",
       [] {
         return filtered_page(quire_test::ascii_hex_encode(*score_pages[1]),
                              " /Filter /ASCIIHexDecode");
       },
       "Page 2: content stream decoded from ASCIIHexDecode and deflated.\n" +
           one_decoded_page_lines},
      {"run_length",
       [] {
         // One run can repeat a byte at most 128 times, so 300 spaces need at least three runs,
         // for example 128, 128 and 44. The spaces must all come back, so they are in the expected
         // contents too.
         return filtered_page(
             quire_test::run_length_encode(*score_pages[1] + std::string(300, ' ')),
             " /Filter /RunLengthDecode");
       },
       "Page 2: content stream decoded from RunLengthDecode and deflated.\n" +
           one_decoded_page_lines,
       {score_pages[0], *score_pages[1] + std::string(300, ' '), score_pages[2]}},
      {"damaged_offsets",
       [] {
         // The line is 24 bytes long, so each offset in the table, and the startxref value, is 24
         // too low.
         std::string input = three_plain_pages(score_pages).builder.build();
         // Bytes put in after the header move every object away from its entry.
         return input.insert(15, "% a line put in by hand\n");
       },
       fitleaf_damaged_line + ""},
  };
}

// The case name becomes the last part of the test name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(cases, fitleaf_conversion, testing::ValuesIn(conversion_cases()),
                         [](const testing::TestParamInfo<conversion_case> &info) {
                           return info.param.name;
                         });

TEST_F(fitleaf_run, refuses_an_encrypted_file_and_writes_nothing) {
  fixture_document document = three_plain_pages(score_pages);
  // Object 3 is an ordinary object of the document, not an encryption dictionary: the presence of
  // the key is enough for the refusal.
  document.builder.set_trailer_extra(" /Encrypt 3 0 R");
  write("in.pdf", document.builder.build());
  const program_result result = run({"in.pdf", "out.pdf"});
  EXPECT_EQ(result.output,
            fitleaf_banner + fitleaf_searching("in.pdf") +
                "ERROR - The input file [in.pdf] is encrypted. It must be decrypted first, then "
                "given to fitleaf, in read_source_document.\n");
  EXPECT_EQ(result.exit_status, 1);
  // The refusal must come before the output file is created, so no empty file may remain.
  EXPECT_FALSE(exists("out.pdf"));
}

TEST_F(fitleaf_run, names_a_page_too_large_for_the_other_programs) {
  // The loop below appends a whole page until the size first exceeds 4194304 bytes, which is 4
  // times 1024 times 1024. The exact size depends on the page's length, so the expected warning
  // takes it from the string.
  std::string large;
  while (large.size() <= 4194304) large += *score_pages[0];
  fixture_document document = three_plain_pages(score_pages);
  // Stored without a filter, so the report has a deflate line as well. The warning follows the
  // counts, and its size is that of the inflated data, not of the stream in the file.
  const uint32_t stream = document.builder.add_stream(large, "");
  document.set_contents(2, std::to_string(stream) + " 0 R");
  write("in.pdf", document.builder.build());
  const program_result result = run({"in.pdf", "out.pdf"});
  EXPECT_EQ(result.output,
            fitleaf_banner + fitleaf_searching("in.pdf") +
                "Page 3: content stream without a filter deflated.\n"
                "Content streams decoded and deflated: 1.\n"
                "WARNING - Page 3: the content stream inflates to " +
                std::to_string(large.size()) +
                " bytes, more than the 4194304 bytes the other programs can edit.\n" +
                fitleaf_written_line);
  // The size is only a warning: the output is written and the run counts as a success.
  EXPECT_EQ(result.exit_status, 0);
}

// The test writes no input file, so these errors have to be found from the parameters alone,
// before anything is opened.
TEST_F(fitleaf_run, command_line_errors) {
  const program_result none = run({});
  EXPECT_EQ(none.output, fitleaf_banner +
                             "ERROR - There must be at least 2 command-line parameters.\n" +
                             fitleaf_hint);
  EXPECT_EQ(none.exit_status, 1);
  const program_result option = run({"/p3", "in.pdf", "out.pdf"});
  EXPECT_EQ(option.output,
            fitleaf_banner + "ERROR - Unrecognized command-line parameter [/p3].\n" + fitleaf_hint);
  EXPECT_EQ(option.exit_status, 1);
  // Names are compared without regard to case, and the message repeats the first one as typed.
  const program_result equal = run({"IN.PDF", "in.pdf"});
  EXPECT_EQ(equal.output,
            fitleaf_banner +
                "ERROR - The input file name and output file name [IN.PDF] are equal.\n" +
                fitleaf_hint);
  EXPECT_EQ(equal.exit_status, 1);
}

TEST_F(fitleaf_run, help_text_is_padded_and_names_the_program) {
  const program_result result = run({"/?"});
  EXPECT_EQ(result.exit_status, 0);
  // ASSERT, because a report shorter than the banner would make the substr call below throw.
  ASSERT_EQ(result.output.rfind(fitleaf_banner, 0), 0u);
  const std::string help = result.output.substr(fitleaf_banner.size());
  // Searching backwards from position 0 can match at the very start and nowhere else, so this
  // tests that the help begins with the heading and an empty line.
  EXPECT_EQ(help.rfind(quire_test::padded_help_lines({"PURPOSE:", ""}), 0), 0u);
  // These headings may stand anywhere in the help; their order is not checked.
  for (const char *heading : {"BACKGROUND:", "OVERVIEW:", "USAGE:", "EXAMPLES:", "SUGGESTIONS:",
                              "REQUIREMENTS:", "ADDITIONAL INFORMATION:"}) {
    EXPECT_NE(help.find(quire_test::padded_help_lines({heading})), std::string::npos) << heading;
  }
  EXPECT_NE(help.find("run the command \"fitleaf /? |more\""), std::string::npos);
}

}  // namespace
