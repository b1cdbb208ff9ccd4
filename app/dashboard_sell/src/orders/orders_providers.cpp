// The reads the orders screens share: the paged list, the delivery figures, the menu, the branch,
// an order with its delivery, the catalogue and the customer.

#include "orders_models.h"
#include "orders_helpers.h"

#include "shared/sell_text.h"

#include "order_lines.h"
#include "palvo/app/bridge/rules.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/sales/error_text.h"
#include "palvo/app/sales/phone.h"
#include "palvo/app/sell/sell_area.h"
#include "palvo/app/sell/sell_money.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/area_openers.h"
#include "palvo/app/services/brand.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/scope.h"
#include "palvo/capabilities.h"
#include "palvo/json.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

namespace palvo::app::sell {

// Queries that differ in a field must differ in this text, so a field added to OrdersQuery belongs
// here as well; left out, two lists could be taken for one. The fields go in a fixed order, an
// unset one is written as null, and JSON's quoting keeps a search text with commas or quotes from
// running into its neighbour.
std::string OrdersQuery::key_text() const {
  json::Value v = json::Value::object();
  auto opt = [&](const char* k, const std::optional<std::string>& s) { v.add(k, s ? json::Value(*s) : json::Value()); };
  opt("branch", branch_id);
  opt("till", till_id);
  v.add("from", from);
  v.add("to", to);
  v.add("page", page);
  opt("teller", teller);
  opt("waiter", waiter);
  opt("status", status);
  opt("payment", payment);
  opt("type", order_type);
  opt("channel", channel);
  opt("exclude", exclude);
  return json::write(v);
}

// The arguments follow list_orders and not the order of key_text: page comes first and payment
// stands before status. Several neighbours share one type, so a swapped pair would compile and
// filter by the wrong field.
FutureFamily<OrdersQuery, api::PaginatedOrders> ordersListProvider("ordersListProvider", [](Ref& ref,
                                                                                            const OrdersQuery& k) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, api::orders_prefixes::orders);
  return ref.read(apiProvider)
      ->orders()
      .list_orders(k.page, instant_of(k.from), instant_of(k.to), k.branch_id, k.till_id, k.teller, k.waiter, k.payment,
                   k.status, k.order_type, k.channel, k.exclude);
});

// The parts are joined by bars, and ordersDeliveryProvider takes them apart again at the first
// two. Neither the branch nor from may hold a bar, and a change of the form has to be made in both
// places.
std::string delivery_report_key(const std::string& branch_id, const std::string& from, const std::string& to) {
  return branch_or_every(branch_id) + "|" + from + "|" + to;
}

// Tells whether the open-till rule binds the user: it does for one with the right to void whose
// role kinds include teller, even beside other kinds. A false answer is no permission, as it also
// covers a null authz and a user without the right; may_void_order checks those first.
bool needs_open_tills(const Authz* authz) {
  if (authz == nullptr || authz->platform() || !authz->can(cap::orders_void)) return false;
  const auto& kinds = authz->role_kinds();
  return std::find(kinds.begin(), kinds.end(), "teller") != kinds.end();
}

bool may_void_order(const Authz* authz, const std::string& status, const std::string& teller_id,
                    const DateTime& created_at, int64_t now_ms, const std::string& till_id,
                    const std::set<std::string>* open_tills) {
  if (status != "completed" || authz == nullptr || !authz->can(cap::orders_void)) return false;
  if (!needs_open_tills(authz)) return true;
  const std::string me = authz->record() ? authz->record()->user_id : std::string();
  // The limit is 10 * 60 * 1000 = 600000 ms and includes its end: a sale made 600000 ms ago
  // passes, one made 600001 ms ago does not. Null open_tills means the tills are not known, which
  // refuses the teller just as a closed till does.
  const auto made_ms = std::chrono::duration_cast<std::chrono::milliseconds>(created_at.time_since_epoch()).count();
  // The service refuses a teller's void once the sale's till has closed.
  return !me.empty() && teller_id == me && now_ms - made_ms <= 10 * 60 * 1000 && open_tills != nullptr &&
         open_tills->count(till_id) > 0;
}

