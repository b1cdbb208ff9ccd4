// The offline mirrors rebuilt from the branch's feed rows after a pull.
#include "palvo/core/palvo_core.h"
#include "palvo/store/store.h"
#include "palvo/sync/page.h"
#include "palvo/testing/temp_dir.h"

#include <gtest/gtest.h>

namespace palvo {
namespace {

constexpr const char* kBranch = "branch-1";

class MirrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CoreOptions options;
    options.use_secret_service = false;
    core = PalvoCore::create(PalvoConfig{"https://api.example.com", "prod", (dir / "m.db").string(), "en", {}}, options)
               .value();
  }
  void row(const std::string& type, const std::string& id, const std::string& data) {
    auto parsed = json::parse(data);
    ASSERT_TRUE(parsed.ok()) << data;
    auto done = core->store().with_conn([&](store::Connection& c) -> Status {
      auto r = sync::upsert_row(c, kBranch, type, id, 3, parsed.value(), false);
      if (!r) return r.error();
      return ok_status();
    });
    ASSERT_TRUE(done.ok());
  }
  void complete(const std::string& types) {
    ASSERT_TRUE(core->store().kv_put(std::string("sync:last_full_at:") + kBranch, "2026-01-01T00:00:00Z").ok());
    ASSERT_TRUE(core->store().kv_put(std::string("sync:types:") + kBranch, types).ok());
  }
  std::optional<std::string> kv(const std::string& key) { return core->store().kv_get(key).value(); }

  testing::TempDir dir;
  std::shared_ptr<PalvoCore> core;
};

TEST_F(MirrorTest, NothingIsWrittenBeforeTheFirstCompleteSnapshot) {
  row("payment_method", "p1", R"({"id":"p1"})");
  core->sync().project_pull_mirrors(kBranch);
  EXPECT_FALSE(kv("catalog:payment_methods").has_value());
  complete("[]");
  core->sync().project_pull_mirrors(kBranch);
  EXPECT_EQ(kv("catalog:payment_methods"), R"([{"id":"p1"}])");
}

TEST_F(MirrorTest, ListsFloorAndAddOnsAreProjected) {
  complete(R"(["addon_item","deal_rule","discount_extra"])");
  row("discount", "d1", R"({"id":"d1"})");
  row("floor_table", "t1", R"({"id":"t1","label":"b","section_id":"s"})");
  row("floor_table", "t2", R"({"id":"t2","label":"A","section_id":"s"})");
  row("floor_table", "t3", R"({"id":"t3","label":"a","section_id":"s"})");
  row("addon_item", "a1", R"({"id":"a1","is_available":true,"seq":4})");
  row("addon_item", "a2", R"({"id":"a2","is_available":false})");
  row("addon_item", "a3", R"({"id":"a3","is_available":"false"})");
  row("addon_item", "a4", R"({"id":"a4"})");
  row("deal_rule", "r1", R"({"seq":2,"id":"r1","b":1})");
  row("branch_settings", kBranch, R"({"id":"branch-1","delivery_prep_minutes":12.5})");
  core->sync().project_pull_mirrors(kBranch);

  EXPECT_EQ(kv("catalog:payment_methods"), "[]");
  // "discount_extra" is not "discount": the discounts mirror is not written.
  EXPECT_FALSE(kv("catalog:discounts").has_value());
  auto tables = json::parse(*kv("floor:tables"));
  ASSERT_TRUE(tables.ok());
  std::vector<std::string> order;
  for (const auto& t : tables.value().items()) order.push_back(t.find("id")->text());
  EXPECT_EQ(order, (std::vector<std::string>{"t2", "t3", "t1"}));  // A, a, b
  EXPECT_EQ(kv("catalog:addons"), R"([{"id":"a1"},{"id":"a3"},{"id":"a4"}])");
  EXPECT_EQ(kv("catalog:deals"), R"([{"b":1,"id":"r1"}])");
  EXPECT_FALSE(kv("cache:delivery_prep_minutes").has_value());

  row("branch_settings", kBranch, R"({"id":"branch-1","delivery_prep_minutes":25})");
  core->sync().project_pull_mirrors(kBranch);
  EXPECT_EQ(kv("cache:delivery_prep_minutes"), "25");
}

