/*
 * Encodes raw bytes with four PDF stream filters, each function returning the finished text or
 * bytes with that filter's end marker. The functions share no state and can be called in any
 * order. ASCII85, hex and run-length work straight through the input, while LZW keeps a string
 * table and sends codes of changing width through a bit packer that joins them into bytes.
 */
#include "filter_encoders.h"

#include <cstdint>
#include <cstdio>
#include <map>

namespace quire_test {

namespace {

class bit_writer {
 public:
  // Packs bits from the highest down, so codes run across byte borders: a 9-bit 256 fills one byte
  // with 0x80 and leaves a single 0 bit waiting.
  void put(uint32_t code, int width) {
    for (int bit = width - 1; bit >= 0; --bit) {
      current_ = static_cast<uint8_t>((current_ << 1) | ((code >> bit) & 1));
      if (++count_ == 8) {
        out_ += static_cast<char>(current_);
        current_ = 0;
        count_ = 0;
      }
    }
  }
  std::string finish() {
    // Pads the last byte with zero bits on the right. Empty LZW input is just the codes 256 and
    // 257, 18 bits, and comes out as 80 40 40 in hex.
    if (count_ != 0) out_ += static_cast<char>(current_ << (8 - count_));
    return out_;
  }

 private:
  std::string out_;
  uint8_t current_ = 0;
  int count_ = 0;
};

}  // namespace

// The code width follows the reader's table, which is one entry behind the
// writer's: after the reader's j-th code it holds 258 + (j - 1) entries.
std::string lzw_encode(std::string_view data, bool early_change) {
  bit_writer writer;
  const uint32_t early = early_change ? 1 : 0;
  std::map<std::string, uint32_t> table;
  uint32_t next_code = 258;
  int width = 9;
  uint32_t codes_since_clear = 0;
  auto reset = [&]() {
    table.clear();
    for (uint32_t code = 0; code < 256; ++code)
      table[std::string(1, static_cast<char>(code))] = code;
    next_code = 258;
    codes_since_clear = 0;
  };
  auto emit = [&](uint32_t code) {
    writer.put(code, width);
    ++codes_since_clear;
    const uint32_t reader_next = 258 + (codes_since_clear - 1);
    // Widens only after the code is written, so the change applies to the next one. With early
    // change the 254th code after a clear brings reader_next to 511 and the 255th code takes 10
    // bits; without it the step comes one code later.
    if (reader_next + early >= (1u << width) && width < 12) ++width;
  };
  writer.put(256, 9);
  reset();
  std::string current;
  for (char byte : data) {
    std::string extended = current + byte;
    if (table.count(extended)) {
      current = extended;
      continue;
    }
    emit(table[current]);
    table[extended] = next_code++;
    current = std::string(1, byte);
    // Clears well before the 12-bit limit of 4096. The pending byte must go out first, under the
    // old table and width, because reset() discards both the table and the count.
    if (next_code == 4000) {
      emit(table[current]);
      writer.put(256, width);
      width = 9;
      reset();
      current.clear();
    }
  }
  if (!current.empty()) emit(table[current]);
  writer.put(257, width);
  return writer.finish();
}

std::string ascii85_encode(std::string_view data) {
  std::string out;
  for (size_t start = 0; start < data.size(); start += 4) {
    const size_t count = data.size() - start < 4 ? data.size() - start : 4;
    uint32_t value = 0;
    for (size_t index = 0; index < 4; ++index) {
      value = value * 256 + (index < count ? static_cast<uint8_t>(data[start + index]) : 0);
    }
    // The short form stands for a whole group of four zero bytes. A single trailing zero byte is
    // written as "!!" instead, so its length survives.
    if (value == 0 && count == 4) {
      out += 'z';
      continue;
    }
    char digits[5];
    for (int index = 4; index >= 0; --index) {
      digits[index] = static_cast<char>('!' + value % 85);
      value /= 85;
    }
    // A short group of n bytes is padded with zeros and keeps n + 1 digits: "A" alone gives "5l".
    out.append(digits, count + 1);
    if (start % 64 == 60) out += '\n';
  }
  return out + "~>";
}

std::string ascii_hex_encode(std::string_view data) {
  std::string out;
  char digits[3];
  for (size_t index = 0; index < data.size(); ++index) {
    // Going through uint8_t stops sign extension, which would turn byte E2 into FFFFFFE2 where
    // char is signed.
    std::snprintf(digits, sizeof digits, "%02X",
                  static_cast<unsigned>(static_cast<uint8_t>(data[index])));
    out += digits;
    if (index % 32 == 31) out += '\n';
  }
  return out + ">";
}

std::string run_length_encode(std::string_view data) {
  std::string out;
  size_t index = 0;
  while (index < data.size()) {
    size_t run = 1;
    while (index + run < data.size() && run < 128 && data[index + run] == data[index]) ++run;
    if (run >= 3) {
      // A run of 3 to 128 equal bytes gets a length byte from 254 down to 129, so it never
      // collides with the end marker 128.
      out += static_cast<char>(257 - run);
      out += data[index];
      index += run;
      continue;
    }
    size_t literal = 0;
    // Literals stop where three equal bytes begin; pairs stay inside, as a run would save nothing.
    // The run test above has already failed at index, so at least one byte is taken and literal -
    // 1 cannot wrap.
    while (index + literal < data.size() && literal < 128 &&
           !(index + literal + 2 < data.size() &&
             data[index + literal] == data[index + literal + 1] &&
             data[index + literal] == data[index + literal + 2])) {
      ++literal;
    }
    out += static_cast<char>(literal - 1);
    out.append(data.substr(index, literal));
    index += literal;
  }
  return out + static_cast<char>(128);
}

}  // namespace quire_test
