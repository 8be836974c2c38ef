// Walking the page tree into one record per page.
#include <string>
#include <vector>

#include "document_test_support.h"
#include "quire_records.h"

namespace {

using namespace document_test;
using quire_test::pdf_builder;

class page_tree : public leak_checked_test {};

// pages is filled only when result is 1; after a refused walk it is empty.
struct walk_result {
  int32_t result = -1;
  std::string output;
  std::vector<page_object_information> pages;
};

// Copies the records out and frees the walk's buffer, so that tests can compare them after the
// document has gone out of scope. A refused walk must not leave a buffer, even when it had passed
// pages before the refusal.
walk_result walk(const std::string &pdf) {
  opened_document document(pdf);
  walk_result walked;
  page_objects_information pages{};
  pages.page_object_information_buffer = {0, "pages", 0, nullptr};
  walked.output = output_of([&] {
    walked.result = get_page_objects_information(document.file(), document.xref(), &pages);
  });
  if (walked.result == 1) {
    // The buffer went in under the name pages; the walk must have put its own name in.
    EXPECT_STREQ(pages.page_object_information_buffer.variable_name,
                 "p_page_objects_information -> page_object_information_buffer");
    const page_object_information *p_records = quire::page_records_of(pages);
    walked.pages.assign(p_records, p_records + pages.number_of_page_objects);
    if (pages.page_object_information_buffer.is_initialized == 1) {
      free_buffer(&pages.page_object_information_buffer);
    }
  } else {
    EXPECT_EQ(pages.page_object_information_buffer.is_initialized, 0);
  }
  return walked;
}

std::string r(uint32_t number) {
  return std::to_string(number) + " 0 R";
}

// The count is written as given and not taken from the kids, so tests can state a wrong one: kids
// 3 and 4 with count 5 give /Kids [ 3 0 R 4 0 R ] /Count 5.
std::string node(const std::vector<uint32_t> &kids, uint32_t count) {
  std::string text = "<< /Type /Pages /Kids [";
  for (uint32_t kid : kids) text += " " + r(kid);
  return text + " ] /Count " + std::to_string(count) + " >>";
}

// An empty argument leaves Contents out altogether, while the text null writes the entry with a
// null value.
std::string page_with(const std::string &contents) {
  return "<< /Type /Page /MediaBox [0 0 612 792]" +
         (contents.empty() ? std::string() : " /Contents " + contents) + " >>";
}

// With three pages, objects 4 to 6 are the pages and 7 to 9 their content streams, in the same
// order.
TEST_F(page_tree, ListsPagesInKidsOrderWithTheirContentStreams) {
  const std::string pdf = quire_test::make_score_pdf({"1 w", "2 w", "3 w"});
  const auto offsets = quire_test::read_xref_offsets(pdf);
  const walk_result walked = walk(pdf);
  ASSERT_EQ(walked.result, 1) << walked.output;
  EXPECT_EQ(walked.output, "");
  ASSERT_EQ(walked.pages.size(), 3u);
  for (uint32_t index = 0; index < 3; ++index) {
    const page_object_information &page = walked.pages[index];
    EXPECT_EQ(page.page_number, index + 1);
    EXPECT_EQ(page.page_object_reference.object_number, 4 + index);
    EXPECT_EQ(page.has_content_stream, 1);
    const uint32_t stream = 7 + index;
    EXPECT_EQ(page.content_stream_object_reference.object_number, stream);
    EXPECT_EQ(page.content_stream_object_offset, offsets.at(stream));
    // A stream object ends where the next one starts, and the last one at the table. Including the
    // 0 and the space behind xref keeps the search from stopping at startxref, which is followed
    // by an offset.
    const uint32_t end =
        index < 2 ? offsets.at(stream + 1) : static_cast<uint32_t>(pdf.rfind("xref\n0 "));
    EXPECT_EQ(page.content_stream_object_length, end - offsets.at(stream));
  }
}

// Kids order decides, not object numbers: node 3 lists 6 before 5, so the pages come out as 6, 5,
// 7, 8. Page 7 has a null Contents, which counts as no content stream, just like the missing entry
// of the others.
TEST_F(page_tree, WalksNestedNodesDepthFirst) {
  pdf_builder builder;
  const uint32_t catalog = builder.add_object("<< /Type /Catalog /Pages 2 0 R >>");
  // Setting objects by number lets a node name kids that are added later.
  builder.set_object(2, node({3, 4}, 4));
  builder.set_object(3, node({6, 5}, 2));
  builder.set_object(4, node({7, 8}, 2));
  for (uint32_t number = 5; number <= 8; ++number) {
    builder.set_object(number, page_with(number == 7 ? "null" : ""));
  }
  builder.set_root(catalog);
  const walk_result walked = walk(builder.build());
  ASSERT_EQ(walked.result, 1) << walked.output;
  const uint32_t expected_pages[] = {6, 5, 7, 8};
  ASSERT_EQ(walked.pages.size(), 4u);
  for (uint32_t index = 0; index < 4; ++index) {
    EXPECT_EQ(walked.pages[index].page_number, index + 1);
    EXPECT_EQ(walked.pages[index].page_object_reference.object_number, expected_pages[index]);
    EXPECT_EQ(walked.pages[index].has_content_stream, 0);
  }
}

// A repeated page is no cycle, since it is not its own ancestor. It gives two records, numbered 1
// and 2, for the same object, and the three visits stay within the four objects in use.
TEST_F(page_tree, AcceptsAPageListedTwice) {
  pdf_builder builder;
  const uint32_t catalog = builder.add_object("<< /Type /Catalog /Pages 2 0 R >>");
  builder.set_object(2, node({3, 3}, 2));
  builder.set_object(3, page_with(r(4)));
  builder.set_stream(4, "data");
  builder.set_root(catalog);
  const walk_result walked = walk(builder.build());
  ASSERT_EQ(walked.result, 1) << walked.output;
  ASSERT_EQ(walked.pages.size(), 2u);
  EXPECT_EQ(walked.pages[1].page_number, 2u);
  EXPECT_EQ(walked.pages[1].page_object_reference.object_number, 3u);
}

struct refused_tree_case {
  const char *name;
  std::string catalog;
  std::vector<std::string> objects;  // objects 2, 3, ...
  const char *output;
};

// The catalog must be added first: it becomes object 1 and the bodies 2, 3 and so on, which the
// references in the cases depend on.
std::string build_tree(const refused_tree_case &c) {
  pdf_builder builder;
  builder.set_root(builder.add_object(c.catalog));
  for (const std::string &body : c.objects) builder.add_object(body);
  return builder.build();
}

// Each refusal prints exactly one message, with nothing added by the calling functions. Contents 9
// 0 R names an object that is not in the table at all. Count 4 0 R is refused although object 4
// holds the right number, so the reference is not followed. In the last case the walk passes page
// 4 before it meets object 2 again, two levels below itself.
TEST_F(page_tree, RefusesTreesOutsideTheProfile) {
  const std::string catalog = "<< /Type /Catalog /Pages 2 0 R >>";
  // A correct root with one kid, for the cases that go wrong in the catalog or in the page.
  const std::string one_page = node({3}, 1);
  const refused_tree_case cases[] = {
      {"catalog not a dictionary",
       "42",
       {},
       "ERROR - Catalog object is not a dictionary in get_page_tree_root_object_info.\n"},
      {"catalog without Type",
       "<< /Pages 2 0 R >>",
       {one_page},
       "ERROR - catalog dictionary is of incorrect type in get_page_tree_root_object_info.\n"},
      {"catalog without Pages",
       "<< /Type /Catalog >>",
       {},
       "ERROR - Pages entry of catalog dictionary is not an indirect object reference in "
       "get_page_tree_root_object_info.\n"},
      {"tree object not a dictionary",
       catalog,
       {"[3 0 R]"},
       "ERROR - Page tree object is not a dictionary in process_page_tree_object.\n"},
      {"neither page nor node",
       catalog,
       {"<< /Type /Outlines /Kids [] >>"},
       "ERROR - page tree object is not a page object or page tree node in "
       "process_page_tree_object.\n"},
      {"Kids not an array",
       catalog,
       {"<< /Type /Pages /Kids 3 0 R /Count 1 >>"},
       "ERROR - Kids entry of page tree node is not an array in process_page_tree_object.\n"},
      {"direct dictionary in Kids",
       catalog,
       {"<< /Type /Pages /Kids [3 0 R << /Type /Page >>] /Count 2 >>", page_with("")},
       "ERROR - object in Kids array is not an indirect object reference in "
       "process_page_tree_object.\n"},
      {"Contents array",
       catalog,
       {one_page, page_with("[4 0 R 5 0 R]")},
       "ERROR - Contents entry of page object is an array (which is not supported by this "
       "program) in process_page_tree_object.\n"},
      {"Contents true",
       catalog,
       {one_page, page_with("true")},
       "ERROR - Contents entry of page object is an object keyword that is not null in "
       "process_page_tree_object.\n"},
      {"Contents a string",
       catalog,
       {one_page, page_with("(4 0 R)")},
       "ERROR - Contents entry of page object is not an indirect object reference, object "
       "keyword or array in process_page_tree_object.\n"},
      {"Contents a free object",
       catalog,
       {one_page, page_with("9 0 R")},
       "ERROR - Unable to find object in xref section information in get_object_offset.\n"},
      {"Count too large",
       catalog,
       {node({3, 4}, 5), page_with(""), page_with("")},
       "ERROR - page count is incorrect in get_page_objects_information.\n"},
      {"Count a reference",
       catalog,
       {"<< /Type /Pages /Kids [3 0 R] /Count 4 0 R >>", page_with(""), "1"},
       "ERROR - Dictionary entry is not a number in get_unsigned_int_dict_entry_val.\n"},
      {"node that lists itself",
       catalog,
       {node({3, 2}, 2), page_with("")},
       "ERROR - page tree object [2 0 R] is one of its own ancestors in "
       "process_page_tree_object.\n"},
      {"node that lists its grandparent",
       catalog,
       {node({3}, 1), node({4, 2}, 1), page_with("")},
       "ERROR - page tree object [2 0 R] is one of its own ancestors in "
       "process_page_tree_object.\n"},
  };
  for (const refused_tree_case &c : cases) {
    SCOPED_TRACE(c.name);
    const walk_result walked = walk(build_tree(c));
    EXPECT_EQ(walked.result, 0);
    EXPECT_EQ(walked.output, c.output);
  }
}

// The filler becomes object 5, so number 4 lies inside the table and is reported as free, whereas
// a number outside the table is reported as not found.
TEST_F(page_tree, ReportsAFreeContentStreamWithItsIndices) {
  pdf_builder builder;
  builder.set_root(builder.add_object("<< /Type /Catalog /Pages 2 0 R >>"));
  builder.add_object(node({3}, 1));
  builder.add_object(page_with(r(4)));
  builder.reserve_object();  // object 4 is a free entry
  builder.add_object("(filler)");
  const walk_result walked = walk(builder.build());
  EXPECT_EQ(walked.result, 0);
  EXPECT_EQ(walked.output,
            "ERROR - Found object is free, subsection [0], entry [4] in get_object_offset.\n");
}

// A chain of page tree nodes, each the only kid of the one above, ending in a page.
std::string chain_of_nodes(uint32_t number_of_nodes) {
  pdf_builder builder;
  builder.set_root(builder.add_object("<< /Type /Catalog /Pages 2 0 R >>"));
  // The node at level n is object 2 + n and lists object 3 + n. With two nodes, 2 lists 3, 3 lists
  // 4, and 4 is the page added after the loop.
  for (uint32_t level = 0; level < number_of_nodes; ++level) {
    builder.add_object(node({3 + level}, 1));
  }
  builder.add_object(page_with(""));
  return builder.build();
}

// The page counts as a level: 255 nodes make 256 levels and pass, 256 nodes make 257 and are
// refused. No object repeats, so the limit on visits is not what stops the walk.
TEST_F(page_tree, BoundsTheDepthOfTheTree) {
  const walk_result deepest = walk(chain_of_nodes(255));  // 256 levels with the page
  EXPECT_EQ(deepest.result, 1) << deepest.output;
  EXPECT_EQ(deepest.pages.size(), 1u);
  const walk_result too_deep = walk(chain_of_nodes(256));
  EXPECT_EQ(too_deep.result, 0);
  EXPECT_EQ(too_deep.output,
            "ERROR - page tree is more than [256] levels deep in process_page_tree_object.\n");
}

// Neither of the other checks can stop this tree: it is only 41 levels deep and no node is its own
// ancestor. The limit is the number of objects in use, 42: the catalog, the page and 40 nodes. The
// first way down to the page alone visits 41 of them.
TEST_F(page_tree, StopsARepeatedSubtreeFromGrowingWithoutBound) {
  // Node k lists node k-1 twice: 2^40 pages from 43 objects.
  pdf_builder builder;
  builder.set_root(builder.add_object("<< /Type /Catalog /Pages 42 0 R >>"));
  builder.add_object(page_with(""));  // object 2
  // Each of the 40 nodes doubles the pages of the one before. Their Count of 0 plays no part, as
  // the message about visits is the only one printed.
  for (uint32_t number = 3; number <= 42; ++number) {
    builder.add_object(node({number - 1, number - 1}, 0));
  }
  const walk_result walked = walk(builder.build());
  EXPECT_EQ(walked.result, 0);
  EXPECT_EQ(walked.output,
            "ERROR - page tree walk visits more objects than the [42] objects in use in "
            "process_page_tree_object.\n");
}

// The root comes from the catalog's Pages entry and the count from the root's Count. Object 4 is a
// dictionary too, but not a page tree node, so asking it for a count is refused.
TEST_F(page_tree, ReadsTheRootAndItsCount) {
  opened_document document(quire_test::make_score_pdf({"a", "b"}));
  indirect_object_reference root{0, 0};
  ASSERT_EQ(get_page_tree_root_object_info(document.file(), document.xref(), &root), 1);
  EXPECT_EQ(root.object_number, 2u);
  uint32_t count = 0;
  ASSERT_EQ(get_expected_page_count(document.file(), document.xref(), &root, &count), 1);
  EXPECT_EQ(count, 2u);
  const indirect_object_reference page = ref(4);
  EXPECT_EQ(output_of([&] {
              EXPECT_EQ(get_expected_page_count(document.file(), document.xref(), &page, &count),
                        0);
            }),
            "ERROR - object is not a page tree node in get_expected_page_count.\n");
}

// Passes object 2 straight to get_expected_page_count. An array there gets a different message
// from a dictionary that is not a page tree node.
TEST_F(page_tree, CountNeedsAPageTreeNodeDictionary) {
  pdf_builder builder;
  builder.set_root(builder.add_object("<< /Type /Catalog /Pages 2 0 R >>"));
  builder.add_object("[3 0 R]");
  opened_document document(builder.build());
  const indirect_object_reference root = ref(2);
  uint32_t count = 0;
  EXPECT_EQ(output_of([&] {
              EXPECT_EQ(get_expected_page_count(document.file(), document.xref(), &root, &count),
                        0);
            }),
            "ERROR - Page tree node is not a dictionary in get_expected_page_count.\n");
}

}  // namespace
