#include "palvo/app/insights/signal_reason.h"

#include "palvo/numbers.h"

#include <algorithm>
#include <cmath>

namespace palvo::app {

namespace {

const Json* param(const api::Signal& signal, const std::string& key) {
  return signal.params.is_object() ? signal.params.find(key) : nullptr;
}

}  // namespace

double signal_param(const api::Signal& signal, const std::string& key) {
  const Json* v = param(signal, key);
  if (v != nullptr && v->is_number()) return v->as_double().value_or(0);
  std::string text = "0";
  if (v != nullptr && !v->is_null()) text = v->is_string() ? v->text() : json::write(*v);
  const auto first = text.find_first_not_of(" \t\n\r");
  if (first == std::string::npos) return 0;
  text = text.substr(first, text.find_last_not_of(" \t\n\r") - first + 1);
  // The whole text must read as a number ("12abc" does not).
  const auto read = palvo::numbers::read_real(text);
  return read && std::isfinite(*read) ? *read : 0;
}

std::string signal_param_text(const api::Signal& signal, const std::string& key) {
  const Json* v = param(signal, key);
  if (v == nullptr || v->is_null()) return {};
  return v->is_string() ? v->text() : json::write(*v);
}

bool signal_param_true(const api::Signal& signal, const std::string& key) {
  const Json* v = param(signal, key);
  return v != nullptr && v->is_bool() && v->as_bool();
}

bool signal_param_is_number(const api::Signal& signal, const std::string& key) {
  const Json* v = param(signal, key);
  return v != nullptr && v->is_number();
}

std::string signal_reason(const api::Signal& signal, const DashFormat& format, const SignalWords& text) {
  const auto money = [&](double piastres) { return format.fmt_money(piastres); };
  NumberOptions one;
  one.max_dp = 1;
  const auto dec1 = [&](double v) { return format.fmt_number(v, one); };
  const auto p = [&](const char* key) { return signal_param(signal, key); };
  const std::string& kind = signal.kind;
  const std::string base = "insights.signals.reason.";
  if (kind == "below_cost") return text(base + kind, Json::object().add("margin", money(p("margin"))));
  if (kind == "below_target") {
    std::string out = text(base + kind, Json::object()
                                            .add("marginPct", dec1(p("margin_pct")))
                                            .add("targetPct", dec1(p("target_pct"))));
    if (const double bar = p("adaptive_bar"); bar > 0)
      out += " " + text(base + "adaptive_note", Json::object().add("pts", dec1(bar)));
    return out;
  }
  if (kind == "cost_spike")
    return text(base + kind,
                Json::object().add("ingredient", signal_param_text(signal, "ingredient")).add("pct", dec1(p("pct"))));
  if (kind == "price_candidate") {
    if (signal_param_true(signal, "caution"))
      return text(base + "price_candidate_caution",
                  Json::object().add("delta", money(std::fabs(p("last_margin_per_day_delta")))));
    if (signal_param_is_number(signal, "elasticity"))
      return text(base + "price_candidate_learned",
                  Json::object()
                      .add("price", money(p("suggested_price")))
                      .add("forecast", money(std::max(0.0, p("expected_margin_per_day_delta")))));
    return text(base + kind, Json::object().add("price", money(p("suggested_price"))));
  }
  if (kind == "removal_candidate" || kind == "recipe_incomplete") return text(base + kind, Json::object());
  return kind;
}

}  // namespace palvo::app
