// The modifier group draft, its checks and wire mappings, the grid and label
// models, as plain functions (the native rounding rule through the bridge).
#include "palvo/app/bridge/bridge.h"
#include "palvo/app/catalog/group_model.h"
#include "palvo/app/catalog/label_model.h"

#include <gtest/gtest.h>

#include <cmath>

namespace palvo::app::menu {
namespace {

// Pins the pure functions behind the group editor by comparing whole results, order included, with
// literal values. Grid and label tests feed in blocks of lines and check the new blocks, rows or
// payloads that come back; draft tests seed a GroupDraft, change its options and check the errors,
// recipe lines or wire fields derived from it. The bridge is set up before the suite's first test
// because quantity rounding goes through it, and the guard allows for another suite in the same
// process having set it up already. No other state passes between tests.
class GroupModelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!app::DashboardBridge::is_initialized()) app::DashboardBridge::init();
  }
};

// The unit defaults to grams and takes part in equality, so an expected line in another unit has
// to name it.
GridLine own(const std::string& id, const std::string& q, const std::string& unit = "g") {
  return GridLine{id, q, unit, LineSource::own};
}
GridLine base(const std::string& id, const std::string& q, const std::string& unit = "g") {
  return GridLine{id, q, unit, LineSource::base};
}

api::GroupOut group_json(const std::string& text) {
  return api::GroupOut::from_json(json::parse(text).value());
}

// A fragment, not a whole object: the caller puts "{" before it, and since it ends in a comma, at
// least one more field and the closing brace after it. It sets no max_selections, so a group built
// from it has no upper limit unless the caller adds one.
const char* kGroupHead =
    R"("id":"g1","is_active":true,"min_selections":0,"name":"Toppings","name_translations":{"ar":"إضافات"},)"
    R"("org_id":"o1","selection_type":"multi","sort":0,"is_required":false,)";

// ---- Grid model ---------------------------------------------------------------------------------

TEST_F(GroupModelTest, PivotOrdersOwnAndLinkedFirstThenBaseThenRule) {
  // Own and linked lines share one rank and stay in the order they first appear: x from A, then l
  // and z from B. Base y comes before them in B but still sorts after them, and the line with an
  // empty id makes no row.
  const GridBlocks blocks = {
      GridBlock{.key = "A", .label = "A", .lines = {own("x", "1"), base("y", "2"), GridLine{"r", "1", "pcs", LineSource::rule}}},
      GridBlock{.key = "B", .label = "B", .lines = {base("y", "3"), GridLine{"l", "4", "g", LineSource::linked}, own("z", "5"), own("", "9")}},
  };
  const auto rows = build_grid_rows(blocks);
  std::vector<std::string> keys;
  for (const auto& r : rows) keys.push_back(r.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"own:x", "linked:l", "own:z", "base:y", "rule:r"}));
  // Base y sits in both blocks, so it becomes one row whose quantities are keyed by block: 2 under
  // A and 3 under B.
  EXPECT_EQ(rows[3].quantities, (std::map<std::string, std::string>{{"A", "2"}, {"B", "3"}}));
  EXPECT_EQ(rows[3].block_keys, (std::vector<std::string>{"A", "B"}));
}

TEST_F(GroupModelTest, RowAndCellEditsTouchOnlyOwnLines) {
  const GridBlocks blocks = {GridBlock{.key = "S", .lines = {own("x", "1")}},
                             GridBlock{.key = "M", .lines = {base("x", "2")}}};
  // S already has an own x and stays as it was. M has x as a base line, which doesn't count as
  // own, so M gains an empty own line beside it.
  const auto added = add_grid_row(blocks, "x", "ml");
  EXPECT_EQ(added[0], blocks[0]);
  EXPECT_EQ(added[1].lines, (std::vector<GridLine>{base("x", "2"), own("x", "", "ml")}));
  const auto set = set_grid_cell(added, "M", "x", "7", "kg");
  EXPECT_EQ(set[1].lines.back(), own("x", "7", "ml"));  // the line keeps its unit
  // M has no y line, so the edit appends one, and here the unit passed in is used.
  const auto appended = set_grid_cell(blocks, "M", "y", "3", "pcs");
  EXPECT_EQ(appended[1].lines.back(), own("y", "3", "pcs"));
  // An unknown block key changes nothing; no block is created for it.
  EXPECT_EQ(set_grid_cell(blocks, "nope", "x", "3", "g"), blocks);
  // Removing a row takes the own x out of both blocks at once, while the base x in M stays.
  const auto removed = remove_grid_row(added, "x");
  EXPECT_TRUE(removed[0].lines.empty());
  EXPECT_EQ(removed[1].lines, (std::vector<GridLine>{base("x", "2")}));
}

