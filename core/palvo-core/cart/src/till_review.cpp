#include "palvo/cart/till_review.h"

#include <algorithm>
#include <limits>

#include "palvo/domain/discount.h"
#include "palvo/json.h"

namespace palvo::till_review {

namespace {

// Read member by member rather than as the typed order or settle request on
// purpose: the payload may be either, flat or under "request", and a queued
// command the typed reader would refuse (an older payload without its till,
// an amount past 32 bits) must still name the right it lacked.
std::optional<std::string> discount_capability(std::string_view payload) {
  auto parsed = json::parse(payload);
  if (!parsed) return std::nullopt;
  const json::Value& p = parsed.value();
  const json::Value* req = p.is_object() ? p.find("request") : nullptr;
  const json::Value& order = req != nullptr && req->is_object() ? *req : p;
  auto member = [&](std::string_view k) { return order.is_object() ? order.find(k) : nullptr; };
  money::discount::AskInput in;
  if (const json::Value* id = member("discount_id"); id != nullptr && id->is_string() && !id->text().empty()) {
    in.preset = true;
  }
  if (const json::Value* t = member("discount_type"); t != nullptr && t->is_string()) in.type = t->text();
  if (const json::Value* v = member("discount_value"); v != nullptr && v->is_number()) {
    in.value = money::discount::decimal_of(v->as_double().value_or(0));
  }
  if (const json::Value* a = member("discount_amount"); a != nullptr && a->is_integer()) {
    std::optional<int64_t> n = a->as_i64();
    if (!n && !a->text().empty() && a->text()[0] == '-') n = std::numeric_limits<int64_t>::min();
    if (n) {
      in.amount_given = true;
      in.amount = static_cast<int32_t>(std::clamp<int64_t>(*n, INT32_MIN, INT32_MAX));
    }
  }
  if (const json::Value* k = member("discount_kind"); k != nullptr && k->is_string()) in.mode = k->text();
  auto ask = money::discount::ask_from(in, std::nullopt);
  if (!ask) return std::nullopt;
  return std::string(ask->capability.key());
}

}  // namespace

std::optional<std::string> capability_for_op(std::string_view op_type, std::string_view payload) {
  if (op_type == "void_order" || op_type == "void_ticket" || op_type == "void_ticket_line") return "orders.void";
  if (op_type == "refund_order") return "refunds.create";
  if (op_type == "record_waste") return "inventory.waste.record";
  if (op_type == "spot_report_view") return "till.cash_spot_check";
  if (op_type == "record_staff_drink") return "orders.staff_drink.record";
  if (op_type == "create_order" || op_type == "settle_open_ticket") return discount_capability(payload);
  return std::nullopt;
}

}  // namespace palvo::till_review
