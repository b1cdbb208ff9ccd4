/*
 * Pins down how combos and picks are read from JSON, how they are quoted, and which slots admit an
 * item. The reading tests call the parsers directly; the quote tests go through rules::combo_quote
 * when the whole answer matters and through quote when single figures do. They share one combo and
 * a handful of item views, which pick() joins to slots. The fixture prices hang together, so
 * changing one shifts expected shares and surcharges in several tests.
 */
#include "palvo/domain/catalog/combo.h"

#include <gtest/gtest.h>

#include "palvo/domain/catalog/rules.h"

namespace palvo::catalog::combo {
namespace {

// ---- Reading ---------------------------------------------------------------------

TEST(CatalogueComboRecords, ReadWithDefaults) {
  // The fields economics and name_translations are unknown to the combo and are skipped whatever
  // they hold, even nested arrays. Being active and having no windows are the defaults for absent
  // fields.
  auto bare = parse_combo(R"({"id":"c","price":100,"slots":[],"economics":{"x":[1]},"name_translations":null})");
  ASSERT_TRUE(bare.ok()) << bare.error().to_string();
  EXPECT_TRUE(bare.value().is_active);
  EXPECT_TRUE(bare.value().slots.empty());
  EXPECT_TRUE(bare.value().windows.empty());

  // The first choice is an empty object and still reads, with nothing set. The second mixes both
  // notations, giving its size surcharge in array form inside an object, and its null item id
  // counts as unset.
  auto slots = parse_combo(R"({"id":"c","price":100,"slots":[{"id":"s","min":0,"max":1,"choices":[{},
      {"menu_item_id":null,"category_id":"C","size_surcharges":[["L",50]],"name_translations":{}}]}]})");
  ASSERT_TRUE(slots.ok()) << slots.error().to_string();
  const SlotView& slot = slots.value().slots.at(0);
  EXPECT_EQ(slot.name, "");
  EXPECT_EQ(slot.sort, 0);
  const ChoiceView& empty = slot.choices.at(0);
  EXPECT_FALSE(empty.id || empty.menu_item_id || empty.category_id || empty.included_size_label);
  EXPECT_EQ(empty.surcharge, 0);
  EXPECT_TRUE(empty.size_surcharges.empty());
  EXPECT_FALSE(slot.choices.at(1).menu_item_id);
  EXPECT_EQ(slot.choices.at(1).size_surcharges.at(0).surcharge, 50);

  auto picks = parse_picks(R"([{"slot_id":"s","view":{"item":{"id":"x"}},"quantity":0},["s",{"item":["y"]}]])");
  ASSERT_TRUE(picks.ok()) << picks.error().to_string();
  // An explicit quantity of 0 is kept as read and is refused only when quoting, as bad_quantity.
  // An absent quantity becomes 1, which the second pick shows in its short array form.
  EXPECT_EQ(picks.value().at(0).quantity, 0);
  const PickIn& short_pick = picks.value().at(1);
  EXPECT_EQ(short_pick.quantity, 1);
  EXPECT_FALSE(short_pick.category_id);
  EXPECT_FALSE(short_pick.selection.size_label);
  EXPECT_TRUE(short_pick.selection.options.empty() && short_pick.selection.optionals.empty());
  EXPECT_EQ(short_pick.view.item.id, "y");
}

