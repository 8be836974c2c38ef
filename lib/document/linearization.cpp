// Telling whether a PDF file is linearized, from a loose textual match of the
// start of its first block: the header line, an optional marker comment line
// of high bytes, then the first object's header and the key Linearized with
// a number after it.
#include <algorithm>
#include <cstring>

#include "parse/character_class.h"
#include "quire/quirelib.h"
#include "quire_records.h"

namespace {

constexpr uint32_t header_block_size = 1024;

// A forward cursor over the block that never steps past its last byte.
class header_cursor {
 public:
  header_cursor(const unsigned char *p_first, const unsigned char *p_last)
      : p_cursor_(p_first), p_last_(p_last) {}

  bool is_at_limit() const { return p_cursor_ >= p_last_; }
  unsigned char byte() const { return *p_cursor_; }
  void step() { ++p_cursor_; }

  // Skips bytes for which the test holds, stopping at the last byte at most.
  template <typename Test>
  void skip_while(Test is_skipped) {
    while (p_cursor_ < p_last_ && is_skipped(*p_cursor_)) ++p_cursor_;
  }

  // The number of bytes from the cursor to the last byte, both included.
  size_t bytes_left() const { return static_cast<size_t>(p_last_ - p_cursor_) + 1; }
  const unsigned char *position() const { return p_cursor_; }

 private:
  const unsigned char *p_cursor_;
  const unsigned char *p_last_;
};

bool is_white_space(unsigned char byte) {
  return quire::is_white_space_byte(byte);
}

bool is_linearization_dictionary_start(const unsigned char *p_first, uint32_t size) {
  header_cursor cursor(p_first, p_first + size - 1);
  const auto skip = [&cursor](auto is_skipped) {
    if (cursor.is_at_limit()) return false;
    cursor.skip_while(is_skipped);
    return true;
  };
  // The header token, such as %PDF-1.3, and the line end after it.
  if (!skip([](unsigned char byte) { return !is_white_space(byte); })) return false;
  if (!skip(is_white_space)) return false;
  // An optional marker comment of bytes of 128 and above.
  if (cursor.is_at_limit()) return false;
  if (cursor.byte() == '%') {
    cursor.step();
    if (!skip([](unsigned char byte) { return is_white_space(byte) || byte >= 128; })) {
      return false;
    }
  }
  // Object number, generation number, "obj" and "<<", loosely.
  if (!skip(quire::is_decimal_digit_byte) || !skip(is_white_space) ||
      !skip(quire::is_decimal_digit_byte) || !skip(is_white_space)) {
    return false;
  }
  if (!skip([](unsigned char byte) {
        return byte == 'o' || byte == 'b' || byte == 'j' || byte == '<' || is_white_space(byte);
      })) {
    return false;
  }
  if (cursor.is_at_limit() || cursor.byte() != '/') return false;
  cursor.step();
  // "Linearized", exactly one SPACE, and a digit, all within the block.
  constexpr char key_and_space[] = "Linearized ";
  constexpr size_t key_and_space_length = sizeof(key_and_space) - 1;
  if (cursor.bytes_left() < key_and_space_length + 1) return false;
  const unsigned char *p_key = cursor.position();
  return std::memcmp(p_key, key_and_space, key_and_space_length) == 0 &&
         quire::is_decimal_digit_byte(p_key[key_and_space_length]);
}

}  // namespace

extern "C" {

int32_t is_pdf_file_linearized(file_information *p_file_information, uint32_t file_size,
                               int32_t *p_is_linearized) {
  buffer_information pdf_header_data_buffer{0, "pdf_header_data_buffer", 0, nullptr};
  const uint32_t block_size = std::min(file_size, header_block_size);
  if (!read_file_block_into_buffer(p_file_information, 0, block_size, &pdf_header_data_buffer)) {
    return 0;
  }
  quire::buffer_guard header_guard(pdf_header_data_buffer);
  const bool is_linearized =
      is_linearization_dictionary_start(pdf_header_data_buffer.p_data, pdf_header_data_buffer.size);
  *p_is_linearized = is_linearized ? 1 : 0;
  return 1;
}

}  // extern "C"
