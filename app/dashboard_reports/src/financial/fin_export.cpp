#include "financial/fin_export.h"
#include "palvo/app/reports/fin_data.h"
#include "palvo/numbers.h"
#include "palvo/app/format/number.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace palvo::app::reports {

namespace {
LooseValue opt_int(const std::optional<int64_t>& v) {
  return v ? LooseValue(*v) : LooseValue();
}
}  // namespace

std::string safe_file_name(const std::string& name) {
  std::string out;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || c == '/' || c == '\\' || c == ':') continue;
    out += c;
  }
  return out;
}

std::string signal_label(const std::string& kind, const TextFn& text) {
  const std::string key = "insights.signals.label." + kind;
  const std::string words = text(key);
  return words.empty() || words == key ? kind : words;
}

double signal_param(const api::Signal& signal, const std::string& key) {
  const Json* v = signal.params.is_object() ? signal.params.find(key) : nullptr;
  if (v != nullptr && v->is_number()) return v->as_double().value_or(0);
  std::string text = "0";
  if (v != nullptr && !v->is_null()) text = v->is_string() ? v->text() : json::write(*v);
  // The whole text must read as a number ("12abc" does not), whatever the locale.
  return palvo::numbers::read_real(text).value_or(0);
}

std::string js_num(double value) {
  return js_number_text(value);
}

std::string signal_reason(const api::Signal& signal, const DashFormat& format, const TextArgsFn& text) {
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
  if (kind == "cost_spike") {
    const Json* ingredient = signal.params.is_object() ? signal.params.find("ingredient") : nullptr;
    std::string name;
    if (ingredient != nullptr && !ingredient->is_null()) name = ingredient->is_string() ? ingredient->text() : json::write(*ingredient);
    return text(base + kind, Json::object().add("ingredient", name).add("pct", dec1(p("pct"))));
  }
  if (kind == "price_candidate") {
    const Json* caution = signal.params.is_object() ? signal.params.find("caution") : nullptr;
    if (caution != nullptr && caution->is_bool() && caution->as_bool())
      return text(base + "price_candidate_caution",
                  Json::object().add("delta", money(std::fabs(p("last_margin_per_day_delta")))));
    const Json* elasticity = signal.params.is_object() ? signal.params.find("elasticity") : nullptr;
    if (elasticity != nullptr && elasticity->is_number())
      return text(base + "price_candidate_learned",
                  Json::object()
                      .add("price", money(p("suggested_price")))
                      .add("forecast", money(std::max(0.0, p("expected_margin_per_day_delta")))));
    return text(base + kind, Json::object().add("price", money(p("suggested_price"))));
  }
  if (kind == "removal_candidate" || kind == "recipe_incomplete") return text(base + kind, Json::object());
  return kind;
}

ExcelSheet ledger_sheet(const std::vector<api::MarginLedgerRow>& rows, const TextFn& text,
                        const std::optional<std::string>& subtitle) {
  using R = api::MarginLedgerRow;
  // The words of a key, or `otherwise` where there are none.
  const auto words_or = [&](const std::string& key, const std::string& otherwise) {
    const std::string words = text(key);
    return words.empty() || words == key ? otherwise : words;
  };
  // What the ledger's rows say, in the user's language: the size (one size
  // too), the menu class as its chip names it (a class outside the four shows
  // none), and the signals by their labels.
  const auto size_text = [&](const R& r) {
    return LooseValue(r.size_label == "one_size" ? words_or("insights.oneSize", "") : r.size_label);
  };
  const auto class_text = [&](const R& r) {
    for (const auto& c : menu_classes())
      if (r.class_ == c) return LooseValue(words_or("insights.class." + c, ""));
    return LooseValue(std::string());
  };
  const auto flags_text = [&](const R& r) {
    std::string out;
    for (const auto& s : r.flags) out += (out.empty() ? "" : ", ") + signal_label(s.kind, text);
    return LooseValue(out);
  };
  const std::vector<ExcelColumn<R>> columns = {
      {text("insights.columns.item"), [](const R& r) { return LooseValue(r.item_name); }, ExcelColumnType::Text, 28.0,
       false},
      {text("insights.columns.size"), size_text, ExcelColumnType::Text, 10.0, false},
      {text("insights.columns.class"), class_text, ExcelColumnType::Text, 12.0, false},
      {text("insights.columns.sold"), [](const R& r) { return LooseValue(r.quantity_sold); }, ExcelColumnType::Integer,
       10.0, false},
      {text("insights.columns.revenue"), [](const R& r) { return LooseValue(r.revenue); }, ExcelColumnType::Money, 14.0,
       false},
      {text("insights.columns.cost"), [](const R& r) { return opt_int(r.cost); }, ExcelColumnType::Money, 14.0, false},
      {text("insights.columns.margin"), [](const R& r) { return opt_int(r.margin); }, ExcelColumnType::Money, 14.0,
       false},
      // The service sends a percentage; a percent cell holds the ratio, shown to the tenth as on the screen.
      {text("insights.columns.marginPct"),
       [](const R& r) { return r.margin_pct ? LooseValue(*r.margin_pct / 100) : LooseValue(); },
       ExcelColumnType::Percent, 10.0, false},
      {text("insights.columns.flags"), flags_text, ExcelColumnType::Text, 30.0, false},
  };
  const std::string title = text("insights.profitability.title");
  return ExcelSheet::of(title, title, columns, rows, {}, false, subtitle);
}

design::DashTone signal_tone(const std::string& kind) {
  if (kind == "below_cost") return design::DashTone::Danger;
  if (kind == "below_target" || kind == "cost_spike") return design::DashTone::Warning;
  if (kind == "price_candidate") return design::DashTone::Info;
  return design::DashTone::Neutral;
}

}  // namespace palvo::app::reports
