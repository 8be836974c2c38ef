/*
 * Fetches byte ranges of the input on demand and runs small scanners over them. The header and
 * dictionary searches scan what a window holds and accept the answer only if enough bytes follow
 * the place where the scan stopped, or the file ends; otherwise the window grows and the scan
 * starts over. Growth can move the bytes, so a position that must outlive it is kept as an offset,
 * not a pointer. The pattern search instead loads overlapping chunks one after another.
 */
#include "source_file.h"

#include <cstdio>
#include <cstring>

#include "fitleaf_document.h"
#include "silent_scan.h"
#include "tool_output.h"

#if !defined(_WIN32)
#include <unistd.h>

#include <cerrno>
#endif

namespace fitleaf {

namespace {

#if defined(_WIN32)
// The stream positioned at an absolute offset (files reach 4 GiB, past a long).
bool read_at(std::FILE *p_file, uint32_t offset, uint32_t length, unsigned char *p_bytes) {
  return _fseeki64(p_file, static_cast<int64_t>(offset), SEEK_SET) == 0 &&
         std::fread(p_bytes, 1, length, p_file) == length;
}
#else
// A positioned read of the descriptor: one call, and safe on any thread.
bool read_at(std::FILE *p_file, uint32_t offset, uint32_t length, unsigned char *p_bytes) {
  const int descriptor = fileno(p_file);
  // pread may deliver fewer bytes than asked, so the loop advances until the full length has
  // arrived. An interrupted call is repeated; a count of 0 means the file ended early and is a
  // failure.
  while (length != 0) {
    const ssize_t count = pread(descriptor, p_bytes, length, static_cast<off_t>(offset));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    p_bytes += count;
    offset += static_cast<uint32_t>(count);
    length -= static_cast<uint32_t>(count);
  }
  return true;
}
#endif

// Gives an empty window a non-null begin() equal to end(), so scanners can compare and subtract
// its pointers. All windows share it.
unsigned char no_bytes[1] = {0};

}  // namespace

bool read_source_bytes_silently(const source_document &document, uint32_t offset, uint32_t length,
                                unsigned char *p_bytes) {
  return length == 0 || read_at(document.p_file->p_file, offset, length, p_bytes);
}

int32_t read_source_bytes(const source_document &document, uint32_t offset, uint32_t length,
                          unsigned char *p_bytes) {
  if (read_source_bytes_silently(document, offset, length, p_bytes)) return 1;
  print_output(
      "ERROR - Unable to read file [%s] in read_source_bytes.\n",
      reinterpret_cast<const char *>(document.p_file->file_name_buffer_information.p_data));
  return 0;
}

// buffer_ owns the memory and starts unallocated; text_ is only a view of it, or of no_bytes, and
// is never freed.
source_window::source_window(const char *variable_name)
    : buffer_{0, variable_name, 0, nullptr}, text_{1, variable_name, 0, no_bytes} {}

source_window::~source_window() {
  if (buffer_.is_initialized) free_buffer(&buffer_);
}

int32_t source_window::load(const source_document &document, uint32_t offset, uint32_t length) {
  offset_ = offset;
  // The window is emptied before anything can fail, so a failed load leaves no stale bytes in
  // view.
  text_.size = 0;
  text_.p_data = no_bytes;
  is_at_end_of_file_ = true;
  if (offset >= document.file_size) return 1;
  const uint32_t rest = document.file_size - offset;
  const uint32_t wanted = length < rest ? length : rest;
  // Only a zero length inside the file gets here. The end flag is cleared so that a later grow
  // still fetches the first bytes.
  if (wanted == 0) {
    is_at_end_of_file_ = false;
    return 1;
  }
  const int32_t is_ready = buffer_.is_initialized ? reallocate_buffer(&buffer_, wanted)
                                                  : allocate_buffer(&buffer_, wanted);
  if (is_ready == 0 || read_source_bytes(document, offset, wanted, buffer_.p_data) == 0) return 0;
  text_.size = wanted;
  text_.p_data = buffer_.p_data;
  is_at_end_of_file_ = wanted == rest;
  return 1;
}

int32_t source_window::grow(const source_document &document) {
  if (is_at_end_of_file_) return 1;
  const uint32_t held = text_.size;
  const uint32_t rest = document.file_size - offset_;
  // The product is taken in 64 bits because four times a window of 1 GiB or more does not fit in
  // 32. In a file of 10000 bytes read from offset 0, a window of 4096 asks for 16384, is capped at
  // 10000 and is then at the end.
  const uint64_t larger =
      held < first_window_length ? first_window_length : static_cast<uint64_t>(held) * 4;
  const uint32_t wanted = larger < rest ? static_cast<uint32_t>(larger) : rest;
  const int32_t is_ready = buffer_.is_initialized ? reallocate_buffer(&buffer_, wanted)
                                                  : allocate_buffer(&buffer_, wanted);
  // Only the new bytes are read, which relies on reallocate_buffer keeping the first `held` bytes.
  if (is_ready == 0 ||
      read_source_bytes(document, offset_ + held, wanted - held, buffer_.p_data + held) == 0) {
    return 0;
  }
  text_.size = wanted;
  text_.p_data = buffer_.p_data;
  is_at_end_of_file_ = wanted == rest;
  return 1;
}

int32_t find_in_source(const source_document &document, uint32_t from, uint32_t to,
                       const char *pattern, uint32_t *p_found) {
  const auto length = static_cast<uint32_t>(std::strlen(pattern));
  if (to > document.file_size) to = document.file_size;
  source_window chunk("searched_chunk");
  for (uint32_t start = from; start < to; start += source_chunk_length) {
    // Each chunk also holds the bytes of a match that begins at its end.
    const uint32_t rest = to - start;
    const uint32_t span = rest < source_chunk_length ? rest : source_chunk_length;
    // For a pattern of 9 bytes, 8 extra bytes are loaded, so a match beginning at the last byte of
    // the span is held whole.
    if (chunk.load(document, start, span + length - 1) == 0) return -1;
    const unsigned char *p_match = find_bytes(chunk.begin(), chunk.end(), pattern);
    if (p_match != nullptr && chunk.offset_of(p_match) < start + span) {
      *p_found = chunk.offset_of(p_match);
      return 1;
    }
  }
  return 0;
}

int32_t read_header_in_window(const source_document &document, source_window &window,
                              uint32_t *p_object_number, uint32_t *p_generation,
                              const unsigned char **p_after) {
  while (true) {
    const unsigned char *p_stop = nullptr;
    const bool is_header = read_object_header(window.begin(), window.end(), *p_object_number,
                                              *p_generation, *p_after, &p_stop);
    // The word "obj" needs the byte after it to be told from a longer word.
    const unsigned char *p_last = is_header ? *p_after : p_stop;
    // Four bytes are "obj" and the byte after it. If the window ends in "12 0 ob", the scan stops
    // at "ob" with two bytes held, so the window grows before the answer is given. The numbers may
    // have been overwritten even when the result is 0.
    if (window.has_room(p_last, 4)) return is_header ? 1 : 0;
    if (window.grow(document) == 0) return -1;
  }
}

int32_t find_dictionary_in_window(const source_document &document, source_window &window,
                                  uint32_t start, uint32_t room_after,
                                  const unsigned char **p_dictionary,
                                  const unsigned char **p_dictionary_end) {
  while (true) {
    // Worked out anew in each round, since grow may have moved the buffer.
    const unsigned char *p = skip_space(window.begin() + start, window.end());
    const unsigned char *p_end = skip_balanced_dictionary(p, window.end());
    // Without an end, a dictionary that has begun may end past the window.
    const bool is_begun = window.end() - p < 2 || (p[0] == '<' && p[1] == '<');
    if (p_end == nullptr && (!is_begun || window.reaches_end_of_file())) return 0;
    // The room is counted from the first byte after any white space and comments that follow the
    // dictionary.
    if (p_end != nullptr && window.has_room(skip_space(p_end, window.end()), room_after)) {
      *p_dictionary = p;
      *p_dictionary_end = p_end;
      return 1;
    }
    if (window.grow(document) == 0) return -1;
  }
}

int32_t find_dictionary_after_header(const source_document &document, source_window &window,
                                     uint32_t room_after, const unsigned char **p_dictionary,
                                     const unsigned char **p_dictionary_end) {
  uint32_t number = 0;
  uint32_t generation = 0;
  const unsigned char *p_after = nullptr;
  const int32_t header = read_header_in_window(document, window, &number, &generation, &p_after);
  if (header != 1) return header;
  // The header is held whole, so growing the window does not move it.
  return find_dictionary_in_window(document, window,
                                   static_cast<uint32_t>(p_after - window.begin()), room_after,
                                   p_dictionary, p_dictionary_end);
}

}  // namespace fitleaf
