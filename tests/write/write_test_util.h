// Helpers of the writer tests: entities built in code and text targets.
#ifndef QUIRE_TESTS_WRITE_TEST_UTIL_H
#define QUIRE_TESTS_WRITE_TEST_UTIL_H

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "../foundation/foundation_test_util.h"
#include "quire/quirelib.h"

namespace write_test {

using foundation_test::balanced_count_check;
using foundation_test::output_of;
using foundation_test::test_buffer;

inline number_information integer(int32_t value) {
  number_information number{};
  number.number_type_code = number_type_integer;
  number.integer_value = value;
  return number;
}

inline number_information real(int32_t is_negative, uint32_t whole_value,
                               uint32_t fractional_value) {
  number_information number{};
  initialize_real_number_info(&number, is_negative, whole_value, fractional_value);
  return number;
}

// An entity record as the parser leaves it, released at scope end.
struct test_entity : entity_information {
  test_entity() : entity_information{} { variable_name = "entity_information"; }
  ~test_entity() {
    if (is_initialized == 1) free_entity_information(this);
  }
  test_entity(const test_entity &) = delete;
  test_entity &operator=(const test_entity &) = delete;
};

// Entities whose value lives in the record itself.
inline void make_keyword(test_entity &entity, uint32_t entity_type_code, uint32_t keyword_index) {
  entity.is_initialized = 1;
  entity.entity_type_code = entity_type_code;
  entity.type_specific_entity_info.keyword_index = keyword_index;
}

inline void make_reference(test_entity &entity, uint32_t object_number,
                           uint32_t generation_number) {
  entity.is_initialized = 1;
  entity.entity_type_code = entity_type_indirect_object_reference;
  entity.type_specific_entity_info.indirect_object_reference = {object_number, generation_number};
}

inline void make_number(test_entity &entity, const number_information &number) {
  entity.is_initialized = 1;
  entity.entity_type_code = entity_type_number;
  entity.type_specific_entity_info.number_information = number;
}

// Entities that own a buffer: arrays, names (with their terminator), strings
// and dictionaries.
inline void make_buffer_entity(test_entity &entity, uint32_t entity_type_code,
                               std::string_view bytes) {
  ASSERT_EQ(initialize_entity_information(&entity, entity_type_code), 1);
  type_specific_entity_info &value = entity.type_specific_entity_info;
  buffer_information *p_buffer = nullptr;
  switch (entity_type_code) {
    case entity_type_array:
      p_buffer = &value.array_information.array_buffer;
      break;
    case entity_type_name:
      p_buffer = &value.name_information.name_buffer;
      break;
    case entity_type_literal_string:
      p_buffer = &value.literal_string_information.literal_string_buffer;
      break;
    case entity_type_hexadecimal_string:
      p_buffer = &value.hexadecimal_string_information.hexadecimal_string_buffer;
      break;
    default:
      p_buffer = &value.dictionary_information.dictionary_buffer;
      break;
  }
  const std::string stored =
      entity_type_code == entity_type_name ? std::string(bytes) + '\0' : std::string(bytes);
  ASSERT_EQ(copy_data_to_buffer(p_buffer, 0, stored.data(), static_cast<uint32_t>(stored.size())),
            1);
}

// A target buffer holding `text`, as the writers' callers prepare it (an
// empty text gives a buffer of size 0).
inline void fill(test_buffer &buffer, std::string_view text) {
  if (text.empty()) {
    ASSERT_EQ(allocate_buffer(&buffer, 0), 1);
    return;
  }
  ASSERT_EQ(copy_data_to_buffer(&buffer, 0, text.data(), static_cast<uint32_t>(text.size())), 1);
}

}  // namespace write_test

#endif
