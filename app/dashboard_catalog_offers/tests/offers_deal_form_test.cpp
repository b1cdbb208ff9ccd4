// The deal draft: whole numbers, validation by kind, the write body, the
// reading of a stored deal and the branch overrides a save sends.
#include "deals/deal_form.h"

#include "palvo/json.h"

#include <gtest/gtest.h>

namespace palvo::app::offers {
namespace {

// Checks how a deal draft passes between the text a form holds, the errors raised for it and the
// JSON body sent or read. Apart from the blank and stored drafts, the drafts checked come from two
// helpers whose result passes validate_deal, so an error that appears comes from what the test
// then changed. Errors are message keys, with an empty string for a field that passes. The later
// tests cover to_wire and from_wire, including what the draft keeps without sending it, and
// branch_changes, which needs no draft.
DealDraft valid_n_for() {
  DealDraft d = DealDraft::empty();
  d.name = "Two coffees";
  d.price = "90";
  d.pool[0].menu_item_id = "item-1";
  return d;
}

// The price of 90 stays in the draft from the other kind. A qty of 1 is accepted here but refused
// for n_for_price, so tests that switch the kind must change it too.
DealDraft valid_buy_get() {
  DealDraft d = valid_n_for();
  d.kind = "buy_get";
  d.qty = "1";
  return d;
}

TEST(DealDraft, WholeNumbers) {
  // The value counts, not the spelling: "2.0" gives 2, while "2.5" is refused rather than cut to
  // 2. A comma is refused even in "7,0", and an empty text gives nullopt, not 0.
  const std::vector<std::pair<std::string, std::optional<int64_t>>> cases{
      {"2.0", 2}, {" 7 ", 7}, {"\u0663", 3}, {"7,0", std::nullopt},
      // A sign of plus, an exponent or another base reads as the number it writes.
      {"+2", 2}, {"1e1", 10}, {"0x10", 16}, {"4a2", std::nullopt},
      {"7,5", std::nullopt}, {"2.5", std::nullopt}, {"abc", std::nullopt}, {"Infinity", std::nullopt}, {"", std::nullopt}};
  for (const auto& [text, want] : cases) EXPECT_EQ(whole_number(text), want) << text;
}

TEST(DealDraft, NewDraftHasExactlyThreeErrors) {
  const DealErrors e = validate_deal(DealDraft::empty());
  EXPECT_EQ(e.name, "deals.errors.required");
  EXPECT_EQ(e.price, "deals.errors.price");
  // ASSERT stops the test here if the size is wrong, so the index on the next line stays in range.
  ASSERT_EQ(e.pool_entries.size(), 1u);
  EXPECT_EQ(e.pool_entries[0], "deals.errors.poolTarget");
  // The number fields of a blank draft already hold values that pass, or may be left empty.
  EXPECT_TRUE(e.qty.empty() && e.get_qty.empty() && e.get_percent.empty() && e.max_per_order.empty());
  EXPECT_TRUE(e.pool.empty() && e.reward_pool.empty() && e.reward_entries.empty());
  EXPECT_TRUE(validate_deal(valid_n_for()).empty());
}

TEST(DealDraft, NumberRulesByKind) {
  struct Case {
    bool n_for;
    std::string field, text, error;
  };
  // The kind decides the rule: qty 1 fails only for n_for_price, 21 fails for both but with
  // different keys, and an empty price fails only for n_for_price. An empty max passes, while 0
  // does not.
  const std::vector<Case> cases{
      {true, "qty", "1", "deals.errors.qtyN"},      {false, "qty", "1", ""},
      {true, "qty", "21", "deals.errors.qtyN"},     {false, "qty", "21", "deals.errors.qtyBuy"},
      {true, "qty", "3.0", ""},                     {true, "price", "0", ""},
      {true, "price", "-1", "deals.errors.price"},  {true, "price", "abc", "deals.errors.price"},
      {true, "price", "", "deals.errors.price"},    {false, "price", "", ""},
      {false, "percent", "100", ""},                {false, "percent", "0", "deals.errors.percent"},
      {false, "percent", "101", "deals.errors.percent"}, {false, "get", "0", "deals.errors.getQty"},
      {true, "max", "", ""},                        {true, "max", "0", "deals.errors.maxPerOrder"},
      {true, "max", "1.5", "deals.errors.maxPerOrder"}, {true, "max", "500", ""},
  };
  for (const auto& c : cases) {
    DealDraft d = c.n_for ? valid_n_for() : valid_buy_get();
    if (c.field == "qty") d.qty = c.text;
    if (c.field == "price") d.price = c.text;
    if (c.field == "percent") d.get_percent = c.text;
    if (c.field == "get") d.get_qty = c.text;
    if (c.field == "max") d.max_per_order = c.text;
    const DealErrors e = validate_deal(d);
    // The last arm takes whatever is not named above it, so a new field name needs an arm here as
    // well as an assignment above.
    const std::string got = c.field == "qty"       ? e.qty
                            : c.field == "price"   ? e.price
                            : c.field == "percent" ? e.get_percent
                            : c.field == "get"     ? e.get_qty
                                                   : e.max_per_order;
    EXPECT_EQ(got, c.error) << c.field << "=" << c.text << (c.n_for ? " n-for" : " buy-get");
    // Looks at the whole result, so an error that lands on some other field fails the case too.
    EXPECT_EQ(e.empty(), c.error.empty()) << c.field << "=" << c.text;
  }
}

TEST(DealDraft, PoolEntriesCountOnlyTheirOwnTarget) {
  DealDraft d = valid_n_for();
  PoolEntryDraft c = PoolEntryDraft::empty(PoolTarget::Category);
  c.menu_item_id = "item-1";  // left from when it was an item entry
  d.pool.push_back(c);
  const DealErrors e = validate_deal(d);
  ASSERT_EQ(e.pool_entries.size(), 2u);
  // A valid entry keeps an empty slot, so the errors line up with the pool by index.
  EXPECT_EQ(e.pool_entries[0], "");
  EXPECT_EQ(e.pool_entries[1], "deals.errors.poolTarget");
  // The target decides which id is sent: the leftover item id goes out as null, and the category
  // id as a string although none was chosen.
  const Json wire = d.pool[1].to_wire();
  EXPECT_TRUE(wire.find("menu_item_id")->is_null());
  EXPECT_TRUE(wire.find("category_id")->is_string());

  d.pool.clear();
  EXPECT_EQ(validate_deal(d).pool, "deals.errors.poolEmpty");
}

TEST(DealDraft, RewardPoolOnlyCountsForBuyGet) {
  DealDraft d = valid_buy_get();
  // Once the switch is on, an empty list is an error of the whole reward pool; with an entry
  // present, the error moves to that entry.
  d.use_reward_pool = true;
  EXPECT_EQ(validate_deal(d).reward_pool, "deals.errors.rewardEmpty");
  d.reward_pool.push_back(PoolEntryDraft::empty());
  EXPECT_EQ(validate_deal(d).reward_entries, std::vector<std::string>{"deals.errors.poolTarget"});
  d.reward_pool[0].menu_item_id = "item-2";
  EXPECT_TRUE(validate_deal(d).empty());
  EXPECT_EQ(d.to_wire(0).find("reward_pool")->items().size(), 1u);

  // Back to N-for-price: the entries stay in the draft but are neither checked nor sent.
  d.kind = "n_for_price";
  // The buy_get qty of 1 would be refused for this kind and hide what is tested.
  d.qty = "2";
  // Makes the entry invalid again, so a clean result shows that reward entries are skipped.
  d.reward_pool[0].menu_item_id.clear();
  const DealErrors e = validate_deal(d);
  EXPECT_TRUE(e.empty());
  EXPECT_TRUE(e.reward_entries.empty());
  EXPECT_EQ(d.reward_pool.size(), 1u);
  EXPECT_EQ(d.to_wire(0).find("reward_pool")->items().size(), 0u);
}

TEST(DealDraft, WriteBody) {
  DealDraft d = valid_n_for();
  d.name = "  Two coffees ";
  d.name_ar = " قهوتان ";
  d.price = "90.5";
  d.get_percent = "50";  // the other kind's fields are not sent
  // Comparing the whole text pins the key order and the explicit nulls. Names are trimmed, "90.5"
  // becomes 9050, and the argument 5 becomes sort.
  EXPECT_EQ(json::write(d.to_wire(5)),
            R"({"get_percent":null,"get_qty":null,"is_active":true,"kind":"n_for_price","max_per_order":null,)"
            R"("name":"Two coffees","name_translations":{"ar":"قهوتان"},)"
            R"("pool":[{"menu_item_id":"item-1","category_id":null,"size_label":null}],"price":9050,"qty":2,)"
            R"("reward_pool":[],"sort":5,"windows":[]})");
  DealDraft b = valid_buy_get();
  b.get_qty = "2";
  b.get_percent = "50";
  b.max_per_order = "3";
  const Json w = b.to_wire(0);
  // The draft still holds a price of 90, but this kind sends null.
  EXPECT_TRUE(w.find("price")->is_null());
  EXPECT_EQ(w.find("get_qty")->as_i64(), 2);
  EXPECT_EQ(w.find("get_percent")->as_i64(), 50);
  EXPECT_EQ(w.find("max_per_order")->as_i64(), 3);
}

TEST(DealDraft, ReadsAStoredDeal) {
  const auto rule = api::DealRule::from_json(json::parse(
      R"({"id":"d1","name":"Lunch","name_translations":{"ar":"غداء"},"kind":"n_for_price","qty":3,"price":15000,)"
      R"("max_per_order":0,"is_active":false,"pool":[{"category_id":"cat-1","size_label":"large"}],)"
      R"("reward_pool":[{"menu_item_id":"i9"}],"windows":[],"sort":4,)"
      R"("branch_overrides":[{"branch_id":"b1","is_active":true},{"branch_id":"b2","is_active":false},{"branch_id":"b1","is_active":false}],)"
      R"("created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z"})").value());
  const DealDraft d = DealDraft::from_wire(rule);
  EXPECT_EQ(d.name_ar, "غداء");
  EXPECT_EQ(d.qty, "3");
  // The stored 15000 is shown divided by 100, the reverse of what to_wire does.
  EXPECT_EQ(d.price, "150");
  // A stored 0 reads as an empty field and, as the last check shows, is written back as null.
  EXPECT_EQ(d.max_per_order, "");
  EXPECT_FALSE(d.is_active);
  ASSERT_EQ(d.pool.size(), 1u);
  EXPECT_EQ(d.pool[0].target, PoolTarget::Category);
  EXPECT_EQ(d.pool[0].size_label, "large");
  EXPECT_EQ(d.reward_pool.size(), 1u);
  // The stored reward entry is kept in the draft, but the switch stays off for this n_for_price
  // deal.
  EXPECT_FALSE(d.use_reward_pool);
  // b1 is listed twice, first on and then off: the later entry wins. A branch with no entry, such
  // as b3, reads as Inherit.
  EXPECT_EQ(d.branch("b1"), BranchState::Off);
  EXPECT_EQ(d.branch("b2"), BranchState::Off);
  EXPECT_EQ(d.branch("b3"), BranchState::Inherit);
  EXPECT_TRUE(d.to_wire(4).find("max_per_order")->is_null());
}

TEST(DealDraft, BranchChanges) {
  using S = BranchState;
  // The first argument is the state before, the second the state wanted. nullopt stands for going
  // back to Inherit, and here that change comes after the one that sets B.
  EXPECT_EQ(branch_changes({{"A", S::On}}, {{"A", S::Inherit}, {"B", S::Off}}),
            (std::vector<BranchChange>{{"B", false}, {"A", std::nullopt}}));
  EXPECT_TRUE(branch_changes({{"A", S::On}}, {{"A", S::On}}).empty());
  // Inherit for a branch that had no override is no change.
  EXPECT_TRUE(branch_changes({}, {{"C", S::Inherit}}).empty());
  // A branch absent from the wanted state counts as Inherit, so its override is dropped.
  EXPECT_EQ(branch_changes({{"A", S::Off}}, {}), (std::vector<BranchChange>{{"A", std::nullopt}}));
}

}  // namespace
}  // namespace palvo::app::offers
