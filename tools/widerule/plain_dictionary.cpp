// Finding an entry of a plainly written dictionary by its bytes.
#include "plain_dictionary.h"

#include <cstdint>

#include "quire_byte_classes.h"

namespace {

// Arrays and dictionaries nested deeper than this are left to the library.
constexpr uint32_t deepest_plain_nesting = 32;

bool is_digit(unsigned char byte) {
  return byte >= '0' && byte <= '9';
}

// A cursor over the dictionary's bytes. Each step returns false at what a
// plain dictionary does not hold (and at the end of the bytes).
class plain_scanner {
 public:
  plain_scanner(const unsigned char *p_position, const unsigned char *p_end)
      : p_position_(p_position), p_end_(p_end) {}

  const unsigned char *position() const { return p_position_; }

  bool skip_double(unsigned char byte) {
    if (p_end_ - p_position_ < 2 || p_position_[0] != byte || p_position_[1] != byte) return false;
    p_position_ += 2;
    return true;
  }

  void skip_blanks() {
    while (p_position_ < p_end_ && quire::is_white_space_byte(*p_position_)) ++p_position_;
  }

  bool is_at(unsigned char byte) const { return p_position_ < p_end_ && *p_position_ == byte; }

  // Whether a value can begin here: the library would read the one that does.
  bool is_at_value() const {
    return p_position_ < p_end_ &&
           (*p_position_ == '/' || *p_position_ == '[' || *p_position_ == '<' ||
            *p_position_ == '(' || quire::is_regular_byte(*p_position_));
  }

  bool is_at_regular() const {
    return p_position_ < p_end_ && quire::is_regular_byte(*p_position_);
  }

  // A run of regular bytes, as a view.
  std::string_view read_regular_run() {
    const unsigned char *p_start = p_position_;
    while (p_position_ < p_end_ && quire::is_regular_byte(*p_position_)) ++p_position_;
    return {reinterpret_cast<const char *>(p_start), static_cast<size_t>(p_position_ - p_start)};
  }

  // A key: "/" and its name, which must have no "#" escape, so that its
  // bytes are its decoded name.
  bool read_key(std::string_view *p_key) {
    if (!is_at('/')) return false;
    ++p_position_;
    *p_key = read_regular_run();
    return p_key->find('#') == std::string_view::npos;
  }

  // The value of an entry; a number may be the start of a reference
  // ("12 0 R"), as in a dictionary only a key or its end can follow a value.
  bool skip_entry_value(uint32_t depth) {
    const bool is_number = p_position_ < p_end_ && is_digit(*p_position_);
    if (!skip_value(depth)) return false;
    if (!is_number) return true;
    const unsigned char *p_after_number = p_position_;
    skip_blanks();
    if (!is_at_regular()) {
      p_position_ = p_after_number;
      return true;
    }
    const std::string_view generation = read_regular_run();
    for (char byte : generation) {
      if (!is_digit(static_cast<unsigned char>(byte))) return false;
    }
    skip_blanks();
    return read_regular_run() == "R";
  }

  // One value: a name, a regular run (a number, a keyword, or a part of a
  // reference inside an array), an array or a dictionary.
  bool skip_value(uint32_t depth) {
    if (p_position_ >= p_end_) return false;
    if (*p_position_ == '/') {
      ++p_position_;
      read_regular_run();
      return true;
    }
    if (quire::is_regular_byte(*p_position_)) {
      read_regular_run();
      return true;
    }
    if (depth >= deepest_plain_nesting) return false;
    if (*p_position_ == '[') {
      ++p_position_;
      while (true) {
        skip_blanks();
        if (is_at(']')) {
          ++p_position_;
          return true;
        }
        if (!skip_value(depth + 1)) return false;
      }
    }
    if (!skip_double('<')) return false;
    while (true) {
      skip_blanks();
      if (skip_double('>')) return true;
      std::string_view key;
      if (!read_key(&key)) return false;
      skip_blanks();
      if (!skip_entry_value(depth + 1)) return false;
    }
  }

 private:
  const unsigned char *p_position_;
  const unsigned char *p_end_;
};

}  // namespace

plain_entry find_plain_entry(const buffer_information &dictionary, std::string_view key,
                             const unsigned char **p_value) {
  plain_scanner scanner(dictionary.p_data, dictionary.p_data + dictionary.size);
  if (!scanner.skip_double('<')) return plain_entry::not_plain;
  while (true) {
    scanner.skip_blanks();
    if (scanner.skip_double('>')) return plain_entry::missing;
    std::string_view entry_key;
    if (!scanner.read_key(&entry_key)) return plain_entry::not_plain;
    scanner.skip_blanks();
    if (entry_key == key) {
      if (!scanner.is_at_value()) return plain_entry::not_plain;
      *p_value = scanner.position();
      return plain_entry::found;
    }
    if (!scanner.skip_entry_value(1)) return plain_entry::not_plain;
  }
}
