// The framework's scan for where the tokens of page content data begin: each
// case marks with ^ every byte that begins a token.
#include "content_token_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Steps the scan through the positions in rising order, as it cannot go back. The result has one
// mark per data byte, so the two strings of a case line up.
std::string token_starts(const std::string &data) {
  content_token_scan scan(reinterpret_cast<const unsigned char *>(data.data()),
                          static_cast<uint32_t>(data.size()));
  std::string marks;
  for (uint32_t position = 0; position < data.size(); ++position) {
    scan.advance_to(position);
    marks += scan.is_at_token_start() ? '^' : '.';
  }
  return marks;
}

TEST(content_token_scan, marks_the_bytes_that_begin_a_token) {
  // Some rules that the cases fix: a lone carriage return ends a comment; nested and escaped
  // parentheses do not close a string; the ">>>" in ">a>>>b" is read as ">>" and then ">". Inline
  // image data are scanned like other content, so the "(" in the last case opens a string that
  // takes in the EI.
  const struct {
    std::string data;
    std::string marks;
  } cases[] = {
      {"11 J", "^..^"},
      {"1\r2\n3\t4", "^.^.^.^"},
      {"% 1 J\n1", "......^"},
      {"%\r1", "..^"},
      {"(a(b)\\)c)d", "^........^"},
      {"(1 J\\\\)1", "^......^"},
      {"<41 42>5<<", "^......^^."},
      {"<>1", "^.^"},
      {"<<1>>2", "^.^^.^"},
      {"<41>>", "^...^"},
      {"/A1 J%x\n2", "^...^...^"},
      {"[1]2{3}", "^^^^^^^"},
      {"a)b", "^^^"},
      {"(x\\", "^.."},
      {">a>>>b", "^^^.^^"},
      {"/a/b12c[", "^.^....^"},
      {"BI /W 1 ID\n\xff ( EI", "^..^..^.^..^.^..."},
  };
  for (const auto &each : cases) EXPECT_EQ(token_starts(each.data), each.marks) << each.data;
}

TEST(content_token_scan, moves_forward_only) {
  const std::string data = "(a) b";
  content_token_scan scan(reinterpret_cast<const unsigned char *>(data.data()),
                          static_cast<uint32_t>(data.size()));
  scan.advance_to(4);
  EXPECT_TRUE(scan.is_at_token_start());
  // A request for an earlier position leaves the scan at 4, and one past the end, such as 100,
  // stops at the data size, 5, where no token begins.
  scan.advance_to(1);
  EXPECT_EQ(scan.position(), 4u);
  scan.advance_to(100);
  EXPECT_EQ(scan.position(), 5u);
  EXPECT_FALSE(scan.is_at_token_start());
}

TEST(content_token_scan, finds_only_occurrences_that_begin_a_token) {
  const std::string data = "% 1 J\n(1 J) 11 J /X1 J <1 J> 1 J";
  const buffer_information buffer{
      1, "data", static_cast<uint32_t>(data.size()),
      reinterpret_cast<unsigned char *>(const_cast<char *>(data.data()))};
  content_token_scan scan(buffer.p_data, buffer.size);
  int32_t is_found = 0;
  const unsigned char *p_match = nullptr;
  // The return value 1 does not mean a match: it is also 1 when is_found comes back 0. The earlier
  // occurrences lie in a comment, a string, the number 11, a name and a hex string, so only the
  // last one counts.
  ASSERT_EQ(find_token_sequence(scan, &buffer, buffer.p_data, "1 J", 3, &is_found, &p_match), 1);
  ASSERT_EQ(is_found, 1);
  EXPECT_EQ(p_match - buffer.p_data, static_cast<long>(data.rfind("1 J")));
  // Nothing after it, and an occurrence that ends the data but begins no token.
  ASSERT_EQ(find_token_sequence(scan, &buffer, p_match + 1, "1 J", 3, &is_found, &p_match), 1);
  EXPECT_EQ(is_found, 0);
  const std::string tail = "x 21 J";
  const buffer_information tail_buffer{
      1, "tail", static_cast<uint32_t>(tail.size()),
      reinterpret_cast<unsigned char *>(const_cast<char *>(tail.data()))};
  // Other data need a scan of their own. Here the last three bytes do spell "1 J", but the 1 is
  // the second digit of 21.
  content_token_scan tail_scan(tail_buffer.p_data, tail_buffer.size);
  ASSERT_EQ(find_token_sequence(tail_scan, &tail_buffer, tail_buffer.p_data, "1 J", 3, &is_found,
                                &p_match),
            1);
  EXPECT_EQ(is_found, 0);
}

}  // namespace
