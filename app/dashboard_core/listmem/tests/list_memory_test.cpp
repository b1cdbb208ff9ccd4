/*
 * Checks the list memory by changing a plain scope value between calls, with no container
 * involved. The first tests drive DashListMemory directly: values, route queries, buckets and back
 * targets across branch and organisation changes. Two more cover the typed reads of DashMemo and
 * the stale check. The last ones attach RememberedState objects to the fixture's memory through
 * FloorPage, a small model page, and call its change handlers by hand.
 */
#include "palvo/app/listmem/list_memory.h"

#include <gtest/gtest.h>

namespace palvo::app {
namespace {

class ListMemoryTest : public ::testing::Test {
 protected:
  // The memory's callback reads this on each call, so a test switches branch or organisation just
  // by assigning here.
  ScopeNow scope{std::string("b1"), std::string("org1")};
  DashListMemory memory{[this] { return scope; }};
};

TEST_F(ListMemoryTest, FirstVisitGetsAnEmptyMemoInScope) {
  const DashMemo memo = memory.recall("sell.orders");
  EXPECT_TRUE(memo.values().empty());
  EXPECT_TRUE(memo.same_scope());
}

TEST_F(ListMemoryTest, BranchChangeFlagsOrganisationChangeForgets) {
  memory.remember("sell.orders", {{"tab", std::string("open")}});
  auto bucket = memory.bucket_for("/sell/orders");
  scope.branch_id = "b2";
  DashMemo memo = memory.recall("sell.orders");
  EXPECT_EQ(memo.get<std::string>("tab"), "open");
  EXPECT_FALSE(memo.same_scope());
  EXPECT_EQ(memory.bucket_for("/sell/orders"), bucket);  // buckets survive branch changes

  scope.org_id = "org2";
  // Nothing announces the new organisation; this call notices it and wipes the entry, so the memo
  // is an empty one and counts as in scope.
  memo = memory.recall("sell.orders");
  EXPECT_TRUE(memo.values().empty());
  EXPECT_TRUE(memo.same_scope());
  // The test still holds the old bucket, so its address cannot be reused and a different pointer
  // proves a new one was made.
  EXPECT_NE(memory.bucket_for("/sell/orders"), bucket);
}

TEST_F(ListMemoryTest, RememberKeepsACopy) {
  MemoValues values{{"page", int64_t{2}}};
  memory.remember("menu.items", values);
  values["page"] = int64_t{9};
  EXPECT_EQ(memory.recall("menu.items").get<int64_t>("page"), 2);
  // One entry per stocktake.
  memory.remember("inventory.count.st1", {{"q", std::string("a")}});
  memory.remember("inventory.count.st2", {{"q", std::string("b")}});
  EXPECT_EQ(memory.recall("inventory.count.st1").string("q"), "a");
  EXPECT_EQ(memory.recall("inventory.count.st2").string("q"), "b");
}

TEST_F(ListMemoryTest, RememberReplacesWhatTheKeyHeld) {
  memory.remember("sell.orders", {{"status", std::string("open")}, {"page", int64_t{3}}});
  // remember swaps the whole entry, unlike remember_part, which leaves names outside its owned set
  // alone.
  memory.remember("sell.orders", {{"page", int64_t{1}}});
  const DashMemo memo = memory.recall("sell.orders");
  EXPECT_EQ(memo.get<int64_t>("page"), 1);
  EXPECT_EQ(memo.string("status"), std::nullopt);  // not written again: gone
}

TEST_F(ListMemoryTest, RouteQueries) {
  EXPECT_EQ(memory.recall_query("/sell/orders"), std::nullopt);
  memory.remember_query("/sell/orders", {{"status", "open"}});
  auto q = memory.recall_query("/sell/orders");
  ASSERT_TRUE(q);
  EXPECT_EQ(q->first.at("status"), "open");
  EXPECT_TRUE(q->second);
  // Two absent branches are equal.
  scope.branch_id.reset();
  memory.remember_query("/team", {});
  // An empty query is still an entry, so a pair comes back rather than nullopt.
  EXPECT_TRUE(memory.recall_query("/team")->second);
}

TEST_F(ListMemoryTest, BackTargets) {
  EXPECT_EQ(memory.back_target("/sell/orders/9", "/sell/orders"), "/sell/orders");
  memory.opened_from("/sell/orders/9", "/sell/orders?status=open&page=2");
  // Opening a second detail page from the first returns straight to the list.
  memory.opened_from("/sell/customers/4", "/sell/orders/9?tab=items");
  // Order 9 already has the list as its origin and customer 4 inherits it; "/x" would appear only
  // if no entry were found.
  EXPECT_EQ(memory.back_target("/sell/customers/4", "/x"), "/sell/orders?status=open&page=2");
  // A detail page reopening itself records nothing.
  memory.opened_from("/sell/orders/9", "/sell/orders/9?tab=payments");
  EXPECT_EQ(memory.back_target("/sell/orders/9", "/x"), "/sell/orders?status=open&page=2");
}

TEST(DashMemo, TypedReads) {
  const DashMemo memo({{"empty", std::string("")},
                       {"count", std::string("7")},
                       {"scope", std::string("org")},
                       {"sort", std::string("price")},
                       {"other", std::string("warehouse")}},
                      true);
  EXPECT_EQ(memo.string("empty"), std::nullopt);
  // The stored 7 is a text, so reading it as a number gives the default 3 rather than a
  // conversion.
  EXPECT_EQ(memo.get_or<int64_t>("count", 3), 3);
  EXPECT_EQ(memo.enum_or_null("scope"), InventoryScope::Org);
  EXPECT_EQ(memo.enum_or_null("other"), std::nullopt);
  enum class Sort { Name, Price };
  const std::vector<std::pair<Sort, std::string>> names = {{Sort::Name, "name"}, {Sort::Price, "price"}};
  EXPECT_EQ(memo.enum_or("sort", names, Sort::Name), Sort::Price);
  EXPECT_EQ(memo.enum_or("missing", names, Sort::Name), Sort::Name);
}

TEST(DashStale, SelectedAmongCurrent) {
  const std::vector<std::string> statuses = {"completed", "voided"};
  EXPECT_FALSE(dash_stale(std::string("voided"), statuses));
  EXPECT_TRUE(dash_stale(std::string("refunded"), statuses));
  EXPECT_FALSE(dash_stale(std::nullopt, statuses));
  EXPECT_FALSE(dash_stale(std::string("voided"), std::nullopt));
}

// A page with a status filter (kept across branches) and a selected section
// (kept only in the branch it was chosen in).
struct FloorPage {
  std::string filter = "all";
  std::optional<std::string> section;
  std::optional<std::string> shown_branch = "b1";
  // Both callbacks capture this, so a FloorPage has to stay where it was built.
  RememberedState state{"sell.floor",
                        [this] {
                          MemoValues v{{"filter", filter}};
                          if (section) v["section"] = *section;
                          // The branch is saved as a value too. Another state saving under the
                          // same key renews the entry's own branch, so same_scope() alone could be
                          // true for a section chosen elsewhere.
                          if (shown_branch) v["branch"] = *shown_branch;
                          return v;
                        },
                        [this](const DashMemo& m) {
                          filter = m.string("filter").value_or("all");
                          section =
                              m.same_scope() && m.string("branch") == shown_branch ? m.string("section") : std::nullopt;
                        }};
};

TEST_F(ListMemoryTest, RememberedStateSavesRestoresAndResets) {
  // The fixture owns the memory, so the deleter does nothing; the default one would delete a
  // member object.
  auto shared = std::shared_ptr<DashListMemory>(&memory, [](DashListMemory*) {});
  {
    FloorPage page;
    page.state.init(shared);
    EXPECT_THROW(page.state.init(shared), std::logic_error);
    page.state.set_state([&] {
      page.filter = "busy";
      page.section = "terrace";
    });
  }
  FloorPage again;
  again.state.init(shared);
  EXPECT_EQ(again.filter, "busy");
  EXPECT_EQ(again.section, "terrace");

  scope.branch_id = "b2";
  again.shown_branch = "b2";
  // The memo's branch text already reads b2 and matches shown_branch, so it is the false scope
  // flag that drops the section.
  again.state.branch_changed();
  EXPECT_EQ(again.filter, "busy");
  EXPECT_EQ(again.section, std::nullopt);

  // The scope still says org1, so this shows the page's return to its defaults, not the wiping of
  // the memory.
  again.state.organisation_changed();
  EXPECT_EQ(again.filter, "all");
}

TEST_F(ListMemoryTest, StatesSharingAKeyEachReplaceTheirOwnPart) {
  auto shared = std::shared_ptr<DashListMemory>(&memory, [](DashListMemory*) {});
  std::string tab = "tables";
  RememberedState tabs{"sell.floor", [&] { return MemoValues{{"tab", tab}}; }, [](const DashMemo&) {}};
  FloorPage page;
  tabs.init(shared);
  page.state.init(shared);
  tabs.set_state([&] { tab = "queue"; });
  // This save puts section among the names the page owns, which lets its next save erase it.
  page.state.set_state([&] { page.section = "terrace"; });
  // The page stops writing its section: it does not come back, and the
  // tab the other state wrote stays.
  page.state.set_state([&] { page.section.reset(); });
  const DashMemo memo = memory.recall("sell.floor");
  EXPECT_EQ(memo.string("section"), std::nullopt);
  // tab is not among the page's owned names, so the page's two later saves left it in place.
  EXPECT_EQ(memo.string("tab"), "queue");
  EXPECT_EQ(memo.string("filter"), "all");
  FloorPage again;
  again.state.init(shared);
  EXPECT_EQ(again.section, std::nullopt);
}

}  // namespace
}  // namespace palvo::app
