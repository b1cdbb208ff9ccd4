#pragma once
// The arithmetic of an order's lines, as pure functions over the order
// records: references, shown names, combo grouping, staff drinks, deals,
// rewards and the cost of goods.

#include "palvo/api/orders_api.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

// One ingredient a line took from stock, read leniently from its snapshot.
struct Deduction {
  std::string ingredient_name;
  double quantity = 0;
  std::string unit;
  std::optional<std::string> source;
  std::optional<std::string> category;
  std::optional<std::string> org_ingredient_id;
  std::optional<double> cost;  // piastres; none when the snapshot has none
};
// Elements that are not objects are skipped; a field of the wrong type takes its fallback.
std::vector<Deduction> deductions_of(const api::OrderItemFull& line);

// A staff drink's amounts: normal = charged + comp.
struct StaffDrinkLine {
  int64_t normal = 0;
  int64_t comp = 0;
  int64_t charged = 0;
};
// The line with its add-ons and optionals as charged, and what staff were given.
std::optional<StaffDrinkLine> staff_drink_line(const api::OrderItemFull& line);
// An add-on's price before staff compensation.
int64_t addon_normal_total(const api::OrderItemAddon& addon);
// The first deal holding the line.
const api::OrderDeal* deal_of_line(const std::vector<api::OrderDeal>& deals, const std::string& line_id);

struct RewardLine {
  std::optional<int64_t> units;
  int64_t covered = 0;
};
struct OrderRewards {
  std::optional<std::string> loyalty_customer_id;
  std::optional<std::string> member_name;
  std::vector<std::pair<std::string, RewardLine>> lines;  // line id, in line order
  int64_t covered_total = 0;
  std::optional<std::string> refusal;
  const RewardLine* line(const std::string& id) const;
};
OrderRewards order_rewards(const api::OrderFull& order);

// Basis points as a percentage: 1000 -> "10%", 1250 -> "12.5%", 1234 -> "12.34%".
std::optional<std::string> bps_label(std::optional<int64_t> bps);
// Who gave the order's discount and how: its kind, its percentage, who applied
// and who approved it, joined with " · "; none without a kind.
std::optional<std::string> discount_attribution(const std::function<std::string(const std::string&, const Json&)>& text,
                                                const api::OrderFull& order);

// The direction a text reads in by its first strong letter: 1 right to left,
// -1 left to right, 0 none (digits and punctuation only).
int text_direction_of(std::string_view text);

struct OrderCogs {
  int64_t cogs = 0;
  bool partial = false;
  int64_t gross_profit = 0;
  std::optional<double> margin;
};
OrderCogs order_cogs(const api::OrderFull& order);

}  // namespace palvo::app::sell