TEST(CatalogueComboRecords, SaleWindows) {
  // Windows are tested through a minimal combo that is valid apart from the list, so a refusal can
  // only come from the windows.
  auto windows_of = [](const std::string& list) {
    return parse_combo(R"({"id":"c","price":1,"slots":[],"windows":)" + list + "}");
  };
  // These seven windows cover empty, partial and full records in both notations. A missing
  // weekdays value becomes 127, but a given 0 stays 0 and is not replaced by that default.
  auto read = windows_of(R"([{}, {"weekdays":62}, {"weekdays":0}, {"branch_id":null,"extra":[1,{"a":2}]},
                            [null,62,"08:00","11:00"], [], ["b1",127,null,null,"2024-01-01","2024-12-31"]])");
  ASSERT_TRUE(read.ok()) << read.error().to_string();
  const auto& w = read.value().windows;
  ASSERT_EQ(w.size(), 7u);
  EXPECT_EQ(w[0].weekdays, 127);
  EXPECT_FALSE(w[0].branch_id || w[0].starts_at || w[0].ends_at || w[0].valid_from || w[0].valid_to);
  EXPECT_EQ(w[1].weekdays, 62);
  EXPECT_EQ(w[2].weekdays, 0);
  EXPECT_EQ(w[3].weekdays, 127);
  EXPECT_FALSE(w[3].branch_id);
  EXPECT_EQ(w[4].weekdays, 62);
  EXPECT_EQ(w[4].starts_at, "08:00");
  EXPECT_EQ(w[4].ends_at, "11:00");
  EXPECT_FALSE(w[4].valid_from);
  EXPECT_EQ(w[5].weekdays, 127);
  EXPECT_EQ(w[6].branch_id, "b1");
  EXPECT_EQ(w[6].valid_to, "2024-12-31");

  // Two kinds of refusal are told apart. 300 and -1 are integers outside the range and give
  // "invalid value", while 1.5, null and "62" are not integers and give "invalid type". Null is
  // fine for the optional texts but not for weekdays or for the list itself. An array with seven
  // elements has one more than the six fields and ends in "trailing characters".
  struct Case {
    const char* list;
    const char* message;
  } bad[] = {
      {R"([{"weekdays":300}])", "invalid value: integer `300`, expected u8"},
      {R"([{"weekdays":-1}])", "invalid value: integer `-1`, expected u8"},
      {R"([{"weekdays":1.5}])", "invalid type: floating point `1.5`, expected u8"},
      {R"([{"weekdays":null}])", "invalid type: null, expected u8"},
      {R"([{"weekdays":"62"}])", "invalid type: string \"62\", expected u8"},
      {R"([[null,127,null,null,null,null,null]])", "trailing characters"},
      {R"([{"branch_id":"a","branch_id":"b"}])", "duplicate field `branch_id`"},
      {R"([5])", "invalid type: integer `5`, expected struct Window"},
      {R"(null)", "invalid type: null, expected a sequence"},
  };
  for (const auto& c : bad) {
    auto r = windows_of(c.list);
    ASSERT_FALSE(r.ok()) << c.list;
    EXPECT_EQ(r.error().message, c.message) << c.list;
  }
}

// In "invalid length" the number is the position of the first required field that is missing, not
// the count of elements given. ["c",1] has two elements, but is_active in third place has a
// default, so the failure comes at slots and reports 3. A slot given as ["s"] also reports 3,
// because name and sort have defaults and min does not.
TEST(CatalogueComboRecords, Refusals) {
  struct Case {
    const char* combo;  // nullptr: the picks text is the case
    const char* picks;
    const char* message;
  } cases[] = {
      {R"({"price":1,"slots":[]})", "[]", "missing field `id`"},
      {R"({"id":"c","slots":[]})", "[]", "missing field `price`"},
      {R"({"id":"c","price":1})", "[]", "missing field `slots`"},
      {R"(["c",1])", "[]", "invalid length 3, expected struct ComboView with 5 elements"},
      {R"(["c",1,true,[],[],1])", "[]", "trailing characters"},
      {R"({"id":"c","price":1,"slots":[{"id":"s","max":1,"choices":[]}]})", "[]", "missing field `min`"},
      {R"({"id":"c","price":1,"slots":[["s"]]})", "[]", "invalid length 3, expected struct SlotView with 8 elements"},
      {R"({"id":"c","price":1,"slots":[{"id":"s","min":0,"max":1,"choices":[{"surcharge":null}]}]})", "[]",
       "invalid type: null, expected i64"},
      {R"({"id":"c","price":1,"slots":[{"id":"s","min":0,"max":1,"choices":[{"size_surcharges":[["L"]]}]}]})", "[]",
       "invalid length 1, expected struct SizeSurcharge with 2 elements"},
      {R"({"id":"c","price":1,"slots":[{"id":"s","min":0,"max":1,"choices":["x"]}]})", "[]",
       "invalid type: string \"x\", expected struct ChoiceView"},
      {R"({"id":"c","price":1,"is_active":null,"slots":[]})", "[]", "invalid type: null, expected a boolean"},
      {R"({"id":"c","price":1,"slots":[]})", "{}", "invalid type: map, expected a sequence"},
      {R"({"id":"c","price":1,"slots":[]})", R"([["s"]])", "invalid length 1, expected struct PickIn with 5 elements"},
      {R"({"id":"c","price":1,"slots":[]})", R"([{"slot_id":"s","view":{"item":{"id":"x"}},"selection":null}])",
       "invalid type: null, expected struct Selection"},
      {R"({"id":"c","price":1,"slots":[]})", R"([{"slot_id":"s","view":{"item":{}}}])", "missing field `id`"},
      {R"({"id":"c","price":1,"slots":[]})", "[] x", "trailing characters"},
  };
  for (const auto& c : cases) {
    // Each case has one faulty text. If the combo is refused, its message is compared and the
    // picks are not looked at; if it reads, the picks must be the text that fails, otherwise the
    // case proves nothing.
    auto combo = parse_combo(c.combo);
    std::string message = combo.ok() ? "" : combo.error().message;
    if (combo.ok()) {
      auto picks = parse_picks(c.picks);
      ASSERT_FALSE(picks.ok()) << c.picks;
      message = picks.error().message;
    }
    EXPECT_EQ(message, c.message) << c.combo << " / " << c.picks;
  }
  // Whatever does not read answers the bad-input object, never an empty text.
  EXPECT_EQ(rules::combo_quote("{", "[]", 1),
            R"({"Err":{"detail":"EOF while parsing an object at line 1 column 1","error":"bad_input"}})");
  // Both texts are bad here and the combo's error is the one reported. Column 22 is the closing
  // brace, the point where it is certain that no id will follow.
  EXPECT_EQ(rules::combo_quote(R"({"price":1,"slots":[]})", "[", 1),
            R"({"Err":{"detail":"missing field `id` at line 1 column 22","error":"bad_input"}})");
}

