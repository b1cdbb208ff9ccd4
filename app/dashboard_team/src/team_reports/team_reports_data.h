#pragma once
// The team reports' reads and plain rules: the key of a report (branch and
// range), the three report reads, which tabs a user sees, the labour share
// texts, and the CSV text of a report table (the columns shown, all rows,
// money in currency units, direction marks dropped, and a text cell that a
// spreadsheet would read as a formula kept as text).

#include "palvo/api/staff_api.h"
#include "palvo/app/state/container.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace palvo::app::team {

struct ReportKey {
  std::optional<std::string> branch_id;
  std::string from, to;
  std::string key_text() const { return branch_id.value_or("") + "|" + from + "|" + to; }
  friend bool operator==(const ReportKey&, const ReportKey&) = default;
};

extern FutureFamily<ReportKey, std::vector<api::LabourDay>> labourVsSalesProvider;
extern FutureFamily<ReportKey, std::vector<api::PayrollHistoryRow>> payrollHistoryProvider;
extern FutureFamily<ReportKey, api::AdvancesReport> advancesReportProvider;

// "attendance" with the attendance right, then "labour", "payroll", "advances" with the payroll right.
std::vector<std::string> report_tabs(bool attendance, bool payroll);
// "—" below 1 piastre of sales, else the share with one decimal and "%".
std::string labour_share(int64_t labour, int64_t sales);
// "—" for none, else the basis points as a percentage with one decimal (2050 -> "20.5%").
std::string labour_share_bp(const std::optional<int64_t>& bp);
// The phase word of a pay period's status: "approved", "paid" or "open".
std::string payroll_phase(const std::string& status);

// One cell of a report: a figure or a text.
using ReportValue = std::variant<double, std::string>;

struct ReportColumnSpec {
  std::string key, label;
  bool money = false, numeric = false;
};

// A number as a CSV cell: integral values without decimals, else the shortest form that reads back.
std::string report_number(double n);
// One value as one CSV field.
std::string report_csv_field(const ReportValue& v);
// The header line and one line per row (money divided by 100), joined by CR LF, no byte order mark.
std::string report_csv(const std::vector<std::vector<ReportValue>>& rows, const std::vector<ReportColumnSpec>& columns);

}  // namespace palvo::app::team
