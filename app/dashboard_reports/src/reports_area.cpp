#include "palvo/app/reports/reports_area.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/period.h"
#include "palvo/app/reports/fin_data.h"

namespace palvo::app::reports {

AreaModule area_module() {
  AreaModule m;
  m.id = "reports";
  m.pages = {{"/reports/financial", "qrc:/qt/qml/Palvo/Reports/FinancialReportPage.qml"},
             {"/reports/operations", "qrc:/qt/qml/Palvo/Reports/OperationsReportPage.qml"}};
  // Intent on the financial report: the ledger of the scope at the costs of each sale.
  m.warm_ups = {{"/reports/financial", [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   if (!scope.org_id) return;
                   const PeriodRange range = warm.container().read(periodRangeProvider);
                   LedgerKey k;
                   k.branch_id = scope.branch_id.value_or(kAllBranches);
                   k.from = range.from;
                   k.to = range.to;
                   warm(finLedgerProvider, k.str());
                 }}};
  m.texts = area_text_files("dashboard_reports");
  m.capabilities = {"orders.read", "menu.items.edit"};
  return m;
}

}  // namespace palvo::app::reports
