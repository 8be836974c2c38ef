// The keyword table: prefix skipping, whole-run reading under a mask, the
// keyword test, and the object and non-object keyword skips.
#include <string>

#include "parse_test_support.h"

namespace {

using parse_test::output_of;
using parse_test::text;

// Checks the keyword table from both directions: skip_pdf_keyword_in_buffer is told which keyword
// to expect, while get_pdf_keyword_from_buffer finds out which one is there. A keyword's table
// index identifies it, and a mask with one bit for each index limits which ones a read accepts.
// The object and non-object skips divide the table between them by such masks and report the
// reader's messages. is_pdf_keyword asks the same question without treating a no as an error.
class keywords : public parse_test::leak_checked_test {};

// Bits 6, 7 and 8, the table positions of true, false and null.
constexpr uint32_t object_keywords = 0x1C0;
// The complement also sets bits above 14, which match no keyword in the table.
constexpr uint32_t non_object_keywords = ~object_keywords;

TEST_F(keywords, ReadsEveryKeywordOfTheTableByItsIndex) {
  // The order is the point of the test: a keyword's place here is its index, and the masks in this
  // file count on the same places.
  const char *const table[] = {"startxref", "xref", "n",      "f", "trailer", "R", "true", "false",
                               "null",      "obj",  "stream", "w", "m",       "l", "S"};
  for (uint32_t index = 0; index < 15; ++index) {
    // The added space ends the run, so the position expected after the keyword is one less than
    // the input's size.
    const std::string input = std::string(table[index]) + " ";
    const text source(input);
    uint32_t found = 99;
    const unsigned char *p_new = nullptr;
    ASSERT_EQ(
        get_pdf_keyword_from_buffer(source.buffer(), 0xFFFFFFFFu, source.at(0), &found, &p_new), 1)
        << table[index];
    EXPECT_EQ(found, index);
    EXPECT_EQ(p_new, source.at(input.size() - 1));

    ASSERT_EQ(skip_pdf_keyword_in_buffer(source.buffer(), index, source.at(0), &p_new), 1);
    EXPECT_EQ(p_new, source.at(input.size() - 1));

    int32_t is_keyword = 0;
    found = 99;
    ASSERT_EQ(is_pdf_keyword(source.buffer(), source.at(0), &is_keyword, &found), 1);
    EXPECT_EQ(is_keyword, 1);
    EXPECT_EQ(found, index);
  }
}

TEST_F(keywords, SkipsAKnownKeywordAsAPrefix) {
  const text source("xrefx");
  const unsigned char *p_new = nullptr;
  // Just the four letters of xref are compared; the x after them is not looked at. Reading the
  // whole run would refuse such input, as trailerx shows further down.
  ASSERT_EQ(skip_pdf_keyword_in_buffer(source.buffer(), pdf_keyword_xref, source.at(0), &p_new), 1);
  EXPECT_EQ(p_new, source.at(4));

  const text trailer("trailer<<");
  ASSERT_EQ(
      skip_pdf_keyword_in_buffer(trailer.buffer(), pdf_keyword_trailer, trailer.at(0), &p_new), 1);
  EXPECT_EQ(p_new, trailer.at(7));
}

TEST_F(keywords, RefusesAKeywordItCannotSkip) {
  // 15 is the first index past the table. xre is too short for the four letters, so length is
  // reported rather than a mismatch, and Xref shows that case matters.
  const struct {
    const char *input;
    uint32_t index;
    const char *message;
  } cases[] = {
      {"xref", 15, "ERROR - invalid pdf keyword index in skip_pdf_keyword_in_buffer.\n"},
      {"xre", pdf_keyword_xref,
       "ERROR - buffer is too short for keyword in skip_pdf_keyword_in_buffer.\n"},
      {"Xref", pdf_keyword_xref, "ERROR - keyword not found in skip_pdf_keyword_in_buffer.\n"},
  };
  for (const auto &each : cases) {
    const text source(each.input);
    const unsigned char *p_new = nullptr;
    const std::string output = output_of([&] {
      EXPECT_EQ(skip_pdf_keyword_in_buffer(source.buffer(), each.index, source.at(0), &p_new), 0);
    });
    EXPECT_EQ(output, each.message) << each.input;
    EXPECT_EQ(p_new, nullptr);
  }
}

TEST_F(keywords, ReadsTheWholeRunUnderAMask) {
  // The mask 1u << 4 admits trailer alone, and 0xC, bits 2 and 3, admits n and f. A run ends at
  // white space, at a delimiter such as < or /, or at the end of the buffer.
  const struct {
    const char *input;
    uint32_t mask;
    uint32_t index;
    long end;
  } cases[] = {
      {"trailer<<", 1u << 4, pdf_keyword_trailer, 7},
      {"null", object_keywords, pdf_keyword_null, 4},
      {"R/Name", non_object_keywords, pdf_keyword_r, 1},
      {"R>>", 0xFFFFFFFFu, pdf_keyword_r, 1},
      {"n\r\n", 0xC, pdf_keyword_n, 1},
      {"f ", 0xC, pdf_keyword_f, 1},
  };
  for (const auto &each : cases) {
    const text source(each.input);
    uint32_t index = 99;
    const unsigned char *p_new = nullptr;
    ASSERT_EQ(get_pdf_keyword_from_buffer(source.buffer(), each.mask, source.at(0), &index, &p_new),
              1)
        << each.input;
    EXPECT_EQ(index, each.index) << each.input;
    EXPECT_EQ(source.offset_of(p_new), each.end) << each.input;
  }
}

TEST_F(keywords, RefusesARunThatIsNoAllowedKeyword) {
  const char *const not_found =
      "ERROR - matching keyword not found in get_pdf_keyword_from_buffer.\n";
  // A keyword that the mask rules out gets the same message as an unknown word. The byte 0x80
  // counts as a regular character, so it lengthens the run and spoils the match with true.
  const struct {
    const char *input;
    uint32_t mask;
    const char *message;
  } cases[] = {
      {"trailerx", 0xFFFFFFFFu, not_found},
      {"nulls", 0xFFFFFFFFu, not_found},
      {"R2", 0xFFFFFFFFu, not_found},
      {"null", non_object_keywords, not_found},
      {"xref", 0xC, not_found},
      {"true\x80", 0xFFFFFFFFu, not_found},
      {"/Type", 0xFFFFFFFFu,
       "ERROR - the first keyword character is not regular in get_pdf_keyword_from_buffer.\n"},
  };
  for (const auto &each : cases) {
    const text source(each.input);
    uint32_t index = 99;
    const unsigned char *p_new = nullptr;
    const std::string output = output_of([&] {
      EXPECT_EQ(
          get_pdf_keyword_from_buffer(source.buffer(), each.mask, source.at(0), &index, &p_new), 0);
    });
    EXPECT_EQ(output, each.message) << each.input;
    EXPECT_EQ(index, 99u);
    EXPECT_EQ(p_new, nullptr);
  }
}

TEST_F(keywords, TellsWhetherAKeywordStartsAtAPosition) {
  // Where the answer is no, the index must keep its starting 99, so callers may use it only after
  // a yes.
  const struct {
    const char *input;
    int32_t is_keyword;
    uint32_t index;
  } cases[] = {
      {"/Type", 0, 99},
      {"Type", 0, 99},
      {"R ", 1, pdf_keyword_r},
      {"obj\n", 1, pdf_keyword_obj},
      {"12", 0, 99},
      {"S", 1, pdf_keyword_s},
  };
  for (const auto &each : cases) {
    const text source(each.input);
    int32_t is_keyword = -1;
    uint32_t index = 99;
    const std::string output = output_of(
        [&] { EXPECT_EQ(is_pdf_keyword(source.buffer(), source.at(0), &is_keyword, &index), 1); });
    // Even /Type, which the reader refuses with a message, has to pass in silence here.
    EXPECT_EQ(output, "");
    EXPECT_EQ(is_keyword, each.is_keyword) << each.input;
    EXPECT_EQ(index, each.index) << each.input;
  }
  // The index out-argument may be left out.
  const text source("true");
  int32_t is_keyword = 0;
  EXPECT_EQ(is_pdf_keyword(source.buffer(), source.at(0), &is_keyword, nullptr), 1);
  EXPECT_EQ(is_keyword, 1);
}

TEST_F(keywords, SkipsObjectAndNonObjectKeywords) {
  // false covers offsets 0 to 5 and obj 6 to 9, so the second call starts just past the space.
  const text both("false obj");
  const unsigned char *p_new = nullptr;
  ASSERT_EQ(skip_object_keyword_in_buffer(both.buffer(), both.at(0), &p_new), 1);
  EXPECT_EQ(p_new, both.at(5));
  ASSERT_EQ(skip_non_object_keyword_in_buff(both.buffer(), both.at(6), &p_new), 1);
  EXPECT_EQ(p_new, both.end());

  const char *const not_found =
      "ERROR - matching keyword not found in get_pdf_keyword_from_buffer.\n";
  // Cleared because the successful skips above left it set; the null check at the end then covers
  // both refusals.
  p_new = nullptr;
  // The two words are swapped between the skips here, so both are in the table but outside the
  // mask in use.
  EXPECT_EQ(output_of([&] { skip_object_keyword_in_buffer(both.buffer(), both.at(6), &p_new); }),
            not_found);
  EXPECT_EQ(output_of([&] { skip_non_object_keyword_in_buff(both.buffer(), both.at(0), &p_new); }),
            not_found);
  EXPECT_EQ(p_new, nullptr);
}

}  // namespace
