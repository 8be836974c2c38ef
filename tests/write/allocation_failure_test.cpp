// Every allocation of the writers failing in turn: each failure must release
// the temporary text buffers and any destination the routine allocated.
#include <gtest/gtest.h>

#include <cstring>

#include "../foundation/allocation_failure_sweep.h"
#include "quire/quirelib.h"

namespace {

#if QUIRE_HAS_ALLOCATION_FAILURE_SWEEP

// Drives the entity writers and the dictionary writer through short scenarios that a sweep repeats
// while allocations fail. The scenarios are plain functions without expectations, since under the
// sweep a call may fail at different points. Each one frees what it still owns on every path, so
// that a block left over points to the routine under test.
void use_entity_writers() {
  buffer_information target{0, "target", 0, nullptr};
  if (!copy_data_to_buffer(&target, 0, "<<", 2)) return;
  number_information number{};
  initialize_real_number_info(&number, 1, 3, 500000000);
  append_number_to_buffer(&target, &number, QUIRE_SPACE_BEFORE | QUIRE_LINE_FEED_BEFORE);
  number.number_type_code = number_type_integer;
  number.integer_value = -17;
  append_number_to_buffer(&target, &number, QUIRE_SPACE_BEFORE);
  const indirect_object_reference reference{12, 0};
  append_indirect_obj_ref_to_buff(&target, &reference, QUIRE_SPACE_BEFORE);
  append_name_to_buffer(&target, "Length", QUIRE_NAME_SPACE_BEFORE | QUIRE_NAME_SPACE_AFTER);
  append_pdf_keyword_to_buffer(&target, pdf_keyword_s, QUIRE_LINE_FEED_BEFORE);
  free_buffer(&target);
}

void use_dictionary_writer() {
  // The four texts take different paths: an entry replaced, one added after another, one added to
  // an empty dictionary, and a key whose #67 stands for g, which matches Length.
  for (const char *text : {"<< /Length 100 /Filter /FlateDecode >>", "<</Filter /FlateDecode>>",
                           "<<>>", "<</Len#67th 12 0 R>>"}) {
    buffer_information source{0, "source", 0, nullptr};
    if (!copy_data_to_buffer(&source, 0, text, static_cast<uint32_t>(std::strlen(text)))) continue;
    entity_information length{};
    length.variable_name = "length";
    if (init_unsigned_int_entity_info(&length, 250)) {
      buffer_information result{0, "result", 0, nullptr};
      // The result is freed only after success, because on failure the routine releases its
      // destination itself.
      if (set_dictionary_entry_value(&source, "Length", &length, &result)) free_buffer(&result);
      free_entity_information(&length);
    }
    free_buffer(&source);
  }
}

TEST(AllocationFailures, OfEntityWritersLeaveNoLiveBlock) {
  foundation_test::sweep_allocation_failures(use_entity_writers);
}

TEST(AllocationFailures, OfDictionaryWriterLeaveNoLiveBlock) {
  foundation_test::sweep_allocation_failures(use_dictionary_writer);
}

#endif

}  // namespace
