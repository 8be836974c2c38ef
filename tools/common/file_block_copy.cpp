// Copying bytes of the input into the output unchanged, in blocks: stretches
// for the one-pass rewriter, the whole file for a program that copies it.
#include <algorithm>

#include "tool_buffer_guard.h"
#include "tool_framework.h"
#include "tool_output.h"

namespace {

// The most that is held in memory at once, however long the stretch: 150000 bytes go as blocks of
// 65536, 65536 and 18928.
constexpr uint32_t copy_block_size = 65536;

}  // namespace

// Both range checks come before the first write. A failure in a later block leaves the earlier
// ones in the output, so after a 0 the output is incomplete.
int32_t cpy_in_file_block_to_out_file(pdf_file_information *p_input_file_information,
                                      output_pdf_file_information *p_output_file_information,
                                      uint32_t input_file_offset,
                                      uint32_t number_of_bytes_to_copy) {
  // Written as a subtraction because the sum could wrap: offset 4294967290 with 10 bytes would
  // give 4 and pass the file size check below.
  if (number_of_bytes_to_copy > UINT32_MAX - input_file_offset) {
    print_output(
        "ERROR - input_file_offset plus number_of_bytes_to_copy exceeds maximum unsigned int in "
        "cpy_in_file_block_to_out_file.\n");
    return 0;
  }
  if (input_file_offset + number_of_bytes_to_copy > p_input_file_information->file_size) {
    print_output(
        "ERROR - input_file_offset plus number_of_bytes_to_copy exceeds file size in "
        "cpy_in_file_block_to_out_file.\n");
    return 0;
  }

  buffer_information file_copy_buffer;
  name_buffer(file_copy_buffer, "file_copy_buffer");
  uint32_t offset = input_file_offset;
  uint32_t remaining = number_of_bytes_to_copy;
  // A length of 0 reads and writes nothing and counts as success.
  while (remaining > 0) {
    const uint32_t block_size = std::min(remaining, copy_block_size);
    // A failed read has already freed the block.
    if (read_file_block_into_buffer(&p_input_file_information->file_information, offset, block_size,
                                    &file_copy_buffer) == 0) {
      return 0;
    }
    // The result is kept until the block is freed, so that a failed write does not leak it.
    const int32_t is_written =
        write_buffer_to_file(&p_output_file_information->file_information, &file_copy_buffer);
    free_buffer(&file_copy_buffer);
    if (is_written == 0) return 0;
    offset += block_size;
    remaining -= block_size;
  }
  return 1;
}

int32_t copy_whole_input_file(pdf_file_information *p_input_file_information,
                              output_pdf_file_information *p_output_file_information) {
  return cpy_in_file_block_to_out_file(p_input_file_information, p_output_file_information, 0,
                                       p_input_file_information->file_size);
}