TEST_F(MirrorTest, TransferQueueTakesWaitingFeedTransfersAndAnUnreadableCursorIsZero) {
  complete("[]");
  ASSERT_TRUE(core->store().kv_put(std::string("sync:next:") + kBranch, "twelve").ok());
  auto transfer = [](const char* id, const char* status, const char* at) {
    return std::string(R"({"id":")") + id + R"(","branch_id":"branch-1","occupant_kind":"order","occupant_id":"o",)" +
           R"("status":")" + status + R"(","created_at":")" + at + "\"}";
  };
  row("table_transfer", "x1", transfer("x1", "waiting", "2026-01-02"));
  row("table_transfer", "x2", transfer("x2", "done", "2026-01-01"));
  row("table_transfer", "x3", transfer("x3", "waiting", "2026-01-01"));
  row("table_transfer", "x4", R"({"id":"x4","status":"waiting"})");  // not a transfer record
  core->sync().project_pull_mirrors(kBranch);
  auto queue = json::parse(*kv("transfers:mirror"));
  ASSERT_TRUE(queue.ok());
  std::vector<std::string> ids;
  for (const auto& t : queue.value().items()) ids.push_back(t.find("id")->text());
  EXPECT_EQ(ids, (std::vector<std::string>{"x3", "x1"}));
  EXPECT_EQ(kv("transfers:cursor"), "seq:0");
}

TEST_F(MirrorTest, UnifiedCatalogueKeepsRecipesAndIsOnlyWrittenOnChange) {
  complete(R"(["menu_item"])");
  ASSERT_TRUE(core->store()
                  .kv_put("catalog:unified",
                          R"({"catalog_revision":4,"items":[{"id":"m1","name":"kept","modifier_groups":[{"options":[{"id":"o","recipe":[1]}]}]}],"z":1})")
                  .ok());
  row("menu_item", "m1", R"({"id":"m1","name":"kept","modifier_groups":[{"options":[{"id":"o"}]}]})");
  row("menu_item", "m0", R"({"name":"no id"})");
  core->sync().project_pull_mirrors(kBranch);
  // Only recipes differ: nothing changed, nothing written.
  EXPECT_EQ(kv("catalog:unified"),
            R"({"catalog_revision":4,"items":[{"id":"m1","name":"kept","modifier_groups":[{"options":[{"id":"o","recipe":[1]}]}]}],"z":1})");

  // A new name and price are taken; the groups keep their recipes.
  row("menu_item", "m1", R"({"id":"m1","name":"new","price":1200,"seq":7,"modifier_groups":[{"options":[{"id":"o"}]}]})");
  core->sync().project_pull_mirrors(kBranch);
  EXPECT_EQ(kv("catalog:unified"),
            R"({"catalog_revision":4,"items":[{"id":"m1","modifier_groups":[{"options":[{"id":"o","recipe":[1]}]}],"name":"new","price":1200}],"z":1})");

  row("menu_item", "m2", R"({"id":"m2","seq":9})");
  row("menu_item", "m1", R"({"id":"m1","modifier_groups":[{"options":[{"id":"p"}]}]})");
  core->sync().project_pull_mirrors(kBranch);
  EXPECT_EQ(kv("catalog:unified"),
            R"({"catalog_revision":4,"items":[{"id":"m1","modifier_groups":[{"options":[{"id":"p"}]}],"name":"new","price":1200},{"id":"m2"}],"z":1})");
}

TEST_F(MirrorTest, TaxPolicyIsAdoptedOnlyWhenComplete) {
  complete("[]");
  session::SessionState s;
  s.snapshot.user_id = "u1";
  s.snapshot.branch_id = kBranch;
  core->session().persist_and_set(s);
  row("branch_settings", kBranch,
      R"({"id":"branch-1","tax_policy":{"tax_rate":14,"tax_inclusive":true,"service_charge_rate":0.1}})");
  core->sync().project_pull_mirrors(kBranch);
  EXPECT_EQ(core->session().current()->tax_rate, 0.0);
  row("branch_settings", kBranch,
      R"({"id":"branch-1","org_require_table_for_orders":true,"tax_policy":{"tax_rate":14,"tax_inclusive":true,"service_charge_rate":0.1,"service_charge_taxable":false}})");
  core->sync().project_pull_mirrors(kBranch);
  auto after = core->session().current();
  EXPECT_EQ(after->tax_rate, 14.0);
  EXPECT_TRUE(after->tax_inclusive);
  EXPECT_EQ(after->service_charge_rate, 0.1);
  EXPECT_TRUE(after->require_table_for_orders);
}

}  // namespace
}  // namespace palvo
