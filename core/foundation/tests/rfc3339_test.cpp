#include "palvo/rfc3339.h"

#include <gtest/gtest.h>

namespace palvo::rfc3339 {
namespace {

TEST(Rfc3339, ReadsEveryField) {
  const auto f = scan("2024-02-29T23:59:60.123456789123-03:30");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->year, 2024);
  EXPECT_EQ(f->month, 2);
  EXPECT_EQ(f->day, 29);
  EXPECT_EQ(f->hour, 23);
  EXPECT_EQ(f->minute, 59);
  EXPECT_EQ(f->second, 60);  // range is the caller's to judge
  EXPECT_EQ(f->nanos, 123456789);
  EXPECT_EQ(f->offset_seconds, -(3 * 3600 + 30 * 60));

  const auto z = scan("1999-12-31 00:00:00.5z");
  ASSERT_TRUE(z);
  EXPECT_EQ(z->nanos, 500000000);
  EXPECT_EQ(z->offset_seconds, 0);
}

TEST(Rfc3339, RefusesMalformedText) {
  for (std::string_view bad : {
           "",
           "2024-01-01T00:00:00",         // no zone
           "2024-01-01T00:00:00.Z",       // empty fraction
           "2024-01-01X00:00:00Z",        // separator
           "2024-1-01T00:00:00Z",         // short month
           "2024-01-01T00:00:00+0100",    // offset without colon
           "2024-01-01T00:00:00+01:0",    // short offset
           "2024-01-01T00:00:00+24:00",   // offset hour
           "2024-01-01T00:00:00+01:60",   // offset minute
           "2024-01-01T00:00:00Z ",       // trailing text
           "2024-01-01T00:00:00+01:00Z",  // trailing text after offset
       }) {
    EXPECT_FALSE(scan(bad)) << bad;
  }
}

}  // namespace
}  // namespace palvo::rfc3339
