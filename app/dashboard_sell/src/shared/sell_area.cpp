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

std::string order_sheet_location(const std::string& order_id) {
  return "/orders?order=" + QUrl::toPercentEncoding(QString::fromStdString(order_id)).toStdString();
}

void warm_order_sheet(Container& c, const std::string& order_id) {
  if (order_id.empty()) return;
  prefetch(c, orderDetailProvider, order_id);
  if (const auto org = c.read(orgIdProvider); org && !org->empty()) prefetch(c, orderCatalogProvider, *org);
}

OrderSheetOpener order_sheet_opener() {
  // The orders page keeps the open order in its address and shows its sheet.
  return OrderSheetOpener{[](Container& c, const std::string& id) {
                            if (!id.empty()) c.notifier(routerLocationProvider).go(order_sheet_location(id));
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
                   OrdersQuery k;
                   k.branch_id = scope.branch_id;
                   k.from = period.from;
                   k.to = period.to;
                   prefetch(c, ordersListProvider, k);
                 }},
                {"/tills", [](const DashPrefetcher& warm, const PrefetchScope& scope) {
                   if (!scope.org_id) return;
                   TillsQuery k;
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
      openers.order_sheet_view = "qrc:/qt/qml/Palvo/Sell/OrderSheet.qml";
    });
  };
  return m;
}

}  // namespace palvo::app::sell
