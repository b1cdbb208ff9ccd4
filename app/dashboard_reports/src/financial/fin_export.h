#pragma once
// The profitability ledger as a sheet: the rows shown (filtered), in the
// service's order, with their figures and open signals.

#include "palvo/app/design/colors.h"
#include "palvo/api/insights_api.h"
#include "palvo/app/export/export_builder.h"

#include <functional>
#include <string>
#include <vector>

namespace palvo::app::reports {

using TextFn = std::function<std::string(const std::string& key)>;

ExcelSheet ledger_sheet(const std::vector<api::MarginLedgerRow>& rows, const TextFn& text);
// A file name safe to save under: path separators and control characters dropped.
std::string safe_file_name(const std::string& name);
// The label of a signal kind; a kind the dashboard does not know shows itself.
std::string signal_label(const std::string& kind, const TextFn& text);
// The tone of a signal kind: below cost danger, below target and a cost spike
// warning, a price candidate info, any other neutral.
design::DashTone signal_tone(const std::string& kind);

}  // namespace palvo::app::reports
