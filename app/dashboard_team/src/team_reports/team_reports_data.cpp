/*
 * Fetches three staff reports and turns their figures into display and CSV text. Each provider
 * takes a ReportKey and hands its range and branch to the staff API, so a different branch or
 * range is a separate entry. The CSV side is layered: report_csv walks the columns and rows,
 * report_csv_field cleans and quotes one cell, and report_number writes the figures.
 */
#include "team_reports_data.h"
#include "palvo/numbers.h"

#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/team/team_text.h"
#include "../shared/team_reads.h"

#include <cmath>
#include <cstdio>

namespace palvo::app::team {

FutureFamily<ReportKey, std::vector<api::LabourDay>> labourVsSalesProvider(
    "labourVsSalesProvider", [](Ref& ref, const ReportKey& k) {
      web_cache(ref);
      watch_staff_path(ref, "/staff/reports/labour-vs-sales");
      return ref.read(apiProvider)->staff().labour_vs_sales(k.from, k.to, k.branch_id);
    });

FutureFamily<ReportKey, std::vector<api::PayrollHistoryRow>> payrollHistoryProvider(
    "payrollHistoryProvider", [](Ref& ref, const ReportKey& k) {
      web_cache(ref);
      watch_staff_path(ref, "/staff/reports/payroll-history");
      return ref.read(apiProvider)->staff().payroll_history(k.from, k.to, k.branch_id);
    });

FutureFamily<ReportKey, api::AdvancesReport> advancesReportProvider(
    "advancesReportProvider", [](Ref& ref, const ReportKey& k) {
      web_cache(ref);
      watch_staff_path(ref, "/staff/reports/advances");
      return ref.read(apiProvider)->staff().advances(k.from, k.to, k.branch_id);
    });

std::vector<std::string> report_tabs(bool attendance, bool payroll) {
  std::vector<std::string> out;
  if (attendance) out.push_back("attendance");
  if (payroll) out.insert(out.end(), {"labour", "payroll", "advances"});
  return out;
}

namespace {

std::string one_decimal_percent(double v) {
  return palvo::numbers::fixed_text(v, 1) + "%";
}

}  // namespace

std::string labour_share(int64_t labour, int64_t sales) {
  if (sales < 1) return "—";
  // Divides as doubles, since integer division would cut the share to 0: labour 2500 on sales
  // 10000 gives 0.25, shown as "25.0%".
  return one_decimal_percent(static_cast<double>(labour) / static_cast<double>(sales) * 100.0);
}

std::string labour_share_bp(const std::optional<int64_t>& bp) {
  if (!bp) return "—";
  return one_decimal_percent(static_cast<double>(*bp) / 100.0);
}

std::string payroll_phase(const std::string& status) {
  // Any status not named here, an unknown one included, counts as "open".
  if (status == "generated") return "approved";
  if (status == "paid" || status == "closed") return "paid";
  return "open";
}

std::string report_number(double n) { return js_number(n); }

std::string report_csv_field(const ReportValue& v) {
  std::string text;
  const bool is_text = std::holds_alternative<std::string>(v);
  if (is_text) text = std::get<std::string>(v);
  else text = report_number(std::get<double>(v));
  // The direction marks: U+2066..U+2069 and U+200E, U+200F.
  static const char* const marks[] = {"\u2066", "\u2067", "\u2068", "\u2069", "\u200E", "\u200F"};
  for (const char* m : marks) {
    const std::string mark(m);
    // The search resumes at the index just erased, so two marks in a row are both removed.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) text.erase(at, mark.size());
  }
  // A text a spreadsheet would run as a formula is kept as text.
  if (is_text && !text.empty()) {
    // Tested after the marks are gone, so a mark in front of "=" cannot hide it. Figures are left
    // out, so -5 stays a number.
    const char first = text.front();
    if (first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' || first == '\r') text.insert(0, "'");
  }
  // Quoting comes last, so an added apostrophe lands inside the quotes. A text a"b becomes "a""b".
  if (text.find_first_of("\",\n\r") != std::string::npos) {
    std::string quoted = "\"";
    for (char c : text) {
      if (c == '"') quoted += '"';
      quoted += c;
    }
    return quoted + "\"";
  }
  return text;
}

std::string report_csv(const std::vector<std::vector<ReportValue>>& rows, const std::vector<ReportColumnSpec>& columns) {
  std::string out;
  for (size_t i = 0; i < columns.size(); ++i) out += (i ? "," : "") + report_csv_field(columns[i].label);
  for (const auto& row : rows) {
    out += "\r\n";
    for (size_t i = 0; i < columns.size(); ++i) {
      // The columns set the line's length: a short row is filled with empty fields and extra cells
      // are dropped.
      ReportValue v = i < row.size() ? row[i] : ReportValue(std::string());
      // Only figures are divided, 12345 to 123.45; a text in a money column passes unchanged.
      if (columns[i].money && std::holds_alternative<double>(v)) v = std::get<double>(v) / 100.0;
      out += (i ? "," : "") + report_csv_field(v);
    }
  }
  return out;
}

}  // namespace palvo::app::team
