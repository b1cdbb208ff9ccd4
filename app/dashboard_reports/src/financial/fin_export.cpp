#include "financial/fin_export.h"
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

ExcelSheet ledger_sheet(const std::vector<api::MarginLedgerRow>& rows, const TextFn& text) {
  using R = api::MarginLedgerRow;
  // The class in words, or the class itself where no words exist for it.
  const auto class_text = [&](const R& r) {
    if (!r.class_) return LooseValue(std::string());
    const std::string key = "insights.class." + *r.class_;
    const std::string words = text(key);
    return LooseValue(words.empty() || words == key ? *r.class_ : words);
  };
  const std::vector<ExcelColumn<R>> columns = {
      {text("insights.columns.item"), [](const R& r) { return LooseValue(r.item_name); }, ExcelColumnType::Text, 28.0,
       false},
      {text("insights.columns.size"), [](const R& r) { return LooseValue(r.size_label); }, ExcelColumnType::Text, 10.0,
       false},
      {text("insights.class.all"), class_text, ExcelColumnType::Text, 12.0, false},
      {text("insights.columns.sold"), [](const R& r) { return LooseValue(r.quantity_sold); }, ExcelColumnType::Number,
       10.0, false},
      {text("insights.columns.revenue"), [](const R& r) { return LooseValue(r.revenue); }, ExcelColumnType::Money, 14.0,
       false},
      {text("insights.columns.cost"), [](const R& r) { return opt_int(r.cost); }, ExcelColumnType::Money, 14.0, false},
      {text("insights.columns.margin"), [](const R& r) { return opt_int(r.margin); }, ExcelColumnType::Money, 14.0,
       false},
      {text("insights.columns.marginPct"),
       [](const R& r) { return r.margin_pct ? LooseValue(std::round(*r.margin_pct * 10) / 10) : LooseValue(); },
       ExcelColumnType::Number, 10.0, false},
      // The kinds as the service names them, so that a sheet reads the same in either language.
      {text("insights.columns.flags"),
       [](const R& r) {
         std::string out;
         for (const auto& s : r.flags) out += (out.empty() ? "" : ", ") + s.kind;
         return LooseValue(out);
       },
       ExcelColumnType::Text, 30.0, false},
  };
  const std::string title = text("insights.profitability.title");
  return ExcelSheet::of(title, title, columns, rows);
}

design::DashTone signal_tone(const std::string& kind) {
  if (kind == "below_cost") return design::DashTone::Danger;
  if (kind == "below_target" || kind == "cost_spike") return design::DashTone::Warning;
  if (kind == "price_candidate") return design::DashTone::Info;
  return design::DashTone::Neutral;
}

}  // namespace palvo::app::reports