TEST_F(GroupModelTest, CopyAndScaleColumnsRoundThroughTheNativeRule) {
  const GridBlocks blocks = {
      GridBlock{.key = "S", .lines = {own("a", "10"), own("b", "0.3333"), own("c", ""), own("d", "abc")}},
      GridBlock{.key = "M", .lines = {own("old", "1"), base("y", "2")}}};
  // The target's own lines are replaced, so "old" goes, and its base line stays behind the copied
  // ones. 0.3333 doubled is 0.6666, rounded to three decimals as 0.667; the blank and the
  // unreadable quantity are copied as typed.
  const auto copied = copy_grid_column(blocks, "S", "M", 2);
  EXPECT_EQ(copied[1].lines, (std::vector<GridLine>{own("a", "20"), own("b", "0.667"), own("c", ""), own("d", "abc"),
                                                    base("y", "2")}));
  const GridBlocks odd = {GridBlock{.key = "S", .lines = {own("a", "1.23456"), own("b", "2.50")}},
                          GridBlock{.key = "M"}};
  // Without a factor the readable quantities are still rewritten: 1.23456 rounds to 1.235 and 2.50
  // loses its trailing zero.
  EXPECT_EQ(copy_grid_column(odd, "S", "M")[1].lines, (std::vector<GridLine>{own("a", "1.235"), own("b", "2.5")}));
  // With an unknown source and a factor of 1 the blocks come back as they were, so "2.50" keeps
  // its text.
  EXPECT_EQ(copy_grid_column(odd, "nope", "S", 1.0), odd);
  // With an unknown source and another factor, the target's own lines are scaled in place: 1.23456
  // doubled is 2.46912, shown as 2.469.
  EXPECT_EQ(copy_grid_column(odd, "nope", "S", 2.0)[0].lines, (std::vector<GridLine>{own("a", "2.469"), own("b", "5")}));
}

TEST_F(GroupModelTest, OwnPayloadSignatureAndChangedKeys) {
  // A quantity is read whole, with a sign or an exponent too ("1e3" is 1000).
  const std::vector<GridLine> lines = {own("x", "2.0"), own("y", " "), own("z", "abc"), own("", "1"),
                                       base("b", "1"), own("w", "1.5", "ml"), own("e", "1e3"), own("p", "+5"),
                                       own("t", "12 g")};
  // Four of the nine lines survive: x, w, e and p. Dropped are the blank y, the unreadable z, the
  // line with no ingredient, the base line, and t, whose "12 g" has text after the number.
  const auto payload = own_payload(lines);
  ASSERT_EQ(payload.size(), 4u);
  // The signature holds numbers rather than typed text, so "2.0" and "2" give the same one and
  // retyping a quantity in another form is no change.
  EXPECT_EQ(own_recipe_sig(lines), R"([["x",2,"g"],["w",1.5,"ml"],["e",1000,"g"],["p",5,"g"]])");
  EXPECT_EQ(scale_quantity_text("1e1", 2), "20");
  EXPECT_EQ(own_recipe_sig({}), "[]");
  const GridBlocks blocks = {GridBlock{.key = "s1", .lines = {own("x", "2")}}, GridBlock{.key = "new-1"},
                             GridBlock{.key = "s2", .lines = {own("x", "3")}}};
  const std::map<std::string, std::string> saved = {{"s1", R"([["x",2,"g"]])"}, {"s2", "[]"}, {"gone", "[]"}};
  // s1 matches its saved signature and s2 differs. new-1 has no saved entry and counts as changed
  // even though it is empty, while "gone", saved but without a block, is not reported.
  EXPECT_EQ(changed_size_keys(blocks, saved), (std::vector<std::string>{"new-1", "s2"}));
}

