// Every action of the orders and tills screens, run over the sales demo for a
// user who lacks the action's capability, acts or says why: its request goes
// out and the service's refusal is shown, or its control is disabled or left
// out of the row's menu by the right the screen checks.
#include "orders/orders_models.h"
#include "sell_harness.h"
#include "tills/tills_models.h"

#include "palvo/app/mock/personas.h"
#include "palvo/testing/app/action_guard.h"
#include "palvo/testing/app/kept_files.h"

#include <gtest/gtest.h>

namespace palvo::app::sell {
// Its own namespace: the area's tests build as one unit.
namespace actions_guard {

using namespace palvo::app::testing;
using sell::testing::SellWorld;

GuardWorld sell_world(const std::string& without) {
  auto w = std::make_shared<SellWorld>();
  keep_files(*w->container);
  guard_capabilities(*w->container, mock::persona_capability_list(mock::Persona::owner), without,
                     mock::persona_user_id(mock::Persona::owner));
  auto counts = guard_count(*w->container, w->server, w->notices);
  w->branch(mock::SeedIds::heliopolis());
  return guard_world(w, w->container, counts, [w] { w->settle(); });
}

// Whether any listed till's menu offers `action`.
std::function<bool(QObject&, GuardWorld&)> till_menu_offers(const char* action) {
  return [action](QObject& vm, GuardWorld&) {
    for (int i = 0;; ++i) {
      const QVariant id = guard_row(vm, "rows", "id", i);
      if (!id.isValid()) return false;
      QVariantList menu;
      QMetaObject::invokeMethod(&vm, "rowMenu", Q_RETURN_ARG(QVariantList, menu), Q_ARG(QString, id.toString()));
      for (const auto& entry : menu) {
        if (entry.toMap().value("action") == action) return true;
      }
    }
  };
}

// Fills a till form for one of the demo's tills: the till first, since
// choosing it starts the form afresh.
std::function<void(QObject&, GuardWorld&)> till_form(const char* amount, const char* value, const char* note) {
  return [=](QObject& vm, GuardWorld& g) {
    auto& w = *static_cast<SellWorld*>(g.keep.get());
    const auto tills = w.db->table("tills").view();
    ASSERT_FALSE(tills.empty());
    vm.setProperty("tillId", QString::fromStdString(mock::text_of(*tills.begin(), "id").value_or("")));
    g.settle();
    vm.setProperty(amount, value);
    vm.setProperty(note, "Counted twice");
  };
}

std::vector<GuardClass> sell_table() {
  return {
      // The till writes go out: the service refuses them with its reason.
      guard_class<CashMovementModel>(
          "", "", {{.method = "submit", .capability = "till.operate", .prepare = till_form("amount", "50", "note")}}),
      guard_class<CloseTillModel>("", "setMethodStatus setMethodAmount setMethodNote retry",
                                  {{.method = "submit",
                                    .capability = "till.operate",
                                    .prepare = till_form("counted", "100", "note")}}),
      guard_class<OpenTillModel>(
          "", "restart",
          {{.method = "submit",
            .capability = "till.open",
            .before = {guard_set("amount", "100"), guard_set("reason", "Counted again")}}}),
      guard_class<OrderSheetModel>("directionOf customerSheetView", "openCustomer warmCustomer retry"),
      guard_class<OrdersExportModel>("", "setFilters setListQuery toggleGrain", {{.method = "run", .capability = "", .shows = "running"}}),
      guard_class<OrdersPageModel>(
          "locationWith queryOf customerSheetView listQuery mayVoid",
          "toggleExcluded clearExcluded loadExcludeChoices openCustomer warmCustomer setType warmPage warmFilter warmOrder "
          "warmExport retry",
          {{.method = "exportTo", .capability = "", .args = {QString("/tmp"), QString("orders.xlsx")}}}),
      // The list pages' base: its address helper only answers.
      guard_class<SellListPage>("locationWith", "", {}, {}),
      guard_class<TillReportModel>("", "retry warm"),
      guard_class<TillsPageModel>(
          "rowMenu followAddress locationWith", "retryOpenNow warmReport warmClose warmFilter retry",
          {{.method = "exportTo", .capability = "", .args = {QString("tills.xlsx")}},
           // A till's menu offers these only to those who may.
           {.method = "forceClose", .capability = "till.force_close", .offered = till_menu_offers("forceClose")},
           {.method = "remove", .capability = "till.delete", .offered = till_menu_offers("delete")}}),
      // Every completed order offers the void: the request goes out and the service's refusal is shown.
      guard_class<VoidDialogModel>("reasons", "",
                                   {{.method = "submit",
                                     .capability = "orders.void",
                                     .prepare =
                                         [](QObject& vm, GuardWorld& g) {
                                           auto& w = *static_cast<SellWorld*>(g.keep.get());
                                           for (const auto& o : w.db->table("orders").view()) {
                                             if (mock::text_of(o, "status") != std::optional<std::string>("completed"))
                                               continue;
                                             vm.setProperty("orderId", QString::fromStdString(
                                                                           mock::text_of(o, "id").value_or("")));
                                             return;
                                           }
                                         }}}),
  };
}

TEST(SellActions, EveryActionActsOrSaysWhy) {
  palvo::qml::register_palvo_dashboard_sell();
  check_actions(sell_table(), sell_world, PALVO_AREA_QMLTYPES, PALVO_QML_DIR);
}

}  // namespace actions_guard
}  // namespace palvo::app::sell
