// Every allocation of the file and file-name routines failing in turn: each
// failure must release whatever the routine had allocated.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "allocation_failure_sweep.h"
#include "quire/quirelib.h"

namespace {

#if QUIRE_HAS_ALLOCATION_FAILURE_SWEEP

// A record as an owner declares it. Each call gets a fresh one, so that a
// block one call leaks cannot be released by the next.
buffer_information fresh_buffer() {
  return {0, "data_buffer", 0, nullptr};
}

// Plain calls without checks: the sweep only looks at the live-block count.
void use_file_routines() {
  const std::string name = (std::filesystem::temp_directory_path() /
                            ("quire_sweep_" + std::to_string(std::random_device{}()) + ".dat"))
                               .string();
  if (std::FILE *p_file = std::fopen(name.c_str(), "wb")) {
    std::fputs("0 0 m 10 10 l S\n", p_file);
    std::fclose(p_file);
  }
  int32_t is_file_empty = 0;
  buffer_information whole_file = fresh_buffer();
  if (read_file_into_buffer(name.c_str(), &is_file_empty, &whole_file)) free_buffer(&whole_file);

  file_information input{{0, "file_information .file_name_buffer_information", 0, nullptr},
                         nullptr};
  if (init_file_name_of_file_info(&input, name.c_str())) {
    if (open_input_file(&input)) {
      uint32_t file_size = 0;
      get_file_size(&input, &file_size);
      buffer_information block = fresh_buffer();
      if (read_file_block_into_buffer(&input, 2, 3, &block)) free_buffer(&block);
      close_input_file(&input);
    }
    free_file_information(&input);
  }
  std::remove(name.c_str());

  buffer_information without_extension = fresh_buffer();
  if (remove_extension_from_file_name("c:\\dir\\in.pdf", &without_extension)) {
    free_buffer(&without_extension);
  }
  buffer_information extension = fresh_buffer();
  if (get_file_name_extension("in.pdf", &extension)) free_buffer(&extension);
  buffer_information uppercase = fresh_buffer();
  if (convert_string_to_uppercase("in.pdf", &uppercase)) free_buffer(&uppercase);
  int32_t is_equal = 0;
  compare_strings_case_insensitiv("in.pdf", "IN.PDF", &is_equal);
}

TEST(AllocationFailures, OfFileRoutinesLeaveNoLiveBlock) {
  foundation_test::sweep_allocation_failures(use_file_routines);
}

#endif

}  // namespace
