/*
 * Turns profitability ledger rows into an export sheet and holds the small text helpers that the
 * sheet and the ledger's table share. A caller first builds the id-to-name map from the menu, then
 * passes it with the rows to ledger_sheet, whose columns read each row through small functions.
 * Translations come through TextFn, where an empty answer or the key itself counts as having no
 * words. Nothing here keeps state between calls.
 */
#include "financial/fin_export.h"
#include "palvo/app/reports/fin_data.h"
#include "shared/report_helpers.h"
#include "palvo/numbers.h"
#include "palvo/app/format/number.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace palvo::app::reports {

namespace {
// Keeps an unknown figure apart from zero: nullopt gives an empty LooseValue, 0 gives a value of
// 0.
LooseValue opt_int(const std::optional<int64_t>& v) {
  return v ? LooseValue(*v) : LooseValue();
}
}  // namespace

std::string safe_file_name(const std::string& name) {
  std::string out;
  for (const char c : name) {
    // As unsigned char, the bytes of non-ASCII UTF-8 letters are 0x80 and above and stay; as
    // signed char they would be negative, fall under 0x20 and be dropped. "Q1/Q2: net" comes out
    // as "Q1Q2 net".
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

ItemNames ledger_item_names(const std::vector<api::MenuItem>& items, const std::string& language) {
  ItemNames out;
  // emplace keeps the first entry should two items carry the same id.
  for (const auto& item : items) out.emplace(item.id, translated_name(item.name, item.name_translations, language));
  return out;
}

std::string ledger_item_name(const api::MarginLedgerRow& row, const ItemNames& names) {
  const auto at = names.find(row.menu_item_id);
  // An item listed with an empty name falls back to the row's name too.
  return at == names.end() || at->second.empty() ? row.item_name : at->second;
}

ExcelSheet ledger_sheet(const std::vector<api::MarginLedgerRow>& rows, const TextFn& text, const ItemNames& names) {
  using R = api::MarginLedgerRow;
  // The words of a key, or `otherwise` where there are none.
  const auto words_or = [&](const std::string& key, const std::string& otherwise) {
    const std::string words = text(key);
    return words.empty() || words == key ? otherwise : words;
  };
  // The size and the signals as the service sends them, the codes a sheet is
  // filtered and matched on whatever the language; the menu class by its
  // words, a class without words as the service names it, none for a row
  // without one.
  const auto size_text = [](const R& r) { return LooseValue(r.size_label); };
  const auto class_text = [&](const R& r) {
    if (!r.class_ || r.class_->empty()) return LooseValue(std::string());
    return LooseValue(words_or("insights.class." + *r.class_, *r.class_));
  };
  const auto flags_text = [](const R& r) {
    std::string out;
    // The separator goes in only once there is text before it, so a row without flags gives an
    // empty text and two flags give "below_cost, cost_spike".
    for (const auto& s : r.flags) out += (out.empty() ? "" : ", ") + s.kind;
    return LooseValue(out);
  };
  // An unknown cost, margin or percentage leaves its cell empty rather than 0. The rounding scales
  // by ten first: 12.25 becomes 122.5, rounds to 123 and is written as 12.3.
  const std::vector<ExcelColumn<R>> columns = {
      {text("insights.columns.item"), [&names](const R& r) { return LooseValue(ledger_item_name(r, names)); },
       ExcelColumnType::Text, 28.0, false},
      {text("insights.columns.size"), size_text, ExcelColumnType::Text, 10.0, false},
      {text("insights.columns.class"), class_text, ExcelColumnType::Text, 12.0, false},
      {text("insights.columns.sold"), [](const R& r) { return LooseValue(r.quantity_sold); }, ExcelColumnType::Integer,
       10.0, false},
      {text("insights.columns.revenue"), [](const R& r) { return LooseValue(r.revenue); }, ExcelColumnType::Money, 14.0,
       false},
      {text("insights.columns.cost"), [](const R& r) { return opt_int(r.cost); }, ExcelColumnType::Money, 14.0, false},
      {text("insights.columns.margin"), [](const R& r) { return opt_int(r.margin); }, ExcelColumnType::Money, 14.0,
       false},
      // The percentage as the service sends it, to the tenth (halves away from zero).
      {text("insights.columns.marginPct"),
       [](const R& r) { return r.margin_pct ? LooseValue(std::round(*r.margin_pct * 10) / 10) : LooseValue(); },
       ExcelColumnType::Number, 10.0, false},
      {text("insights.columns.flags"), flags_text, ExcelColumnType::Text, 30.0, false},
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
