// The loyalty item lists' rules as tables: reading a typed reward cost, when
// the rows differ from the list as read, what is wrong with each row, what is
// sent, the earning list's rules, and what the item picker offers.
#include "loyalty/loyalty_items.h"

#include <gtest/gtest.h>

namespace palvo::app::settings {
namespace {

// The name falls back to the id, which is why the rows read from these items repeat it, as in
// {"10", "a", "a"}.
api::RewardItem reward(const std::string& id, int64_t cost, const std::string& name = "") {
  api::RewardItem r;
  r.menu_item_id = id;
  r.cost_amount = cost;
  r.name = name.empty() ? id : name;
  r.cost_currency = "visits";
  return r;
}

// An item counts as deleted once deleted_at holds a value, so a default date is enough. Active and
// deleted are set separately because a case below needs an item that is both switched off and
// deleted. The price is in piastres.
api::MenuItem item(const std::string& id, bool active = true, bool deleted = false, int64_t price = 4500) {
  api::MenuItem m;
  m.id = id;
  m.name = "Item " + id;
  m.is_active = active;
  m.base_price = price;
  if (deleted) m.deleted_at = api::DateTime{};
  return m;
}

TEST(RewardCost, ReadsWholeNumbersFromOneToAMillion) {
  struct Case {
    const char* typed;
    std::optional<int64_t> cost;
  };
  // The value is judged, not its spelling: "7.0" and "1e3" are whole numbers and pass, while "1.5"
  // does not. The range is checked on the result, so "1e7" reads well but is over the million, and
  // "1e999" is too large to be a finite number.
  for (const Case& c : {Case{"7", 7}, Case{" 7 ", 7}, Case{"7.0", 7}, Case{"1e3", 1000}, Case{"1", 1},
                        Case{"1000000", 1'000'000}, Case{" 12 ", 12}, Case{"+5", 5}, Case{"\t9\n", 9},
                        Case{"0", std::nullopt}, Case{"-5", std::nullopt}, Case{"1.5", std::nullopt},
                        Case{"2.5", std::nullopt}, Case{"1000001", std::nullopt}, Case{"1e7", std::nullopt},
                        Case{"", std::nullopt}, Case{"   ", std::nullopt}, Case{"abc", std::nullopt},
                        // Read as a script's Number() reads a text (kit::whole_number): hexadecimal too.
                        Case{"0x10", 16}, Case{"inf", std::nullopt}, Case{"nan", std::nullopt},
                        Case{"+-5", std::nullopt}, Case{"5 5", std::nullopt}, Case{"1e999", std::nullopt}}) {
    // The quotes make the spaces and the empty text visible in a failure message.
    EXPECT_EQ(reward_cost_of(c.typed), c.cost) << '"' << c.typed << '"';
  }
}

TEST(RewardRows, ChangedComparesItemsInOrderAndCostsAsNumbers) {
  const std::vector<api::RewardItem> items{reward("a", 10), reward("b", 6)};
  // A row holds the cost as text, then the item's id and name. The cost stays text so that what is
  // typed can be kept even while it is no number.
  const auto rows = reward_rows_from(items);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (RewardRow{"10", "a", "a"}));
  EXPECT_EQ(rows[1], (RewardRow{"6", "b", "b"}));
  struct Case {
    const char* what;
    std::vector<RewardRow> rows;
    bool changed;
  };
  // Rows are compared with items position by position, so a swap counts as a change. Costs are
  // compared after reading: "10.0", " 10 " and "1e1" all give 10 and leave the list unchanged,
  // while a cost that cannot be read counts as changed.
  for (const Case& c : {
           Case{"as read", rows, false},
           Case{"10 typed as 10.0", {{"10.0", "a", "a"}, {"6", "b", "b"}}, false},
           Case{"10 typed with spaces", {{" 10 ", "a", "a"}, {"6", "b", "b"}}, false},
           Case{"10 typed as 1e1", {{"1e1", "a", "a"}, {"6", "b", "b"}}, false},
           Case{"another cost", {{"11", "a", "a"}, {"6", "b", "b"}}, true},
           Case{"a cost that is no number", {{"ten", "a", "a"}, {"6", "b", "b"}}, true},
           Case{"an emptied cost", {{"", "a", "a"}, {"6", "b", "b"}}, true},
           Case{"the order swapped", {{"6", "b", "b"}, {"10", "a", "a"}}, true},
           Case{"a row removed", {{"10", "a", "a"}}, true},
           Case{"a row added", {{"10", "a", "a"}, {"6", "b", "b"}, {"5", "c", "c"}}, true},
       }) {
    EXPECT_EQ(rewards_changed(c.rows, items), c.changed) << c.what;
  }
  EXPECT_FALSE(rewards_changed({}, {}));
}

TEST(RewardRows, ProblemsOnePerRowInTheirOrder) {
  // The menu covers each state the checks tell apart: on sale, switched off, deleted, and both at
  // once. The id "nowhere" used below is left out on purpose.
  const std::vector<api::MenuItem> menu{item("a"), item("b"), item("off", false), item("gone", true, true),
                                        item("off-gone", false, true)};
  using P = RewardProblem;
  struct Case {
    const char* what;
    std::vector<RewardRow> rows;
    std::vector<P> with_menu;
    std::vector<P> without_menu;
  };
  // The cost is checked first, then repeats, then the menu. For costs "5", "x", "7" on the same
  // item, the first row is fine, the second shows its bad cost and the third is still a duplicate,
  // so a row with a bad cost does not hide a later repeat.
  for (const Case& c : {
           Case{"all well", {{"5", "a", ""}, {"6", "b", ""}}, {P::none, P::none}, {P::none, P::none}},
           Case{"bad costs", {{"0", "a", ""}, {"abc", "b", ""}, {"2.5", "off", ""}, {"1000001", "gone", ""}},
                {P::cost, P::cost, P::cost, P::cost}, {P::cost, P::cost, P::cost, P::cost}},
           Case{"the second of a repeated item", {{"5", "a", ""}, {"6", "a", ""}}, {P::none, P::duplicate},
                {P::none, P::duplicate}},
           Case{"a repeated item with a bad cost shows the cost", {{"5", "a", ""}, {"x", "a", ""}, {"7", "a", ""}},
                {P::none, P::cost, P::duplicate}, {P::none, P::cost, P::duplicate}},
           Case{"an item switched off warns", {{"5", "off", ""}}, {P::inactive}, {P::none}},
           Case{"a deleted item", {{"5", "gone", ""}}, {P::unavailable}, {P::none}},
           Case{"deleted wins over switched off", {{"5", "off-gone", ""}}, {P::unavailable}, {P::none}},
           Case{"an item not on the menu", {{"5", "nowhere", ""}}, {P::unavailable}, {P::none}},
       }) {
    EXPECT_EQ(reward_problems(c.rows, &menu), c.with_menu) << c.what;
    // A null menu means there is none to check against, so the item checks are skipped. Costs and
    // repeats are still found, as they need only the rows.
    EXPECT_EQ(reward_problems(c.rows, nullptr), c.without_menu) << c.what << " (no menu)";
  }
  // Only a switched-off item lets the rows be saved.
  EXPECT_FALSE(reward_blocking(P::none));
  EXPECT_FALSE(reward_blocking(P::inactive));
  for (const P p : {P::cost, P::duplicate, P::unavailable}) EXPECT_TRUE(reward_blocking(p));
  // The warning's key sits outside the "errors" group, in line with it not blocking a save.
  EXPECT_EQ(reward_problem_key(P::inactive), "loyalty.rewardInactive");
  EXPECT_EQ(reward_problem_key(P::duplicate), "loyalty.errors.rewardDuplicate");
  EXPECT_EQ(reward_problem_key(P::none), "");
}

TEST(RewardRows, WireFormTakesTheReadCostsAndTheProgrammesUnit) {
  // The unit is an argument and applies to each item; the rows carry none of their own. The costs
  // are sent as the numbers read from the text, so "1e3" goes out as 1000.
  const auto wire = rewards_to_wire({{" 12 ", "a", "A"}, {"1e3", "b", "B"}, {"7.0", "c", "C"}}, "points");
  ASSERT_EQ(wire.size(), 3u);
  EXPECT_EQ(wire[0].menu_item_id, "a");
  EXPECT_EQ(wire[0].cost_amount, 12);
  EXPECT_EQ(wire[1].cost_amount, 1000);
  EXPECT_EQ(wire[2].cost_amount, 7);
  for (const auto& w : wire) EXPECT_EQ(w.cost_currency, "points");
  // An empty branch_id is not enough to get the key written: naming it in explicit_nulls makes the
  // body carry "branch_id": null.
  const Json body = api::PutRewardItems{.branch_id = std::nullopt, .items = wire, .explicit_nulls = {"branch_id"}}.to_json();
  ASSERT_TRUE(body.find("branch_id"));  // the organisation's list says so
  EXPECT_TRUE(body.find("branch_id")->is_null());
}

TEST(EarningRows, SameSetOfItemsIsUnchangedWhateverTheOrder) {
  api::EarningItem a, b;
  a.menu_item_id = "a";
  a.name = "A";
  b.menu_item_id = "b";
  b.name = "B";
  const std::vector<api::EarningItem> items{a, b};
  EXPECT_EQ(earning_rows_from(items), (std::vector<EarningRow>{{"a", "A"}, {"b", "B"}}));
  // A repeated item is sent once, at its first place: a, b, a becomes a, b.
  EXPECT_EQ(earning_to_wire({{"a", "A"}, {"b", "B"}, {"a", "A"}}), (std::vector<std::string>{"a", "b"}));
  struct Case {
    const char* what;
    std::vector<EarningRow> rows;
    bool changed;
  };
  // Unlike rewards, these rows have no cost and their order carries no meaning, so only the set of
  // ids counts. With a, b, a the set is still {a, b}. Swapping b for c keeps the number of rows
  // but changes the set, so comparing sizes would not do.
  for (const Case& c : {Case{"as read", {{"a", "A"}, {"b", "B"}}, false},
                        Case{"another order", {{"b", "B"}, {"a", "A"}}, false},
                        Case{"one repeated", {{"a", "A"}, {"b", "B"}, {"a", "A"}}, false},
                        Case{"one removed", {{"a", "A"}}, true},
                        Case{"all removed", {}, true},
                        Case{"one swapped for another", {{"a", "A"}, {"c", "C"}}, true}}) {
    EXPECT_EQ(earning_changed(c.rows, items), c.changed) << c.what;
  }
  EXPECT_FALSE(earning_changed({}, {}));
}

TEST(ItemPicker, OffersActiveLiveItemsNotTakenWithTheirPrices) {
  // Of the five items only "b" and "a" can be offered: the others are switched off, deleted or
  // already taken. "b" stands before "a" so that sorting the options by id or name would fail the
  // test.
  const std::vector<api::MenuItem> menu{item("b", true, false, 3500), item("off", false), item("gone", true, true),
                                        item("taken"), item("a", true, false, 5000)};
  // The caller supplies the price formatting; the picker hands it the base price in piastres, so
  // 3500 becomes "35 EGP" and is joined to the name with a middle dot.
  const QVariantList options =
      item_picker_options(menu, {"taken"}, [](int64_t piastres) { return std::to_string(piastres / 100) + " EGP"; });
  ASSERT_EQ(options.size(), 2);  // in the menu's order
  EXPECT_EQ(options[0].toMap().value("value").toString(), "b");
  EXPECT_EQ(options[0].toMap().value("label").toString(), QString::fromUtf8("Item b \u00b7 35 EGP"));
  EXPECT_EQ(options[1].toMap().value("value").toString(), "a");
  EXPECT_TRUE(item_picker_options({}, {}, [](int64_t) { return std::string(); }).isEmpty());
}

}  // namespace
}  // namespace palvo::app::settings
