// The page tree walk of the conversion plan.
#ifndef QUIRE_FITLEAF_PAGE_TREE_WALK_H
#define QUIRE_FITLEAF_PAGE_TREE_WALK_H

#include "conversion_plan.h"

namespace fitleaf {

// Fills the plan's page records, in page order, and their parts.
int32_t walk_page_tree(source_document &document, conversion_plan &plan);

}  // namespace fitleaf

#endif
