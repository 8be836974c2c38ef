// Every scanner refuses a starting position outside its buffer with its own
// pair of messages, writes nothing and allocates nothing.
#include <ostream>
#include <string>

#include "parse_test_support.h"

namespace {

using parse_test::output_of;
using parse_test::text;

using scanner_call = int32_t (*)(const buffer_information *, const unsigned char *,
                                 const unsigned char **);

// Puts a table of scanners through the same three bad positions: one byte before the buffer, its
// end, and the start of an empty buffer. A row holds the routine name and the subject, from which
// the expected message is built, and a call reduced to one common signature. The parameterized
// fixture makes that call, compares result, message and new position, and inherits the check for
// leaked blocks. Covering another scanner takes one more row.
struct scanner_case {
  // Used in the expected message and also as the test's name suffix, so it has to match the
  // printed name exactly, be unique in the table and consist of letters, digits and underscores.
  const char *routine;
  const char *subject;  // what the messages say is before or after the buffer
  // A plain function pointer, so the lambdas in the table cannot capture anything; extra arguments
  // are constants, locals or objects at namespace scope.
  scanner_call call;
};

// Names the case in test output.
void PrintTo(const scanner_case &each, std::ostream *p_stream) {
  *p_stream << each.routine;
}

// Kept outside the table because a lambda without captures can still reach an object of static
// storage.
const char *const trailer_keys[] = {"Size", "Root"};

// Functions that already have the common signature are listed directly; the others are wrapped in
// a lambda that supplies the missing arguments.
const scanner_case scanner_cases[] = {
    {"skip_white_space_in_buffer", "address of first byte to be examined",
     [](auto b, auto p, auto n) { return skip_white_space_in_buffer(b, p, 0, n); }},
    {"skip_comment_in_buffer", "address of comment", skip_comment_in_buffer},
    {"skip_white_space_and_comments", "address of first byte to be examined",
     [](auto b, auto p, auto n) { return skip_white_space_and_comments(b, p, 0, n); }},
    {"skip_expected_character_in_buff", "address of character",
     [](auto b, auto p, auto n) { return skip_expected_character_in_buff(b, p, 'x', n); }},
    {"get_regular_string_from_buffer", "first regular character",
     [](auto b, auto p, auto n) {
       // Not freed afterwards: a scanner that allocated before checking the position would leave
       // its block here, and the fixture's count would show it.
       buffer_information out = parse_test::empty_buffer("out");
       return get_regular_string_from_buffer(b, p, &out, n);
     }},
    {"skip_pdf_keyword_in_buffer", "address of keyword",
     [](auto b, auto p, auto n) { return skip_pdf_keyword_in_buffer(b, pdf_keyword_xref, p, n); }},
    {"get_pdf_keyword_from_buffer", "address of keyword",
     [](auto b, auto p, auto n) {
       uint32_t index = 99;
       return get_pdf_keyword_from_buffer(b, 0xFFFFFFFFu, p, &index, n);
     }},
    {"is_pdf_keyword", "first byte of entity",
     [](auto b, auto p, auto) {
       // This function reports no new position, so the third parameter goes unnamed and the
       // fixture's check of it holds by itself. The 7, which is neither yes nor no, shows instead
       // that no answer was written.
       int32_t is_keyword = 7;
       const int32_t result = is_pdf_keyword(b, p, &is_keyword, nullptr);
       EXPECT_EQ(is_keyword, 7);
       return result;
     }},
    {"skip_object_keyword_in_buffer", "address of keyword", skip_object_keyword_in_buffer},
    {"skip_non_object_keyword_in_buff", "address of keyword", skip_non_object_keyword_in_buff},
    {"get_number_from_buffer", "address of number",
     [](auto b, auto p, auto n) {
       number_information number{};
       return get_number_from_buffer(b, p, &number, n);
     }},
    {"skip_number_in_buffer", "address of number", skip_number_in_buffer},
    {"get_unsigned_int_from_buffer", "address of unsigned int",
     [](auto b, auto p, auto n) {
       // The row expects this reader's own name and subject. It must therefore check the position
       // itself before get_number_from_buffer gets to see it, or the message would name the inner
       // reader.
       uint32_t value = 0;
       return get_unsigned_int_from_buffer(b, p, &value, n);
     }},
    {"get_name_from_buffer", "address of name",
     [](auto b, auto p, auto n) {
       buffer_information out = parse_test::empty_buffer("out");
       return get_name_from_buffer(b, p, 1, &out, n);
     }},
    {"skip_name_in_buffer", "address of name", skip_name_in_buffer},
    {"get_literal_string_from_buffer", "first byte of literal string",
     [](auto b, auto p, auto n) {
       buffer_information out = parse_test::empty_buffer("out");
       return get_literal_string_from_buffer(b, p, &out, n);
     }},
    {"skip_literal_string_in_buffer", "address of literal string", skip_literal_string_in_buffer},
    {"get_hex_string_from_buffer", "first byte of hexadecimal string",
     [](auto b, auto p, auto n) {
       buffer_information out = parse_test::empty_buffer("out");
       return get_hex_string_from_buffer(b, p, &out, n);
     }},
    {"skip_hex_string_in_buffer", "address of hexadecimal string", skip_hex_string_in_buffer},
    {"get_indirect_object_reference", "first character of indirect object reference",
     [](auto b, auto p, auto n) {
       indirect_object_reference reference{};
       return get_indirect_object_reference(b, p, &reference, n);
     }},
    {"skip_indirect_object_reference", "first character of indirect object reference",
     skip_indirect_object_reference},
    {"is_indirect_object_reference", "first byte of entity",
     [](auto b, auto p, auto) {
       // A bad position counts as a failure and not as the answer no: the call returns 0 and
       // leaves the flag alone, whereas text that is no reference returns 1 with the flag at 0.
       int32_t is_reference = 7;
       const int32_t result = is_indirect_object_reference(b, p, &is_reference);
       EXPECT_EQ(is_reference, 7);
       return result;
     }},
    {"skip_dict_brackets_in_buffer", "address of double brackets",
     [](auto b, auto p, auto n) { return skip_dict_brackets_in_buffer(b, p, 0, n); }},
    {"get_dictionary_key_from_buffer", "address of key",
     [](auto b, auto p, auto n) {
       uint32_t index = 0;
       return get_dictionary_key_from_buffer(b, p, trailer_keys, 2, &index, n);
     }},
    {"get_entity_type", "first byte of entity",
     [](auto b, auto p, auto) {
       // As with the two yes-or-no tests, the output value is checked here because there is no new
       // position to watch.
       uint32_t code = 99;
       const int32_t result = get_entity_type(b, p, &code);
       EXPECT_EQ(code, 99u);
       return result;
     }},
    {"get_entity_from_buffer", "first byte of entity",
     [](auto b, auto p, auto n) {
       entity_information entity = parse_test::empty_entity("entity");
       const int32_t result = get_entity_from_buffer(b, p, &entity, n);
       // A refused entity must still count as empty, so the caller has nothing to free.
       EXPECT_EQ(entity.is_initialized, 0);
       return result;
     }},
    {"skip_entity_in_buffer", "address of entity", skip_entity_in_buffer},
    {"get_array_from_buffer", "first byte of array",
     [](auto b, auto p, auto n) {
       buffer_information out = parse_test::empty_buffer("out");
       return get_array_from_buffer(b, p, &out, n);
     }},
    {"skip_array_in_buffer", "address of array", skip_array_in_buffer},
    {"get_dictionary_from_buffer", "first byte of dictionary",
     [](auto b, auto p, auto n) {
       buffer_information out = parse_test::empty_buffer("out");
       return get_dictionary_from_buffer(b, p, &out, n);
     }},
    {"skip_dictionary_in_buffer", "address of dictionary", skip_dictionary_in_buffer},
};

// Joins the block count of the parser tests with the table row, so the count is compared
// separately for each pairing of test and scanner.
class scanner_bounds : public parse_test::leak_checked_test,
                       public testing::WithParamInterface<scanner_case> {
 protected:
  // Calls the scanner and checks that it failed, printed exactly the message
  // and left the new position alone.
  void expect_refused(const buffer_information *p_buffer, const unsigned char *p_position,
                      const std::string &message) {
    // The address of the message serves as a marker: it is not null and lies outside the scanned
    // buffer, so writing either null or a buffer position would be noticed.
    const unsigned char *const p_untouched = reinterpret_cast<const unsigned char *>(&message);
    const unsigned char *p_new_position = p_untouched;
    // Starts at -1 so that the 0 expected below has to come from the scanner.
    int32_t result = -1;
    const std::string output =
        output_of([&] { result = GetParam().call(p_buffer, p_position, &p_new_position); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(output, message);
    EXPECT_EQ(p_new_position, p_untouched);
  }

  // For get_name_from_buffer and the side before, this gives: ERROR - address of name is before
  // buffer in get_name_from_buffer.
  std::string message(const char *side) const {
    return std::string("ERROR - ") + GetParam().subject + " is " + side + " buffer in " +
           GetParam().routine + ".\n";
  }
};

// The position is an address that must not be read, so the scanner has to compare it with the
// start of the buffer before looking at a byte. The text itself is well formed, which leaves the
// position as the sole reason to refuse.
TEST_P(scanner_bounds, RefusesAPositionBeforeTheBuffer) {
  const text source("<< /A [1 2 0 R] >>");
  expect_refused(source.buffer(), source.before(), message("before"));
}

// The text has 18 bytes, so offsets 0 to 17 are valid and 18 is the end. That position already
// counts as after the buffer, so the comparison must include equality.
TEST_P(scanner_bounds, RefusesTheEndPosition) {
  const text source("<< /A [1 2 0 R] >>");
  expect_refused(source.buffer(), source.end(), message("after"));
}

// With a size of zero the first position is also the end, so the message says after and not
// before.
TEST_P(scanner_bounds, RefusesEveryPositionOfAnEmptyBuffer) {
  const text source("");
  expect_refused(source.buffer(), source.at(0), message("after"));
}

// The name function replaces the default numbering, so a failure reads
// AllScanners/scanner_bounds.RefusesTheEndPosition/get_name_from_buffer and can be selected by a
// filter that does not depend on the order of the table.
INSTANTIATE_TEST_SUITE_P(AllScanners, scanner_bounds, testing::ValuesIn(scanner_cases),
                         [](const testing::TestParamInfo<scanner_case> &info) {
                           return std::string(info.param.routine);
                         });

}  // namespace
