/*
 * Both buffers are allocated once and reused, so a returned view lasts until the next call of the
 * same method; being separate, they let inflated data be deflated directly.
 */
#include "zlib_work.h"

#include <zlib.h>

ZlibWork::ZlibWork()
    : inflated_(new char[kStreamLimit]),
      deflated_(new char[compressBound(kStreamLimit)]),
      deflated_size_(compressBound(kStreamLimit)) {}

bool ZlibWork::inflate(std::string_view packed, std::string_view &data) {
  // Holds the capacity on entry and the actual size afterwards; data that do not fit give an error
  // code.
  uLongf size = kStreamLimit;
  int code =
      uncompress(reinterpret_cast<Bytef *>(inflated_.get()), &size,
                 reinterpret_cast<const Bytef *>(packed.data()), static_cast<uLong>(packed.size()));
  if (code != Z_OK) return false;
  data = std::string_view(inflated_.get(), size);
  return true;
}

bool ZlibWork::deflate(std::string_view data, std::string_view &packed) {
  // The output buffer is sized for inputs up to this limit.
  if (data.size() > kStreamLimit) return false;
  uLongf size = static_cast<uLongf>(deflated_size_);
  int code =
      compress2(reinterpret_cast<Bytef *>(deflated_.get()), &size,
                reinterpret_cast<const Bytef *>(data.data()), static_cast<uLong>(data.size()), 9);
  if (code != Z_OK) return false;
  packed = std::string_view(deflated_.get(), size);
  return true;
}
