// Looking up dictionary entries, the Type check and unsigned integer entries.
#include <cstring>
#include <string>

#include "parse_test_support.h"

namespace {

using parse_test::output_of;
using parse_test::text;

// Looks up one key at a time in dictionary text and checks what comes back, first through
// get_dictionary_entry_value, then through check_dictionary_type and
// get_unsigned_int_dict_entry_val, which pass on that lookup's error messages. A text object holds
// the input bytes and an entity_information record receives the value. A successful lookup fills
// the record, which has to be freed before the next use, while a refused one hands it back
// released. Refusals are judged by the return value, the exact output and the state of the
// out-argument.
class dictionary_entries : public parse_test::leak_checked_test {};

TEST_F(dictionary_entries, FindsTheValueOfAKey) {
  const text page("<</Type/Page/Contents 5 0 R/MediaBox [0 0 612 792]>>");
  entity_information value = parse_test::empty_entity("value");

  // The three tokens 5 0 R come back as one value, a reference to object 5, generation 0.
  ASSERT_EQ(get_dictionary_entry_value(page.buffer(), "Contents", &value), 1);
  EXPECT_EQ(value.entity_type_code, static_cast<uint32_t>(entity_type_indirect_object_reference));
  EXPECT_EQ(value.type_specific_entity_info.indirect_object_reference.object_number, 5u);
  EXPECT_EQ(value.type_specific_entity_info.indirect_object_reference.generation_number, 0u);
  free_entity_information(&value);

  ASSERT_EQ(get_dictionary_entry_value(page.buffer(), "MediaBox", &value), 1);
  EXPECT_EQ(value.entity_type_code, static_cast<uint32_t>(entity_type_array));
  // An array value is kept as its source text, brackets and spaces included, not as parsed
  // elements.
  EXPECT_EQ(parse_test::bytes_of(value.type_specific_entity_info.array_information.array_buffer),
            "[0 0 612 792]");
  free_entity_information(&value);
}

TEST_F(dictionary_entries, AnswersAMissingKeyWithNull) {
  // The third input holds nothing but a comment; the newline ends it, so the closing brackets
  // after it still count.
  for (const char *input : {"<</Type/Page/Contents 5 0 R>>", "<<>>", "<< %c\n >>"}) {
    const text dictionary(input);
    entity_information value = parse_test::empty_entity("value");
    // A missing key is a success, so the return value alone does not tell a caller that the entry
    // exists; the record looks like one read from the keyword null.
    ASSERT_EQ(get_dictionary_entry_value(dictionary.buffer(), "Parent", &value), 1) << input;
    EXPECT_EQ(value.is_initialized, 1);
    EXPECT_EQ(value.entity_type_code, static_cast<uint32_t>(entity_type_object_keyword));
    EXPECT_EQ(value.type_specific_entity_info.keyword_index,
              static_cast<uint32_t>(pdf_keyword_null));
    free_entity_information(&value);
  }
}

TEST_F(dictionary_entries, TakesTheFirstEntryAndMatchesDecodedKeys) {
  const text twice("<</Type/Page/Type/Pages>>");
  entity_information value = parse_test::empty_entity("value");
  ASSERT_EQ(get_dictionary_entry_value(twice.buffer(), "Type", &value), 1);
  // The name is stored without its slash and with a terminator, which is what lets it be compared
  // as a C string.
  EXPECT_STREQ(reinterpret_cast<const char *>(
                   value.type_specific_entity_info.name_information.name_buffer.p_data),
               "Page");
  free_entity_information(&value);

  // The escape #74 is the letter t, so this key decodes to Contents; a comparison of raw bytes
  // would miss it.
  const text escaped("<</Con#74ents 9 0 R>>");
  ASSERT_EQ(get_dictionary_entry_value(escaped.buffer(), "Contents", &value), 1);
  EXPECT_EQ(value.type_specific_entity_info.indirect_object_reference.object_number, 9u);
  free_entity_information(&value);

  // Nothing after the entry found is looked at.
  const text rest_broken("<</Length 12/Bad obj");
  ASSERT_EQ(get_dictionary_entry_value(rest_broken.buffer(), "Length", &value), 1);
  EXPECT_EQ(value.type_specific_entity_info.number_information.integer_value, 12);
  free_entity_information(&value);
}

TEST_F(dictionary_entries, RefusesBadDictionariesAndLeavesTheRecordReleased) {
  const char *const end_of_dictionary =
      "ERROR - end of buffer reached before end of dictionary in get_dictionary_entry_value.\n";
  // Two of these inputs have their fault in the value of A, not of Key: values that are passed
  // over are still read and checked.
  const struct {
    const char *input;
    const char *message;
  } cases[] = {
      {"[1 2]", "ERROR - first bracket character not found in skip_dict_brackets_in_buffer.\n"},
      {"", "ERROR - address of double brackets is after buffer in skip_dict_brackets_in_buffer.\n"},
      {"<</A 1", end_of_dictionary},
      {"<</A", end_of_dictionary},
      {"<</A obj>>",
       "ERROR - unexpected non-object keyword found in dictionary in "
       "get_dictionary_entry_value.\n"},
      {"<</A [1 obj]/Key 2>>",
       "ERROR - unexpected non-object keyword found in array in get_array_from_buffer.\n"},
      {"<</Key (a>>",
       "ERROR - end of buffer reached before end of literal string in "
       "get_literal_string_from_buffer.\n"},
      {"<<1 2>>", "ERROR - the name is not prefaced by / in get_name_from_buffer.\n"},
  };
  for (const auto &each : cases) {
    const text dictionary(each.input);
    entity_information value = parse_test::empty_entity("value");
    const std::string output = output_of(
        [&] { EXPECT_EQ(get_dictionary_entry_value(dictionary.buffer(), "Key", &value), 0); });
    EXPECT_EQ(output, each.message) << each.input;
    // After a refusal the caller has nothing to free.
    EXPECT_EQ(value.is_initialized, 0) << each.input;
  }
}

TEST_F(dictionary_entries, ChecksTheType) {
  // The whole name has to match, so Page is not Pages. A missing Type, or a string with the right
  // letters, answers 0 without being an error.
  const struct {
    const char *input;
    const char *type;
    int32_t is_of_type;
  } cases[] = {
      {"<</Type/Page>>", "Page", 1},          {"<</Type/Page>>", "Pages", 0},
      {"<</Count 3>>", "Pages", 0},           {"<</Type(Page)>>", "Page", 0},
      {"<</Type/Pages/Kids[]>>", "Pages", 1},
  };
  for (const auto &each : cases) {
    const text dictionary(each.input);
    // Starting at -1 tells an answer of 0 apart from an out-argument that was never written.
    int32_t is_of_type = -1;
    ASSERT_EQ(check_dictionary_type(dictionary.buffer(), each.type, &is_of_type), 1) << each.input;
    EXPECT_EQ(is_of_type, each.is_of_type) << each.input;
  }
  const text bad("<</Type obj>>");
  int32_t is_of_type = -1;
  EXPECT_EQ(
      output_of([&] { EXPECT_EQ(check_dictionary_type(bad.buffer(), "Page", &is_of_type), 0); }),
      "ERROR - unexpected non-object keyword found in dictionary in get_dictionary_entry_value.\n");
  EXPECT_EQ(is_of_type, -1);
}

TEST_F(dictionary_entries, ReadsUnsignedIntegerEntries) {
  const text good("<</Length 120>>");
  uint32_t value = 99;
  ASSERT_EQ(get_unsigned_int_dict_entry_val(good.buffer(), "Length", &value), 1);
  EXPECT_EQ(value, 120u);

  // A missing key ends up here too, because the lookup answers it with the keyword null, which is
  // not a number.
  const char *const not_a_number =
      "ERROR - Dictionary entry is not a number in get_unsigned_int_dict_entry_val.\n";
  // The checks narrow step by step: 1.5 is a number but not an integer, and -4 is an integer but
  // negative.
  const struct {
    const char *input;
    const char *message;
  } cases[] = {
      {"<</Length 12 0 R>>", not_a_number},
      {"<<>>", not_a_number},
      {"<</Length 1.5>>",
       "ERROR - Dictionary entry is not an integer in get_unsigned_int_dict_entry_val.\n"},
      {"<</Length -4>>",
       "ERROR - Dictionary entry is negative in get_unsigned_int_dict_entry_val.\n"},
      {"<</Length",
       "ERROR - end of buffer reached before end of dictionary in "
       "get_dictionary_entry_value.\n"},
  };
  for (const auto &each : cases) {
    const text dictionary(each.input);
    // Set again for each input, so that the 99 found afterwards shows that this refusal wrote
    // nothing.
    value = 99;
    const std::string output = output_of([&] {
      EXPECT_EQ(get_unsigned_int_dict_entry_val(dictionary.buffer(), "Length", &value), 0);
    });
    EXPECT_EQ(output, each.message) << each.input;
    EXPECT_EQ(value, 99u);
  }
}

}  // namespace