// ---- Quotes ----------------------------------------------------------------------

// Main course: items of category C, or item X with its own surcharge and sizes.
// Drinks (sorted first): cola from size S, juice from size L.
constexpr const char* kCombo = R"({"id":"meal","price":5000,"is_active":false,"windows":[{"branch_id":"other","weekdays":1}],
  "slots":[
    {"id":"main","sort":1,"min":1,"max":1,"choices":[{"category_id":"C"},
      {"menu_item_id":"X","category_id":"C","surcharge":100,"size_surcharges":[{"size_label":"L","surcharge":0}]}]},
    {"id":"drink","sort":0,"min":0,"max":2,"choices":[
      {"menu_item_id":"cola","included_size_label":"S","size_surcharges":[{"size_label":"XL","surcharge":-50}]},
      {"menu_item_id":"juice","included_size_label":"L"},
      {"menu_item_id":"ghost"}]}]})";

// X has no included size in the combo, so its cheapest size, M at 3000, is the included one and L
// is 600 dearer. The sauce optional and the cheese option supply the extras in the whole quote.
constexpr const char* kX = R"({"item":{"id":"X","sizes":[{"label":"M","price":3000,"is_active":true},
  {"label":"L","price":3600,"is_active":true}],"optionals":[{"id":"sauce","price":50}]},
  "options":[{"id":"cheese","name":"Cheese","kind":"extra","price":150}]})";
// R's branch price of 1800 takes the place of its plain 2000 and so undercuts T at 1900. U has the
// same branch price but no plain price, and R is still the size expected.
constexpr const char* kY = R"({"item":{"id":"Y","sizes":[{"label":"R","price":2000,"branch_price":1800,"is_active":true},
  {"label":"T","price":1900,"is_active":true},{"label":"U","branch_price":1800,"is_active":true}]}})";
constexpr const char* kCola = R"({"item":{"id":"cola","sizes":[{"label":"S","price":1000,"is_active":true},
  {"label":"M","price":1400,"is_active":true}]}})";
// The combo includes size L of the juice although M is cheaper, so choosing M is a step down from
// the included size.
constexpr const char* kJuice = R"({"item":{"id":"juice","sizes":[{"label":"M","price":800,"is_active":true},
  {"label":"L","price":1000,"is_active":true}]}})";
// Unlike in the other views, the only size does not set is_active, and pricing answers
// no_priced_size.
constexpr const char* kGhost = R"({"item":{"id":"ghost","sizes":[{"label":"M","price":800}]}})";

