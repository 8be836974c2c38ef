// widerule's lookup of an entry by the bytes of a plainly written dictionary,
// against the library's entry reader on the same dictionaries.
#include "plain_dictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quire/quirelib.h"

namespace {

// One lookup: the dictionary's text, the key without its slash, and the result wanted from
// find_plain_entry. The value that belongs to a found key is not listed, because the library's
// reader supplies it when the case runs.
struct lookup_case {
  const char *dictionary;
  const char *key;
  plain_entry expected;
};

// The bytes of an entity as the library wrote them out, for comparison.
std::string text_of(const entity_information &entity) {
  // The type code tells which member of the entity's information holds the value, so it is looked
  // at before any member is read.
  switch (entity.entity_type_code) {
    case entity_type_indirect_object_reference: {
      const indirect_object_reference &reference =
          entity.type_specific_entity_info.indirect_object_reference;
      return std::to_string(reference.object_number) + " " +
             std::to_string(reference.generation_number) + " R";
    }
    case entity_type_number:
      // The type code goes in front of the whole value, so an integer and a real with the same
      // whole part give different texts.
      return "number " +
             std::to_string(entity.type_specific_entity_info.number_information.number_type_code) +
             " " + std::to_string(entity.type_specific_entity_info.number_information.whole_value);
    case entity_type_object_keyword:
    case entity_type_non_object_keyword:
      return "keyword " + std::to_string(entity.type_specific_entity_info.keyword_index);
    default: {
      const buffer_information &buffer = entity.type_specific_entity_info.array_information
                                             .array_buffer;  // the same place for every text
      // Built from pointer and size, so a null byte among the data does not cut the text short.
      return std::string(reinterpret_cast<const char *>(buffer.p_data), buffer.size);
    }
  }
}

TEST(plain_dictionary, FindsWhatTheLibrarysReaderFinds) {
  // Several cases turn on where a value ends. In "<< /A 12 0 R /B 7 >>" the three parts of the
  // reference must be passed over as one value before B is seen as a key, and in "<< /A << /F 1 >>
  // >>" the F belongs to the inner dictionary, so it is missing from the outer one.
  const lookup_case cases[] = {
      {"<< /Annots [ 553 0 R 554 0 R ] /Contents 637 0 R /Resources << /Font 638 0 R >> >>",
       "Resources", plain_entry::found},
      {"<< /Annots [ 553 0 R 554 0 R ] /Contents 637 0 R /Type /Page >>", "Contents",
       plain_entry::found},
      {"<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]>>", "Parent", plain_entry::found},
      {"<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]>>", "MediaBox", plain_entry::found},
      {"<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]>>", "Resources", plain_entry::missing},
      {"<< /A 1 /B -2.5 /C true /D null /E [ [ 1 ] << /F [ 2 0 R ] >> ] /G 12 >>", "G",
       plain_entry::found},
      {"<< /A 12 0 R /B 7 >>", "B", plain_entry::found},
      {"<< /A 12\n0\rR/B 7>>", "B", plain_entry::found},
      {"<< /A << /B 1 0 R /C << /D /E >> >> /F /G >>", "F", plain_entry::found},
      {"<< /A << /F 1 >> >>", "F", plain_entry::missing},
      {"<< /A 1 /A 2 >>", "A", plain_entry::found},
      {"<< >>", "A", plain_entry::missing},
      {"<</A 1>> trailing bytes", "B", plain_entry::missing},
      // What is not read here goes to the library.
      {"<< /A (a string) /B 1 >>", "B", plain_entry::not_plain},
      {"<< /A <4E> /B 1 >>", "B", plain_entry::not_plain},
      {"<< /A 1 % a comment\n /B 1 >>", "B", plain_entry::not_plain},
      {"<< /Con#74ents 5 0 R >>", "Contents", plain_entry::not_plain},
      {"<< /A [ (x) ] /B 1 >>", "B", plain_entry::not_plain},
      // Before the key only: a value the look cannot read after it does not matter.
      {"<< /B (found) /A (x) >>", "B", plain_entry::found},
      {"<< /A 1 /B 2 >>", "A", plain_entry::found},
  };
  for (const lookup_case &c : cases) {
    SCOPED_TRACE(std::string(c.dictionary) + " for " + c.key);
    // The copy leaves out the terminating null, so the data end exactly at the last byte of the
    // text.
    std::vector<unsigned char> bytes(c.dictionary, c.dictionary + std::string(c.dictionary).size());
    // This record borrows the vector's memory and is not released here.
    const buffer_information dictionary = {1, "dictionary", static_cast<uint32_t>(bytes.size()),
                                           bytes.data()};
    const unsigned char *p_value = nullptr;
    const plain_entry result = find_plain_entry(dictionary, c.key, &p_value);
    // A mismatch does not end the case: the steps below follow the result actually given, so it is
    // still held against the library.
    EXPECT_EQ(result, c.expected);
    // No entity has been filled yet, so leaving here needs no release.
    if (result == plain_entry::not_plain) continue;

    entity_information expected = {0, "expected", 0, {}};
    ASSERT_EQ(get_dictionary_entry_value(&dictionary, c.key, &expected), 1);
    // The library reports an absent key as success with the keyword null, not as a failure.
    if (result == plain_entry::missing) {
      EXPECT_EQ(expected.entity_type_code, static_cast<uint32_t>(entity_type_object_keyword));
      EXPECT_EQ(expected.type_specific_entity_info.keyword_index,
                static_cast<uint32_t>(pdf_keyword_null));
    } else {
      entity_information found = {0, "found", 0, {}};
      const unsigned char *p_after = nullptr;
      // Reading from p_value with the library's own reader checks that it points at the first byte
      // of the value.
      ASSERT_EQ(get_entity_from_buffer(&dictionary, p_value, &found, &p_after), 1);
      EXPECT_EQ(found.entity_type_code, expected.entity_type_code);
      // For "<< /A 1 /A 2 >>" the texts of the two values differ, so this also holds the choice
      // between duplicate keys to the library's.
      EXPECT_EQ(text_of(found), text_of(expected));
      free_entity_information(&found);
    }
    free_entity_information(&expected);
  }
}

}  // namespace
