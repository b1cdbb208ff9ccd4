#include <gtest/gtest.h>

#include "palvo/api/models/till.h"

namespace palvo::api {
namespace {
TEST(Conventions, Smoke) {
  auto r = read_text<models::TillBrief>("{}");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().to_string(), "missing field `branch_id` at line 1 column 2");
}
}  // namespace
}  // namespace palvo::api