// Only milks and coffee beans are swapped by category; the first group holding
// an ingredient of the same category names the swap.
TEST_F(GroupModelTest, TheSwapGroupOfAnIngredientGoesByItsCategory) {
  const std::map<std::string, std::string> slugs = {
      {"full", "milk"}, {"oat", "milk"}, {"house", "coffee_bean"}, {"sugar", "sweetener"}, {"syrup", "sweetener"}};
  const auto slug_of = [&](const std::string& id) -> std::optional<std::string> {
    const auto it = slugs.find(id);
    return it == slugs.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
  // "ghost" and "vanilla" have no slug, so they match nothing and the search goes on to the next
  // id: "Milk choice" is found through oat, its second member.
  const std::vector<SwapGroup> groups = {{{"sugar", "ghost"}, "Sweeteners"},
                                         {{"vanilla", "oat", "oat"}, "Milk choice"},
                                         {{"full"}, "Second milk group"},
                                         {{"house"}, "Beans"}};
  struct Case {
    std::optional<std::string> slug;
    std::optional<std::string> want;
  };
  const std::vector<Case> cases = {
      {"milk", "Milk choice"},         // the first group with a milk, not the second
      {"coffee_bean", "Beans"},
      {"sweetener", std::nullopt},     // a group holds one, but sweeteners are not swapped by category
      {std::nullopt, std::nullopt},    // an ingredient outside the catalogue
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(swap_group_for(c.slug, groups, slug_of), c.want) << c.slug.value_or("<none>");
  }
  EXPECT_EQ(swap_group_for("milk", {{{"sugar"}, "Sweeteners"}}, slug_of), std::nullopt);
  EXPECT_EQ(swap_group_for("milk", {}, slug_of), std::nullopt);
}

// ---- Label model --------------------------------------------------------------------------------

TEST_F(GroupModelTest, LabelBlocksFromFlatLines) {
  // Even with no lines and no labels there is one block, keyed "*", which holds the lines that
  // belong to no size.
  const auto none = to_label_blocks({}, {}, "All sizes");
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].key, "*");
  EXPECT_EQ(none[0].label, "All sizes");
  // Shown quantities are trimmed and rounded to three decimals. An empty one shows as 0, but
  // unreadable text stays as it is so the user can still see and correct it.
  const struct {
    const char* quantity;
    const char* shown;
  } cases[] = {{"2.0", "2"}, {"1.23456", "1.235"}, {" 0.5 ", "0.5"}, {"", "0"}, {"abc", "abc"}};
  for (const auto& c : cases) {
    const auto b = to_label_blocks({LabelLine{"x", c.quantity, std::nullopt, "g"}}, {}, "*");
    EXPECT_EQ(b[0].lines.at(0).quantity, c.shown) << c.quantity;
  }
  // An empty label means no size, both on a line and in the label list: y goes to "*" and no
  // fourth block appears. Large, which has lines, comes before Small although the list names Small
  // first.
  const auto blocks = to_label_blocks({LabelLine{"x", "1", "Large", "g"}, LabelLine{"y", "2", std::string(), "g"},
                                       LabelLine{"z", "3", "Large", "ml"}},
                                      {"Small", "Large", ""}, "All");
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[1].key, "L:Large");
  EXPECT_EQ(blocks[2].key, "L:Small");
  EXPECT_EQ(blocks[0].lines, (std::vector<GridLine>{own("y", "2")}));
  EXPECT_EQ(blocks[1].lines, (std::vector<GridLine>{own("x", "1"), own("z", "3", "ml")}));
}

