#include "order_lines.h"

#include <algorithm>
#include <map>

namespace palvo::app::sell {

std::string order_display_ref(const std::optional<std::string>& display_number, int64_t order_number,
                              const std::optional<std::string>& order_ref) {
  if (order_ref) return *order_ref;
  return "#" + (display_number ? *display_number : std::to_string(order_number));
}

std::string order_plain_ref(int64_t order_number, const std::optional<std::string>& order_ref) {
  return order_ref ? *order_ref : "#" + std::to_string(order_number);
}

std::string translated_name(const std::string& name, const Json* translations, const std::string& language) {
  // Only Arabic has its own entry; a present one is shown as it is, even empty.
  if (language.rfind("ar", 0) == 0 && translations != nullptr && translations->is_object()) {
    if (const Json* v = translations->find("ar"); v && v->is_string()) return v->text();
  }
  return name;
}

bool is_staff_drink(const api::OrderItemFull& line) {
  if (line.staff_comp_minor.value_or(0) > 0) return true;
  return line.staff_drink_id && !line.staff_drink_id->empty();
}

int64_t order_staff_comp(const std::vector<api::OrderItemFull>& lines) {
  int64_t sum = 0;
  for (const auto& l : lines) {
    // An add-on's own compensation is shown with the add-on, not in this figure.
    sum += std::max<int64_t>(l.staff_comp_minor.value_or(0), 0);
  }
  return sum;
}

int64_t order_deals_total(const std::vector<api::OrderDeal>& deals) {
  int64_t sum = 0;
  for (const auto& d : deals) sum += std::max<int64_t>(d.discount, 0);
  return sum;
}

int64_t reward_covered_total(const std::vector<api::OrderItemFull>& lines) {
  int64_t sum = 0;
  for (const auto& l : lines) {
    if (l.is_reward.value_or(false) || l.reward_covered) sum += std::max<int64_t>(l.reward_covered.value_or(0), 0);
  }
  return sum;
}

int64_t with_addons(const api::OrderItemFull& line) {
  int64_t sum = line.line_total;
  for (const auto& a : line.addons) sum += a.line_total;
  return sum;
}

std::vector<OrderRow> order_rows(const std::vector<api::OrderItemFull>& lines) {
  std::vector<OrderRow> out;
  std::map<std::string, std::vector<const api::OrderItemFull*>> parts;
  for (const auto& l : lines) {
    if (l.line_kind == std::optional<std::string>("combo_part") && l.combo_line_id)
      parts[*l.combo_line_id].push_back(&l);
  }
  std::map<std::string, bool> headers;
  for (const auto& l : lines) {
    if (l.line_kind == std::optional<std::string>("combo")) headers[l.id] = true;
  }
  for (const auto& l : lines) {
    if (l.line_kind == std::optional<std::string>("combo")) {
      int64_t total = 0;
      for (const auto* p : parts[l.id]) total += with_addons(*p);
      out.push_back({&l, true, false, total});
      for (const auto* p : parts[l.id]) out.push_back({p, false, true, with_addons(*p)});
    } else if (l.line_kind == std::optional<std::string>("combo_part") && l.combo_line_id &&
               headers.contains(*l.combo_line_id)) {
      continue;  // listed under its header
    } else {
      out.push_back({&l, false, false, with_addons(l)});
    }
  }
  return out;
}

OrderCogs order_cogs(const api::OrderFull& order) {
  OrderCogs c;
  // A line's cost already holds what its add-ons took.
  for (const auto& l : order.items) {
    if (l.cost_missing || !l.line_cost) c.partial = true;
    c.cogs += l.line_cost.value_or(0);
  }
  c.gross_profit = order.total_amount - c.cogs;
  if (order.total_amount >= 1) {
    c.margin = static_cast<double>(c.gross_profit) / static_cast<double>(order.total_amount);
  }
  return c;
}

}  // namespace palvo::app::sell
