#include "palvo/app/sell/sell_area.h"

#include "../orders/orders_models.h"
#include "../tills/tills_models.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/services/query_cache.h"

namespace palvo::app::sell {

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
                   k.branch_id = scope.branch_id.value_or(kEveryBranch);
                   prefetch(warm.container(), tillsListProvider, k);
                 }}};
  m.texts = area_text_files("dashboard_sell");
  m.capabilities = {"orders.read", "orders.void", "till.read", "till.open", "till.operate", "till.force_close"};
  return m;
}

}  // namespace palvo::app::sell
