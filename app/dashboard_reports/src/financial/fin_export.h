#pragma once
// The profitability ledger as a sheet: the rows shown (filtered), in the
// service's order, with their figures and open signals.

#include "palvo/app/design/colors.h"
#include "palvo/api/insights_api.h"
#include "palvo/api/menu_api.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/insights/signal_reason.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::reports {

using TextFn = std::function<std::string(const std::string& key)>;

// The names the menu shows its items by, by item id, in `language`: the
// Arabic name where the language is Arabic and the item has one, else its name.
using ItemNames = std::map<std::string, std::string>;
ItemNames ledger_item_names(const std::vector<api::MenuItem>& items, const std::string& language);
// A ledger row's item as the menu names it; the row's own name for an item
// the menu does not list (or before the menu is read).
std::string ledger_item_name(const api::MarginLedgerRow& row, const ItemNames& names);

// `names` the items as the menu shows them.
ExcelSheet ledger_sheet(const std::vector<api::MarginLedgerRow>& rows, const TextFn& text, const ItemNames& names = {});
// A file name safe to save under: path separators and control characters dropped.
std::string safe_file_name(const std::string& name);
// The label of a signal kind; a kind without words shows itself.
std::string signal_label(const std::string& kind, const TextFn& text);
// A translation with its arguments (what signal_reason() words a signal with).
using TextArgsFn = SignalWords;
// A number's plain text: a whole number without a point ("12"), else the
// shortest text that reads back as the same number ("12.5").
std::string js_num(double value);
// The tone of a signal kind: below cost danger, below target and a cost spike
// warning, a price candidate info, any other neutral.
design::DashTone signal_tone(const std::string& kind);

}  // namespace palvo::app::reports
