#pragma once
// Option pricing of one menu item: the price of one unit at a size, and the
// price of the options and optional add-ons a customer picked, with swaps
// priced against the recipe's own choice for the swapped ingredient.
//
// Pure functions over the view records; answers own copies of every text.
// Text comparisons are exact bytes. Amounts are piastres in int64; products and
// sums wrap around (two's complement) instead of overflowing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "palvo/domain/catalog/view.h"
#include "palvo/json.h"

namespace palvo::catalog::price {

using view::OptText;

// ---- Selection (input) -------------------------------------------------------

struct Pick {
  std::string id;
  int64_t quantity = 1;  // below 1 is priced as 1
};

struct Selection {
  OptText size_label;
  std::vector<Pick> options;
  std::vector<std::string> optionals;  // a repeated id is priced again
};

bool read_pick(read::Reader& r, const json::Value& v, Pick& out);
bool read_selection(read::Reader& r, const json::Value& v, Selection& out);
read::Read<Selection> parse_selection(std::string_view text);

// ---- Answers -----------------------------------------------------------------

struct SwapTarget {
  std::string slug;
  OptText category_id;  // none for a swap recognised from the option's kind
  std::string family;   // one swap per family survives a selection
};

struct Over {
  std::string id;  // the base candidate's option id
  std::string name;
  int64_t price = 0;
};

struct PricedOption {
  std::string id;
  int64_t quantity = 1;
  int64_t unit_price = 0;
  bool is_swap = false;
  bool is_base = false;
  bool has_ingredients = false;
  std::optional<SwapTarget> target;
  OptText base_ingredient;
  std::optional<view::IngredientLine> replacement;
  std::optional<Over> over;
};

struct PricedOptional {
  std::string id;
  int64_t price = 0;
};

struct Note {
  enum class Kind { CollapsedFamily, OptionalNotFound, OptionalSizeMismatch };
  Kind kind = Kind::CollapsedFamily;
  std::string id;          // the requested optional id (not for CollapsedFamily)
  std::string size_label;  // the optional's own size (OptionalSizeMismatch only)
};

struct PricedOptions {
  std::vector<PricedOption> options;
  std::vector<PricedOptional> optionals;
  int64_t option_total = 0;
  int64_t optional_total = 0;
  std::vector<Note> notes;
};

struct PriceError {
  enum class Kind { NoPricedSize, UnknownOption };
  Kind kind = Kind::NoPricedSize;
  std::string id;  // the picked id (UnknownOption only)
};

template <class T>
using Priced = std::variant<T, PriceError>;

// ---- Operations --------------------------------------------------------------

// The price of one unit: the size's branch price, else the active size's price,
// else the item's base price (its branch price, else the lowest active priced
// size). "no_priced_size" when no active size has a price.
Priced<int64_t> unit_price(const view::ItemView& item, const OptText& size_label);

std::optional<SwapTarget> swap_target(const view::OptionView& option);

// The option's ingredient lines for a size: its sized lines merged into its
// plain ones and sorted, or the plain ones as given when no sized line fits.
std::vector<view::IngredientLine> option_lines(const view::OptionView& option, const OptText& size_label);
std::vector<view::IngredientLine> merge_sized_lines(const std::vector<view::IngredientLine>& ingredients,
                                                    const std::vector<view::IngredientLine>& sized);

// One keep flag per entry: of several entries of one family only the last stays.
std::vector<bool> collapse_families(const std::vector<OptText>& families);

// Priced options and optionals of a selection, or "unknown_option" for the
// first pick that names no option of the catalogue view.
Priced<PricedOptions> price_options(const view::CatalogView& catalog, const Selection& selection);

// ---- JSON answers (keys in their fixed order, absent values as null) --------

json::Value to_json(const PricedOptions& p);
json::Value to_json(const PriceError& e);

}  // namespace palvo::catalog::price