// A blank cell is no line; one that reads as no number is no line either,
// and holds a save of the grid (block_with_unread_quantity) rather than go
// unsent with the rest saved.
TEST_F(GroupModelTest, LabelBlocksBackToLinesDropBlankAndUnreadableCells) {
  // A decimal comma is not read as a number, so "0,5" is dropped like "abc", while "1e3" is read
  // as 1000. The "*" block turns back into lines without a size label.
  const GridBlocks blocks = {GridBlock{.key = "*", .label = "All", .lines = {own("x", "0,5"), own("y", "abc"), own("w", "1e3")}},
                             GridBlock{.key = "L:Large", .label = "Large", .lines = {own("x", " 2 "), own("", "1"),
                                                                                     own("z", " ")}}};
  EXPECT_EQ(from_label_blocks(blocks),
            (std::vector<LabelLineOut>{{"w", 1000, std::nullopt, "g"}, {"x", 2, std::string("Large"), "g"}}));
  EXPECT_EQ(block_with_unread_quantity(blocks), "*");
  // Blank cells and lines without an ingredient don't hold the save; it takes text that fails to
  // read as a number, such as the "." below.
  EXPECT_EQ(block_with_unread_quantity({blocks[1]}), std::nullopt);
  EXPECT_EQ(block_with_unread_quantity({GridBlock{.key = "L:Large", .lines = {own("x", ".")}}}), "L:Large");
}

TEST_F(GroupModelTest, LabelColumnsAddAndRemove) {
  const GridBlocks blocks = {GridBlock{.key = "*", .lines = {own("x", "1"), own("y", "2", "ml")}},
                             GridBlock{.key = "L:Large", .label = "Large", .lines = {own("y", "3", "l")}}};
  EXPECT_EQ(add_label_column(blocks, "Large"), blocks);
  const auto added = add_label_column(blocks, "Small");
  ASSERT_EQ(added.size(), 3u);
  EXPECT_EQ(added[2].key, "L:Small");
  // A new column lists each ingredient of the existing columns once, with an empty quantity. y is
  // in ml under "*" and in l under Large, and the later unit wins.
  EXPECT_EQ(added[2].lines, (std::vector<GridLine>{own("x", ""), own("y", "", "l")}));
  // The "*" column can't be removed, since lines without a size have no other place to go.
  EXPECT_EQ(remove_label_column(blocks, "*"), blocks);
  EXPECT_EQ(remove_label_column(blocks, "L:Large").size(), 1u);
  EXPECT_EQ(remove_label_column(blocks, "L:None"), blocks);
}

// ---- Group draft --------------------------------------------------------------------------------

TEST_F(GroupModelTest, NewGroupAndOptionDefaults) {
  // A new group needs no categories, so a draft comes back at once even while they are null.
  const auto d = seed_group_draft(nullptr, nullptr);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->name, "");
  EXPECT_EQ(d->pick, PickKind::any);
  EXPECT_EQ(d->up_to, "1");
  EXPECT_EQ(d->effect, GroupEffect::adds);
  EXPECT_TRUE(d->is_active);
  EXPECT_TRUE(d->options.empty());
  const OptionDraft o = OptionDraft::with_lines("k1", {});
  EXPECT_EQ(o.price, "0");
  EXPECT_TRUE(o.is_active);
  EXPECT_FALSE(o.is_default || o.labelled || o.id);
  EXPECT_TRUE(OptionDraft::with_lines("k", {OptionLineDraft{"x", "1", "g", "Large"}}).labelled);
  // An empty size label counts as none, so it doesn't switch the option to the per-size grid.
  EXPECT_FALSE(OptionDraft::with_lines("k", {OptionLineDraft{"x", "1", "g", std::string()}}).labelled);
}

