/*
 * Turns catalogue JSON into view structs with one table-driven reader per struct. A table entry
 * holds the field's name, whether it must be present, and a function that stores the value in its
 * member; read::record applies the table, and read::list runs a record reader over a nested array.
 * parse_item starts at a single item and parse_catalog at an item with its options, and both go
 * through read_item, so an item reads the same way from either. These readers check presence and
 * type, while rules about prices and sizes are left to the code that uses the views.
 */
#include "palvo/domain/catalog/view.h"

namespace palvo::catalog::view {

using json::Value;
using read::Field;
using read::Reader;

// Field tables: declared order is the array form's order.

bool read_size(Reader& reader, const Value& value, SizeView& out) {
  // Only the label must be present, so a size can arrive without a price. In the array form
  // position decides the field: ["M",800] sets label and price, and a branch price can follow only
  // after an is_active value, as in ["M",800,true,750]. The lambdas capture nothing and get their
  // target as an argument, so one constant table serves every call.
  static constexpr std::array<Field<SizeView>, 4> kFields{{
      {"label", true, [](Reader& r, const Value& v, SizeView& o) { return read::text(r, v, o.label); }},
      {"price", false, [](Reader& r, const Value& v, SizeView& o) { return read::optional_integer(r, v, o.price); }},
      {"is_active", false, [](Reader& r, const Value& v, SizeView& o) { return read::flag(r, v, o.is_active); }},
      {"branch_price", false,
       [](Reader& r, const Value& v, SizeView& o) { return read::optional_integer(r, v, o.branch_price); }},
  }};
  // The struct name passed here shows up in error texts, such as "expected struct Window" for a
  // sale window, so changing the string changes what callers see.
  return read::record(reader, value, out, "struct SizeView", kFields);
}

// A recipe line is tied to a size by its label, and both other fields may be left out.
// {"size_label":"M"} is therefore a complete line, and code that uses lines has to cope with one
// that names neither a category nor an ingredient.
bool read_recipe_line(Reader& reader, const Value& value, RecipeLine& out) {
  static constexpr std::array<Field<RecipeLine>, 3> kFields{{
      {"size_label", true, [](Reader& r, const Value& v, RecipeLine& o) { return read::text(r, v, o.size_label); }},
      {"category", false,
       [](Reader& r, const Value& v, RecipeLine& o) { return read::optional_text(r, v, o.category); }},
      {"ingredient_id", false,
       [](Reader& r, const Value& v, RecipeLine& o) { return read::optional_text(r, v, o.ingredient_id); }},
  }};
  return read::record(reader, value, out, "struct RecipeLine", kFields);
}

// The price is mandatory here, unlike the price of a size, and read::integer refuses null as well
// as text and fractions. {"id":"sauce","price":50} is enough; the size label may be absent.
bool read_optional(Reader& reader, const Value& value, OptionalView& out) {
  static constexpr std::array<Field<OptionalView>, 3> kFields{{
      {"id", true, [](Reader& r, const Value& v, OptionalView& o) { return read::text(r, v, o.id); }},
      {"price", true, [](Reader& r, const Value& v, OptionalView& o) { return read::integer(r, v, o.price); }},
      {"size_label", false,
       [](Reader& r, const Value& v, OptionalView& o) { return read::optional_text(r, v, o.size_label); }},
  }};
  return read::record(reader, value, out, "struct OptionalView", kFields);
}

// A plain price must be given even when a branch price is present. The two flags may be left out,
// but a null is refused, since read::flag accepts nothing except true or false.
bool read_group_option(Reader& reader, const Value& value, GroupOption& out) {
  static constexpr std::array<Field<GroupOption>, 5> kFields{{
      {"id", true, [](Reader& r, const Value& v, GroupOption& o) { return read::text(r, v, o.id); }},
      {"price", true, [](Reader& r, const Value& v, GroupOption& o) { return read::integer(r, v, o.price); }},
      {"branch_price", false,
       [](Reader& r, const Value& v, GroupOption& o) { return read::optional_integer(r, v, o.branch_price); }},
      {"is_default", false, [](Reader& r, const Value& v, GroupOption& o) { return read::flag(r, v, o.is_default); }},
      {"is_active", false, [](Reader& r, const Value& v, GroupOption& o) { return read::flag(r, v, o.is_active); }},
  }};
  return read::record(reader, value, out, "struct GroupOption", kFields);
}

// The field included goes through read::optional, so it has an unset state that differs from an
// empty list, while options is a plain list without that distinction. The effect is kept as free
// text and min as any int64_t, so an unfamiliar word or an unusual number is not rejected at this
// stage.
bool read_group(Reader& reader, const Value& value, GroupView& out) {
  static constexpr std::array<Field<GroupView>, 7> kFields{{
      {"id", true, [](Reader& r, const Value& v, GroupView& o) { return read::text(r, v, o.id); }},
      {"min", false, [](Reader& r, const Value& v, GroupView& o) { return read::integer(r, v, o.min); }},
      {"is_required", false, [](Reader& r, const Value& v, GroupView& o) { return read::flag(r, v, o.is_required); }},
      {"effect", false, [](Reader& r, const Value& v, GroupView& o) { return read::text(r, v, o.effect); }},
      {"legacy_type", false,
       [](Reader& r, const Value& v, GroupView& o) { return read::optional_text(r, v, o.legacy_type); }},
      {"included", false,
       [](Reader& r, const Value& v, GroupView& o) { return read::optional(r, v, o.included, read::text_list); }},
      {"options", false,
       [](Reader& r, const Value& v, GroupView& o) { return read::list(r, v, o.options, read_group_option); }},
  }};
  return read::record(reader, value, out, "struct GroupView", kFields);
}

// All three fields are required. The otherwise equal IngredientLine relaxes this for the id, so
// the two readers cannot stand in for each other.
bool read_ingredient_ref(Reader& reader, const Value& value, IngredientRef& out) {
  static constexpr std::array<Field<IngredientRef>, 3> kFields{{
      {"id", true, [](Reader& r, const Value& v, IngredientRef& o) { return read::text(r, v, o.id); }},
      {"name", true, [](Reader& r, const Value& v, IngredientRef& o) { return read::text(r, v, o.name); }},
      {"unit", true, [](Reader& r, const Value& v, IngredientRef& o) { return read::text(r, v, o.unit); }},
  }};
  return read::record(reader, value, out, "struct IngredientRef", kFields);
}

// The id may be missing here, so a line can describe an ingredient by name and unit alone. In the
// array form its place must still be filled, as in [null,"Milk","ml"], because the name is read
// from the second position.
bool read_ingredient_line(Reader& reader, const Value& value, IngredientLine& out) {
  static constexpr std::array<Field<IngredientLine>, 3> kFields{{
      {"id", false, [](Reader& r, const Value& v, IngredientLine& o) { return read::optional_text(r, v, o.id); }},
      {"name", true, [](Reader& r, const Value& v, IngredientLine& o) { return read::text(r, v, o.name); }},
      {"unit", true, [](Reader& r, const Value& v, IngredientLine& o) { return read::text(r, v, o.unit); }},
  }};
  return read::record(reader, value, out, "struct IngredientLine", kFields);
}

// Holds the same three ingredient fields as IngredientRef, with a size label in front. The label
// comes first in the table too, so in the array form the id sits in second place:
// ["L","i1","Milk","ml"].
bool read_sized_line(Reader& reader, const Value& value, SizedLine& out) {
  static constexpr std::array<Field<SizedLine>, 4> kFields{{
      {"size_label", true, [](Reader& r, const Value& v, SizedLine& o) { return read::text(r, v, o.size_label); }},
      {"id", true, [](Reader& r, const Value& v, SizedLine& o) { return read::text(r, v, o.id); }},
      {"name", true, [](Reader& r, const Value& v, SizedLine& o) { return read::text(r, v, o.name); }},
      {"unit", true, [](Reader& r, const Value& v, SizedLine& o) { return read::text(r, v, o.unit); }},
  }};
  return read::record(reader, value, out, "struct SizedLine", kFields);
}

// Four fields are required, so {"id":"cheese","name":"Cheese","kind":"extra","price":150} is a
// whole option. The replaces field is a single ingredient that may be unset, whereas ingredients
// and sized are lists of records with their own required fields. Kind and effect are stored as
// text without a check against known words.
bool read_option(Reader& reader, const Value& value, OptionView& out) {
  static constexpr std::array<Field<OptionView>, 11> kFields{{
      {"id", true, [](Reader& r, const Value& v, OptionView& o) { return read::text(r, v, o.id); }},
      {"name", true, [](Reader& r, const Value& v, OptionView& o) { return read::text(r, v, o.name); }},
      {"kind", true, [](Reader& r, const Value& v, OptionView& o) { return read::text(r, v, o.kind); }},
      {"price", true, [](Reader& r, const Value& v, OptionView& o) { return read::integer(r, v, o.price); }},
      {"group_id", false, [](Reader& r, const Value& v, OptionView& o) { return read::optional_text(r, v, o.group_id); }},
      {"effect", false, [](Reader& r, const Value& v, OptionView& o) { return read::optional_text(r, v, o.effect); }},
      {"swap_category_id", false,
       [](Reader& r, const Value& v, OptionView& o) { return read::optional_text(r, v, o.swap_category_id); }},
      {"swap_category_slug", false,
       [](Reader& r, const Value& v, OptionView& o) { return read::optional_text(r, v, o.swap_category_slug); }},
      {"replaces", false,
       [](Reader& r, const Value& v, OptionView& o) { return read::optional(r, v, o.replaces, read_ingredient_ref); }},
      {"ingredients", false,
       [](Reader& r, const Value& v, OptionView& o) { return read::list(r, v, o.ingredients, read_ingredient_line); }},
      {"sized", false,
       [](Reader& r, const Value& v, OptionView& o) { return read::list(r, v, o.sized, read_sized_line); }},
  }};
  return read::record(reader, value, out, "struct OptionView", kFields);
}

// The key is option_id here, not id as in OptionView. Names that are not in a table are skipped,
// so a candidate written with id is refused for its missing option_id and not for the stray key.
bool read_base_candidate(Reader& reader, const Value& value, BaseCandidate& out) {
  static constexpr std::array<Field<BaseCandidate>, 6> kFields{{
      {"option_id", true, [](Reader& r, const Value& v, BaseCandidate& o) { return read::text(r, v, o.option_id); }},
      {"name", true, [](Reader& r, const Value& v, BaseCandidate& o) { return read::text(r, v, o.name); }},
      {"kind", true, [](Reader& r, const Value& v, BaseCandidate& o) { return read::text(r, v, o.kind); }},
      {"price", true, [](Reader& r, const Value& v, BaseCandidate& o) { return read::integer(r, v, o.price); }},
      {"group_id", false,
       [](Reader& r, const Value& v, BaseCandidate& o) { return read::optional_text(r, v, o.group_id); }},
      {"swap_category_id", false,
       [](Reader& r, const Value& v, BaseCandidate& o) { return read::optional_text(r, v, o.swap_category_id); }},
  }};
  return read::record(reader, value, out, "struct BaseCandidate", kFields);
}

// The candidates list may be absent, so an ingredient can arrive with nothing to choose from. A
// candidate that is present must read in full: a failure in a nested reader travels up as false
// and refuses the whole document.
bool read_base_candidates(Reader& reader, const Value& value, BaseCandidates& out) {
  static constexpr std::array<Field<BaseCandidates>, 2> kFields{{
      {"ingredient_id", true,
       [](Reader& r, const Value& v, BaseCandidates& o) { return read::text(r, v, o.ingredient_id); }},
      {"candidates", false,
       [](Reader& r, const Value& v, BaseCandidates& o) { return read::list(r, v, o.candidates, read_base_candidate); }},
  }};
  return read::record(reader, value, out, "struct BaseCandidates", kFields);
}

// Only the id is required, so {"id":"x"} and its array form ["x"] are both complete items. An item
// whose sizes cannot be priced therefore passes here and is turned down later, at pricing, as
// happens to the ghost item in the combo tests.
bool read_item(Reader& reader, const Value& value, ItemView& out) {
  static constexpr std::array<Field<ItemView>, 8> kFields{{
      {"id", true, [](Reader& r, const Value& v, ItemView& o) { return read::text(r, v, o.id); }},
      {"branch_price", false,
       [](Reader& r, const Value& v, ItemView& o) { return read::optional_integer(r, v, o.branch_price); }},
      {"sizes", false, [](Reader& r, const Value& v, ItemView& o) { return read::list(r, v, o.sizes, read_size); }},
      {"default_recipe_size", false,
       [](Reader& r, const Value& v, ItemView& o) { return read::optional_text(r, v, o.default_recipe_size); }},
      {"recipe", false,
       [](Reader& r, const Value& v, ItemView& o) { return read::list(r, v, o.recipe, read_recipe_line); }},
      {"bases", false,
       [](Reader& r, const Value& v, ItemView& o) { return read::list(r, v, o.bases, read_base_candidates); }},
      {"optionals", false,
       [](Reader& r, const Value& v, ItemView& o) { return read::list(r, v, o.optionals, read_optional); }},
      {"groups", false, [](Reader& r, const Value& v, ItemView& o) { return read::list(r, v, o.groups, read_group); }},
  }};
  return read::record(reader, value, out, "struct ItemView", kFields);
}

// The item is one nested record, so its reader is called directly and not through read::list.
// {"item":{"id":"x"}} is the smallest catalogue; {"item":{}} gets as far as the item and then
// fails on the item's own missing id.
bool read_catalog(Reader& reader, const Value& value, CatalogView& out) {
  static constexpr std::array<Field<CatalogView>, 2> kFields{{
      {"item", true, [](Reader& r, const Value& v, CatalogView& o) { return read_item(r, v, o.item); }},
      {"options", false,
       [](Reader& r, const Value& v, CatalogView& o) { return read::list(r, v, o.options, read_option); }},
  }};
  return read::record(reader, value, out, "struct CatalogView", kFields);
}

read::Read<ItemView> parse_item(std::string_view text) { return read::whole_text<ItemView>(text, read_item); }

// The root reader is the only difference from parse_item. Passing a bare item such as {"id":"x"}
// fails here, because id is skipped as an unknown name and the required item field is missing.
read::Read<CatalogView> parse_catalog(std::string_view text) {
  return read::whole_text<CatalogView>(text, read_catalog);
}

}  // namespace palvo::catalog::view
