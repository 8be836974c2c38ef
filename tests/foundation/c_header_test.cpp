/*
 * Calls a function built as C and expects 1 for success.
 */
#include <gtest/gtest.h>

extern "C" int quire_c_header_check(void);

TEST(PublicHeader, CompilesAndLinksFromC) {
  EXPECT_EQ(quire_c_header_check(), 1);
}
