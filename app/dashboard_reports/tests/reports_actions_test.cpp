// Every action of the report screens, run over the reports demo for a user
// who lacks the action's capability, acts or says why. Reports mostly read:
// their few writes (a margin target, a decision on a signal, the analytics
// chat's conversations) go to the service, which decides.
#include "financial/channels_model.h"
#include "financial/decisions_model.h"
#include "financial/profitability_model.h"
#include "financial/repricing_model.h"
#include "financial/revenue_model.h"
#include "financial/stock_costs_model.h"
#include "financial/target_form.h"
#include "legal/legal_model.h"
#include "loyalty_inventory_staff/discipline_model.h"
#include "loyalty_inventory_staff/inventory_model.h"
#include "loyalty_inventory_staff/loyalty_model.h"
#include "operations/exclude_model.h"
#include "operations/export_model.h"
#include "operations/items_model.h"
#include "operations/overview_model.h"
#include "operations/ops_sheets.h"
#include "operations/staff_model.h"
#include "operations/tables_model.h"
#include "reports_world.h"
#include "shared/report_page_model.h"
#include "shared/report_period.h"
#include "staff_pool_bundles/bundles_model.h"
#include "staff_pool_bundles/drink_order_model.h"
#include "staff_pool_bundles/staff_pool_model.h"
#include "talira/talira_model.h"
#include "tills_report/tills_model.h"

#include "palvo/app/mock/personas.h"
#include "palvo/qml_register/palvo_dashboard_reports.h"
#include "palvo/testing/app/action_guard.h"
#include "palvo/testing/app/kept_files.h"

#include <gtest/gtest.h>

