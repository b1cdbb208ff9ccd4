/*
 * Derives the figures and wording of an order from its records without changing them: references,
 * row order, sums in minor units, reward and staff amounts, cost of goods. Most functions stand
 * alone, but with_addons supplies the totals order_rows puts on its rows, is_staff_drink decides
 * whether staff_drink_line gives a result, and bps_label feeds discount_attribution. The results
 * of order_rows, deal_of_line and OrderRewards::line point into the caller's data, so that data
 * must outlive them. Compensation, deal and reward amounts below zero count as zero wherever they
 * are summed.
 */
#include "order_lines.h"

#include "palvo/app/bridge/rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace palvo::app::sell {

std::string order_display_ref(const std::optional<std::string>& display_number, int64_t order_number,
                              const std::optional<std::string>& order_ref) {
  // A present reference is returned as it stands, without the "#", even when it is empty.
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
  // Either sign is enough: a line with a staff_drink_id but no compensation is still a staff
  // drink, and so is one with compensation but no id.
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
  // A negative discount adds nothing, so discounts of 500 and -200 give 500, not 300.
  for (const auto& d : deals) sum += std::max<int64_t>(d.discount, 0);
  return sum;
}

int64_t reward_covered_total(const std::vector<api::OrderItemFull>& lines) {
  int64_t sum = 0;
  for (const auto& l : lines) {
    // A covered amount counts even when the line is not flagged as a reward, and a flagged line
    // without one adds 0. order_rewards clamps the same way, so its covered_total agrees with this
    // sum.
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
  // Parts are gathered before any row is written, so a part listed ahead of its header still lands
  // under it. The map holds pointers into `lines`.
  std::map<std::string, std::vector<const api::OrderItemFull*>> parts;
  for (const auto& l : lines) {
    if (l.line_kind == std::optional<std::string>("combo_part") && l.combo_line_id)
      parts[*l.combo_line_id].push_back(&l);
  }
  // The known header ids are needed below: a part whose header is not among the lines is shown as
  // an ordinary row instead of being dropped.
  std::map<std::string, bool> headers;
  for (const auto& l : lines) {
    if (l.line_kind == std::optional<std::string>("combo")) headers[l.id] = true;
  }
  for (const auto& l : lines) {
    if (l.line_kind == std::optional<std::string>("combo")) {
      // The header's own line_total is not used. Parts of 3000 and 2500, the second with a 200
      // add-on, give the header 5700; a header without parts shows 0.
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

namespace {

// A snapshot field as text: strings as they are, numbers in their own digits,
// booleans as true or false; none when missing or null (or of another kind).
std::optional<std::string> snapshot_text(const Json& entry, const char* key) {
  const Json* v = entry.find(key);
  if (v == nullptr || v->is_null()) return std::nullopt;
  if (v->is_string() || v->is_number()) return v->text();
  if (v->is_bool()) return std::string(v->as_bool() ? "true" : "false");
  return std::nullopt;
}

}  // namespace

std::vector<Deduction> deductions_of(const api::OrderItemFull& line) {
  std::vector<Deduction> out;
  if (!line.deductions_snapshot.is_array()) return out;
  for (const Json& e : line.deductions_snapshot.items()) {
    if (!e.is_object()) continue;
    Deduction d;
    d.ingredient_name = snapshot_text(e, "ingredient_name").value_or("");
    // A quantity held as a string is not parsed; the field keeps its default of 0.
    if (const Json* q = e.find("quantity"); q && q->is_number()) d.quantity = q->as_double().value_or(0);
    if (const Json* u = e.find("unit"); u && u->is_string()) d.unit = u->text();
    // Stricter than snapshot_text: a number or boolean under these keys counts as missing instead
    // of being turned into text.
    auto text_only = [&](const char* key) -> std::optional<std::string> {
      const Json* v = e.find(key);
      if (v == nullptr || !v->is_string()) return std::nullopt;
      return v->text();
    };
    d.source = text_only("source");
    d.category = text_only("category");
    d.org_ingredient_id = text_only("org_ingredient_id");
    // A missing cost stays empty and does not become 0, because line_card falls back to the
    // catalogue cost only when there is none here.
    if (const Json* c = e.find("cost"); c && c->is_number()) d.cost = c->as_double();
    out.push_back(std::move(d));
  }
  return out;
}

std::optional<StaffDrinkLine> staff_drink_line(const api::OrderItemFull& line) {
  if (!is_staff_drink(line)) return std::nullopt;
  StaffDrinkLine s;
  s.comp = std::max<int64_t>(line.staff_comp_minor.value_or(0), 0);
  int64_t addons = 0;
  for (const auto& a : line.addons) addons += a.line_total;
  std::vector<int64_t> prices;
  for (const auto& o : line.optionals) prices.push_back(o.price);
  // The first list is empty because the add-ons are already counted above from their own line
  // totals; passing them here too would charge them twice.
  const int64_t extras = rules::extras_per_unit({}, prices);
  const int64_t optionals = rules::charged_subtotal(extras, line.quantity);
  s.charged = line.line_total + addons + optionals;
  // With 2500 charged and 1500 compensated, the normal amount is 4000.
  s.normal = s.charged + s.comp;
  return s;
}

int64_t addon_normal_total(const api::OrderItemAddon& addon) {
  return addon.line_total + std::max<int64_t>(addon.staff_comp_minor.value_or(0), 0);
}

const api::OrderDeal* deal_of_line(const std::vector<api::OrderDeal>& deals, const std::string& line_id) {
  for (const auto& d : deals) {
    for (const auto& l : d.lines) {
      if (l.order_item_id == line_id) return &d;
    }
  }
  return nullptr;
}

const RewardLine* OrderRewards::line(const std::string& id) const {
  // The entry is bound by reference, so the address returned is that of the stored entry and holds
  // as long as this object's `lines` is unchanged. An id without a reward gives null.
  for (const auto& [line_id, r] : lines) {
    if (line_id == id) return &r;
  }
  return nullptr;
}

OrderRewards order_rewards(const api::OrderFull& order) {
  OrderRewards r;
  for (const auto& l : order.items) {
    const int64_t covered = std::max<int64_t>(l.reward_covered.value_or(0), 0);
    // A flagged reward that covered nothing keeps its entry, so the line can still be marked as a
    // reward; an unflagged line needs a covered amount above zero.
    if (!l.is_reward.value_or(false) && covered <= 0) continue;
    r.lines.emplace_back(l.id, RewardLine{l.reward_units, covered});
    r.covered_total += covered;
  }
  // Empty strings become none, so callers need only test whether a value is present.
  auto present = [](const std::optional<std::string>& v) {
    return v && !v->empty() ? v : std::nullopt;
  };
  r.loyalty_customer_id = present(order.loyalty_customer_id);
  r.member_name = present(order.loyalty_member_name);
  r.refusal = present(order.loyalty_redemption_refused);
  return r;
}

std::optional<std::string> bps_label(std::optional<int64_t> bps) {
  if (!bps) return std::nullopt;
  // Whole hundredths of a percent: the sign, the whole part, then at most two decimals.
  const bool negative = *bps < 0;
  // Negating in unsigned arithmetic keeps the smallest int64_t from overflowing, which a plain
  // minus on the signed value would do.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(*bps) : static_cast<uint64_t>(*bps);
  std::string out = (negative ? "-" : "") + std::to_string(magnitude / 100);
  if (const uint64_t cents = magnitude % 100; cents != 0) {
    // The leading zero keeps 1205 as "12.05" and not "12.5"; 1250 first gives "12.50" and then
    // loses its last zero.
    out += "." + std::string(cents < 10 ? "0" : "") + std::to_string(cents);
    if (out.back() == '0') out.pop_back();
  }
  return out + "%";
}

std::optional<std::string> discount_attribution(const std::function<std::string(const std::string&, const Json&)>& text,
                                                const api::OrderFull& order) {
  if (!order.discount_kind || order.discount_kind->empty()) return std::nullopt;
  const std::string& kind = *order.discount_kind;
  const char* key = kind == "preset"           ? "discounts.kind.preset"
                    : kind == "manual_amount"  ? "discounts.kind.manualAmount"
                    : kind == "manual_percent" ? "discounts.kind.manualPercent"
                                               : "discounts.kind.unattributed";
  std::vector<std::string> parts = {text(key, Json::object())};
  if (auto p = bps_label(order.discount_percent_bps)) parts.push_back(*p);
  // A missing or empty name adds no part, so no separator is left without text beside it.
  auto named = [&](const char* k, const std::optional<std::string>& name) {
    if (!name || name->empty()) return;
    Json args = Json::object();
    args.add("name", *name);
    parts.push_back(text(k, args));
  };
  named("discounts.appliedBy", order.discount_applied_by_name);
  named("discounts.approvedBy", order.discount_approved_by_name);
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : " \u00B7 ") + p;
  return out;
}

int text_direction_of(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    uint32_t cp = c;
    size_t n = 1;
    // The lead byte gives the sequence length, and the bounds check keeps the reads inside the
    // text. For D9 85 the result is (0x19 << 6) | 0x05 = 0x645, an Arabic letter. A sequence cut
    // off at the end is stepped through one byte at a time.
    if (c >= 0xF0 && i + 3 < text.size()) {
      cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 12) |
           ((static_cast<unsigned char>(text[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(text[i + 3]) & 0x3Fu);
      n = 4;
    } else if (c >= 0xE0 && i + 2 < text.size()) {
      cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
           (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
      n = 3;
    } else if (c >= 0xC0 && i + 1 < text.size()) {
      cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
      n = 2;
    }
    // These ranges take in the Hebrew and Arabic blocks and their presentation forms. The first
    // match decides, so digits and signs before a letter do not matter.
    if ((cp >= 0x0590 && cp <= 0x08FF) || (cp >= 0xFB1D && cp <= 0xFEFF)) return 1;
    if ((cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z')) return -1;
    i += n;
  }
  return 0;
}

OrderCogs order_cogs(const api::OrderFull& order) {
  OrderCogs c;
  // A line's cost already holds what its add-ons took.
  for (const auto& l : order.items) {
    // A line without a cost adds 0 and marks the result partial. With a total of 5000, one cost of
    // 1200 and one missing, cogs is 1200 and gross profit 3800: a lower and an upper bound, which
    // the sheet marks as such.
    if (l.cost_missing || !l.line_cost) c.partial = true;
    c.cogs += l.line_cost.value_or(0);
  }
  c.gross_profit = order.total_amount - c.cogs;
  // The native rule gives no margin under one piastre of price.
  c.margin = rules::margin(order.total_amount, c.cogs);
  return c;
}

}  // namespace palvo::app::sell
