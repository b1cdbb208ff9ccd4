#pragma once
// Combos (meal deals): a set of slots sold for one fixed price. This module
// reads a combo and the picks of a meal, decides which choice of a slot admits
// an item and which size it includes, validates the picks against the slots,
// and quotes the meal with the combo price shared over its parts.
//
// Sale windows, "is_active" and the combo id are read and carried but never
// consulted: a combo quotes the same at any moment. Amounts are piastres in
// int64; products and sums wrap around instead of overflowing. Pure functions,
// safe on any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "palvo/domain/catalog/price.h"
#include "palvo/domain/catalog/sale_window.h"
#include "palvo/domain/catalog/view.h"

namespace palvo::catalog::combo {

using view::OptText;

// ---- Records -------------------------------------------------------------------

struct SizeSurcharge {
  std::string size_label;
  int64_t surcharge = 0;
};

// One thing a slot admits: an item by id, or every item of a category.
struct ChoiceView {
  OptText id;
  OptText menu_item_id;
  OptText category_id;
  int64_t surcharge = 0;
  OptText included_size_label;
  std::vector<SizeSurcharge> size_surcharges;
  int64_t sort = 0;
};

struct SlotView {
  std::string id;
  std::string name;
  int64_t sort = 0;
  int64_t min = 0;
  int64_t max = 0;
  OptText default_item_id;
  OptText default_size_label;
  std::vector<ChoiceView> choices;
};

struct ComboView {
  std::string id;
  int64_t price = 0;
  bool is_active = true;
  std::vector<SlotView> slots;
  std::vector<sale_window::Window> windows;
};

// One item put into one slot.
struct PickIn {
  std::string slot_id;
  view::CatalogView view;
  OptText category_id;  // the item's category
  price::Selection selection;
  int64_t quantity = 1;
};

bool read_size_surcharge(read::Reader& r, const json::Value& v, SizeSurcharge& out);
bool read_choice(read::Reader& r, const json::Value& v, ChoiceView& out);
bool read_slot(read::Reader& r, const json::Value& v, SlotView& out);
bool read_combo(read::Reader& r, const json::Value& v, ComboView& out);
bool read_pick(read::Reader& r, const json::Value& v, PickIn& out);

// Whole texts: one combo; one JSON array of picks.
read::Read<ComboView> parse_combo(std::string_view text);
read::Read<std::vector<PickIn>> parse_picks(std::string_view text);

// ---- Answers -------------------------------------------------------------------

struct PartQuote {
  size_t pick_index = 0;
  std::string slot_id;
  std::string menu_item_id;
  std::string size_label;
  std::string included_size_label;
  int64_t pick_quantity = 0;
  int64_t quantity = 0;  // pick quantity × combo quantity
  int64_t unit_price = 0;
  int64_t share_unit = 0;
  int64_t surcharge_unit = 0;
  int64_t combo_share = 0;
  int64_t combo_surcharge = 0;
  int64_t line_total = 0;
  price::PricedOptions options;
  int64_t extras_unit = 0;
  int64_t addons_total = 0;
};

// unit_total, list_unit and saving_unit are for one combo.
struct ComboQuote {
  int64_t price = 0;
  int64_t quantity = 1;
  int64_t unit_total = 0;
  int64_t list_unit = 0;
  int64_t saving_unit = 0;
  std::vector<PartQuote> parts;
};

struct ComboRefusal {
  enum class Kind { UnknownSlot, TooFew, TooMany, NotAllowed, BadQuantity, Price };
  Kind kind = Kind::UnknownSlot;
  std::string slot_id;
  int64_t limit = 0;  // min (TooFew) or max (TooMany)
  int64_t got = 0;
  std::string menu_item_id;  // NotAllowed, Price
  price::PriceError error;   // Price
};

// ---- Operations ----------------------------------------------------------------

// The first choice naming the item, else (with a category) the first choice
// naming no item and that category; nullptr when none admits it.
const ChoiceView* choice_for(const SlotView& slot, std::string_view item_id, const OptText& category_id);

// The choice's included size, else the item's cheapest active size by its
// effective price (branch price before price), the first on a tie.
std::variant<std::string, price::PriceError> included_size(const PickIn& pick, const ChoiceView& choice);

// The first refusal of the picks against the combo's slots, or none.
std::optional<ComboRefusal> validate(const ComboView& combo, const std::vector<PickIn>& picks);

// The quote of `quantity` combos (below 1 counts as 1), or the first refusal.
std::variant<ComboQuote, ComboRefusal> quote(const ComboView& combo, const std::vector<PickIn>& picks,
                                             int64_t quantity);

// ---- JSON answers (keys in their fixed order) -----------------------------------

json::Value to_json(const ComboQuote& q);
json::Value to_json(const ComboRefusal& r);

}  // namespace palvo::catalog::combo
