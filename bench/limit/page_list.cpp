/*
 * Reads number pairs until one does not parse; a list without pairs counts as failure, and offset
 * and extent stay zero for the caller.
 */
#include "page_list.h"

#include <cstdio>

bool read_page_list(const std::string &path, std::vector<ContentStreamPage> &pages) {
  std::FILE *file = std::fopen(path.c_str(), "r");
  if (file == nullptr) {
    std::fprintf(stderr, "limit_work: cannot read the page list %s\n", path.c_str());
    return false;
  }
  ContentStreamPage page;
  while (std::fscanf(file, "%u %u", &page.page_number, &page.object_number) == 2) {
    pages.push_back(page);
  }
  std::fclose(file);
  return !pages.empty();
}
