/*
 * Describes the sell area to the application: its two pages, what to read ahead for them, its
 * texts and capabilities, and the way other areas open an order's sheet. The module is mostly data
 * and callbacks. The warm-ups and the install step do their work later, on the container they are
 * given, so building the module reads nothing.
 */
#include "palvo/app/sell/sell_area.h"

#include "../orders/orders_models.h"
#include "../tills/tills_models.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/services/area_openers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/scope.h"

#include <QUrl>


namespace palvo::app::sell {

namespace {
constexpr const char* kOrderSheetView = "qrc:/qt/qml/Palvo/Sell/OrderSheet.qml";
}  // namespace

// An empty id reads nothing. The order itself is read ahead even when no organisation is known;
// the catalog is keyed by the organisation, so it waits for one.
void warm_order_sheet(Container& c, const std::string& order_id) {
  if (order_id.empty()) return;
  prefetch(c, orderDetailProvider, order_id);
  if (const auto org = c.read(orgIdProvider); org && !org->empty()) prefetch(c, orderCatalogProvider, *org);
}

OrderSheetOpener order_sheet_opener() {
  // Other screens show the order over themselves, without the void (that is
  // the orders page's own, through its address).
  return OrderSheetOpener{[](Container& c, const std::string& id) {
                            c.notifier(sheetRequestsProvider).open({kOrderSheetView, id, {{"voidable", false}}});
                          },
                          &warm_order_sheet};
}

AreaModule area_module() {
  AreaModule m;
  m.id = "sell";
  m.pages = {{"/orders", "qrc:/qt/qml/Palvo/Sell/OrdersPage.qml"}, {"/tills", "qrc:/qt/qml/Palvo/Sell/TillsPage.qml"}};
  m.warm_ups = {{"/orders",
                 [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   if (!scope.org_id) return;
                   Container& c = warm.container();
                   const PeriodRange period = c.read(periodRangeProvider);
                   // Only the branch and the period are set; the other fields keep the defaults of
                   // OrdersQuery.
                   OrdersQuery k;
                   k.branch_id = scope.branch_id;
                   k.from = period.from;
                   k.to = period.to;
                   prefetch(c, ordersListProvider, k);
                 }},
                {"/tills", [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   if (!scope.org_id) return;
                   TillsQuery k;
                   // With no branch in scope this query carries kEveryBranchId, whereas the orders
                   // query above takes the scope's optional as it is.
                   k.branch_id = scope.branch_id.value_or(kEveryBranchId);
                   prefetch(warm.container(), tillsListProvider, k);
                 }}};
  m.texts = area_text_files("dashboard_sell");
  m.capabilities = {"orders.read", "orders.void", "till.read", "till.open", "till.operate", "till.force_close"};
  // Other areas open and warm an order's sheet through the application's openers.
  m.install = [](Container& c) {
    add_area_openers(c, [](AreaOpeners& openers) {
      openers.order_sheet = order_sheet_opener();
      // Other screens show an order's sheet over themselves, without the void.
      openers.order_sheet_view = kOrderSheetView;
    });
  };
  return m;
}

}  // namespace palvo::app::sell
