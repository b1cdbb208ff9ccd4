/*
 * Bridges JSON text and the catalogue's pricing: each function parses its input first and prices
 * only what has parsed.
 */
#include "envelope.h"
#include "palvo/domain/catalog/price.h"
#include "palvo/domain/catalog/rules.h"
#include "palvo/domain/rules_common.h"

namespace palvo::rules {

using catalog::envelope;

std::optional<int64_t> unit_price(std::string_view item_json, const std::optional<std::string>& size_label) {
  auto item = catalog::view::parse_item(item_json);
  // An unreadable item and an item that cannot be priced both come back as nullopt, so a caller
  // cannot tell them apart.
  if (!item) return std::nullopt;
  auto price = catalog::price::unit_price(item.value(), size_label);
  if (const int64_t* amount = std::get_if<int64_t>(&price)) return *amount;
  return std::nullopt;
}

std::string price_options(std::string_view catalog_json, std::string_view selection_json) {
  auto view = catalog::view::parse_catalog(catalog_json);
  if (!view) return parse_err(view.error());
  // The selection is parsed only after the catalogue has read, so when both texts are bad the
  // answer carries the catalogue's error.
  auto selection = catalog::price::parse_selection(selection_json);
  if (!selection) return parse_err(selection.error());
  auto priced = catalog::price::price_options(view.value(), selection.value());
  if (const auto* ok = std::get_if<catalog::price::PricedOptions>(&priced)) {
    return envelope("Ok", catalog::price::to_json(*ok));
  }
  return envelope("Err", catalog::price::to_json(std::get<catalog::price::PriceError>(priced)));
}

}  // namespace palvo::rules
