#pragma once
// The read-only picture of one menu item that the pricing rules work on: its
// sizes, recipe lines, optional add-ons, recipe-base candidates, option groups,
// and the options a selection may pick on it.
//
// The records are never stored: a rule reads them from the caller's JSON text
// (record conventions in record_reader.h), uses them for one call and drops
// them. No reader checks ranges, signs, empty texts or that ids and labels are
// unique or refer to anything; lists keep the text's order and duplicates, and
// lookups take the first match. Money is in integer piastres.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "palvo/domain/catalog/record_reader.h"

namespace palvo::catalog::view {

using OptText = std::optional<std::string>;

// ---- The item ----------------------------------------------------------------

struct SizeView {
  std::string label;
  std::optional<int64_t> price;         // none gives no price; 0 is a price
  bool is_active = false;               // absent means not offered
  std::optional<int64_t> branch_price;  // used before `price` for this size
};

struct RecipeLine {
  std::string size_label;
  OptText category;  // swap category slug of the line's ingredient ("milk")
  OptText ingredient_id;
};

struct OptionalView {
  std::string id;
  int64_t price = 0;
  OptText size_label;  // none: applies to every size
};

struct GroupOption {
  std::string id;
  int64_t price = 0;
  std::optional<int64_t> branch_price;
  bool is_default = false;
  bool is_active = false;
};

// Carried with the item; no rule reads it, but it must be well formed.
struct GroupView {
  std::string id;
  int64_t min = 0;
  bool is_required = false;
  std::string effect;
  OptText legacy_type;
  std::optional<std::vector<std::string>> included;
  std::vector<GroupOption> options;
};

// ---- Options and recipe bases ------------------------------------------------

struct IngredientRef {
  std::string id;
  std::string name;
  std::string unit;
};

struct IngredientLine {
  OptText id;  // a line without id never matches a sized line or `replaces`
  std::string name;
  std::string unit;

  friend bool operator==(const IngredientLine&, const IngredientLine&) = default;
};

struct SizedLine {
  std::string size_label;
  std::string id;
  std::string name;
  std::string unit;
};

struct OptionView {
  std::string id;
  std::string name;
  std::string kind;  // "milk_type" / "coffee_type" make a swap by kind
  int64_t price = 0;
  OptText group_id;
  OptText effect;  // only "swaps" means anything
  OptText swap_category_id;
  OptText swap_category_slug;
  std::optional<IngredientRef> replaces;
  std::vector<IngredientLine> ingredients;
  std::vector<SizedLine> sized;
};

struct BaseCandidate {
  std::string option_id;
  std::string name;
  std::string kind;
  int64_t price = 0;
  OptText group_id;
  OptText swap_category_id;
};

struct BaseCandidates {
  std::string ingredient_id;
  std::vector<BaseCandidate> candidates;
};

struct ItemView {
  std::string id;
  std::optional<int64_t> branch_price;  // replaces the item's base price
  std::vector<SizeView> sizes;
  OptText default_recipe_size;
  std::vector<RecipeLine> recipe;
  std::vector<BaseCandidates> bases;
  std::vector<OptionalView> optionals;
  std::vector<GroupView> groups;
};

struct CatalogView {
  ItemView item;
  std::vector<OptionView> options;
};

// ---- Readers -----------------------------------------------------------------
// Each reads one value by the record conventions; on failure the Reader holds
// the error and false is returned.

bool read_size(read::Reader& r, const json::Value& v, SizeView& out);
bool read_recipe_line(read::Reader& r, const json::Value& v, RecipeLine& out);
bool read_optional(read::Reader& r, const json::Value& v, OptionalView& out);
bool read_group_option(read::Reader& r, const json::Value& v, GroupOption& out);
bool read_group(read::Reader& r, const json::Value& v, GroupView& out);
bool read_ingredient_ref(read::Reader& r, const json::Value& v, IngredientRef& out);
bool read_ingredient_line(read::Reader& r, const json::Value& v, IngredientLine& out);
bool read_sized_line(read::Reader& r, const json::Value& v, SizedLine& out);
bool read_option(read::Reader& r, const json::Value& v, OptionView& out);
bool read_base_candidate(read::Reader& r, const json::Value& v, BaseCandidate& out);
bool read_base_candidates(read::Reader& r, const json::Value& v, BaseCandidates& out);
bool read_item(read::Reader& r, const json::Value& v, ItemView& out);
bool read_catalog(read::Reader& r, const json::Value& v, CatalogView& out);

// Whole texts: exactly one value, only white space after it.
read::Read<ItemView> parse_item(std::string_view text);
read::Read<CatalogView> parse_catalog(std::string_view text);

}  // namespace palvo::catalog::view
