// Splitting arrays into element records, and the records' set-up and release.
#include <string>

#include "parse_test_support.h"
#include "quire_records.h"

namespace {

using parse_test::output_of;
using parse_test::text;

// Splits short PDF arrays into element records and checks what each record holds, then checks how
// single records are set up and released. A test wraps its input in a text object, passes that
// object's buffer to the splitter, reads the elements back through the helper below and releases
// the array record at the end. Refused input is judged by the exact printed message together with
// the state the record is left in. The later tests fill entity records directly, without parsing,
// to pin down the flags, buffer names and messages that callers see.
class array_elements : public parse_test::leak_checked_test {};

// The index is not checked here, so a test asserts entity_count before it reads an element.
const entity_information &element(const entity_array_information &array, uint32_t index) {
  return quire::elements_of(array)[index];
}

// Only the outer array is split. The bracket that closes [2] or [1 [2]] must not end it, so the
// input gives two elements, and each keeps its own source text, inner brackets included, for a
// later split.
TEST_F(array_elements, SplitsANestedArray) {
  const text source("[[1 [2]] << /K [3] >>]");
  entity_array_information elements{};
  ASSERT_EQ(get_objects_from_array(source.buffer(), &elements), 1);
  ASSERT_EQ(elements.entity_count, 2u);
  EXPECT_STREQ(elements.entity_information_buffer.variable_name,
               "p_entity_array_information -> entity_information_buffer");
  // The size counts bytes, not elements: two elements take twice the size of one record.
  EXPECT_EQ(elements.entity_information_buffer.size, 2 * sizeof(entity_information));
  EXPECT_EQ(element(elements, 0).entity_type_code, static_cast<uint32_t>(entity_type_array));
  EXPECT_EQ(parse_test::bytes_of(
                element(elements, 0).type_specific_entity_info.array_information.array_buffer),
            "[1 [2]]");
  EXPECT_EQ(element(elements, 1).entity_type_code, static_cast<uint32_t>(entity_type_dictionary));
  EXPECT_EQ(
      parse_test::bytes_of(
          element(elements, 1).type_specific_entity_info.dictionary_information.dictionary_buffer),
      "<< /K [3] >>");
  free_entity_array_information(&elements);
}

TEST_F(array_elements, SplitsKidsIntoReferences) {
  // Three tokens such as 3 0 R must become one element, not two numbers and a keyword. The comment
  // %c sits between two references and ends at the line feed, so it adds no element and the count
  // is 3.
  const text source("[ 3 0 R\n4 0 R %c\n 10 2 R ]");
  entity_array_information elements{};
  ASSERT_EQ(get_objects_from_array(source.buffer(), &elements), 1);
  ASSERT_EQ(elements.entity_count, 3u);
  const uint32_t numbers[] = {3, 4, 10};
  for (uint32_t index = 0; index < 3; ++index) {
    EXPECT_EQ(element(elements, index).entity_type_code,
              static_cast<uint32_t>(entity_type_indirect_object_reference));
    EXPECT_EQ(
        element(elements, index).type_specific_entity_info.indirect_object_reference.object_number,
        numbers[index]);
  }
  free_entity_array_information(&elements);
}

TEST_F(array_elements, GivesNoElementBufferForAnEmptyArray) {
  const text source("[ ]");
  // The record starts with stale values, a count of 7 and a buffer marked as initialized, to show
  // that the splitter overwrites both instead of relying on a cleared record.
  entity_array_information elements{7, {1, "stale", 0, nullptr}};
  ASSERT_EQ(get_objects_from_array(source.buffer(), &elements), 1);
  EXPECT_EQ(elements.entity_count, 0u);
  EXPECT_EQ(elements.entity_information_buffer.is_initialized, 0);
  // Release accepts an array record without an element buffer and prints nothing, so callers need
  // no special case for an empty array.
  EXPECT_EQ(output_of([&] { free_entity_array_information(&elements); }), "");
}

TEST_F(array_elements, RefusesBadArraysAndReleasesWhatItRead) {
  const struct {
    std::string input;
    const char *message;
    // Tells whether the failure comes after the splitter has begun to write the record. A missing
    // open bracket, or nothing after it, is noticed before that; the other failures come while
    // elements are being read.
    bool is_record_touched;
  } cases[] = {
      {"(a)",
       "ERROR - the first character is not an open square bracket in get_objects_from_array.\n",
       false},
      {"", "ERROR - the first character is not an open square bracket in get_objects_from_array.\n",
       false},
      {"[",
       "ERROR - end of buffer reached after open bracket before end of array in "
       "get_objects_from_array.\n",
       false},
      {"[1 (a) /B",
       "ERROR - end of buffer reached before end of array in get_objects_from_array.\n", true},
      {"[1 (a) obj]",
       "ERROR - unexpected non-object keyword found in array in get_objects_from_array.\n", true},
      {"[/A [1 2 (x]",
       "ERROR - end of buffer reached before end of literal string in "
       "get_literal_string_from_buffer.\n",
       true},
  };
  for (const auto &each : cases) {
    const text source(each.input);
    entity_array_information elements{77, {0, "untouched", 0, nullptr}};
    // The output is compared as a whole, so a failure must print one message and no more. For [/A
    // [1 2 (x] the closing bracket belongs to the unfinished string, and the message comes from
    // the string reader alone.
    const std::string output =
        output_of([&] { EXPECT_EQ(get_objects_from_array(source.buffer(), &elements), 0); });
    EXPECT_EQ(output, each.message) << each.input;
    // The buffer is uninitialized after every refusal, even when elements such as 1 and (a) were
    // read first, so the caller has nothing to release.
    EXPECT_EQ(elements.entity_information_buffer.is_initialized, 0) << each.input;
    // The count keeps its starting value of 77 exactly when the record was not touched. Both sides
    // are truth values, so one line covers both kinds of case.
    EXPECT_EQ(elements.entity_count == 77, !each.is_record_touched) << each.input;
  }
}

TEST_F(array_elements, InitialisesEntityRecords) {
  const struct {
    uint32_t code;
    const char *buffer_name;
  } cases[] = {
      {entity_type_array,
       "p_entity_information -> type_specific_entity_info .array_information .array_buffer"},
      {entity_type_name,
       "p_entity_information -> type_specific_entity_info .name_information .name_buffer"},
      {entity_type_literal_string,
       "p_entity_information -> type_specific_entity_info .literal_string_information "
       ".literal_string_buffer"},
      {entity_type_hexadecimal_string,
       "p_entity_information -> type_specific_entity_info .hexadecimal_string_information "
       ".hexadecimal_string_buffer"},
      {entity_type_dictionary,
       "p_entity_information -> type_specific_entity_info .dictionary_information "
       ".dictionary_buffer"},
  };
  for (const auto &each : cases) {
    entity_information entity = parse_test::empty_entity("entity");
    ASSERT_EQ(initialize_entity_information(&entity, each.code), 1);
    EXPECT_EQ(entity.is_initialized, 1);
    EXPECT_EQ(entity.entity_type_code, each.code);
    // The buffer is read through the array member whatever the type code, which works only while
    // all five kinds keep their buffer at the same place. A kind laid out differently would fail
    // the name check below.
    const buffer_information &buffer =
        entity.type_specific_entity_info.array_information.array_buffer;
    // Set-up names the buffer but allocates nothing. Releasing such a record must therefore stay
    // silent, as checked below.
    EXPECT_EQ(buffer.is_initialized, 0);
    EXPECT_STREQ(buffer.variable_name, each.buffer_name);
    EXPECT_STREQ(entity.variable_name, "entity");
    EXPECT_EQ(output_of([&] { free_entity_information(&entity); }), "");
    EXPECT_EQ(entity.is_initialized, 0);
  }

  entity_information entity = parse_test::empty_entity("entity");
  // Code 9 belongs to no entity type. The refusal leaves the record uninitialized, so there is
  // nothing to release afterwards.
  EXPECT_EQ(output_of([&] { EXPECT_EQ(initialize_entity_information(&entity, 9), 0); }),
            "ERROR - invalid entity type code in initialize_entity_information.\n");
  EXPECT_EQ(entity.is_initialized, 0);
}

TEST_F(array_elements, MakesKeywordAndIntegerRecords) {
  entity_information entity = parse_test::empty_entity("entity");
  ASSERT_EQ(init_object_keyword_entity_info(&entity, pdf_keyword_true), 1);
  EXPECT_EQ(entity.entity_type_code, static_cast<uint32_t>(entity_type_object_keyword));
  EXPECT_EQ(entity.type_specific_entity_info.keyword_index,
            static_cast<uint32_t>(pdf_keyword_true));
  // The same record is used again below, so it is released before each new set-up.
  free_entity_information(&entity);

  // 2147483647 is the largest value a signed 32-bit integer holds, so it is stored unchanged; the
  // next test value, one higher, is refused.
  ASSERT_EQ(init_unsigned_int_entity_info(&entity, 2147483647u), 1);
  EXPECT_EQ(entity.entity_type_code, static_cast<uint32_t>(entity_type_number));
  EXPECT_EQ(entity.type_specific_entity_info.number_information.number_type_code,
            static_cast<uint32_t>(number_type_integer));
  EXPECT_EQ(entity.type_specific_entity_info.number_information.integer_value, 2147483647);
  free_entity_information(&entity);

  EXPECT_EQ(output_of([&] { EXPECT_EQ(init_unsigned_int_entity_info(&entity, 2147483648u), 0); }),
            "ERROR - unsigned integer is greater than maximum integer in "
            "init_unsigned_int_entity_info.\n");
  EXPECT_EQ(entity.is_initialized, 1);  // a number without a value, released as usual
  free_entity_information(&entity);
}

TEST_F(array_elements, ReleasingNeverFails) {
  // Release returns 1 even when it prints an error, so callers learn of a problem from the output
  // and not from the result.
  entity_information never = parse_test::empty_entity("never_filled");
  std::string output;
  output = output_of([&] { EXPECT_EQ(free_entity_information(&never), 1); });
  // This message ends without a line feed, unlike the one for an invalid type code, and the
  // comparison is exact.
  EXPECT_EQ(output,
            "ERROR - Unable to free entity information.\nThe variable never_filled has not been "
            "initialized.");

  entity_information odd = parse_test::empty_entity("odd");
  odd.is_initialized = 1;
  // The code is set by hand because initialize_entity_information refuses 9. Release cannot tell
  // what such a record holds, so it reports the code and leaves the initialized flag at 1.
  odd.entity_type_code = 9;
  output = output_of([&] { EXPECT_EQ(free_entity_information(&odd), 1); });
  EXPECT_EQ(output, "ERROR - invalid entity type code in free_entity_information.\n");
  EXPECT_EQ(odd.is_initialized, 1);

  // A released array record may be released again without harm.
  const text source("[/A (b)]");
  entity_array_information elements{};
  ASSERT_EQ(get_objects_from_array(source.buffer(), &elements), 1);
  EXPECT_EQ(free_entity_array_information(&elements), 1);
  EXPECT_EQ(output_of([&] { EXPECT_EQ(free_entity_array_information(&elements), 1); }), "");
}

}  // namespace
