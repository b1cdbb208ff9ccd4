#include "financial/fin_export.h"

#include <array>

namespace palvo::app::reports {

namespace {
LooseValue opt_int(const std::optional<int64_t>& v) {
  return v ? LooseValue(*v) : LooseValue();
}
// A percentage from the service (0 to 100) as the fraction a percent cell holds.
LooseValue opt_pct(const std::optional<double>& v) {
  return v ? LooseValue(*v / 100) : LooseValue();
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
  static const std::array<const char*, 6> known = {"below_cost",        "below_target",      "price_candidate",
                                                   "cost_spike",        "removal_candidate", "recipe_incomplete"};
  for (const char* k : known) {
    if (kind == k) return text(std::string("insights.signalLabels.") + k);
  }
  return kind;
}

ExcelSheet ledger_sheet(const std::vector<api::MarginLedgerRow>& rows, const TextFn& text) {
  using R = api::MarginLedgerRow;
  const std::vector<ExcelColumn<R>> columns = {
      {text("insights.columns.item"), [](const R& r) { return LooseValue(r.item_name); }, ExcelColumnType::Text, 28.0,
       false},
      {text("insights.columns.size"),
       [&](const R& r) { return LooseValue(r.size_label == "one_size" ? std::string() : r.size_label); },
       ExcelColumnType::Text, 14.0, false},
      {text("insights.columns.sold"), [](const R& r) { return LooseValue(r.quantity_sold); }, ExcelColumnType::Integer,
       10.0, true},
      {text("insights.columns.revenue"), [](const R& r) { return LooseValue(r.revenue); }, ExcelColumnType::Money, 16.0,
       true},
      {text("insights.columns.cost"), [](const R& r) { return opt_int(r.cost); }, ExcelColumnType::Money, 16.0, true},
      {text("insights.columns.margin"), [](const R& r) { return opt_int(r.margin); }, ExcelColumnType::Money, 16.0,
       true},
      {text("insights.columns.marginPct"), [](const R& r) { return opt_pct(r.margin_pct); }, ExcelColumnType::Percent,
       12.0, false},
      {text("insights.columns.share"), [](const R& r) { return opt_pct(r.margin_share_pct); },
       ExcelColumnType::Percent, 12.0, false},
      {text("insights.columns.class"),
       [&](const R& r) { return r.class_ ? LooseValue(text("insights.class." + *r.class_)) : LooseValue(); },
       ExcelColumnType::Text, 14.0, false},
      {text("insights.columns.flags"),
       [&](const R& r) {
         std::string out;
         for (const auto& s : r.flags) out += (out.empty() ? "" : ", ") + signal_label(s.kind, text);
         return LooseValue(out);
       },
       ExcelColumnType::Text, 32.0, false},
  };
  return ExcelSheet::of(text("insights.profitability.sheet"), text("insights.profitability.title"), columns, rows, {},
                        /*totals=*/true);
}

design::DashTone signal_tone(const std::string& kind) {
  if (kind == "below_cost") return design::DashTone::Danger;
  if (kind == "below_target" || kind == "cost_spike") return design::DashTone::Warning;
  if (kind == "price_candidate") return design::DashTone::Info;
  return design::DashTone::Neutral;
}

}  // namespace palvo::app::reports
