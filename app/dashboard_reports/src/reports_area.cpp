/*
 * Describes the reports area to the app: its routes and their QML pages, the reads to make ahead
 * of three of them, its text files and its capabilities. A warm-up takes the scope and the current
 * period range, builds a provider key from them and hands that key to the prefetcher. Without an
 * organisation in scope it reads nothing.
 */
#include "palvo/app/reports/reports_area.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/period.h"
#include "palvo/app/reports/fin_data.h"
#include "loyalty_inventory_staff/inventory_model.h"
#include "operations/ops_data.h"
#include "palvo/app/services/query_cache.h"

namespace palvo::app::reports {

AreaModule area_module() {
  AreaModule m;
  m.id = "reports";
  m.pages = {{"/reports/financial", "qrc:/qt/qml/Palvo/Reports/FinancialReportPage.qml"},
             {"/reports/operations", "qrc:/qt/qml/Palvo/Reports/OperationsReportPage.qml"},
             {"/reports/tills", "qrc:/qt/qml/Palvo/Reports/TillsReportPage.qml"},
             {"/talira", "qrc:/qt/qml/Palvo/Reports/TaliraPage.qml"},
             {"/reports/staff", "qrc:/qt/qml/Palvo/Reports/StaffDisciplinePage.qml"},
             {"/reports/inventory", "qrc:/qt/qml/Palvo/Reports/InventoryReportsPage.qml"},
             {"/reports/loyalty", "qrc:/qt/qml/Palvo/Reports/LoyaltyReportPage.qml"},
             {"/reports/legal", "qrc:/qt/qml/Palvo/Reports/LegalReportPage.qml"},
             {"/reports/staff-pool", "qrc:/qt/qml/Palvo/Reports/StaffPoolReportPage.qml"},
             {"/reports/bundles", "qrc:/qt/qml/Palvo/Reports/BundlesReportPage.qml"}};
  // Intent on the financial report: the ledger of the scope at the costs of each sale.
  m.warm_ups = {{"/reports/financial", [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   // Also protects the optional: the scope may hold no organisation yet, and then
                   // there is nothing to read.
                   if (!scope.org_id) return;
                   const PeriodRange range = warm.container().read(periodRangeProvider);
                   LedgerKey k;
                   // With no branch in scope the ledger is warmed for all branches, whereas the
                   // operations warm-up below is skipped in that case.
                   k.branch_id = scope.branch_id.value_or(kAllBranches);
                   k.from = range.from;
                   k.to = range.to;
                   warm(finLedgerProvider, k.str());
                 }},
                {"/reports/operations", [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   // The report opens on the sales of the branch in scope, read
                   // before the item exclusions are known: with none.
                   if (!scope.org_id || !scope.branch_id) return;
                   const PeriodRange range = warm.container().read(periodRangeProvider);
                   // The key takes the branch between the two dates; the last argument is the
                   // empty set of excluded items.
                   warm(opsSalesProvider, ops_sales_key(range.from, *scope.branch_id, range.to, {}));
                 }},
                {"/reports/inventory", [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   // The first tab of the branch in scope, else of the organisation.
                   if (!scope.org_id) return;
                   const PeriodRange range = warm.container().read(periodRangeProvider);
                   InvKey k;
                   // The flag and the id must agree: with branch "b1" in scope they are false and
                   // "b1", without one they are true and the organisation's id. value_or evaluates
                   // its argument even when a branch is set, so the organisation check above has
                   // to come first.
                   k.org = !scope.branch_id;
                   k.id = scope.branch_id.value_or(*scope.org_id);
                   k.from = range.from;
                   k.to = range.to;
                   warm(invConsumptionProvider, k.str());
                 }}};
  m.texts = area_text_files("dashboard_reports");
  // "reports.bundles" is the capability BundlesReportModel hands to its base as the gate of its
  // page.
  m.capabilities = {"orders.read", "menu.items.edit", "till.read.branch", "reports.read", "hr.attendance.read",
                    "inventory.read", "purchasing.orders.read", "loyalty.members.list",
                    "reports.legal", "hr.payroll.read",
                    "orders.staff_drink.record", "reports.bundles"};
  return m;
}

}  // namespace palvo::app::reports
