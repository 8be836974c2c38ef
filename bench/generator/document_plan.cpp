/*
 * Fixes the number of each object before a byte is written, counting up in file order, so that
 * pages can refer to the resources and page tree that come after them.
 */
#include "document_plan.h"

DocumentPlan plan_document(const GeneratorOptions &options) {
  DocumentPlan plan;
  std::uint32_t image_count = 0;
  if (options.other_bytes > 0) {
    image_count = options.pages / options.images_every;
    if (image_count == 0) image_count = 1;
  }
  for (std::uint32_t image = 0; image < image_count; ++image) {
    // The remainder goes one byte each to the first images, so the shares add up: 10 bytes over 3
    // images give 4, 3 and 3.
    std::uint64_t share = options.other_bytes / image_count;
    if (image < options.other_bytes % image_count) ++share;
    plan.image_bytes.push_back(share);
  }
  std::uint32_t next = 1;
  plan.images_after_page.assign(options.pages + 1, 0);
  for (std::uint32_t page = 1; page <= options.pages; ++page) {
    plan.content_objects.push_back(next++);
    if (options.two_streams) plan.second_content_objects.push_back(next++);
    plan.page_objects.push_back(next++);
    bool is_block_end = page % options.images_every == 0 || page == options.pages;
    // With 25 pages and an image every 10, images follow pages 10 and 20, and page 25 gets none.
    if (is_block_end && plan.image_objects.size() < image_count) {
      plan.image_objects.push_back(next++);
      plan.images_after_page[page] = static_cast<std::uint32_t>(plan.image_objects.size());
    }
  }
  plan.resources = next++;
  plan.fonts[0] = next++;
  plan.fonts[1] = next++;
  plan.pages = next++;
  plan.catalog = next++;
  plan.info = next++;
  plan.object_count = next - 1;
  return plan;
}
