/*
 * Text-in, text-out entry points over the combo code: one quotes a combo as a JSON envelope, the
 * other lists the slots an item may fill.
 */
#include "envelope.h"
#include "palvo/domain/catalog/combo.h"
#include "palvo/domain/catalog/rules.h"
#include "palvo/domain/rules_common.h"

namespace palvo::rules {

using catalog::envelope;

std::string combo_quote(std::string_view combo_json, std::string_view picks_json, int64_t quantity) {
  // The combo is parsed first, so its error is the one returned when both texts are bad.
  auto combo = catalog::combo::parse_combo(combo_json);
  if (!combo) return parse_err(combo.error());
  auto picks = catalog::combo::parse_picks(picks_json);
  if (!picks) return parse_err(picks.error());
  auto quote = catalog::combo::quote(combo.value(), picks.value(), quantity);
  if (const auto* ok = std::get_if<catalog::combo::ComboQuote>(&quote)) {
    return envelope("Ok", catalog::combo::to_json(*ok));
  }
  return envelope("Err", catalog::combo::to_json(std::get<catalog::combo::ComboRefusal>(quote)));
}

std::vector<std::string> combo_slots_for(std::string_view combo_json, std::string_view item_id,
                                         const std::optional<std::string>& category_id) {
  auto combo = catalog::combo::parse_combo(combo_json);
  // A combo that does not parse gives an empty list, the same answer as when no slot takes the
  // item.
  if (!combo) return {};
  std::vector<std::string> out;
  for (const auto& slot : combo.value().slots) {
    if (catalog::combo::choice_for(slot, item_id, category_id)) out.push_back(slot.id);
  }
  return out;
}

}  // namespace palvo::rules
