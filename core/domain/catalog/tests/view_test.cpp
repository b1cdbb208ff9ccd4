/*
 * Checks how JSON text is read into item and catalogue records, and the exact error when it is
 * refused. A record may be written as an object or as an array of its fields in order, and both
 * forms can be mixed in one document. Reading tests look at what absent values become; refusal
 * tests compare the full message with its line and column, so a change in where the parser stops
 * reading breaks them even if the wording stays the same.
 */
#include "palvo/domain/catalog/view.h"

#include <gtest/gtest.h>

namespace palvo::catalog::view {
namespace {

// One row of a refusal table, shared by the item and the catalogue tests.
struct Refusal {
  const char* text;
  const char* error;  // full message with position
};

// Null and a missing key both leave branch_price empty. A key the record doesn't know is skipped
// with its whole value, and repeated keys inside that value are not an error.
TEST(CatalogueView, ItemReadsWithAbsentValues) {
  auto r = parse_item(R"({"id": "x", "branch_price": null, "note": {"any": [1, 2], "a": 1, "a": 2}})");
  ASSERT_TRUE(r.ok()) << r.error().to_string();
  const ItemView& item = r.value();
  EXPECT_EQ(item.id, "x");
  EXPECT_FALSE(item.branch_price);
  EXPECT_FALSE(item.default_recipe_size);
  EXPECT_TRUE(item.sizes.empty() && item.recipe.empty() && item.bases.empty() && item.optionals.empty() &&
              item.groups.empty());

  // An array may stop early once the required fields are there, so the id alone is enough. The
  // escapes sit in a separate ordinary literal because a raw string would keep the backslashes as
  // they are.
  auto arr = parse_item(R"(["x"] )" "\n\t\r");
  ASSERT_TRUE(arr.ok()) << arr.error().to_string();
  EXPECT_EQ(arr.value().id, "x");

  // The first size is an object with just a label, the second an array in the order label, price,
  // is_active, branch_price.
  auto sized = parse_item(R"({"id":"x","sizes":[{"label":"L"},["M",-5,true,7]],"groups":[{"id":"g"}]})");
  ASSERT_TRUE(sized.ok()) << sized.error().to_string();
  const auto& sizes = sized.value().sizes;
  ASSERT_EQ(sizes.size(), 2u);
  // A missing price is kept as absent, not 0, so later code can tell an unpriced size from a free
  // one.
  EXPECT_FALSE(sizes[0].price);
  EXPECT_FALSE(sizes[0].is_active);
  EXPECT_FALSE(sizes[0].branch_price);
  EXPECT_EQ(sizes[1].price, -5);
  EXPECT_TRUE(sizes[1].is_active);
  EXPECT_EQ(sizes[1].branch_price, 7);
  // Missing group fields get plain defaults: min is 0, is_required is false and effect is empty
  // text, while legacy_type and included stay absent.
  const GroupView& g = sized.value().groups.at(0);
  EXPECT_EQ(g.min, 0);
  EXPECT_FALSE(g.is_required);
  EXPECT_EQ(g.effect, "");
  EXPECT_FALSE(g.legacy_type);
  EXPECT_FALSE(g.included);
  EXPECT_TRUE(g.options.empty());
}

// Null is refused where a list, number or boolean is required, and 1250.0 is refused for an
// integer even though it is whole. 9223372036854775808 is one above the int64 maximum. A repeated
// key is an error even if its first value was null, and it is reported at the end of the second
// value: column 21 is the closing quote of "y". Skipped values still have to be valid JSON, and a
// ninth array element counts as trailing text.
TEST(CatalogueView, ItemRefusals) {
  const Refusal cases[] = {
      {"{}", "missing field `id` at line 1 column 2"},
      {R"({"id": "x", "id": "y"})", "duplicate field `id` at line 1 column 21"},
      {R"({"id": "x", "branch_price": null, "branch_price": 5})", "duplicate field `branch_price` at line 1 column 51"},
      {R"({"id": "x", "note": [1, })", "expected value at line 1 column 25"},
      {R"({"id": "x", "sizes": null})", "invalid type: null, expected a sequence at line 1 column 25"},
      {"[]", "invalid length 0, expected struct ItemView with 8 elements at line 1 column 2"},
      {R"(["x",null,[],null,[],[],[],[],1])", "trailing characters at line 1 column 31"},
      {R"("x")", "invalid type: string \"x\", expected struct ItemView at line 1 column 3"},
      {R"({"id":"x","sizes":[{"label":"L","price":1250.0}]})",
       "invalid type: floating point `1250.0`, expected i64 at line 1 column 46"},
      {R"({"id":"x","sizes":[{"label":"L","price":9223372036854775808}]})",
       "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 59"},
      {R"({"id":"x","sizes":[{"label":"L","is_active":null}]})",
       "invalid type: null, expected a boolean at line 1 column 48"},
      {R"({"id":"x","groups":[{"id":"g","options":[["o"]]}]})",
       "invalid length 1, expected struct GroupOption with 5 elements at line 1 column 46"},
      {R"({"id":"x","groups":[{"id":"g","options":[{"id":"o"}]}]})", "missing field `price` at line 1 column 51"},
      {R"({"id":"x","optionals":[{"id":"e"}]})", "missing field `price` at line 1 column 33"},
      {R"({"id":"x","recipe":[{"ingredient_id":"i"}]})", "missing field `size_label` at line 1 column 41"},
      {R"({"id":"x"} x)", "trailing characters at line 1 column 12"},
      {R"({"id": 5})", "invalid type: integer `5`, expected a string at line 1 column 8"},
  };
  for (const auto& c : cases) {
    auto r = parse_item(c.text);
    // Has to stop the test here, since the next line reads the error of a failed result.
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error().to_string(), c.error) << c.text;
  }
}

TEST(CatalogueView, NestingDeeperThanTheLimitFailsEvenInSkippedValues) {
  auto nested = [](int depth) {
    // The item object is one level; the skipped value adds depth - 1.
    return R"({"id":"x","note":)" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
  };
  // The item object plus 126 arrays make 127 levels, the deepest that is accepted; one more fails.
  EXPECT_TRUE(parse_item(nested(127)).ok());
  auto r = parse_item(nested(128));
  ASSERT_FALSE(r.ok());
  // Compares the message alone, leaving the position open.
  EXPECT_EQ(r.error().message, "recursion limit exceeded");
}

// Options can be left out of a catalogue, which gives an empty list. The records mix objects and
// arrays so that both forms are read through the same list.
TEST(CatalogueView, CatalogueAndOptionRecords) {
  auto bare = parse_catalog(R"({"item": {"id": "x"}})");
  ASSERT_TRUE(bare.ok());
  EXPECT_TRUE(bare.value().options.empty());

  auto full = parse_catalog(R"({"item": ["x"], "options": [
      {"id": "o", "name": "Oat", "kind": "milk_type", "price": -300, "group_id": null, "replaces": null},
      ["p", "P", "k", 5],
      {"id": "q", "name": "Q", "kind": "k", "price": 1, "ingredients": [[null, "Ice", "g"]],
       "sized": [["L", "a", "Oat", "ml"]], "replaces": ["i", "n", "u"]}]})");
  ASSERT_TRUE(full.ok()) << full.error().to_string();
  const auto& o = full.value().options;
  ASSERT_EQ(o.size(), 3u);
  // Negative prices pass through unchanged.
  EXPECT_EQ(o[0].price, -300);
  // An explicit null (group_id, replaces) and a missing key (effect, the swap fields) end up the
  // same.
  EXPECT_FALSE(o[0].group_id || o[0].effect || o[0].swap_category_id || o[0].swap_category_slug || o[0].replaces);
  EXPECT_TRUE(o[0].ingredients.empty() && o[0].sized.empty());
  EXPECT_EQ(o[1].id, "p");
  EXPECT_EQ(o[1].price, 5);
  // A null in first position leaves the line without an id, which is not the same as an empty id.
  EXPECT_EQ(o[2].ingredients.at(0), (IngredientLine{std::nullopt, "Ice", "g"}));
  EXPECT_EQ(o[2].sized.at(0).id, "a");
  EXPECT_EQ(o[2].replaces->unit, "u");

  // A candidate array holds id, name, kind, price, group and swap category. The last two may be
  // left out, as "o1" does.
  auto bases = parse_catalog(R"({"item": {"id": "x", "bases": [{"ingredient_id": "whole"},
      ["oat", [["o1", "Oat", "milk_type", 300], ["o2", "Soy", "milk_type", 200, "g", "c"]]]]}})");
  ASSERT_TRUE(bases.ok()) << bases.error().to_string();
  const auto& b = bases.value().item.bases;
  EXPECT_TRUE(b.at(0).candidates.empty());
  EXPECT_EQ(b.at(1).candidates.at(1).swap_category_id, "c");
  EXPECT_FALSE(b.at(1).candidates.at(0).group_id);
}

