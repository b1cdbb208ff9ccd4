/*
 * Pins down how a catalogue item, its sizes and its options turn into prices. Some tests call the
 * string entry points in rules, which take JSON text and answer with a number or JSON text. Others
 * call the typed steps below them: a catalogue and a selection are parsed, and price_options then
 * finds swap targets, keeps one pick per family and charges a swap over what the recipe already
 * holds. Expected amounts are whole integers worked out from the fixture prices, so changing a
 * price in the latte fixture shifts the expected values of several tests.
 */
#include "palvo/domain/catalog/price.h"

#include <gtest/gtest.h>

#include "palvo/domain/catalog/rules.h"

namespace palvo::catalog::price {
namespace {

using Opt = std::optional<std::string>;

// A matched size's own branch price comes first, then the price of a matching active size, then
// the answer for no label. With the item branch price at 1200, "L" still costs 1500, while the
// unknown "XL" costs 1200. Labels match by exact case, so "l" falls back to 1000. Text that can't
// be parsed gives no price; trailing whitespace is accepted, but a trailing "x" is not.
TEST(CatalogueUnitPrice, SizeBranchAndBasePrices) {
  const std::string two_sizes =
      R"({"id":"","branch_price":null,"sizes":[{"label":"S","price":1000,"is_active":true,"branch_price":null},)"
      R"({"label":"L","price":1500,"is_active":true,"branch_price":null}]})";
  const std::string with_branch =
      R"({"id":"x","branch_price":1200,"sizes":[{"label":"S","price":1000,"is_active":true},)"
      R"({"label":"L","price":1500,"is_active":true}]})";
  // L has no is_active and so counts as inactive, yet its branch price of 1400 is still charged
  // when L is asked for.
  const std::string inactive_l_branch =
      R"({"id":"x","sizes":[{"label":"S","price":1000,"is_active":true},{"label":"L","price":1500,"branch_price":1400}]})";
  // Without a branch price the inactive L is passed over, and asking for it gives the 1000 of the
  // active S rather than 1500.
  const std::string inactive_l = R"({"id":"x","sizes":[{"label":"S","price":1000,"is_active":true},{"label":"L","price":1500}]})";
  // Two sizes share a label: the inactive 100 is skipped and the active 200 is used.
  const std::string two_m = R"({"id":"x","sizes":[{"label":"M","price":100},{"label":"M","price":200,"is_active":true}]})";
  // The same pair with a branch price on the inactive M: 150 now beats the active 200, because
  // branch prices are looked at before active prices.
  const std::string two_m_branch =
      R"({"id":"x","sizes":[{"label":"M","price":100,"branch_price":150},{"label":"M","price":200,"is_active":true}]})";
  // The item's branch price of 900 is not enough by itself: with no active size there is no price,
  // with or without a label.
  const std::string only_inactive = R"({"id":"x","branch_price":900,"sizes":[{"label":"S","price":1000}]})";
  // An active size that lacks a price doesn't let the branch price of 900 through either.
  const std::string unpriced = R"({"id":"x","branch_price":900,"sizes":[{"label":"S","is_active":true}]})";
  // Zero is a real price and must stay distinct from no price, so the expected value is 0 and not
  // an empty optional.
  const std::string free_size = R"({"id":"x","sizes":[{"label":"S","price":0,"is_active":true}]})";
  struct Case {
    std::string item;
    Opt label;
    std::optional<int64_t> expected;
  } cases[] = {
      {two_sizes, std::nullopt, 1000},
      {two_sizes, "L", 1500},
      {two_sizes, "XL", 1000},
      {two_sizes, "l", 1000},
      {with_branch, std::nullopt, 1200},
      {with_branch, "L", 1500},
      {with_branch, "XL", 1200},
      {inactive_l_branch, "L", 1400},
      {inactive_l, "L", 1000},
      {two_m, "M", 200},
      {two_m_branch, "M", 150},
      {only_inactive, std::nullopt, std::nullopt},
      {only_inactive, "S", std::nullopt},
      {unpriced, std::nullopt, std::nullopt},
      {free_size, std::nullopt, 0},
      {R"({"id":"x"})", std::nullopt, std::nullopt},
      {two_sizes + " \n\t\r", "L", 1500},
      {two_sizes + " x", "L", std::nullopt},
      {"{", std::nullopt, std::nullopt},
      {R"({"sizes":[]})", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    // The "(none)" text only serves the failure message; the call itself gets the empty optional.
    EXPECT_EQ(rules::unit_price(c.item, c.label), c.expected) << c.item << " / " << c.label.value_or("(none)");
  }
}

// Sets just the fields that decide a swap target and leaves the rest of the option at its
// defaults. Leaving out the later arguments gives an option known by its kind alone.
view::OptionView option_of(std::string kind, Opt effect = std::nullopt, Opt category_id = std::nullopt,
                           Opt slug = std::nullopt) {
  view::OptionView o;
  o.kind = std::move(kind);
  o.effect = std::move(effect);
  o.swap_category_id = std::move(category_id);
  o.swap_category_slug = std::move(slug);
  return o;
}

// The effect "swaps" together with a category id decides first: slug "milk" maps to milk_type,
// "coffee_bean" to coffee_type, and another slug to "category:" plus the id, as in "category:c9".
// Without an id the kind decides, so a milk_type option with slug "syrup" still targets "milk",
// and kind "size" has no target. The kind is case-sensitive. A category id that is present but
// empty still counts, which gives the bare family "category:".
TEST(CatalogueSwapTarget, FromEffectOrKind) {
  struct Case {
    view::OptionView option;
    Opt family;  // none: a plain option
    std::string slug;
    Opt category_id;
  } cases[] = {
      {option_of("extra", "swaps", "c9", "oat_milk"), "category:c9", "oat_milk", "c9"},
      {option_of("extra", "swaps", "c1", "milk"), "milk_type", "milk", "c1"},
      {option_of("extra", "swaps", "c2", "coffee_bean"), "coffee_type", "coffee_bean", "c2"},
      {option_of("milk_type", "swap"), "milk_type", "milk", std::nullopt},
      {option_of("coffee_type"), "coffee_type", "coffee_bean", std::nullopt},
      {option_of("size", "swaps", std::nullopt, "milk"), std::nullopt, "", std::nullopt},
      {option_of("milk_type", "swaps", std::nullopt, "syrup"), "milk_type", "milk", std::nullopt},
      {option_of("Milk_type"), std::nullopt, "", std::nullopt},
      {option_of("extra", "swaps", "", "syrup"), "category:", "syrup", ""},
  };
  for (const auto& c : cases) {
    auto t = swap_target(c.option);
    // The assertion ends the test on a mismatch, so beyond it both sides either have a target or
    // have none.
    ASSERT_EQ(t.has_value(), c.family.has_value()) << c.option.kind;
    // A plain option has no target, and reading t below would be invalid.
    if (!t) continue;
    EXPECT_EQ(t->family, *c.family);
    EXPECT_EQ(t->slug, c.slug);
    EXPECT_EQ(t->category_id, c.category_id);
  }
}

// Lines for the chosen size are laid over the plain lines by ingredient id: a known id is
// replaced, a new one is added. The result is sorted by name only when such lines exist.
TEST(CatalogueOptionLines, SizedLinesAmendAndSort) {
  view::OptionView option;
  option.ingredients = {{"a", "Milk", "ml"}, {std::nullopt, "Ice", "g"}};
  // The second line for "c" checks that the first one for an id stays, and "M2" checks that lines
  // of another size are left out.
  option.sized = {{"L", "a", "Oat milk", "ml"}, {"L", "c", "Cocoa", "g"}, {"L", "c", "Cocoa again", "g"},
                  {"M2", "z", "Zest", "g"}};
  using L = view::IngredientLine;
  // Milk becomes Oat milk through id "a", Cocoa is added, Ice has no id and stays; sorting by name
  // gives Cocoa, Ice, Oat milk.
  EXPECT_EQ(option_lines(option, "L"),
            (std::vector<L>{{"c", "Cocoa", "g"}, {std::nullopt, "Ice", "g"}, {"a", "Oat milk", "ml"}}));
  // No sized line for the size, or no size: the plain lines as given, unsorted.
  EXPECT_EQ(option_lines(option, "M"), option.ingredients);
  EXPECT_EQ(option_lines(option, std::nullopt), option.ingredients);
  // Size labels are case-sensitive here too, so "l" finds none of the "L" lines.
  EXPECT_EQ(option_lines(option, "l"), option.ingredients);
  // Equal names: a line without id first, then ids byte-wise; a prefix sorts first.
  EXPECT_EQ(merge_sized_lines({{"b", "Ice", "g"}, {std::nullopt, "Ice", "g"}, {"a", "Icecream", "g"}}, {{"a2", "Ice", "g"}}),
            (std::vector<L>{{std::nullopt, "Ice", "g"}, {"a2", "Ice", "g"}, {"b", "Ice", "g"}, {"a", "Icecream", "g"}}));
}

// The result has one flag per input position, true meaning the pick is kept. Entries without a
// family are plain options and stay, however many there are.
TEST(CatalogueCollapseFamilies, LastOfEachFamilyStays) {
  EXPECT_EQ(collapse_families({"milk_type", "milk_type"}), (std::vector<bool>{false, true}));
  // Position 0 is dropped because milk_type returns at position 3; the lone coffee_type and both
  // plain entries remain.
  EXPECT_EQ(collapse_families({"milk_type", std::nullopt, "coffee_type", "milk_type", std::nullopt}),
            (std::vector<bool>{false, true, true, true, true}));
  EXPECT_EQ(collapse_families({}), std::vector<bool>{});
}

// A latte whose recipe uses whole milk, with the whole-milk option as its base.
constexpr const char* kLatteItem =
    R"({"id":"latte","recipe":[{"size_label":"one_size","category":"milk","ingredient_id":"whole"},)"
    R"({"size_label":"one_size","category":"syrup","ingredient_id":"vanilla"}],)"
    R"("bases":[{"ingredient_id":"whole","candidates":[["whole_opt","Whole","milk_type",300]]},)"
    R"({"ingredient_id":"vanilla","candidates":[["vanilla_opt","Vanilla","extra",100,null,"c1"]]}],)"
    R"("optionals":[{"id":"e1","price":100},{"id":"big","price":200,"size_label":"L"}]})";
// Prices are chosen against the recipe's bases, Whole at 300 and Vanilla at 100: oat costs 500 -
// 300 = 200 extra, soy 100, syr1 400 - 100 = 300 and syr3 350. "cheap" lies below its base, "bare"
// has no ingredient to put in, and "plain" has a negative price. syr1 and syr2 share the slug
// "syrup" but not the category id, so they belong to different families and can be picked
// together.
constexpr const char* kLatteOptions =
    R"([{"id":"oat","name":"Oat","kind":"milk_type","price":500,"ingredients":[{"id":"oat_i","name":"Oat milk","unit":"ml"}]},)"
    R"({"id":"soy","name":"Soy","kind":"milk_type","price":400,"ingredients":[{"id":"soy_i","name":"Soy milk","unit":"ml"}]},)"
    R"({"id":"whole_opt","name":"Whole","kind":"milk_type","price":300,"ingredients":[{"id":"whole","name":"Whole milk","unit":"ml"}]},)"
    R"({"id":"cheap","name":"Cheap","kind":"milk_type","price":200,"ingredients":[{"id":"c_i","name":"Cheap milk","unit":"ml"}]},)"
    R"({"id":"bare","name":"Bare","kind":"milk_type","price":500},)"
    R"({"id":"shot","name":"Shot","kind":"extra","price":250,"ingredients":[{"id":"esp","name":"Espresso","unit":"g"}]},)"
    R"({"id":"plain","name":"Plain","kind":"extra","price":-40},)"
    R"({"id":"syr1","name":"Caramel","kind":"extra","price":400,"effect":"swaps","swap_category_id":"c1",)"
    R"("swap_category_slug":"syrup","ingredients":[{"id":"caramel","name":"Caramel","unit":"ml"}]},)"
    R"({"id":"syr2","name":"Hazelnut","kind":"extra","price":450,"effect":"swaps","swap_category_id":"c2",)"
    R"("swap_category_slug":"syrup","ingredients":[{"id":"hazel","name":"Hazelnut","unit":"ml"}]},)"
    R"({"id":"syr3","name":"Maple","kind":"extra","price":450,"effect":"swaps","swap_category_id":"c1",)"
    R"("swap_category_slug":"syrup","replaces":{"id":"maple","name":"Maple syrup","unit":"ml"},)"
    R"("ingredients":[{"id":"x","name":"Other","unit":"ml"}]}])";

// Splices the two constants in as raw text, so each has to remain one complete JSON value.
std::string latte() { return std::string(R"({"item":)") + kLatteItem + R"(,"options":)" + kLatteOptions + "}"; }

// Answers are compared as text, so key order and spacing matter as much as the values.
constexpr const char* kEmpty = R"({"Ok":{"options":[],"optionals":[],"option_total":0,"optional_total":0,"notes":[]}})";

// An unknown option fails the whole request and names the first one, "zz" before "yy". An unknown
// optional is dropped with a note instead. Optionals may repeat: "e1" picked twice adds 100 + 100
// = 200. An empty array or an empty object as selection means nothing was picked.
TEST(CataloguePriceOptions, WholeAnswers) {
  struct Case {
    std::string catalog;
    const char* selection;
    std::string expected;
  } cases[] = {
      {R"({"item":{"id":"x"},"options":[{"id":"o1","name":"One","kind":"extra","price":500}]})",
       R"({"options":[{"id":"o1","quantity":2}]})",
       R"({"Ok":{"options":[{"id":"o1","quantity":2,"unit_price":500,"is_swap":false,"is_base":false,)"
       R"("has_ingredients":false,"target":null,"base_ingredient":null,"replacement":null,"over":null}],)"
       R"("optionals":[],"option_total":1000,"optional_total":0,"notes":[]}})"},
      {R"({"item":{"id":"x"},"options":[{"id":"o1","name":"One","kind":"extra","price":500}]})",
       R"({"options":[{"id":"o1"},{"id":"zz"},{"id":"yy"}]})", R"({"Err":{"error":"unknown_option","id":"zz"}})"},
      {R"({"item":{"id":"x"}})", R"({"options":[{"id":"o1"}]})", R"({"Err":{"error":"unknown_option","id":"o1"}})"},
      {R"({"item":{"id":"x"}})", "{}", kEmpty},
      {R"({"item":{"id":"x"}})", " [] ", kEmpty},
      // A single swap keeps its quantity and is charged over the recipe's own milk.
      {latte(), R"({"options":[{"id":"oat","quantity":3}]})",
       R"({"Ok":{"options":[{"id":"oat","quantity":3,"unit_price":200,"is_swap":true,"is_base":false,)"
       R"("has_ingredients":false,"target":{"slug":"milk","category_id":null,"family":"milk_type"},)"
       R"("base_ingredient":"whole","replacement":{"id":"oat_i","name":"Oat milk","unit":"ml"},)"
       R"("over":{"id":"whole_opt","name":"Whole","price":300}}],"optionals":[],"option_total":600,)"
       R"("optional_total":0,"notes":[]}})"},
      // The recipe's own milk costs nothing.
      {latte(), R"({"options":[{"id":"whole_opt"}]})",
       R"({"Ok":{"options":[{"id":"whole_opt","quantity":1,"unit_price":0,"is_swap":true,"is_base":true,)"
       R"("has_ingredients":false,"target":{"slug":"milk","category_id":null,"family":"milk_type"},)"
       R"("base_ingredient":"whole","replacement":{"id":"whole","name":"Whole milk","unit":"ml"},"over":null}],)"
       R"("optionals":[],"option_total":0,"optional_total":0,"notes":[]}})"},
      // Nothing to put in: charged in full as no swap, target still shown.
      {latte(), R"({"options":[{"id":"bare"}]})",
       R"({"Ok":{"options":[{"id":"bare","quantity":1,"unit_price":500,"is_swap":false,"is_base":false,)"
       R"("has_ingredients":false,"target":{"slug":"milk","category_id":null,"family":"milk_type"},)"
       R"("base_ingredient":"whole","replacement":null,"over":null}],)"
       R"("optionals":[],"option_total":500,"optional_total":0,"notes":[]}})"},
      {latte(), R"({"size_label":"M","optionals":["e1","zz","big","e1"]})",
       R"({"Ok":{"options":[],"optionals":[{"id":"e1","price":100},{"id":"e1","price":100}],"option_total":0,)"
       R"("optional_total":200,"notes":[{"note":"optional_not_found","id":"zz"},)"
       R"({"note":"optional_size_mismatch","id":"big","size_label":"L"}]}})"},
      // A sized optional needs the selection to name its size.
      {latte(), R"({"optionals":["big","e1"]})",
       R"({"Ok":{"options":[],"optionals":[{"id":"e1","price":100}],"option_total":0,"optional_total":100,)"
       R"("notes":[{"note":"optional_size_mismatch","id":"big","size_label":"L"}]}})"},
      {latte(), R"({"size_label":"L","optionals":["big"]})",
       R"({"Ok":{"options":[],"optionals":[{"id":"big","price":200}],"option_total":0,"optional_total":200,"notes":[]}})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rules::price_options(c.catalog, c.selection), c.expected) << c.selection;
  }
}

// The fields of the priced options that a case is about.
struct Line {
  std::string id;
  int64_t quantity;
  int64_t unit_price;
  bool is_swap;
  // The recipe ingredient that the swap takes out; empty for a plain option and for a swap that
  // finds no recipe line.
  Opt base_ingredient;
  // Only the id of the option whose price was deducted, not its name or price.
  Opt over;
};

// When picks of one family collapse, the last stays and its quantity drops to 1, so "oat" with
// quantity 5 is charged once. The recipe lines are labelled one_size: a selection without a size
// finds them, while size "L" finds none and oat costs its full 500. The first syrup uses up
// vanilla, so syr2 has no base left and costs 450. In the case with whole_opt, that pick drops
// out, shot keeps its place and oat costs 500 - 300 = 200.
TEST(CataloguePriceOptions, SwapsAndFamilies) {
  struct Case {
    const char* what;
    std::string selection;
    std::vector<Line> lines;
    // Whether the first note has to report a collapsed family.
    bool collapsed;
  } cases[] = {
      {"one family, last pick wins at quantity 1",
       R"({"options":[{"id":"oat","quantity":2},{"id":"soy","quantity":2}]})",
       {{"soy", 1, 100, true, "whole", "whole_opt"}},
       true},
      {"oat soy oat", R"({"options":[{"id":"oat"},{"id":"soy"},{"id":"oat","quantity":5}]})",
       {{"oat", 1, 200, true, "whole", "whole_opt"}},
       true},
      {"quantities below 1 count as 1", R"({"options":[["shot",0],["plain",-2]]})",
       {{"shot", 1, 250, false, std::nullopt, std::nullopt}, {"plain", 1, -40, false, std::nullopt, std::nullopt}},
       false},
      {"cheaper than the base: 0", R"({"options":[{"id":"cheap"}]})", {{"cheap", 1, 0, true, "whole", "whole_opt"}}, false},
      {"no recipe line for the size: full price", R"({"size_label":"L","options":[{"id":"oat"}]})",
       {{"oat", 1, 500, true, std::nullopt, std::nullopt}},
       false},
      {"the first swap of a slug consumes it", R"({"options":[{"id":"syr1"},{"id":"syr2"}]})",
       {{"syr1", 1, 300, true, "vanilla", "vanilla_opt"}, {"syr2", 1, 450, true, std::nullopt, std::nullopt}},
       false},
      {"a swap of the recipe's own ingredient does not consume",
       R"({"options":[{"id":"whole_opt"},{"id":"shot"},{"id":"oat","quantity":4}]})",
       {{"shot", 1, 250, false, std::nullopt, std::nullopt}, {"oat", 1, 200, true, "whole", "whole_opt"}},
       true},
      {"replaces names the ingredient put in", R"({"options":[{"id":"syr3"}]})",
       {{"syr3", 1, 350, true, "vanilla", "vanilla_opt"}},
       false},
  };
  // One parsed catalogue serves the whole table, so the cases rely on price_options leaving it
  // unchanged.
  auto catalog = view::parse_catalog(latte());
  ASSERT_TRUE(catalog.ok()) << catalog.error().to_string();
  for (const auto& c : cases) {
    auto selection = parse_selection(c.selection);
    ASSERT_TRUE(selection.ok()) << c.what;
    auto priced = price_options(catalog.value(), selection.value());
    // The result holds either priced options or an error; std::get below would throw on the wrong
    // one, so the case is checked by name first.
    ASSERT_TRUE(std::holds_alternative<PricedOptions>(priced)) << c.what;
    const auto& p = std::get<PricedOptions>(priced);
    // Must come before the loop, which indexes p.options by the number of expected lines.
    ASSERT_EQ(p.options.size(), c.lines.size()) << c.what;
    // Summed from the expected lines, not from the result, so a wrong option_total shows up by
    // itself. Shot and plain give 250 - 40 = 210: a negative price lowers the total.
    int64_t total = 0;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      const auto& got = p.options[i];
      const auto& want = c.lines[i];
      EXPECT_EQ(got.id, want.id) << c.what;
      EXPECT_EQ(got.quantity, want.quantity) << c.what;
      EXPECT_EQ(got.unit_price, want.unit_price) << c.what;
      EXPECT_EQ(got.is_swap, want.is_swap) << c.what;
      EXPECT_EQ(got.base_ingredient, want.base_ingredient) << c.what;
      // Reduces both sides to an optional id, so a swap with no deduction compares as empty.
      EXPECT_EQ(got.over ? Opt(got.over->id) : std::nullopt, want.over) << c.what;
      total += want.quantity * want.unit_price;
    }
    EXPECT_EQ(p.option_total, total) << c.what;
    const bool collapsed = !p.notes.empty() && p.notes[0].kind == Note::Kind::CollapsedFamily;
    EXPECT_EQ(collapsed, c.collapsed) << c.what;
    // Collapsing oat, soy, oat drops two picks but may still leave no more than one note.
    EXPECT_LE(p.notes.size(), 1u) << c.what;
  }
}

// Both options carry the same ingredient line, so only their kind can explain the different
// has_ingredients values. The item has no recipe, which leaves the swap at its full price of 1.
TEST(CataloguePriceOptions, IngredientsOnlyCountForPlainOptions) {
  const std::string lines = R"("ingredients":[{"id":"w","name":"Whole milk","unit":"ml"}])";
  const std::string catalog = R"({"item":{"id":"x"},"options":[{"id":"p","name":"P","kind":"extra","price":1,)" + lines +
                              R"(},{"id":"s","name":"S","kind":"milk_type","price":1,)" + lines + "}]}";
  // The answer is searched for fragments, so the fields after has_ingredients are not fixed by
  // this test.
  const std::string out = rules::price_options(catalog, R"({"options":[{"id":"p"},{"id":"s"}]})");
  EXPECT_NE(out.find(R"("id":"p","quantity":1,"unit_price":1,"is_swap":false,"is_base":false,"has_ingredients":true)"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(R"("id":"s","quantity":1,"unit_price":1,"is_swap":true,"is_base":false,"has_ingredients":false)"),
            std::string::npos)
      << out;
}

// A base in the option's own group is preferred: group g2 picks k2 and charges 500 - 200 = 300.
// With group g3, which no candidate has, or with no group, the choice is k1, the first listed,
// giving 500 - 100 = 400. k3 costs least but belongs to category c8 instead of c9, and no case
// picks it.
TEST(CataloguePriceOptions, BaseCandidatesPreferTheOptionsGroup) {
  // The group is inserted as JSON text, so a name must bring its own quotes while null goes in
  // bare.
  auto catalog_with = [](const char* group) {
    return std::string(R"({"item":{"id":"x","recipe":[{"size_label":"one_size","category":"syrup","ingredient_id":"v"}],)"
                       R"("bases":[{"ingredient_id":"v","candidates":[)"
                       R"(["k1","In g1","extra",100,"g1","c9"],["k2","In g2","extra",200,"g2","c9"],)"
                       R"(["k3","Other cat","extra",50,"g2","c8"]]}]},)"
                       R"("options":[{"id":"o","name":"O","kind":"extra","price":500,"effect":"swaps",)"
                       R"("swap_category_id":"c9","swap_category_slug":"syrup","group_id":)") +
           group + R"(,"ingredients":[{"id":"n","name":"N","unit":"ml"}]}]})";
  };
  struct Case {
    const char* group;
    int64_t unit_price;
    const char* over;
  } cases[] = {{R"("g2")", 300, "k2"}, {R"("g3")", 400, "k1"}, {"null", 400, "k1"}};
  for (const auto& c : cases) {
    auto catalog = view::parse_catalog(catalog_with(c.group));
    ASSERT_TRUE(catalog.ok()) << catalog.error().to_string();
    // Builds the selection directly, in the order size, options, optionals, so that reading JSON
    // plays no part for it here.
    auto priced = price_options(catalog.value(), Selection{std::nullopt, {{"o", 1}}, {}});
    const auto& o = std::get<PricedOptions>(priced).options.at(0);
    EXPECT_EQ(o.unit_price, c.unit_price) << c.group;
    EXPECT_EQ(o.over->id, c.over) << c.group;
  }
}

// Selections can be positional arrays as well as objects. Bad input comes back from price_options
// as an Err with a detail text, unlike unit_price, which just gives no price.
TEST(CataloguePriceOptions, SelectionReadingAndBadInput) {
  // Positions stand for size label, options and optionals, and inside a pick for id and quantity.
  auto s = parse_selection(R"(["M", [["o1", 2]], ["e1"]])");
  ASSERT_TRUE(s.ok()) << s.error().to_string();
  EXPECT_EQ(s.value().size_label, "M");
  // Guards the indexing of the first pick below.
  ASSERT_EQ(s.value().options.size(), 1u);
  EXPECT_EQ(s.value().options[0].id, "o1");
  EXPECT_EQ(s.value().options[0].quantity, 2);
  EXPECT_EQ(s.value().optionals, std::vector<std::string>{"e1"});

  const std::string catalog = R"({"item":{"id":"x"}})";
  // Columns are counted within whichever text failed: the missing id is reported at column 26, the
  // closing brace of the pick. A quantity may be left out, but null is refused. The catalogue is
  // read before the selection, so when both are broken its error is the one returned: the stray
  // "x" at column 20 hides the unfinished "[".
  struct Case {
    std::string catalog;
    const char* selection;
    const char* expected;
  } cases[] = {
      {catalog, R"({"options":[{"quantity":2}]})",
       R"({"Err":{"detail":"missing field `id` at line 1 column 26","error":"bad_input"}})"},
      {catalog, R"({"options":[{"id":"o1","quantity":null}]})",
       R"({"Err":{"detail":"invalid type: null, expected i64 at line 1 column 38","error":"bad_input"}})"},
      {catalog, R"(["M",[],[],1])", R"({"Err":{"detail":"trailing characters at line 1 column 12","error":"bad_input"}})"},
      {catalog, R"({"options":[[]]})",
       R"({"Err":{"detail":"invalid length 0, expected struct Pick with 2 elements at line 1 column 14","error":"bad_input"}})"},
      {catalog, "5", R"({"Err":{"detail":"invalid type: integer `5`, expected struct Selection at line 1 column 1","error":"bad_input"}})"},
      {catalog, "[", R"({"Err":{"detail":"EOF while parsing a list at line 1 column 1","error":"bad_input"}})"},
      {catalog + "x", "[", R"({"Err":{"detail":"trailing characters at line 1 column 20","error":"bad_input"}})"},
      {"{", "{}", R"({"Err":{"detail":"EOF while parsing an object at line 1 column 1","error":"bad_input"}})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rules::price_options(c.catalog, c.selection), c.expected) << c.catalog << " / " << c.selection;
  }
}

}  // namespace
}  // namespace palvo::catalog::price