TEST_F(GroupModelTest, PickRulesBetweenDraftAndWire) {
  const struct {
    bool required;
    std::optional<int64_t> max;
    int64_t min;
    const char* type;
    // exactlyOne follows from a maximum of 1 with either the required flag or a minimum of 1. A
    // required group with a maximum of 4 reads as upTo(4), so the flag doesn't survive a round
    // trip. With no maximum, "single" reads as upTo(1) and "multi" as any.
    const char* rule;
  } reads[] = {{false, 1, 0, "single", "upTo(1)"},  {false, 1, 1, "single", "exactlyOne"},
               {true, 4, 0, "multi", "upTo(4)"},    {false, std::nullopt, 0, "single", "upTo(1)"},
               {false, std::nullopt, 0, "multi", "any"}, {true, 1, 0, "single", "exactlyOne"}};
  for (const auto& c : reads) {
    EXPECT_EQ(selection_to_pick_rule(c.required, c.max, c.min, c.type).text(), c.rule) << c.rule;
  }
  const struct {
    PickRule rule;
    bool required;
    std::optional<int64_t> max;
    int64_t min;
    // A limit of 1 is written as "single" and a higher one as "multi". upTo(0) is raised to a
    // maximum of 1, so the wire doesn't get a group from which nothing can be picked.
    const char* type;
  } writes[] = {{{PickKind::exactlyOne, 1}, true, 1, 1, "single"},
                {{PickKind::upTo, 1}, false, 1, 0, "single"},
                {{PickKind::upTo, 3}, false, 3, 0, "multi"},
                {{PickKind::upTo, 0}, false, 1, 0, "single"},
                {{PickKind::any, 0}, false, std::nullopt, 0, "multi"}};
  for (const auto& c : writes) {
    const auto s = pick_rule_to_selection(c.rule);
    EXPECT_EQ(s.is_required, c.required) << c.rule.text();
    EXPECT_EQ(s.max_selections, c.max) << c.rule.text();
    EXPECT_EQ(s.min_selections, c.min) << c.rule.text();
    EXPECT_EQ(s.selection_type, c.type) << c.rule.text();
  }
  // A swap is exactly one choice whatever the form says. For other effects a limit of 0 is kept
  // here, so validation can still report it.
  EXPECT_EQ(form_pick_rule(GroupEffect::swaps, PickKind::any, 0).text(), "exactlyOne");
  EXPECT_EQ(form_pick_rule(GroupEffect::adds, PickKind::upTo, 0).text(), "upTo(0)");
  // The count is ignored when comparing two "any" rules, as it has no meaning there.
  EXPECT_EQ((PickRule{PickKind::any, 3}), (PickRule{PickKind::any, 0}));
  EXPECT_NE((PickRule{PickKind::upTo, 3}), (PickRule{PickKind::upTo, 2}));
}

TEST_F(GroupModelTest, UpToCountAndDefaults) {
  // Text that doesn't read as a number counts as 0, which validation then refuses; a fraction is
  // cut, not rounded, so 2.9 gives 2.
  const struct {
    const char* text;
    int64_t count;
  } cases[] = {{"0", 0}, {"", 0}, {"abc", 0}, {"2.9", 2}, {" 3 ", 3}};
  for (const auto& c : cases) {
    GroupDraft d;
    d.up_to = c.text;
    EXPECT_EQ(d.up_to_count(), c.count) << c.text;
  }
  // With a limit of 1 a new default takes the mark from the old one; with a limit of 2 both
  // options can be defaults.
  for (const auto& [up_to, clears] : std::vector<std::pair<std::string, bool>>{{"1", true}, {"2", false}}) {
    GroupDraft d;
    d.pick = PickKind::upTo;
    d.up_to = up_to;
    d.options = {OptionDraft::with_lines("a", {}), OptionDraft::with_lines("b", {})};
    d.options[0].is_default = true;
    d.set_default(1, true);
    EXPECT_EQ(d.options[0].is_default, !clears) << up_to;
    EXPECT_TRUE(d.options[1].is_default);
  }
}

TEST_F(GroupModelTest, LegacyTypeOfANewGroup) {
  const struct {
    GroupEffect effect;
    const char* name;
    std::vector<std::string> used;
    // The name becomes a lower-case slug, with _2, _3 and so on added until it is unused. Names
    // about milk or coffee, and names with no Latin letters, fall back to "extra". This matters
    // because a legacy type of coffee_type makes even an "adds" group show as a bean swap.
    const char* type;
  } cases[] = {{GroupEffect::adds, "Extra Toppings!", {}, "extra_toppings"},
               {GroupEffect::adds, "Milk Options", {}, "extra"},
               {GroupEffect::none, "Sauces", {"sauces", "sauces_2"}, "sauces_3"},
               {GroupEffect::adds, "صوص", {}, "extra"},
               {GroupEffect::adds, "  --Coffee--  ", {}, "extra"},
               {GroupEffect::adds, "milk_type", {}, "extra"},
               {GroupEffect::adds, "Sauce", {"sauce"}, "sauce_2"},
               {GroupEffect::swaps, "Anything", {}, "milk_type"}};
  for (const auto& c : cases) EXPECT_EQ(effect_to_legacy_type(c.effect, c.name, c.used), c.type) << c.name;
}

