#pragma once
// The arithmetic of an order's lines, as pure functions over the order
// records: references, shown names, combo grouping, staff drinks, deals,
// rewards and the cost of goods.

#include "palvo/api/orders_api.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::sell {

// "#A-12" / "#57" unless the order has a reference.
std::string order_display_ref(const std::optional<std::string>& display_number, int64_t order_number,
                              const std::optional<std::string>& order_ref);
std::string order_plain_ref(int64_t order_number, const std::optional<std::string>& order_ref);
// The Arabic entry of the translations for an Arabic language ("ar", "ar-EG"), else `name`.
std::string translated_name(const std::string& name, const Json* translations, const std::string& language);

bool is_staff_drink(const api::OrderItemFull& line);
// Free to staff over all lines (the lines' own compensation; add-ons show theirs).
int64_t order_staff_comp(const std::vector<api::OrderItemFull>& lines);
int64_t order_deals_total(const std::vector<api::OrderDeal>& deals);
int64_t reward_covered_total(const std::vector<api::OrderItemFull>& lines);
// A line's total with its add-ons.
int64_t with_addons(const api::OrderItemFull& line);

// One shown row: a combo header (with the total of its parts) or a line (under a combo or not).
struct OrderRow {
  const api::OrderItemFull* item;
  bool combo = false;
  bool in_combo = false;
  int64_t total = 0;
};
// Combo headers followed by their parts, then the other lines, in line order.
std::vector<OrderRow> order_rows(const std::vector<api::OrderItemFull>& lines);

struct OrderCogs {
  int64_t cogs = 0;
  bool partial = false;
  int64_t gross_profit = 0;
  std::optional<double> margin;
};
OrderCogs order_cogs(const api::OrderFull& order);

}  // namespace palvo::app::sell
