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

std::string js_num(double value) {
  return js_number_text(value);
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