// No value and an empty set differ: nullopt says no answer is there, so follow_open_tills keeps
// what it knew, while an empty set says no till is open, which ends a teller's right to void.
std::optional<std::set<std::string>> open_till_ids(const AsyncValue<std::vector<api::Till>>& v) {
  if (!v.has_value()) return std::nullopt;
  std::set<std::string> open;
  for (const auto& t : *v.value)
    if (t.status == api::TillStatus::open) open.insert(t.id);
  return open;
}

FutureProvider<api::DeliverySalesReport> ordersDeliveryProvider("ordersDeliveryProvider", [](Ref& ref) {
  web_cache(ref);
  const std::string& key = ref.key();
  // For "b1|F|T" a is 2 and b is 4, so the branch is "b1", from is the one character at 3 and to
  // is the rest from 5.
  const auto a = key.find('|');
  const auto b = key.find('|', a + 1);
  const std::string branch = key.substr(0, a);
  // Three marks are watched, the report's own path, the delivery orders and the orders, so news
  // under one of them is enough to read the report again.
  ref.watch(realtimeEpochProvider, "/reports/branches/" + branch + "/delivery-sales");
  ref.watch(realtimeEpochProvider, std::string("/delivery-orders"));
  ref.watch(realtimeEpochProvider, api::orders_prefixes::orders);
  return ref.read(apiProvider)
      ->reports()
      .branch_delivery_sales(branch, instant_of(key.substr(a + 1, b - a - 1)), instant_of(key.substr(b + 1)));
});

FutureProvider<std::vector<api::MenuItem>> ordersMenuItemsProvider("ordersMenuItemsProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string(api::menu_paths::list_menu_items));
  return ref.read(apiProvider)->menu().list_menu_items(ref.key());
});

FutureProvider<api::Branch> ordersExportBranchProvider("ordersExportBranchProvider", [](Ref& ref) {
  web_cache(ref);
  const std::string id = ref.key();
  ref.watch(realtimeEpochProvider, api::branches_paths::get_branch_key(id));
  return ref.read(apiProvider)->branches().get_branch(id);
});

FutureProvider<api::OrderFull> orderDetailProvider("orderDetailProvider", [](Ref& ref) {
  web_cache(ref);
  const std::string id = ref.key();
  ref.watch(realtimeEpochProvider, api::orders_paths::get_order_key(id));
  return ref.read(apiProvider)->orders().get_order(id);
});

FutureProvider<api::DeliveryOrder> orderDeliveryProvider("orderDeliveryProvider", [](Ref& ref) {
  web_cache(ref);
  const std::string id = ref.key();
  ref.watch(realtimeEpochProvider, api::delivery_paths::get_delivery_order_key(id));
  return ref.read(apiProvider)->delivery().get_delivery_order(id);
});

// Built at the first call and then shared by reference for the life of the program.
// OrdersPageModel offers these as the values of its payment filter.
const std::vector<std::string>& order_payment_methods() {
  static const std::vector<std::string> methods = {"cash",  "card",           "digital_wallet",
                                                   "mixed", "talabat_online", "talabat_cash"};
  return methods;
}

FutureProvider<std::vector<api::OrgIngredient>> orderCatalogProvider("orderCatalogProvider", [](Ref& ref) {
  // The right is checked before the cache and the service are involved: a user who is refused gets
  // a failed read and no request goes out.
  if (auto no = refused_read(ref, "inventory.read")) return Future<std::vector<api::OrgIngredient>>::failed(*no);
  // Costs move slowly: the catalogue stays fresh for five minutes.
  web_cache(ref, 300'000);
  ref.watch(realtimeEpochProvider, api::inventory_paths::list_catalog_key(ref.key()));
  return ref.read(apiProvider)->inventory().list_catalog(ref.key());
});

FutureProvider<api::CustomerDetail> orderOwnerProvider("orderOwnerProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, api::customers_paths::get_customer_key(ref.key()));
  return ref.read(apiProvider)->customers().get_customer(ref.key());
});

}  // namespace palvo::app::sell