namespace palvo::app::reports {
// Its own namespace: the area's tests build as one unit.
namespace actions_guard {

using namespace palvo::app::testing;
using reports::testing::ReportsWorld;

// Builds one world per call around a fresh ReportsWorld, so what an action changes in one run is
// not carried into the next. The capability to take away comes in as `without`, and the world is
// handed back with the function that settles it.
GuardWorld reports_world(const std::string& without) {
  auto w = std::make_shared<ReportsWorld>();
  keep_files(*w->container);
  // The capability list and the user id both come from the owner persona and must stay in step, so
  // that `without` is what sets this user apart from the owner.
  guard_capabilities(*w->container, mock::persona_capability_list(mock::Persona::owner), without,
                     mock::persona_user_id(mock::Persona::owner));
  auto counts = guard_count(*w->container, w->transport, nullptr);
  // The lambda holds its own shared pointer to the world, so the clock it runs lives as long as
  // the settling function does.
  return guard_world(w, w->container, counts, [w] {
    // Six rounds let work that one round leaves or queues run in the next. It is a fixed bound,
    // not a wait until idle: a longer chain of work would still be unfinished when the caller
    // reads the model.
    for (int i = 0; i < 6; ++i) w->clock.run_pending();
  });
}

// The first flagged row of the profitability ledger and its first signal.
QVariantList first_signal(QObject& vm, GuardWorld& g) {
  // The filter goes on before the rows are read, since an unflagged row might carry no signal to
  // act on. It stays on afterwards, so the action then runs against the filtered ledger.
  vm.setProperty("flaggedOnly", true);
  // The rows are read only after the world has settled with the filter on.
  g.settle();
  const QVariant key = guard_row(vm, "rows", "key");
  const QVariantList signals_list = guard_row(vm, "rows", "signalList").toList();
  // The list has two entries in either case: the row's key, then the signal's kind. With no
  // signals the kind is an invalid QVariant, because at(0) must not be called on an empty list.
  return {key, signals_list.isEmpty() ? QVariant() : signals_list.at(0).toMap().value("kind")};
}

// Methods are named by strings, so the compiler does not notice when one is renamed in its model:
// the entry here has to change with it.
std::vector<GuardClass> reports_table() {
  // Exports name no capability. Their arguments are fixed, so `exported("exportTab",
  // {QString("overview"), false})` calls with two and `exported("exportReport")` with none. For
  // the legal and tills reports, false asks for the workbook and true for CSV.
  const auto exported = [](const char* method, QVariantList args = {}) {
    return GuardAction{.method = method, .capability = "", .args = std::move(args)};
  };
  // Arguments known beforehand stand in `.args`. Those that depend on loaded rows, such as a
  // conversation's id, come from `.args_from`, which is given the live model. `.before` prepares
  // the model first: the target form has "55" in orgText when `save` runs.
  return {
      guard_class<BundlesReportModel>("", "retryPermissions retry warm openMix warmMix retryMix closeMix", {exported("exportReport")}),
      guard_class<ChannelsModel>("tip", "retry", {exported("exportChannels", {false})}),
      guard_class<DecisionsModel>("", "retry"),
      guard_class<FinTargetFormModel>(
          "", "", {{.method = "save", .capability = "insights.targets.edit", .before = {guard_set("orgText", "55")}}}),
      guard_class<InventoryReportsModel>("", "retryPermissions retry lowRetry warm", {exported("exportSheet", {false}), exported("exportLowStock", {false})}),
      guard_class<LegalReportModel>("", "retryPermissions retry warm", {exported("exportTab", {false})}),
      guard_class<LoyaltyReportModel>("", "retryPermissions retry warm"),
      guard_class<OpsCustomerSheetModel>("", "retry warmOrder"),
      guard_class<OpsExcludeModel>("", "toggle clear warmToggle warmClear"),
      guard_class<OpsExportModel>("canExport busyFor", "retryAccess warmTab", {exported("exportTab", {QString("overview"), false})}),
      guard_class<OpsItemsModel>("", "retryItems retryAddons"),
      guard_class<OpsOrderSheetModel>("", "retry"),
      guard_class<OpsOverviewModel>("", "retry warmMenuItems"),
      guard_class<OpsStaffModel>("", "retry"),
      guard_class<OpsTableSheetModel>("", "openCustomer warmCustomer"),
      guard_class<OpsTablesModel>("", "retry warmTable"),
      guard_class<ProfitabilityModel>(
          "", "retryAccess retry warmBasis warmTab warmInner warmFix warmTargets",
          {{.method = "decide",
            .capability = "insights.decisions.create",
            .args_from = [](QObject& vm, GuardWorld& g) {
              // `decide` takes the same pair as `fix` with the decision after it, so [key, kind]
              // becomes [key, kind, "dismissed"]. The order matters, as arguments are passed by
              // position.
              QVariantList a = first_signal(vm, g);
              a.push_back("dismissed");
              return a;
            }},
           {.method = "fix", .capability = "insights.decisions.create", .args_from = first_signal},
           exported("exportLedger", {false})}),
      guard_class<ReportPageModel>("", "retryPermissions"),
      guard_class<ReportPeriodModel>("", ""),
      guard_class<RepricingModel>("", "retry openPricing warmPricing"),
      guard_class<RevenueModel>("tip", "retry warmGranularity"),
      guard_class<StaffDisciplineModel>("", "retryPermissions retry refresh resumed"),
      guard_class<StaffDrinkOrderModel>("", "retry"),
      guard_class<StaffPoolReportModel>("", "retryPermissions retryToday retryDrinks retrySummary openOrder warmOrder"),
      guard_class<StockCostsModel>("", "retry warm", {exported("exportSheet", {false})}),
      guard_class<TaliraModel>(
          "", "open warmOpen refreshList startNew refresh",
          // A question streams its answer into the conversation shown.
          {{.method = "ask", .capability = "reports.read", .args = {QString("What sold best yesterday?")}, .shows = "exchanges"},
           {.method = "rename", .capability = "reports.read",
            .args_from = [](QObject& vm, GuardWorld&) { return QVariantList{guard_row(vm, "conversations", "id"), "Weekend"}; }},
           {.method = "remove", .capability = "reports.read",
            .args_from = [](QObject& vm, GuardWorld&) { return QVariantList{guard_row(vm, "conversations", "id")}; }}}),
      guard_class<TillsReportModel>("", "retryPermissions retry", {exported("exportRows", {false})}),
  };
}

TEST(ReportsActions, EveryActionActsOrSaysWhy) {
  palvo::qml::register_palvo_dashboard_reports();
  // `reports_world` is passed as a function, not as a finished world, so the check can build one
  // for whichever capability it takes away.
  check_actions(reports_table(), reports_world, PALVO_AREA_QMLTYPES, PALVO_QML_DIR);
}

}  // namespace actions_guard
}  // namespace palvo::app::reports
