// Deeply nested arrays and dictionaries: accepted up to 512 levels, refused
// beyond with one message, without exhausting the stack or leaking.
#include <string>

#include "parse_test_support.h"

namespace {

using parse_test::output_of;
using parse_test::text;

// Feeds texts nested to a chosen depth to the entity, array, dictionary and skip readers, and pins
// 512 levels as accepted and 513 as refused. Most refusals go through expect_entity_refused, which
// compares the whole captured output with the expected message and checks that the outputs stayed
// as they were. The accepted depth is read back byte for byte. The fixture's block count covers
// the error paths too: a reader that gives up deep inside must release what the outer levels had
// allocated.
class nesting_depth : public parse_test::leak_checked_test {};

// Arrays and dictionaries share this one count, so 512 arrays around one dictionary make 513
// levels. The messages below spell the number out and must change with it.
constexpr size_t deepest_accepted = 512;

// Also expected from the skip functions and from get_objects_from_array, which report this fault
// under the name get_array_from_buffer.
const char *const arrays_too_deep =
    "ERROR - arrays and dictionaries are nested more than [512] levels deep in "
    "get_array_from_buffer.\n";
const char *const dictionaries_too_deep =
    "ERROR - arrays and dictionaries are nested more than [512] levels deep in "
    "get_dictionary_from_buffer.\n";

// Two levels give [[1]]; the number inside does not count as a level.
std::string nested_arrays(size_t levels) {
  return std::string(levels, '[') + "1" + std::string(levels, ']');
}

// levels dictionaries, each the value of the key /K of the one around it.
std::string nested_dictionaries(size_t levels) {
  std::string nested = "1";
  // Wraps from the inside out, so two rounds give <</K <</K 1>>>>. The whole text is copied in
  // each round, which suits some hundreds of levels but not the half million used below.
  for (size_t level = 0; level < levels; ++level) nested = "<</K " + nested + ">>";
  return nested;
}

void expect_entity_refused(const std::string &input, const std::string &message) {
  const text source(input);
  entity_information entity = parse_test::empty_entity("entity");
  // Starts as null so that a position written by a failing call would show.
  const unsigned char *p_new = nullptr;
  const std::string output = output_of([&] {
    EXPECT_EQ(get_entity_from_buffer(source.buffer(), source.at(0), &entity, &p_new), 0);
  });
  EXPECT_EQ(output, message);
  EXPECT_EQ(entity.is_initialized, 0);
  EXPECT_EQ(p_new, nullptr);
}

// Nothing here is closed, so a reader without the limit would exhaust the stack or report the end
// of the buffer. The depth message proves that it stopped at level 513.
TEST_F(nesting_depth, RefusesAMillionOpenBrackets) {
  expect_entity_refused(std::string(1000000, '['), arrays_too_deep);
}

TEST_F(nesting_depth, RefusesAMillionOpenDictionaries) {
  std::string input;
  // No space is needed after the key, because the next < ends the name.
  for (int level = 0; level < 500000; ++level) input += "<</K";
  expect_entity_refused(input, dictionaries_too_deep);
}

TEST_F(nesting_depth, ReadsTheDeepestAcceptedNestingWhole) {
  for (const std::string &input :
       {nested_arrays(deepest_accepted), nested_dictionaries(deepest_accepted)}) {
    const text source(input);
    entity_information entity = parse_test::empty_entity("entity");
    const unsigned char *p_new = nullptr;
    // An assertion, since the lines below would otherwise read an entity that was not filled.
    ASSERT_EQ(get_entity_from_buffer(source.buffer(), source.at(0), &entity, &p_new), 1);
    // The array member is read for the dictionary input as well, so this relies on both kinds
    // keeping their buffer in the same place.
    EXPECT_EQ(parse_test::bytes_of(entity.type_specific_entity_info.array_information.array_buffer),
              input);
    EXPECT_EQ(p_new, source.end());
    // The entity owns its copy of the text; without this call the fixture would count a leaked
    // block for each input.
    free_entity_information(&entity);
  }
}

TEST_F(nesting_depth, RefusesOneLevelMore) {
  expect_entity_refused(nested_arrays(deepest_accepted + 1), arrays_too_deep);
  expect_entity_refused(nested_dictionaries(deepest_accepted + 1), dictionaries_too_deep);
  // The message names the reader of the level that goes too deep.
  expect_entity_refused(
      std::string(deepest_accepted, '[') + "<</K 1>>" + std::string(deepest_accepted, ']'),
      dictionaries_too_deep);
  // One dictionary and 512 arrays make 513 levels, and the last one is an array. The missing
  // closing brackets do not matter, because the refusal comes first.
  expect_entity_refused("<</K " + std::string(deepest_accepted, '['), arrays_too_deep);
}

TEST_F(nesting_depth, BoundsEveryReaderThatMeetsNesting) {
  const std::string deep = std::string(100000, '[');
  const text array(deep);
  const unsigned char *p_new = nullptr;
  EXPECT_EQ(
      output_of([&] { EXPECT_EQ(skip_array_in_buffer(array.buffer(), array.at(0), &p_new), 0); }),
      arrays_too_deep);
  EXPECT_EQ(
      output_of([&] { EXPECT_EQ(skip_entity_in_buffer(array.buffer(), array.at(0), &p_new), 0); }),
      arrays_too_deep);

  entity_array_information elements{};
  EXPECT_EQ(output_of([&] { EXPECT_EQ(get_objects_from_array(array.buffer(), &elements), 0); }),
            arrays_too_deep);

  // The deep value sits behind the ordinary entry /A, so a lookup reaches it after passing over
  // one complete pair.
  const text dictionary("<</A 1/K " + deep + ">>");
  entity_information value = parse_test::empty_entity("value");
  // Z is absent, yet the lookup fails on depth rather than on a missing key: it has to step over
  // the value of /K to go on searching.
  EXPECT_EQ(output_of([&] {
              EXPECT_EQ(get_dictionary_entry_value(dictionary.buffer(), "Z", &value), 0);
            }),
            arrays_too_deep);
  EXPECT_EQ(output_of([&] {
              EXPECT_EQ(get_dictionary_entry_value(dictionary.buffer(), "K", &value), 0);
            }),
            arrays_too_deep);
  EXPECT_EQ(value.is_initialized, 0);
  buffer_information copy = parse_test::empty_buffer("copy");
  EXPECT_EQ(output_of([&] {
              EXPECT_EQ(
                  get_dictionary_from_buffer(dictionary.buffer(), dictionary.at(0), &copy, &p_new),
                  0);
            }),
            arrays_too_deep);
  EXPECT_EQ(copy.is_initialized, 0);
}

// With 300 levels the limit of 512 stays out of play. The output is compared whole, so the
// enclosing levels must pass the failure up without adding lines of their own.
TEST_F(nesting_depth, KeepsTheMessagesOfBadTextDeepInside) {
  // A fault at the bottom of a deep, allowed nesting is reported as such.
  expect_entity_refused(std::string(300, '[') + "1 obj",
                        "ERROR - unexpected non-object keyword found in array in "
                        "get_array_from_buffer.\n");
  expect_entity_refused(std::string(300, '[') + "1 2",
                        "ERROR - end of buffer reached before end of array in "
                        "get_array_from_buffer.\n");
}

}  // namespace
