// The last few results of looking a name operand up in the resources, kept
// for the stream being scanned: real scores name the same few graphics
// state dictionaries and colour spaces again and again, and each look-up
// reads objects of the file. The names are views of the stream's own bytes.
#ifndef QUIRE_WIDERULE_LOOKUP_CACHE_H
#define QUIRE_WIDERULE_LOOKUP_CACHE_H

#include <cstdint>
#include <string_view>

template <typename value_type>
class lookup_cache {
 public:
  static constexpr uint32_t capacity = 8;

  // The value kept for the name, or nullptr.
  const value_type *find(std::string_view name_token) const {
    for (uint32_t index = 0; index < count_; ++index) {
      if (names_[index] == name_token) return &values_[index];
    }
    return nullptr;
  }
  // Keeps the value, in place of the oldest when all places are taken.
  void keep(std::string_view name_token, const value_type &value) {
    const uint32_t index = count_ < capacity ? count_++ : next_replaced_;
    if (count_ == capacity) next_replaced_ = (index + 1) % capacity;
    names_[index] = name_token;
    values_[index] = value;
  }

 private:
  std::string_view names_[capacity];
  value_type values_[capacity];
  uint32_t count_ = 0;
  uint32_t next_replaced_ = 0;
};

#endif