// The message names the innermost record that failed, such as BaseCandidate inside an item's
// bases. For a short array the length given is the position of the first required element that is
// missing. An empty IngredientLine is therefore reported as length 1, because its id may be absent
// and reading fails only at the name. Prices are not converted: "500" and 5.0 are both refused.
TEST(CatalogueView, CatalogueRefusalsNameTheRecord) {
  const Refusal cases[] = {
      {R"({"options": []})", "missing field `item` at line 1 column 15"},
      {R"({"item": {"id": "x"}, "options": [{"id":"o","name":"n","kind":"k","price":12.5}]})",
       "invalid type: floating point `12.5`, expected i64 at line 1 column 78"},
      {R"({"item": {"id": "x"}, "options": [{"id":"o","name":"n","kind":"k","price":"500"}]})",
       "invalid type: string \"500\", expected i64 at line 1 column 79"},
      {R"({"item": {"id": "x"}, "options": [{"id":"o","name":"n","kind":"k","price":5.0}]})",
       "invalid type: floating point `5.0`, expected i64 at line 1 column 77"},
      {R"({"item": {"id": "x"}, "options": [["o","n","k"]]})",
       "invalid length 3, expected struct OptionView with 11 elements at line 1 column 47"},
      {R"({"item": {"id": "x"}, "options": [["o","n","k",1,null,null,null,null,null,[],[],0]]})",
       "trailing characters at line 1 column 81"},
      {R"({"item": {"id": "x"}, "options": [{"id":"o","id":"o"}]})", "duplicate field `id` at line 1 column 52"},
      {R"({"item": {"id": "x"}, "options": [{"id":"o","name":"n","kind":"k","price":1,"ingredients":null}]})",
       "invalid type: null, expected a sequence at line 1 column 94"},
      {R"({"item": {"id": "x"}, "options": [{"id":"o","name":"n","kind":"k","price":1,"ingredients":[[]]}]})",
       "invalid length 1, expected struct IngredientLine with 3 elements at line 1 column 93"},
      {R"({"item": {"id": "x"}, "options": [{"id":"o","name":"n","kind":"k","price":1,"sized":[["L","a","n"]]}]})",
       "invalid length 3, expected struct SizedLine with 4 elements at line 1 column 98"},
      {R"({"item": {"id": "x"}, "options": [{"id":"o","name":"n","kind":"k","price":1,"replaces":"i"}]})",
       "invalid type: string \"i\", expected struct IngredientRef at line 1 column 90"},
      {R"({"item": {"id": "x"}, "options": [{"id":"o","name":"n","kind":"k","price":1,"replaces":["i","n"]}]})",
       "invalid length 2, expected struct IngredientRef with 3 elements at line 1 column 96"},
      {R"({"item": {"id": "x", "bases": [[]]}})",
       "invalid length 0, expected struct BaseCandidates with 2 elements at line 1 column 33"},
      {R"({"item": {"id": "x", "bases": [["i", [["o","n","k"]]]]}})",
       "invalid length 3, expected struct BaseCandidate with 6 elements at line 1 column 51"},
      {R"({"item": {"id": "x", "bases": [true]}})",
       "invalid type: boolean `true`, expected struct BaseCandidates at line 1 column 35"},
      {"5", "invalid type: integer `5`, expected struct CatalogView at line 1 column 1"},
      {"[]", "invalid length 0, expected struct CatalogView with 2 elements at line 1 column 2"},
  };
  for (const auto& c : cases) {
    auto r = parse_catalog(c.text);
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error().to_string(), c.error) << c.text;
  }
}

}  // namespace
}  // namespace palvo::catalog::view