TEST_F(GroupModelTest, SeedingReadsEffectCategoryPricesAndLines) {
  const std::vector<api::IngredientCategory> categories = {
      api::IngredientCategory{.id = "cat-milk", .slug = "milk"}, api::IngredientCategory{.id = "cat-bean", .slug = "coffee_bean"}};
  const std::vector<api::IngredientCategory> none;
  const auto legacy_beans = group_json(std::string("{") + kGroupHead +
                                       R"("effect":"legacy","legacy_addon_type":"coffee_type","max_selections":1,"options":[]})");
  EXPECT_FALSE(seed_group_draft(&legacy_beans, nullptr));  // waits for the categories
  const auto seeded = seed_group_draft(&legacy_beans, &categories);
  ASSERT_TRUE(seeded);
  EXPECT_EQ(seeded->effect, GroupEffect::swaps);
  EXPECT_EQ(seeded->swap_category_id, "cat-bean");
  // A null list means the categories aren't loaded yet, and the draft waits. A loaded but empty
  // list gives a draft with no swap category, left for the user to choose.
  EXPECT_EQ(seed_group_draft(&legacy_beans, &none)->swap_category_id, "");

  // An effect that isn't recognised is worked out from the options: stored recipe lines make it
  // "adds", and a group without them, as further down, "none". The options arrive out of order on
  // purpose and are sorted by their sort field.
  const auto adds = group_json(std::string("{") + kGroupHead + R"("effect":"??","options":[
      {"id":"o2","is_active":true,"is_default":false,"name":"B","name_translations":{},"price":1200,"sort":2,
       "recipe":[{"ingredient_id":"x","ingredient_name":"X","quantity":2.0,"unit":"g","usable_quantity":2},
                 {"ingredient_id":"y","ingredient_name":"Y","quantity":0.5,"size_label":"Large","unit":"ml","usable_quantity":0.5}]},
      {"id":"o1","is_active":false,"is_default":true,"name":"A","name_translations":{"ar":"أ"},"price":1250,"sort":1}]})");
  const auto d = seed_group_draft(&adds, nullptr);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->effect, GroupEffect::adds);
  EXPECT_EQ(d->name_ar, "إضافات");
  EXPECT_EQ(d->pick, PickKind::any);
  ASSERT_EQ(d->options.size(), 2u);
  EXPECT_EQ(d->options[0].id, "o1");
  EXPECT_EQ(d->options[0].price, "12.5");
  EXPECT_EQ(d->options[0].name_ar, "أ");
  EXPECT_EQ(d->options[1].price, "12");
  // The swap ingredient is taken from the first recipe line, even in a group that adds.
  EXPECT_EQ(d->options[1].swap_ingredient_id, "x");
  EXPECT_TRUE(d->options[1].labelled);
  EXPECT_EQ(d->options[1].lines, (std::vector<OptionLineDraft>{{"x", "2", "g", std::nullopt}, {"y", "0.5", "ml", "Large"}}));

  const auto nothing = group_json(std::string("{") + kGroupHead + R"("effect":"??","options":[]})");
  EXPECT_EQ(seed_group_draft(&nothing, nullptr)->effect, GroupEffect::none);
}

