// Reading the input by position: fitleaf never holds the whole file, only
// the bytes a step needs. A source_window holds the bytes from one offset on
// and grows when what it holds turns out to be too short, so that a scan over
// it gives the answer it would give over the rest of the file.
#ifndef QUIRE_FITLEAF_SOURCE_FILE_H
#define QUIRE_FITLEAF_SOURCE_FILE_H

#include <cstdint>

#include "quire/quirelib.h"

namespace fitleaf {

struct source_document;

// The bytes a window holds at first, and the most a chunked pass over the
// file holds at once.
inline constexpr uint32_t first_window_length = 4096;
inline constexpr uint32_t source_chunk_length = 1048576;

// Reads `length` bytes from `offset` (both within the file) into p_bytes. 0
// after a message.
int32_t read_source_bytes(const source_document &document, uint32_t offset, uint32_t length,
                          unsigned char *p_bytes);
// The same without a message: false when the read fails. Outside Windows it
// may be called on any thread (a positioned read of the descriptor).
bool read_source_bytes_silently(const source_document &document, uint32_t offset, uint32_t length,
                                unsigned char *p_bytes);

class source_window {
 public:
  explicit source_window(const char *variable_name);
  ~source_window();
  source_window(const source_window &) = delete;
  source_window &operator=(const source_window &) = delete;

  // Holds the `length` bytes from `offset` on, or those up to the end of the
  // file; none when `offset` is at or past it. 0 after a message.
  int32_t load(const source_document &document, uint32_t offset, uint32_t length);
  // Holds four times as many bytes from the same offset, as far as the file
  // goes (nothing to do at its end). Pointers into the window become invalid.
  int32_t grow(const source_document &document);
  bool reaches_end_of_file() const { return is_at_end_of_file_; }
  // Whether the `needed` bytes from p are held, or the file ends before them.
  bool has_room(const unsigned char *p, uint32_t needed) const {
    return is_at_end_of_file_ || static_cast<uint64_t>(end() - p) >= needed;
  }
  // Exactly the bytes held, for the library's routines.
  const buffer_information &text() const { return text_; }
  const unsigned char *begin() const { return text_.p_data; }
  const unsigned char *end() const { return text_.p_data + text_.size; }
  uint32_t offset() const { return offset_; }
  uint32_t offset_of(const unsigned char *p) const {
    return offset_ + static_cast<uint32_t>(p - begin());
  }

 private:
  buffer_information buffer_;
  buffer_information text_;
  uint32_t offset_ = 0;
  bool is_at_end_of_file_ = true;
};

// The first occurrence of `pattern` that begins in [from, to), searched in
// chunks: 1 with *p_found set, 0 when there is none, -1 after a message.
int32_t find_in_source(const source_document &document, uint32_t from, uint32_t to,
                       const char *pattern, uint32_t *p_found);

// "N G obj" at the window's first byte, the window grown while the header
// could go on past what it holds: 1 with the numbers and the position after
// "obj" (with a byte after it held, where the file has one), 0 (silently)
// when no header stands there, -1 after a message.
int32_t read_header_in_window(const source_document &document, source_window &window,
                              uint32_t *p_object_number, uint32_t *p_generation,
                              const unsigned char **p_after);

// A balanced dictionary after white space from the window's byte `start` on,
// the window grown until it holds the dictionary and `room_after` bytes after
// it (or the file ends): 1 with its extent, 0 (silently) when there is none,
// -1 after a message.
int32_t find_dictionary_in_window(const source_document &document, source_window &window,
                                  uint32_t start, uint32_t room_after,
                                  const unsigned char **p_dictionary,
                                  const unsigned char **p_dictionary_end);
// The same after the header at the window's offset (0 also when no header
// stands there).
int32_t find_dictionary_after_header(const source_document &document, source_window &window,
                                     uint32_t room_after, const unsigned char **p_dictionary,
                                     const unsigned char **p_dictionary_end);

}  // namespace fitleaf

#endif
