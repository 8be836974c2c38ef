// Classifying, reading and skipping entities, with arrays and dictionaries
// read as text.
#include <string>

#include "parse_test_support.h"

namespace {

using parse_test::output_of;
using parse_test::text;

// Drives the entity functions over short literal texts and compares what they return, store and
// print. The first test covers get_entity_type, which picks the kind of entity; the next ones
// cover get_entity_from_buffer and skip_entity_in_buffer, which depend on that choice; the rest go
// to the array and dictionary readers directly. A reader gets a start position and an empty
// record, and on success fills the record and sets the position just past the entity. On failure
// it returns 0, prints one message and leaves both as they were. Records that were filled must be
// freed, because the fixture compares the count of live blocks before and after a test.
class entities : public parse_test::leak_checked_test {};

// Nested readers print this text too: "[1 )]" and "<< /A >>" fail with it alone, because the
// classifier meets a byte that starts no entity and the enclosing reader adds no message of its
// own.
const char *const cannot_determine =
    "ERROR - Unable to determine entity type in get_entity_type.\n";

// Classification looks ahead no further than it must. "12 0 R" is a reference but "12 0 obj" is a
// number, so the text after the digits decides; "+" and "<" get a type although no complete entity
// follows. A keyword has to end at a delimiter or at the end of the buffer: "true]" passes and
// "truex" does not.
TEST_F(entities, ClassifiesByTheFirstBytes) {
  const struct {
    const char *input;
    // The expected type code, or 99 where classification must fail; the checks below derive the
    // expected result and message from that value.
    uint32_t code;
  } cases[] = {
      {"null", entity_type_object_keyword},
      {"true]", entity_type_object_keyword},
      {"false", entity_type_object_keyword},
      {"obj", entity_type_non_object_keyword},
      {"R", entity_type_non_object_keyword},
      {"Tj", 99},
      {"12 0 R", entity_type_indirect_object_reference},
      {"12 0 obj", entity_type_number},
      {".5", entity_type_number},
      {"-3", entity_type_number},
      {"+", entity_type_number},
      {"<<", entity_type_dictionary},
      {"<4E>", entity_type_hexadecimal_string},
      {"<", entity_type_hexadecimal_string},
      {"< <", entity_type_hexadecimal_string},
      {"[", entity_type_array},
      {"/", entity_type_name},
      {"(", entity_type_literal_string},
      {")", 99},
      {"]", 99},
      {">", 99},
      {"{", 99},
      {"}", 99},
      {"abc", 99},
      {"truex", 99},
  };
  for (const auto &each : cases) {
    const text source(each.input);
    // Starts at the same 99 as the failing rows, so for those the comparison shows that the output
    // was left unwritten.
    uint32_t code = 99;
    // Neither 0 nor 1, so a call that never assigned the result could not pass for success or
    // failure.
    int32_t result = -1;
    const std::string output =
        output_of([&] { result = get_entity_type(source.buffer(), source.at(0), &code); });
    EXPECT_EQ(code, each.code) << each.input;
    EXPECT_EQ(result, each.code == 99 ? 0 : 1) << each.input;
    EXPECT_EQ(output, each.code == 99 ? cannot_determine : "") << each.input;
  }
}

// A name is stored decoded, without its slash and with a closing zero byte, while the other four
// kinds keep their delimiters and are stored exactly as written.
TEST_F(entities, ReadsEntitiesOfEveryType) {
  struct entity_case {
    const char *input;
    uint32_t code;
    // A std::string built with an explicit length, because the stored name holds a zero byte that
    // counts in its size: "Type" gives 5 bytes, not 4.
    std::string text;         // the buffer of a text entity
    const char *buffer_name;  // its variable name
    // Offset just past the entity. "/Type/Page" ends at 5, where the next name begins, and "<</A
    // 1>>x" ends at 8, before the x.
    long end;
  };
  const entity_case cases[] = {
      {"/Type/Page", entity_type_name, std::string("Type\0", 5), "name_buffer", 5},
      {"<</A 1>>x", entity_type_dictionary, "<</A 1>>", "dictionary_buffer", 8},
      {"[1 (a) /B]", entity_type_array, "[1 (a) /B]", "array_buffer", 10},
      {"(x(y))", entity_type_literal_string, "(x(y))", "literal_string_buffer", 6},
      {"<4E6F> ", entity_type_hexadecimal_string, "<4E6F>", "hexadecimal_string_buffer", 6},
  };
  for (const entity_case &each : cases) {
    const text source(each.input);
    entity_information entity = parse_test::empty_entity("entity");
    const unsigned char *p_new = nullptr;
    ASSERT_EQ(get_entity_from_buffer(source.buffer(), source.at(0), &entity, &p_new), 1)
        << each.input;
    EXPECT_EQ(entity.is_initialized, 1);
    // The record keeps the name it was given; the buffer inside gets its own name from its type,
    // as checked below.
    EXPECT_STREQ(entity.variable_name, "entity");
    EXPECT_EQ(entity.entity_type_code, each.code) << each.input;
    // Every text entity's buffer sits at the same place in the record.
    const buffer_information &buffer =
        entity.type_specific_entity_info.array_information.array_buffer;
    EXPECT_EQ(parse_test::bytes_of(buffer), each.text) << each.input;
    EXPECT_STREQ(buffer.variable_name, each.buffer_name) << each.input;
    EXPECT_EQ(source.offset_of(p_new), each.end) << each.input;
    free_entity_information(&entity);
  }
}

// Reads five entities in a row with one cursor and one record. The cursor is both the start and
// the output of a call, and + 1 steps over the single space between entities. The record is freed
// before it is read into again.
TEST_F(entities, ReadsKeywordsReferencesAndNumbers) {
  const text source("null obj 12 0 R -3.25 7");
  const unsigned char *p_cursor = source.at(0);
  entity_information entity = parse_test::empty_entity("entity");

  ASSERT_EQ(get_entity_from_buffer(source.buffer(), p_cursor, &entity, &p_cursor), 1);
  EXPECT_EQ(entity.entity_type_code, static_cast<uint32_t>(entity_type_object_keyword));
  EXPECT_EQ(entity.type_specific_entity_info.keyword_index,
            static_cast<uint32_t>(pdf_keyword_null));
  free_entity_information(&entity);

  // A lone "obj" is no failure at this level: it is read as a non-object keyword, and it is the
  // array and dictionary readers that refuse it.
  ASSERT_EQ(get_entity_from_buffer(source.buffer(), p_cursor + 1, &entity, &p_cursor), 1);
  EXPECT_EQ(entity.entity_type_code, static_cast<uint32_t>(entity_type_non_object_keyword));
  EXPECT_EQ(entity.type_specific_entity_info.keyword_index, static_cast<uint32_t>(pdf_keyword_obj));
  free_entity_information(&entity);

  ASSERT_EQ(get_entity_from_buffer(source.buffer(), p_cursor + 1, &entity, &p_cursor), 1);
  EXPECT_EQ(entity.entity_type_code, static_cast<uint32_t>(entity_type_indirect_object_reference));
  EXPECT_EQ(entity.type_specific_entity_info.indirect_object_reference.object_number, 12u);
  EXPECT_EQ(entity.type_specific_entity_info.indirect_object_reference.generation_number, 0u);
  free_entity_information(&entity);

  ASSERT_EQ(get_entity_from_buffer(source.buffer(), p_cursor + 1, &entity, &p_cursor), 1);
  // Refers into the entity, so the checks through it must come before the record is freed.
  const number_information &real = entity.type_specific_entity_info.number_information;
  EXPECT_EQ(real.number_type_code, static_cast<uint32_t>(number_type_real));
  EXPECT_EQ(real.is_negative, 1);
  EXPECT_EQ(real.whole_value, 3u);
  // The fraction is counted in billionths: .25 is 250000000. The sign is held apart, so the whole
  // part of -3.25 is 3.
  EXPECT_EQ(real.fractional_value, 250000000u);
  free_entity_information(&entity);

  ASSERT_EQ(get_entity_from_buffer(source.buffer(), p_cursor + 1, &entity, &p_cursor), 1);
  EXPECT_EQ(entity.type_specific_entity_info.number_information.integer_value, 7);
  // The digit 7 is the last byte, so the end of the buffer also ends a number, without any
  // delimiter after it.
  EXPECT_EQ(p_cursor, source.end());
  free_entity_information(&entity);
}

// "abc" is stopped by the classifier; the other inputs are classified and then refused by the
// reader of their type. "-" counts as a number by its first byte, for example, and fails when no
// digit follows.
TEST_F(entities, ReleasesTheRecordWhenReadingFails) {
  const struct {
    const char *input;
    const char *message;
  } cases[] = {
      {"abc", cannot_determine},
      {"-", "ERROR - end of buffer reached after sign of number in get_number_from_buffer.\n"},
      {"/A#0",
       "ERROR - expected second hexadecimal digit of character code in name in "
       "get_name_from_buffer.\n"},
      {"(a",
       "ERROR - end of buffer reached before end of literal string in "
       "get_literal_string_from_buffer.\n"},
      {"[1 2", "ERROR - end of buffer reached before end of array in get_array_from_buffer.\n"},
      {"<</A 1>",
       "ERROR - end of buffer reached before second bracket in "
       "skip_dict_brackets_in_buffer.\n"},
  };
  for (const auto &each : cases) {
    const text source(each.input);
    entity_information entity = parse_test::empty_entity("entity");
    const unsigned char *p_new = nullptr;
    const std::string output = output_of([&] {
      EXPECT_EQ(get_entity_from_buffer(source.buffer(), source.at(0), &entity, &p_new), 0);
    });
    EXPECT_EQ(output, each.message) << each.input;
    // A failed read leaves nothing to free: the record is still marked empty, and the fixture
    // would notice a block left over from a half-read name, string or array.
    EXPECT_EQ(entity.is_initialized, 0) << each.input;
    EXPECT_EQ(p_new, nullptr) << each.input;
  }
}

// Nested arrays and dictionaries are skipped as one entity: the first skip goes from 0 to 7, past
// the inner "[2]", and the second from 8 to 22, past both pairs of closing brackets.
TEST_F(entities, SkipsEntities) {
  const text source("[1 [2]] <</A<</B 3>>>> (s) 4 0 R");
  const unsigned char *p_cursor = source.at(0);
  const long ends[] = {7, 22, 26, 32};
  for (long end : ends) {
    ASSERT_EQ(skip_entity_in_buffer(source.buffer(), p_cursor, &p_cursor), 1);
    EXPECT_EQ(source.offset_of(p_cursor), end);
    // Steps over the space between two entities. After the last one, at 32, the cursor is already
    // at the end of the buffer and must not move beyond it.
    if (p_cursor != source.end()) ++p_cursor;
  }
  const text bad(")");
  EXPECT_EQ(output_of([&] { skip_entity_in_buffer(bad.buffer(), bad.at(0), &p_cursor); }),
            cannot_determine);
}

// An array is stored as the bytes from its opening to its matching closing bracket, with white
// space and comments kept and nested entities unchanged.
TEST_F(entities, ReadsArraysAsText) {
  const struct {
    const char *input;
    const char *stored;
  } cases[] = {
      {"[/A/B]", "[/A/B]"},
      {"[1(x)2]", "[1(x)2]"},
      {"[1 0 R]", "[1 0 R]"},
      {"[0 0 612 792] ", "[0 0 612 792]"},
      {"[[1 [2]] << /K [3] >>]x", "[[1 [2]] << /K [3] >>]"},
      {"[ %c\n true null false <41> ]", "[ %c\n true null false <41> ]"},
      {"[]", "[]"},
  };
  for (const auto &each : cases) {
    const text source(each.input);
    buffer_information array = parse_test::empty_buffer("array");
    const unsigned char *p_new = nullptr;
    ASSERT_EQ(get_array_from_buffer(source.buffer(), source.at(0), &array, &p_new), 1)
        << each.input;
    EXPECT_EQ(parse_test::bytes_of(array), each.stored);
    // The source starts with the array, so the stored length is also the end offset: "[0 0 612
    // 792] " stops at 13, before the trailing space.
    EXPECT_EQ(source.offset_of(p_new), static_cast<long>(std::string(each.stored).size()));
    free_buffer(&array);
  }
}

// The full output is compared, so a fault inside a nested entity must yield the innermost message
// and nothing more. "[[1]" fails in the outer array, since its one closing bracket belongs to the
// inner one.
TEST_F(entities, RefusesBadArrays) {
  const char *const end_of_array =
      "ERROR - end of buffer reached before end of array in get_array_from_buffer.\n";
  const struct {
    const char *input;
    const char *message;
  } cases[] = {
      {"[1 2 obj]",
       "ERROR - unexpected non-object keyword found in array in get_array_from_buffer.\n"},
      {"[1 2", end_of_array},
      {"[1 2 ", end_of_array},
      {"[[1]", end_of_array},
      {"[ %c", end_of_array},
      {"[",
       "ERROR - end of buffer reached after open bracket before end of array in "
       "get_array_from_buffer.\n"},
      {"[[",
       "ERROR - end of buffer reached after open bracket before end of array in "
       "get_array_from_buffer.\n"},
      {"(a)",
       "ERROR - the first character is not an open square bracket in get_array_from_buffer.\n"},
      {"[1 )]", cannot_determine},
      // Numbers and references that pass the classification but not the readers.
      {"[1 0 R 12345678901 0 R]",
       "ERROR - whole value has too many digits in get_number_from_buffer.\n"},
      {"[0 0 1.1234567891]",
       "ERROR - fractional value has too many digits in get_number_from_buffer.\n"},
      {"[1 - 2]", "ERROR - digit or decimal point expected in get_number_from_buffer.\n"},
      {"[<</A obj>>]",
       "ERROR - unexpected non-object keyword found in dictionary in "
       "get_dictionary_from_buffer.\n"},
  };
  for (const auto &each : cases) {
    const text source(each.input);
    buffer_information array = parse_test::empty_buffer("array");
    const unsigned char *p_new = nullptr;
    const std::string output = output_of([&] {
      EXPECT_EQ(get_array_from_buffer(source.buffer(), source.at(0), &array, &p_new), 0);
    });
    EXPECT_EQ(output, each.message) << each.input;
    EXPECT_EQ(array.is_initialized, 0);
    EXPECT_EQ(p_new, nullptr);

    // Skipping checks the same syntax with the same messages.
    EXPECT_EQ(output_of([&] { skip_array_in_buffer(source.buffer(), source.at(0), &p_new); }),
              each.message)
        << each.input;
  }
}

// The text is checked for syntax but not for meaning: the repeated key in "<</A 1/A 2>>" is
// accepted and both entries are kept.
TEST_F(entities, ReadsDictionariesAsText) {
  const struct {
    const char *input;
    const char *stored;
  } cases[] = {
      {"<</A 1>>x", "<</A 1>>"},
      {"<< /A true /B null >>", "<< /A true /B null >>"},
      {"<</Kids[1 0 R 2 0 R]/Count 2/Sub<</X(y)>>>>",
       "<</Kids[1 0 R 2 0 R]/Count 2/Sub<</X(y)>>>>"},
      {"<<%c\n/A/B>>", "<<%c\n/A/B>>"},
      {"<<>>", "<<>>"},
      {"<</A 1/A 2>>", "<</A 1/A 2>>"},
  };
  for (const auto &each : cases) {
    const text source(each.input);
    buffer_information dictionary = parse_test::empty_buffer("dictionary");
    const unsigned char *p_new = nullptr;
    ASSERT_EQ(get_dictionary_from_buffer(source.buffer(), source.at(0), &dictionary, &p_new), 1)
        << each.input;
    EXPECT_EQ(parse_test::bytes_of(dictionary), each.stored);
    EXPECT_EQ(source.offset_of(p_new), static_cast<long>(std::string(each.stored).size()));
    free_buffer(&dictionary);
  }
}

// Entries are read as a name followed by an entity. "<< 1 2 >>" therefore fails in the name
// reader, and "<< /A >>" in the classifier, which is handed ">" where the value should start. The
// two closing brackets must be adjacent, so "> >" is refused.
TEST_F(entities, RefusesBadDictionaries) {
  const char *const end_of_dictionary =
      "ERROR - end of buffer reached before end of dictionary in get_dictionary_from_buffer.\n";
  const struct {
    const char *input;
    const char *message;
  } cases[] = {
      {"<< /A obj >>",
       "ERROR - unexpected non-object keyword found in dictionary in "
       "get_dictionary_from_buffer.\n"},
      {"<< /A 1 > >",
       "ERROR - second bracket character not found in skip_dict_brackets_in_buffer.\n"},
      {"<< /A 1 >",
       "ERROR - end of buffer reached before second bracket in skip_dict_brackets_in_buffer.\n"},
      {"<< /A 1", end_of_dictionary},
      {"<< /A 1 ", end_of_dictionary},
      {"<< /A", end_of_dictionary},
      {"<< /A ", end_of_dictionary},
      {"<<", end_of_dictionary},
      {"<< 1 2 >>", "ERROR - the name is not prefaced by / in get_name_from_buffer.\n"},
      {"<< /A >>", cannot_determine},
      {"<4E>", "ERROR - second bracket character not found in skip_dict_brackets_in_buffer.\n"},
      {"<</A [1 R]>>",
       "ERROR - unexpected non-object keyword found in array in get_array_from_buffer.\n"},
  };
  for (const auto &each : cases) {
    const text source(each.input);
    buffer_information dictionary = parse_test::empty_buffer("dictionary");
    const unsigned char *p_new = nullptr;
    const std::string output = output_of([&] {
      EXPECT_EQ(get_dictionary_from_buffer(source.buffer(), source.at(0), &dictionary, &p_new), 0);
    });
    EXPECT_EQ(output, each.message) << each.input;
    EXPECT_EQ(dictionary.is_initialized, 0);
    EXPECT_EQ(p_new, nullptr);

    // Skipping has to report the same fault in the same words, including the name of the get
    // function in the message.
    EXPECT_EQ(output_of([&] { skip_dictionary_in_buffer(source.buffer(), source.at(0), &p_new); }),
              each.message)
        << each.input;
  }
}

}  // namespace