TEST_F(GroupModelTest, ValidationReportsInCheckOrder) {
  const GroupMessages m = group_message_keys();
  GroupDraft d;
  d.pick = PickKind::upTo;
  d.up_to = "0";
  OptionDraft a = OptionDraft::with_lines("a", {OptionLineDraft{"x", "1"}, OptionLineDraft{"", "0"},
                                               OptionLineDraft{"x", "abc"}, OptionLineDraft{"x", "2", "g", "Large"}});
  // with_lines marked this option as per size because of its Large line; clearing the flag makes
  // validation check it line by line. The Large x is no duplicate of the plain x, as duplicates
  // are judged within one size.
  a.labelled = false;  // plain lines, one of them for a size
  a.price = ".";
  OptionDraft b = OptionDraft::with_lines("b", {});
  b.name = "B";
  b.price = "-1";
  OptionDraft c = OptionDraft::with_lines("c", {});
  c.name = "C";
  c.price = "99999999999999999999";
  // A per-size option reports one error on its grid instead of one per line. Its empty price
  // passes, because empty reads as 0.
  OptionDraft e = OptionDraft::with_lines("e", {OptionLineDraft{"x", "0", "g", "Large"}});
  e.name = "E";
  e.price = "";
  d.options = {a, b, c, e};
  const GroupErrors errors = validate_group(d, m);
  const GroupErrors expected = {{"name", m.required},
                                {"up_to", m.max_at_least_one},
                                {"options.0.name", m.required},
                                {"options.0.price", m.not_a_number},
                                {"options.0.lines.1.ingredient_id", m.required},
                                {"options.0.lines.1.quantity", m.qty_positive},
                                {"options.0.lines.2.quantity", m.not_a_number},
                                {"options.0.lines.2.ingredient_id", m.duplicate_ingredient},
                                {"options.1.price", m.price_min},
                                {"options.2.price", m.price_too_large},
                                {"options.3.grid", m.qty_positive}};
  EXPECT_EQ(errors, expected);

  // The limit of 0 and the blank recipe line go unreported: a swap ignores both, and what it needs
  // is a category and an ingredient for each option.
  GroupDraft swaps;
  swaps.name = "Milk";
  swaps.effect = GroupEffect::swaps;
  swaps.pick = PickKind::upTo;
  swaps.up_to = "0";
  OptionDraft s = OptionDraft::with_lines("s", {OptionLineDraft{"", ""}});
  s.name = "Oat";
  swaps.options = {s};
  EXPECT_EQ(validate_group(swaps, m),
            (GroupErrors{{"swap_category_id", m.swap_needs_category}, {"options.0.swap_ingredient_id", m.swap_needs_ingredient}}));
}

TEST_F(GroupModelTest, PerSizeToggleAndBlocks) {
  OptionDraft o = OptionDraft::with_lines("k", {OptionLineDraft{"x", "1"}, OptionLineDraft{"", "3"}});
  // Turning sizes on rebuilds the lines from the blocks, which drops the line without an
  // ingredient.
  o.toggle_per_size(true, {"Small", "Large"}, "All");
  EXPECT_TRUE(o.labelled);
  ASSERT_TRUE(o.blocks);
  EXPECT_EQ(o.blocks->size(), 3u);
  EXPECT_EQ(o.lines.size(), 1u);
  o.set_blocks(set_grid_cell(*o.blocks, "L:Large", "x", "2.5", "g"));
  EXPECT_EQ(o.lines, (std::vector<OptionLineDraft>{{"x", "1", "g", std::nullopt}, {"x", "2.5", "g", "Large"}}));
  // Turning sizes off keeps the lines without a size and discards the Large one.
  o.toggle_per_size(false, {"Small", "Large"}, "All");
  EXPECT_FALSE(o.blocks);
  EXPECT_EQ(o.lines, (std::vector<OptionLineDraft>{{"x", "1", "g", std::nullopt}}));
  EXPECT_EQ(OptionDraft::column_labels({"S"}, {OptionLineDraft{"x", "1", "g", "XL"}, OptionLineDraft{"x", "1", "g", "S"}}),
            (std::vector<std::string>{"S", "XL"}));
}

TEST_F(GroupModelTest, OptionCostNeedsEveryLineCosted) {
  // Two kinds of absence: no result means an unknown ingredient, and a result with an empty first
  // value means a known ingredient without a cost. Either one leaves the whole option uncosted.
  const CostLookup lookup = [](const std::string& id) -> std::optional<std::pair<std::optional<double>, std::string>> {
    if (id == "x") return std::pair{std::optional<double>(10), std::string("g")};
    if (id == "free") return std::pair{std::optional<double>(), std::string("g")};
    return std::nullopt;
  };
  EXPECT_EQ(option_lines_cost({OptionLineDraft{"x", "2.5"}}, lookup), 25);
  EXPECT_FALSE(option_lines_cost({}, lookup));
  // The line is in ml but the ingredient is costed per g; no cost is given rather than one in the
  // wrong unit.
  EXPECT_FALSE(option_lines_cost({OptionLineDraft{"x", "1", "ml"}}, lookup));
  EXPECT_FALSE(option_lines_cost({OptionLineDraft{"x", "1"}, OptionLineDraft{"", ""}}, lookup));
  EXPECT_FALSE(option_lines_cost({OptionLineDraft{"free", "1"}}, lookup));
}