// The extra text is pasted in as raw JSON before the closing brace, so it must start with its own
// comma, as in ,"quantity":2. The view is JSON as well and is not quoted.
std::string pick(const char* slot, const char* view, const std::string& extra = "") {
  return std::string(R"({"slot_id":")") + slot + R"(","view":)" + view + extra + "}";
}

TEST(CatalogueComboQuote, WholeQuote) {
  const std::string picks = "[" + pick("main", kX, R"(,"category_id":"C","selection":{"size_label":"L",)"
                                                   R"("options":[{"id":"cheese","quantity":2}],"optionals":["sauce"]})") +
                            "," + pick("drink", kCola, R"(,"selection":{"size_label":"M"},"quantity":2)") + "]";
  // Per combo, the included sizes weigh 2 x 1000 for the colas and 3000 for X, which splits the
  // price of 5000 into 2000 and 3000. Cola M costs 400 above S for each of two colas; X pays its
  // own 100 plus 0 for L. With extras of 2 x 150 + 50 = 350 the unit total is 5000 + 800 + 100 +
  // 350 = 6250. At list prices it is 2 x 1400 + 3600 + 350 = 6750, so 500 is saved.
  EXPECT_EQ(rules::combo_quote(kCombo, picks, 2),
            R"({"Ok":{"price":5000,"quantity":2,"unit_total":6250,"list_unit":6750,"saving_unit":500,"parts":[)"
            R"({"pick_index":1,"slot_id":"drink","menu_item_id":"cola","size_label":"M","included_size_label":"S",)"
            R"("pick_quantity":2,"quantity":4,"unit_price":1400,"share_unit":2000,"surcharge_unit":400,)"
            R"("combo_share":4000,"combo_surcharge":1600,"line_total":5600,"options":{"options":[],"optionals":[],)"
            R"("option_total":0,"optional_total":0,"notes":[]},"extras_unit":0,"addons_total":0},)"
            R"({"pick_index":0,"slot_id":"main","menu_item_id":"X","size_label":"L","included_size_label":"M",)"
            R"("pick_quantity":1,"quantity":2,"unit_price":3600,"share_unit":3000,"surcharge_unit":100,)"
            R"("combo_share":6000,"combo_surcharge":200,"line_total":6200,"options":{"options":[{"id":"cheese",)"
            R"("quantity":2,"unit_price":150,"is_swap":false,"is_base":false,"has_ingredients":false,"target":null,)"
            R"("base_ingredient":null,"replacement":null,"over":null}],"optionals":[{"id":"sauce","price":50}],)"
            R"("option_total":300,"optional_total":50,"notes":[]},"extras_unit":350,"addons_total":700}]}})");
}

// Where a pick has two faults, the expected answer shows which check comes first: X is no drink,
// but with quantity 0 the refusal is bad_quantity, and Y at -1 without a category gets the same. A
// slot counts quantities and not picks, so two colas and one juice make 3 against a maximum of 2.
// A maximum of -1 refuses even an empty slot, since 0 is above it. With no picks and no minimum
// the quote succeeds, and 0 - 700 gives a saving of -700.
TEST(CatalogueComboQuote, RefusalsComeInValidationOrder) {
  const std::string no_min = R"({"id":"c","price":700,"slots":[{"id":"a","min":0,"max":1,"choices":[]}]})";
  const std::string min_one = R"({"id":"c","price":700,"slots":[{"id":"a","min":1,"max":1,"choices":[]}]})";
  const std::string negative_max = R"({"id":"c","price":700,"slots":[{"id":"a","min":0,"max":-1,"choices":[]}]})";
  const std::string no_slots = R"({"id":"c","price":700,"slots":[]})";
  struct Case {
    std::string combo;
    std::string picks;
    const char* expected;
  } cases[] = {
      {no_min, "[]", R"({"Ok":{"price":700,"quantity":1,"unit_total":700,"list_unit":0,"saving_unit":-700,"parts":[]}})"},
      {min_one, "[]", R"({"Err":{"refusal":"too_few","slot_id":"a","min":1,"got":0}})"},
      {negative_max, "[]", R"({"Err":{"refusal":"too_many","slot_id":"a","max":-1,"got":0}})"},
      {no_slots, "[" + pick("a", kX) + "]", R"({"Err":{"refusal":"unknown_slot","slot_id":"a"}})"},
      {kCombo, "[" + pick("side", kX) + "," + pick("drink", kX, R"(,"quantity":0)") + "]",
       R"({"Err":{"refusal":"unknown_slot","slot_id":"side"}})"},
      {kCombo, "[" + pick("drink", kX, R"(,"quantity":0)") + "]", R"({"Err":{"refusal":"bad_quantity","slot_id":"drink"}})"},
      {kCombo, "[" + pick("main", kY, R"(,"quantity":-1)") + "]", R"({"Err":{"refusal":"bad_quantity","slot_id":"main"}})"},
      {kCombo, "[" + pick("main", kY, R"(,"category_id":"D")") + "]",
       R"({"Err":{"refusal":"not_allowed","slot_id":"main","menu_item_id":"Y"}})"},
      {kCombo, "[" + pick("main", kY) + "]", R"({"Err":{"refusal":"not_allowed","slot_id":"main","menu_item_id":"Y"}})"},
      {kCombo, "[" + pick("main", kX) + "," + pick("drink", kCola, R"(,"quantity":2)") + "," + pick("drink", kJuice) + "]",
       R"({"Err":{"refusal":"too_many","slot_id":"drink","max":2,"got":3}})"},
      {kCombo, "[" + pick("drink", kCola) + "]", R"({"Err":{"refusal":"too_few","slot_id":"main","min":1,"got":0}})"},
      {kCombo, "[" + pick("main", kX) + "," + pick("drink", kGhost) + "]",
       R"({"Err":{"refusal":"price","menu_item_id":"ghost","error":{"error":"no_priced_size"}}})"},
      {kCombo, "[" + pick("main", kX, R"(,"selection":{"options":[{"id":"bacon"}]})") + "]",
       R"({"Err":{"refusal":"price","menu_item_id":"X","error":{"error":"unknown_option","id":"bacon"}}})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rules::combo_quote(c.combo, c.picks, 1), c.expected) << c.picks;
  }
}

// The figures of one quoted part that a case is about.
struct PartFigures {
  // The case table fills this struct by position. The three amounts share a type, so reordering
  // them would still compile and compare the wrong figures.
  std::string slot;
  std::string size;
  std::string included;
  int64_t unit_price;
  int64_t surcharge_unit;
  int64_t share_unit;
};

TEST(CatalogueComboQuote, ChoicesSizesAndSurcharges) {
  // The share weights come from the included size, not the chosen one. Juice M costs 800, but its
  // included L weighs 1000 against 3000 for X, so 5000 splits into 1250 and 3750. A pick without a
  // size gets the included one, which is why the last case shows juice in L. X keeps its surcharge
  // of 100 although the category choice is listed before its own. XL is not among the cola's
  // sizes, yet the label is kept, with a unit price of 1000.
  struct Case {
    const char* what;
    std::string picks;
    int64_t quantity;
    std::vector<PartFigures> parts;
    // This is the quantity the quote reports, not the one passed in: 0 and -3 both become 1, while
    // 4 stays 4.
    int64_t combo_quantity;
  } cases[] = {
      {"item X of category C comes in through its own choice",
       "[" + pick("main", kX, R"(,"category_id":"C")") + "]", 1, {{"main", "M", "M", 3000, 100, 5000}}, 1},
      {"item Y of category C through the category choice; cheapest by branch price first",
       "[" + pick("main", kY, R"(,"category_id":"C")") + "]", 1, {{"main", "R", "R", 1800, 0, 5000}}, 1},
      {"a listed size surcharge of 0 holds even for a dearer size",
       "[" + pick("main", kX, R"(,"selection":{"size_label":"L"})") + "]", 1, {{"main", "L", "M", 3600, 100, 5000}}, 1},
      {"an unlisted dearer size pays the difference",
       "[" + pick("main", kX) + "," + pick("drink", kCola, R"(,"selection":{"size_label":"M"})") + "]", 0,
       {{"drink", "M", "S", 1400, 400, 1250}, {"main", "M", "M", 3000, 100, 3750}}, 1},
      {"a listed negative surcharge is used as given",
       "[" + pick("main", kX) + "," + pick("drink", kCola, R"(,"selection":{"size_label":"XL"})") + "]", -3,
       {{"drink", "XL", "S", 1000, -50, 1250}, {"main", "M", "M", 3000, 100, 3750}}, 1},
      {"an unlisted cheaper size costs nothing extra",
       "[" + pick("main", kX) + "," + pick("drink", kJuice, R"(,"selection":{"size_label":"M"})") + "]", 4,
       {{"drink", "M", "L", 800, 0, 1250}, {"main", "M", "M", 3000, 100, 3750}}, 4},
      {"picks in one slot keep their input order",
       "[" + pick("drink", kJuice) + "," + pick("main", kX) + "," + pick("drink", kCola) + "]", 1,
       {{"drink", "L", "L", 1000, 0, 1000}, {"drink", "S", "S", 1000, 0, 1000}, {"main", "M", "M", 3000, 100, 3000}},
       1},
  };
  auto combo = parse_combo(kCombo);
  ASSERT_TRUE(combo.ok()) << combo.error().to_string();
  for (const auto& c : cases) {
    auto picks = parse_picks(c.picks);
    ASSERT_TRUE(picks.ok()) << c.what << ": " << picks.error().to_string();
    auto quoted = quote(combo.value(), picks.value(), c.quantity);
    // The text after the check is built only when the check fails, so std::get<ComboRefusal> is
    // not reached for a successful quote, where it would throw.
    ASSERT_TRUE(std::holds_alternative<ComboQuote>(quoted)) << c.what << ": " << json::write(to_json(std::get<ComboRefusal>(quoted)));
    const ComboQuote& q = std::get<ComboQuote>(quoted);
    EXPECT_EQ(q.quantity, c.combo_quantity) << c.what;
    // This has to stop the test on a mismatch, because the loop below indexes q.parts by the
    // expected count.
    ASSERT_EQ(q.parts.size(), c.parts.size()) << c.what;
    int64_t shares = 0;
    for (size_t i = 0; i < c.parts.size(); ++i) {
      const PartQuote& got = q.parts[i];
      const PartFigures& want = c.parts[i];
      EXPECT_EQ(got.slot_id, want.slot) << c.what;
      EXPECT_EQ(got.size_label, want.size) << c.what;
      EXPECT_EQ(got.included_size_label, want.included) << c.what;
      EXPECT_EQ(got.unit_price, want.unit_price) << c.what;
      EXPECT_EQ(got.surcharge_unit, want.surcharge_unit) << c.what;
      EXPECT_EQ(got.share_unit, want.share_unit) << c.what;
      // The part's quantity covers the whole order, so it is the pick's own quantity times the
      // number of combos.
      EXPECT_EQ(got.quantity, got.pick_quantity * c.combo_quantity) << c.what;
      shares += got.share_unit;
    }
    // The shares must add up to the combo price exactly, whatever the sizes and surcharges. The
    // picks here each have quantity 1 and the split is per combo, so ordering 4 combos still gives
    // 5000.
    EXPECT_EQ(shares, 5000) << c.what;
  }
}

TEST(CatalogueComboSlots, SlotsThatAdmitAnItem) {
  // Slot c names both an item and a category. The item decides, so it admits X whatever category X
  // has, and it does not admit another item of category D. Slot b has no choices and admits
  // nothing. The combo is inactive and carries a window for another branch, and neither affects
  // the answer.
  const std::string combo = R"({"id":"c","price":1,"slots":[
      {"id":"a","min":0,"max":1,"choices":[{"category_id":"C"}]},
      {"id":"b","min":0,"max":1,"choices":[]},
      {"id":"c","min":0,"max":1,"choices":[{"menu_item_id":"X","category_id":"D"}]},
      {"id":"d","min":0,"max":1,"choices":[{"menu_item_id":"Y"},{"category_id":"D"}]}],
      "windows":[{"branch_id":"elsewhere","weekdays":0}],"is_active":false})";
  using List = std::vector<std::string>;
  // X in category C fits slot a by category and slot c by item; without a category only c is left.
  // Z in D fits d alone, through the second of its choices. The last two combos do not read, one
  // being no JSON and the other lacking its slots, and they give an empty list with no error, the
  // same as a combo that has no fitting slot.
  struct Case {
    std::string combo;
    const char* item;
    std::optional<std::string> category;
    List expected;
  } cases[] = {
      {combo, "X", "C", {"a", "c"}},
      {combo, "X", std::nullopt, {"c"}},
      {combo, "Z", "D", {"d"}},
      {combo, "Z", "E", {}},
      {combo, "Y", std::nullopt, {"d"}},
      {"not a combo", "X", "C", {}},
      {R"({"id":"c","price":1})", "X", "C", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rules::combo_slots_for(c.combo, c.item, c.category), c.expected) << c.item;
  }
}

}  // namespace
}  // namespace palvo::catalog::combo
