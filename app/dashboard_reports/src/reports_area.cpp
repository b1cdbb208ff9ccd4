#include "palvo/app/reports/reports_area.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/period.h"
#include "palvo/app/reports/fin_data.h"
#include "operations/ops_data.h"

namespace palvo::app::reports {

AreaModule area_module() {
  AreaModule m;
  m.id = "reports";
  m.pages = {{"/reports/financial", "qrc:/qt/qml/Palvo/Reports/FinancialReportPage.qml"},
             {"/reports/operations", "qrc:/qt/qml/Palvo/Reports/OperationsReportPage.qml"},
             {"/reports/tills", "qrc:/qt/qml/Palvo/Reports/TillsReportPage.qml"},
             {"/talira", "qrc:/qt/qml/Palvo/Reports/TaliraPage.qml"},
             {"/reports/staff", "qrc:/qt/qml/Palvo/Reports/StaffDisciplinePage.qml"}};
  // Intent on the financial report: the ledger of the scope at the costs of each sale.
  m.warm_ups = {{"/reports/financial", [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   if (!scope.org_id) return;
                   const PeriodRange range = warm.container().read(periodRangeProvider);
                   LedgerKey k;
                   k.branch_id = scope.branch_id.value_or(kAllBranches);
                   k.from = range.from;
                   k.to = range.to;
                   warm(finLedgerProvider, k.str());
                 }},
                {"/reports/operations", [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   // The report opens on the sales of the branch in scope.
                   if (!scope.org_id || !scope.branch_id) return;
                   const PeriodRange range = warm.container().read(periodRangeProvider);
                   warm(opsSalesProvider, range.from + "\n" + *scope.branch_id + "\n" + range.to);
                 }}};
  m.texts = area_text_files("dashboard_reports");
  m.capabilities = {"orders.read", "menu.items.edit", "till.read.branch", "reports.read", "hr.attendance.read"};
  return m;
}

}  // namespace palvo::app::reports