TEST_F(GroupModelTest, PricesReadExactlyAndRecipeSignatures) {
  // 1.15 and 19.99 times 100 in doubles land just below 115 and 1999, and 0.07 just above 7, so
  // neither cutting nor rounding up would pass. The twenty-digit price doesn't fit in 64 bits and
  // gives no value.
  const struct {
    const char* text;
    std::optional<int64_t> piastres;
  } cases[] = {{"12.5", 1250}, {"0.07", 7}, {"1.15", 115}, {"19.99", 1999}, {"", 0}, {".", std::nullopt},
               {"99999999999999999999", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(option_price_piastres(c.text), c.piastres) << c.text;
  const UnitLookup units = [](const std::string& id) -> std::optional<std::string> {
    return id == "oat" ? std::optional<std::string>("ml") : std::nullopt;
  };
  const std::vector<OptionLineDraft> lines = {{"x", "2.0", "g", std::nullopt}, {"", "1"}, {"y", "1.5", "g", "L"}};
  EXPECT_EQ(recipe_sig(option_recipe_lines(GroupEffect::adds, lines, "", units)),
            R"([["x",2,"g",null],["y",1.5,"g","L"]])");
  // A swap ignores the typed lines and sends one line: quantity 1 of the chosen ingredient in its
  // own unit, or in pcs when the unit lookup doesn't know it.
  EXPECT_EQ(recipe_sig(option_recipe_lines(GroupEffect::swaps, lines, "oat", units)), R"([["oat",1,"ml",null]])");
  EXPECT_EQ(recipe_sig(option_recipe_lines(GroupEffect::swaps, lines, "soy", units)), R"([["soy",1,"pcs",null]])");
  EXPECT_EQ(recipe_sig(option_recipe_lines(GroupEffect::none, lines, "oat", units)), "[]");
}

TEST_F(GroupModelTest, BadgesAndShownNames) {
  auto g = [](const std::string& extra) {
    return group_json(std::string("{") + kGroupHead + extra + R"(,"options":[]})");
  };
  // A legacy type of coffee_type outweighs the stored effect. A swap with an empty category slug
  // counts as milk, and a legacy group without a type can't be told apart, so its badge says adds
  // or nothing.
  const struct {
    std::string fields;
    const char* effect_key;
  } cases[] = {{R"("effect":"adds","legacy_addon_type":"coffee_type")", "menu.groups.effect.swapsBeans"},
               {R"("effect":"swaps","swap_category_slug":"milk")", "menu.groups.effect.swapsMilk"},
               {R"("effect":"swaps","swap_category_slug":"")", "menu.groups.effect.swapsMilk"},
               {R"("effect":"swaps","swap_category_slug":"syrup")", "menu.groups.effect.swapsOther"},
               {R"("effect":"adds")", "menu.groups.effect.adds"},
               {R"("effect":"none")", "menu.groups.effect.none"},
               {R"("effect":"legacy")", "menu.groups.effect.addsOrNothing"}};
  for (const auto& c : cases) EXPECT_EQ(effect_badge_key(g(c.fields)), c.effect_key) << c.fields;
  auto up_to = group_json(std::string("{") + kGroupHead + R"("effect":"adds","max_selections":3,"options":[]})");
  EXPECT_EQ(pick_badge(up_to), (std::pair<std::string, std::optional<int64_t>>{"menu.groups.pick.upToShort", 3}));
  const Json blank = json::parse(R"({"ar":"  "})").value();
  const Json arabic = json::parse(R"({"ar":" حليب "})").value();
  // A translation of blanks falls back to the plain name; a usable one is trimmed before it is
  // shown.
  EXPECT_EQ(shown_name("Milk", &blank, "ar"), "Milk");
  EXPECT_EQ(shown_name("Milk", &arabic, "ar"), "حليب");
  EXPECT_EQ(shown_name("Milk", &arabic, "en"), "Milk");
}

}  // namespace
}  // namespace palvo::app::menu
