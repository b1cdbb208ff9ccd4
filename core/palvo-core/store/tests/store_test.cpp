#include "palvo/store/store.h"

#include <gtest/gtest.h>

#include "palvo/testing/temp_dir.h"

namespace palvo::store {
namespace {

TEST(StoreOpen, FreshFileGetsEveryStepAndKeyValueWorks) {
  palvo::testing::TempDir dir;
  auto store = Store::open((dir / "palvo_dashboard.db").string());
  ASSERT_TRUE(store.ok()) << store.error().debug_string();
  auto& s = **store;
  EXPECT_FALSE(s.future_schema());
  ASSERT_TRUE(s.kv_put("a", "1").ok());
  auto v = s.kv_get("a");
  ASSERT_TRUE(v.ok());
  EXPECT_EQ(v->value_or(""), "1");
}

}  // namespace
}  // namespace palvo::store
