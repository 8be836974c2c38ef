// Sorting the page records by the offset of their content stream objects.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "document_test_support.h"
#include "quire_records.h"

namespace {

using namespace document_test;

// A page without a content stream gets offset 0 by default, the lowest there is, so the flag and
// not the offset has to put it last.
page_object_information page(uint32_t page_number, int32_t has_content_stream,
                             uint32_t offset = 0) {
  page_object_information record{};
  record.page_number = page_number;
  record.page_object_reference = {page_number + 100, 0};
  record.has_content_stream = has_content_stream;
  record.content_stream_object_reference = {page_number + 200, 0};
  record.content_stream_object_offset = offset;
  record.content_stream_object_length = 10;
  return record;
}

struct compare_case {
  page_object_information a, b;
  int sign;
};

// Pages without a content stream come after those with one and are equal to each other. The last
// case rules out comparing by subtraction: 0 - 4294967295 wraps to 1 in 32 bits and would give the
// wrong sign.
TEST(page_sort, ComparesByContentStreamThenOffset) {
  const compare_case cases[] = {
      {page(1, 0), page(2, 0), 0},
      {page(1, 0), page(2, 1, 5), 1},
      {page(1, 1, 5), page(2, 0), -1},
      {page(1, 1, 5), page(2, 1, 9), -1},
      {page(1, 1, 9), page(2, 1, 5), 1},
      {page(1, 1, 7), page(2, 1, 7), 0},
      {page(1, 1, 0), page(2, 1, 4294967295u), -1},
  };
  for (const compare_case &c : cases) {
    const int result = compare_func_for_srt_pg_obj_inf(&c.a, &c.b);
    // Only the sign of the result matters, so any positive value becomes 1 and any negative one
    // -1.
    EXPECT_EQ((result > 0) - (result < 0), c.sign)
        << c.a.content_stream_object_offset << " " << c.b.content_stream_object_offset;
  }
}

// Takes the records by value, so sorting leaves the caller's list alone. The buffer only borrows
// the vector's memory and must not be passed to free_buffer.
std::vector<uint32_t> sorted_page_numbers(std::vector<page_object_information> records) {
  page_objects_information pages{};
  pages.number_of_page_objects = static_cast<uint32_t>(records.size());
  pages.page_object_information_buffer = {1, "pages", 0,
                                          reinterpret_cast<unsigned char *>(records.data())};
  EXPECT_EQ(sort_pg_obj_inf_by_cntnt_offset(&pages), 1);
  std::vector<uint32_t> numbers;
  for (const page_object_information &record : records) numbers.push_back(record.page_number);
  return numbers;
}

// Pages 3 and 6 share offset 100 and stay in that order, then come 5 at 200 and 1 at 300; 2 and 4
// have no stream. An empty list also sorts successfully.
TEST(page_sort, PutsStreamsInFileOrderAndPagesWithoutOneLastKeepingPageOrder) {
  EXPECT_EQ(sorted_page_numbers({page(1, 1, 300), page(2, 0), page(3, 1, 100), page(4, 0),
                                 page(5, 1, 200), page(6, 1, 100)}),
            (std::vector<uint32_t>{3, 6, 5, 1, 2, 4}));
  EXPECT_EQ(sorted_page_numbers({}), std::vector<uint32_t>{});
}

TEST(page_sort, MatchesAStableSortOnLargeLists) {
  std::mt19937 random(7);
  for (uint32_t size : {17u, 100u, 1000u}) {
    std::vector<page_object_information> records;
    for (uint32_t number = 1; number <= size; ++number) {
      // With only 50 offsets for up to 1000 pages there are many ties, which stability alone
      // settles. The two random calls may run in either order, but the expected order is worked
      // out from the same records.
      records.push_back(page(number, random() % 5 != 0, random() % 50));
    }
    std::vector<page_object_information> expected = records;
    std::stable_sort(expected.begin(), expected.end(), [](const auto &a, const auto &b) {
      return compare_func_for_srt_pg_obj_inf(&a, &b) < 0;
    });
    std::vector<uint32_t> expected_numbers;
    for (const auto &record : expected) expected_numbers.push_back(record.page_number);
    EXPECT_EQ(sorted_page_numbers(records), expected_numbers) << size;
  }
}

TEST(page_sort, SortsAWalkedDocumentIntoFileOrder) {
  // The indices 2, 0, 1 put the streams into the file in the order of pages 3, 1, 2, so file order
  // differs from page order.
  opened_document document(quire_test::make_score_pdf({"a", "b", "c"}, {{2, 0, 1}}));
  page_objects_information pages{};
  pages.page_object_information_buffer = {0, "pages", 0, nullptr};
  ASSERT_EQ(get_page_objects_information(document.file(), document.xref(), &pages), 1);
  sort_pg_obj_inf_by_cntnt_offset(&pages);
  const page_object_information *p_records = quire::page_records_of(pages);
  EXPECT_EQ(p_records[0].page_number, 3u);
  EXPECT_EQ(p_records[1].page_number, 1u);
  EXPECT_EQ(p_records[2].page_number, 2u);
  EXPECT_LT(p_records[0].content_stream_object_offset, p_records[1].content_stream_object_offset);
  EXPECT_LT(p_records[1].content_stream_object_offset, p_records[2].content_stream_object_offset);
  free_buffer(&pages.page_object_information_buffer);
}

}  // namespace
