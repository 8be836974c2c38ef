// Object numbers and order of a generated document.
#pragma once

#include <cstdint>
#include <vector>

#include "generator_options.h"

struct DocumentPlan {
  // In file order: each page's content stream (or two), then its page object; an image
  // after every `images_every` pages; then resources, fonts, page tree,
  // catalog and information dictionary.
  std::vector<std::uint32_t> content_objects;         // by page, from page 1
  std::vector<std::uint32_t> second_content_objects;  // by page, with --two-streams only
  std::vector<std::uint32_t> page_objects;
  std::vector<std::uint32_t> image_objects;  // by image, from /Im1
  std::vector<std::uint64_t> image_bytes;
  std::vector<std::uint32_t> images_after_page;  // by page: the image that follows, or 0
  std::uint32_t resources = 0;
  std::uint32_t fonts[2] = {0, 0};
  std::uint32_t pages = 0;
  std::uint32_t catalog = 0;
  std::uint32_t info = 0;
  std::uint32_t object_count = 0;
};

DocumentPlan plan_document(const GeneratorOptions &options);
