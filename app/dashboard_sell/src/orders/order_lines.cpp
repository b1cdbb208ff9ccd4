#include "order_lines.h"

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
  if (translations != nullptr && translations->is_object()) {
    if (const Json* v = translations->find(language); v && v->is_string() && !v->text().empty()) return v->text();
  }
  return name;
}

bool is_staff_drink(const api::OrderItemFull& line) {
  return line.staff_drink_id.has_value();
}

int64_t order_staff_comp(const std::vector<api::OrderItemFull>& lines) {
  int64_t sum = 0;
  for (const auto& l : lines) {
    sum += l.staff_comp_minor.value_or(0);
    for (const auto& a : l.addons) sum += a.staff_comp_minor.value_or(0);
  }
  return sum;
}

int64_t order_deals_total(const std::vector<api::OrderDeal>& deals) {
  int64_t sum = 0;
  for (const auto& d : deals) sum += d.discount;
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
  for (const auto& l : order.items) {
    if (l.line_kind == std::optional<std::string>("combo")) continue;
    if (l.cost_missing || !l.line_cost) c.partial = true;
    c.cogs += l.line_cost.value_or(0);
    for (const auto& a : l.addons) c.cogs += a.line_cost.value_or(0);
  }
  const int64_t net = order.total_amount - order.tax_amount;
  c.gross_profit = net - c.cogs;
  if (net >= 1) c.margin = static_cast<double>(c.gross_profit) / static_cast<double>(net);
  return c;
}

}  // namespace palvo::app::sell
