#pragma once
// The catalogue rules as the bridge calls them: JSON texts in, a plain value,
// a list or a compact JSON text out. They never fail: text that does not read
// gives no price, an empty list or the {"Err":{"detail":…,"error":"bad_input"}}
// answer. Pure functions, safe on any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palvo::rules {

// The price in piastres of one unit of the item (an item view text) at the
// size label, or none when the text does not read or no price applies.
std::optional<int64_t> unit_price(std::string_view item_json, const std::optional<std::string>& size_label);

// {"Ok":<priced options>} or {"Err":<price error>} for a catalogue view text
// and a selection text; the catalogue text's read error wins over the
// selection's.
std::string price_options(std::string_view catalog_json, std::string_view selection_json);

// {"Ok":<combo quote>} or {"Err":<refusal>} for a combo text, a picks text (a
// JSON array) and the combo quantity.
std::string combo_quote(std::string_view combo_json, std::string_view picks_json, int64_t quantity);

// The ids of the combo's slots that admit the item, in combo order; empty when
// the combo text does not read.
std::vector<std::string> combo_slots_for(std::string_view combo_json, std::string_view item_id,
                                         const std::optional<std::string>& category_id);

}  // namespace palvo::rules
