/*
 * Drives the orders area of the sell dashboard: a paged order list with its delivery cards, the
 * sheet of one order, the void dialog, and the Excel exports. Cached providers fetch from the API
 * and watch realtime epochs, while the models read them in reload(), keep the last answer and turn
 * it into Qt values for the views. The list, its prefetches and the export estimate share the key
 * built from OrdersQuery, so they must build their queries alike. Both export paths end in
 * orders_workbook, and both take texts and formats before their request starts, because the answer
 * may come after the model is gone.
 */
#include "orders_models.h"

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

namespace {

// A delivery's channel in words: the mall's own couriers, or anyone outside.
const char* channel_text_key(const std::string& channel) {
  // Anything but "in_mall" takes the outside words, an empty text included: the list passes ""
  // when a delivery order carries no channel.
  return channel == "in_mall" ? "delivery.channelInMall" : "orders.deliveryOutside";
}

// A delivery channel card's name, as the home page's cards name it: the
// channels the service knows by their words, any other by its own text.
const char* channel_card_key(const std::string& channel) {
  if (channel == "in_mall") return "delivery.inMall";
  if (channel == "outside") return "delivery.outside";
  if (channel == "umbrella") return "delivery.umbrella";
  if (channel == "pickup") return "delivery.pickup";
  // Null means there is no translated name. Callers must test for it before translating, as
  // show_delivery does when it falls back to the channel's own text.
  return nullptr;
}

// Turns "no choice made" into an absent filter. The query key then holds a null and not an empty
// text, so an unset branch, till or search has a single spelling in the key.
std::optional<std::string> non_empty(const std::string& s) {
  if (s.empty()) return std::nullopt;
  return s;
}

// The text must already be known to parse, since the parsed value is taken directly.
// OrdersExportModel::run tests both ends of the period before it gets here.
DateTime instant_of(const std::string& iso) {
  return *parse_iso_date_time(iso);
}

}  // namespace

// Two queries with the same text count as the same read; retry() also uses this text to name the
// entry it drops. A field left out here would let two different queries share one key, so a new
// filter has to be added both here and in the provider's call.
std::string OrdersQuery::key_text() const {
  json::Value v = json::Value::object();
  // An absent filter is written as null and not skipped, so the text has the same members in the
  // same order whatever is set.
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

// One page of orders with its summary. The instants are parsed here, at the time of the read; the
// key keeps the period as plain text. Watching the orders prefix ties the entry to the epoch that
// VoidDialogModel::submit names in its write.
FutureFamily<OrdersQuery, api::PaginatedOrders> ordersListProvider("ordersListProvider", [](Ref& ref,
                                                                                            const OrdersQuery& k) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, api::orders_prefixes::orders);
  return ref.read(apiProvider)
      ->orders()
      .list_orders(k.page, instant_of(k.from), instant_of(k.to), k.branch_id, k.till_id, k.teller, k.waiter, k.payment,
                   k.status, k.order_type, k.channel, k.exclude);
});

// Packs the three arguments into one text, because the delivery provider is keyed by a plain
// string. ordersDeliveryProvider cuts it apart again at the bars, so the order of the parts must
// match there and no part may contain a bar itself.
std::string delivery_report_key(const std::string& branch_id, const std::string& from, const std::string& to) {
  return (branch_id.empty() ? std::string("00000000-0000-0000-0000-000000000000") : branch_id) + "|" + from + "|" + to;
}

// Reads the delivery sales of a branch and period out of a key made by delivery_report_key. It
// watches three epochs, as the figures depend on the report itself, on delivery orders and on
// orders.
FutureProvider<api::DeliverySalesReport> ordersDeliveryProvider("ordersDeliveryProvider", [](Ref& ref) {
  web_cache(ref);
  const std::string& key = ref.key();
  // With the key "b1|F|T", a is 2 and b is 4: the branch is the first 2 characters, the start is
  // the b - a - 1 = 1 character from position 3, and the end is what follows position 4.
  const auto a = key.find('|');
  const auto b = key.find('|', a + 1);
  const std::string branch = key.substr(0, a);
  ref.watch(realtimeEpochProvider, "/reports/branches/" + branch + "/delivery-sales");
  ref.watch(realtimeEpochProvider, std::string("/delivery-orders"));
  ref.watch(realtimeEpochProvider, api::orders_prefixes::orders);
  return ref.read(apiProvider)
      ->reports()
      .branch_delivery_sales(branch, instant_of(key.substr(a + 1, b - a - 1)), instant_of(key.substr(b + 1)));
});

// Keyed by the organisation. The page reads it through loadExcludeChoices, so the menu is not
// fetched just to show the list.
FutureProvider<std::vector<api::MenuItem>> ordersMenuItemsProvider("ordersMenuItemsProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string(api::menu_paths::list_menu_items));
  return ref.read(apiProvider)->menu().list_menu_items(ref.key());
});

// Keyed by the branch id. warmExport prefetches the same key that OrdersExportModel::reload
// follows, so the export panel can find the branch's name already read.
FutureProvider<api::Branch> ordersExportBranchProvider("ordersExportBranchProvider", [](Ref& ref) {
  web_cache(ref);
  const std::string id = ref.key();
  ref.watch(realtimeEpochProvider, api::branches_paths::get_branch_key(id));
  return ref.read(apiProvider)->branches().get_branch(id);
});

// Keyed by the order id. It watches the same per-order epoch that VoidDialogModel::submit passes
// to its write, which ties an open sheet to the void.
FutureProvider<api::OrderFull> orderDetailProvider("orderDetailProvider", [](Ref& ref) {
  web_cache(ref);
  const std::string id = ref.key();
  ref.watch(realtimeEpochProvider, api::orders_paths::get_order_key(id));
  return ref.read(apiProvider)->orders().get_order(id);
});

// Keyed by the delivery order's id, which differs from the id of the order:
// OrderSheetModel::reload takes it from the order's delivery_order_id once the order has been
// read.
FutureProvider<api::DeliveryOrder> orderDeliveryProvider("orderDeliveryProvider", [](Ref& ref) {
  web_cache(ref);
  const std::string id = ref.key();
  ref.watch(realtimeEpochProvider, api::delivery_paths::get_delivery_order_key(id));
  return ref.read(apiProvider)->delivery().get_delivery_order(id);
});

// The static list lives as long as the program, so the returned reference stays valid. The page's
// payment filter takes its accepted values from it, so a method missing here cannot be listed as a
// filter value there.
const std::vector<std::string>& order_payment_methods() {
  static const std::vector<std::string> methods = {"cash",  "card",           "digital_wallet",
                                                   "mixed", "talabat_online", "talabat_cash"};
  return methods;
}

// ---- The page ----------------------------------------------------------------------------------------

OrdersPageModel::OrdersPageModel(QObject* parent)
    : ListScreenModel("sell.orders",
                      {{"status", "", {"completed", "voided"}},
                       {"payment", "", order_payment_methods()},
                       {"type", "", {"dine_in", "delivery"}},
                       {"channel", "", {"in_mall", "outside"}},
                       {"waiter", ""}},
                      {"id", "ref", "plainRef", "date", "customer", "customerId", "customerName", "channel", "channelLabel",
                       "teller", "waiter", "status", "statusLabel", "payment", "paymentLegs", "tax", "total", "canVoid",
                       "priceFlagged", "priceHint"},
                      "id", parent) {
  use_failure_words(&sell_error_text);
  // Rows carry what the user may do with them: made again when the rights arrive or change.
  connect(this, &ScreenModel::permissionsChanged, this, [this] { refresh_reads(); });
}

// An unchanged id returns early, which avoids reading the list again when the view assigns the
// same till twice. The field is set before the signal and the refresh, since query_at reads it.
void OrdersPageModel::setTill(const QString& id) {
  if (id.toStdString() == till_) return;
  till_ = id.toStdString();
  emit tillChanged();
  refresh_reads();
}

bool OrdersPageModel::canOpenCustomer() const {
  return can("customers.view");
}

// The right is checked here as well as in canOpenCustomer's use by the view, so a call without it
// does nothing. The opener is optional: when the customers area has set none, the call is ignored.
void OrdersPageModel::openCustomer(const QString& id) {
  if (id.isEmpty() || !container() || !canOpenCustomer()) return;
  const auto openers = container()->read(areaOpenersProvider);
  if (openers.customer_sheet) openers.customer_sheet->open(*container(), id.toStdString(), true, std::nullopt);
}

// Follows the conditions of openCustomer, so nothing is read ahead for a customer the user could
// not open.
void OrdersPageModel::warmCustomer(const QString& id) {
  if (id.isEmpty() || !container() || !canOpenCustomer()) return;
  const auto openers = container()->read(areaOpenersProvider);
  if (openers.customer_sheet) openers.customer_sheet->warm(*container(), id.toStdString(), std::nullopt);
}

// The channel filter has meaning for deliveries alone, so moving to another type clears it.
// Otherwise a stale channel would sit in the filters and come back on the next switch to delivery.
void OrdersPageModel::setType(const QString& type) {
  setFilter("type", type);
  if (type != "delivery") setFilter("channel", "");
}

// Builds the full query for a page from the branch, till, period, search text, filters and
// excluded items. The page counts from 1, while the list model's own index counts from 0, hence
// the page() + 1 at the callers. Without a container the period stays at its default.
OrdersQuery OrdersPageModel::query_at(int64_t page) const {
  const PeriodRange period = container() ? container()->read(periodRangeProvider) : PeriodRange{};
  OrdersQuery k;
  k.branch_id = non_empty(branch());
  k.till_id = non_empty(till_);
  k.from = period.from;
  k.to = period.to;
  k.page = page;
  // The search box searches by teller: its text goes out as the teller filter.
  k.teller = non_empty(search_text());
  k.waiter = filter_value("waiter");
  k.status = filter_value("status");
  k.payment = filter_value("payment");
  k.order_type = filter_value("type");
  // The channel is sent only when the type is delivery, even if a channel value is still set, so
  // the list cannot be narrowed by a filter that doesn't apply to its type.
  k.channel = k.order_type == std::optional<std::string>("delivery") ? filter_value("channel") : std::nullopt;
  // The ids are joined with commas in their stored order: "a" and "b" become "a,b". The same ids
  // in another order make another key. With none excluded the field stays absent and is not an
  // empty text.
  if (!excluded_.empty()) {
    std::string joined;
    for (const auto& id : excluded_) joined += (joined.empty() ? "" : ",") + id;
    k.exclude = joined;
  }
  return k;
}

// Prefetches under the exact query that reload() will watch for that page: index 2 asks for page
// 3. If the two built their queries differently, the prefetched answer would not be found.
void OrdersPageModel::warmPage(int index) {
  if (enabled() && container()) prefetch(*container(), ordersListProvider, query_at(index + 1));
}

void OrdersPageModel::warmOrder(const QString& id) {
  if (container()) warm_order_sheet(*container(), id.toStdString());
}

// Needs a branch, because the branch's record is what gets read ahead; with all branches shown
// there is nothing to fetch.
void OrdersPageModel::warmExport() {
  if (container() && enabled() && !branch().empty()) prefetch(*container(), ordersExportBranchProvider, branch());
}

// Returns the address with one query parameter replaced, or removed when the value is empty. The
// parameter moves to the end: "?page=2&status=voided" with page set to 3 becomes
// "?status=voided&page=3".
QString OrdersPageModel::locationWith(const QString& location, const QString& key, const QString& value) const {
  QUrl url(location);
  QUrlQuery query(url);
  // Removing every item of that name first keeps a repeated parameter from surviving beside the
  // new one, since addQueryItem adds and doesn't replace.
  query.removeAllQueryItems(key);
  if (!value.isEmpty()) query.addQueryItem(key, value);
  // A null text leaves no "?" behind.
  url.setQuery(query.isEmpty() ? QString() : query.toString(QUrl::FullyEncoded));
  return url.toString(QUrl::FullyEncoded);
}

// The counterpart of locationWith: it gives the decoded value, the first one when the parameter is
// repeated, and an empty text when it is missing.
QString OrdersPageModel::queryOf(const QString& location, const QString& key) const {
  return QUrlQuery(QUrl(location)).queryItemValue(key, QUrl::FullyDecoded);
}

// Drops the cached entry of the page on show before reading again. The key has to be built just as
// reload() builds it, or another entry would be dropped.
void OrdersPageModel::retry() {
  if (container()) container()->invalidate(ordersListProvider, query_at(page() + 1).key_text());
  refresh_reads();
}

QStringList OrdersPageModel::excluded() const {
  QStringList out;
  for (const auto& id : excluded_) out << q(id);
  return out;
}

// Lists the menu's items with a flag on those left out, narrowed by the search. It is empty until
// loadExcludeChoices has delivered the menu.
QVariantList OrdersPageModel::excludeChoices() const {
  QVariantList out;
  // Surrounding spaces and letter case don't matter, and a search made only of spaces counts as no
  // search. The match is on the name in the user's language, so the same text can find different
  // items after a language change.
  const QString needle = QString::fromStdString(exclude_search_).trimmed().toLower();
  for (const auto& item : menu_items_) {
    const QString name = q(translated_name(item.name, &item.name_translations, lang()));
    if (!needle.isEmpty() && !name.toLower().contains(needle)) continue;
    const bool off = std::find(excluded_.begin(), excluded_.end(), item.id) != excluded_.end();
    out.push_back(QVariantMap{{"id", q(item.id)}, {"name", name}, {"excluded", off}});
  }
  return out;
}

// Shares its signal with the exclusions, because excludeChoices() depends on both the search and
// the excluded ids.
void OrdersPageModel::setExcludeSearch(const QString& text) {
  exclude_search_ = text.toStdString();
  emit excludedChanged();
}

// Changes the organisation's stored list and not excluded_ itself. The new list comes back through
// the follow in reload(), which updates excluded_ and reads the orders again, so there is one path
// for a change wherever it was made.
void OrdersPageModel::toggleExcluded(const QString& id) {
  if (org().empty() || !container()) return;
  container()->notifier(excludedItemsProvider, org()).toggle(id.toStdString());
}

void OrdersPageModel::clearExcluded() {
  if (org().empty() || !container()) return;
  container()->notifier(excludedItemsProvider, org()).set({});
}

void OrdersPageModel::loadExcludeChoices() {
  if (org().empty() || !container()) return;
  // An answer without a value leaves the earlier menu in place, so the picker doesn't empty itself
  // while reading again or after a failure.
  follow(ordersMenuItemsProvider, org(), [this](const AsyncValue<std::vector<api::MenuItem>>& v) {
    if (!v.has_value()) return;
    menu_items_ = *v.value;
    exclude_loaded_ = true;
    emit excludedChanged();
  });
}

// Sets up what the page reads: the exclusions first, then the delivery report and the current page
// of orders. Later answers arrive in the callbacks, which may run many times, so each rebuilds its
// result from scratch.
void OrdersPageModel::reload() {
  if (enabled()) {
    // The exclusions narrow the item figure, so a change reads the list again (same page).
    follow(excludedItemsProvider, org(), [this](const std::vector<std::string>& ids) {
      // This comparison ends the cycle: a changed list schedules refresh_reads(), which comes back
      // through reload() and follows the list again. When the same ids are reported then, nothing
      // more is scheduled.
      if (ids == excluded_) return;
      excluded_ = ids;
      emit_once_read(&OrdersPageModel::excludedChanged);
      // Read again once this notice has been delivered, not from inside it.
      container()->clock().schedule(0, [this, g = guard()] {
        if (g.alive()) refresh_reads();
      });
    });
  }
  // With the page disabled the rows and the summary are emptied, and first_load_ is switched off
  // so the view shows an empty list and not a loading state. Returning here also keeps the reads
  // below from being asked for.
  if (!enabled()) {
    first_load_ = false;
    summary_.clear();
    emit_once_read(&OrdersPageModel::summaryChanged);
    show_page({}, 0, 0);
    return;
  }
  // Counts as a first load only while no page has ever been answered. Changing the page or a
  // filter later keeps the earlier content and does not bring the first loading state back.
  first_load_ = !last_.has_value();
  emit_once_read(&OrdersPageModel::summaryChanged);
  watch_delivery();
  watch(ordersListProvider, query_at(page() + 1), [this](const AsyncValue<api::PaginatedOrders>& v) {
    if (!v.has_value()) {
      // Reached while loading and after a failure. A failure ends the first load too, since
      // otherwise the page would look as if it were still loading.
      first_load_ = !last_.has_value() && !v.has_error();
      emit_once_read(&OrdersPageModel::summaryChanged);
      return;
    }
    // Kept so that later reads know an answer has been seen; both first_load_ tests rest on it.
    last_ = *v.value;
    const DashFormat& format = container()->read(formatProvider);
    auto money = [&](int64_t piastres) { return q(format.fmt_money(static_cast<double>(piastres))); };
    std::vector<QVariantMap> rows;
    for (const auto& o : v.value->data) {
      std::string payment;
      QStringList legs;  // a split payment's pieces, one per leg
      // Only two or more legs count as a split. Cash 5000 and card 2500 give two pieces in legs
      // and the same two, joined by a space, in payment; with one leg or none the order's own
      // method is named without an amount.
      if (o.payment_legs.size() > 1) {
        for (const auto& leg : o.payment_legs) {
          const std::string piece =
              label_of(*this, "payments.", leg.method) + " " + format.fmt_money(static_cast<double>(leg.amount));
          payment += (payment.empty() ? "" : " ") + piece;
          legs << q(piece);
        }
      } else {
        payment = label_of(*this, "payments.", o.payment_method);
      }
      // A delivery's reference carries a badge of its channel beside it.
      std::string channel, channel_label;
      // Other order types leave both texts empty, so they get no badge. A delivery without a
      // recorded channel has an empty channel but still a label, the one for outside deliveries.
      if (o.order_type == "delivery") {
        channel = o.delivery_channel.value_or("");
        channel_label = text(channel_text_key(channel));
      }
      // An offline-priced order says so, with the total today's menu gives when that differs.
      std::string price_hint;
      if (o.price_flagged.value_or(false)) {
        price_hint = text("orders.offlinePriceHint");
        // The expected total is named only if it is known and differs. An order charged 5000 with
        // 5500 expected mentions the 5500, while one with 5000 expected gets the plain hint.
        if (o.price_expected_total && *o.price_expected_total != o.total_amount) {
          Json args = Json::object();
          args.add("amount", format.fmt_money(static_cast<double>(*o.price_expected_total)));
          price_hint += " " + text("orders.offlinePriceExpected", args);
        }
      }
      // An empty name and an absent one are treated alike: the customer column shows a dash, and
      // customerId is left empty even if the order has one, so a dash doesn't lead to a customer.
      const std::string customer_name = o.customer_name.value_or("");
      // These keys repeat the names that the constructor hands to ListScreenModel, so a column has
      // to be added or renamed in both places. Amounts arrive here already formatted.
      rows.push_back({{"id", q(o.id)},
                      {"ref", q(order_display_ref(o.display_number, o.order_number, o.order_ref))},
                      {"plainRef", q(order_plain_ref(o.order_number, o.order_ref))},
                      {"date", q(format.fmt_date_time(LooseValue(o.created_at)))},
                      {"customer", q(customer_name.empty() ? "\xE2\x80\x94" : customer_name)},
                      {"customerId", q(customer_name.empty() ? "" : o.customer_id.value_or(""))},
                      {"customerName", q(customer_name)},
                      {"channel", q(channel)},
                      {"channelLabel", q(channel_label)},
                      {"teller", q(o.teller_name)},
                      {"waiter", q(o.waiter_name && !o.waiter_name->empty() ? *o.waiter_name : "\xE2\x80\x94")},
                      {"status", q(o.status)},
                      {"statusLabel", q(label_of(*this, "orderStatus.", o.status))},
                      {"payment", q(payment)},
                      {"paymentLegs", legs},
                      {"tax", money(o.tax_amount)},
                      {"total", money(o.total_amount)},
                      {"canVoid", o.status == "completed"},
                      {"priceFlagged", o.price_flagged.value_or(false)},
                      {"priceHint", q(price_hint)}});
    }
    const auto& s = v.value->summary;
    // Kept apart from the map made for the view, because show_delivery() needs the delivery counts
    // and fees that summary_ leaves out.
    list_summary_ = s;
    summary_ = {{"revenue", static_cast<double>(s.revenue)},
                {"completed", static_cast<double>(s.completed)},
                {"lineItems", static_cast<double>(s.line_items.value_or(0))},
                {"voided", static_cast<double>(s.voided)},
                {"discounts", static_cast<double>(s.discounts)}};
    first_load_ = false;
    emit_once_read(&OrdersPageModel::summaryChanged);
    // The cards may draw on list_summary_, so they are rebuilt once it holds the new figures and
    // not before.
    show_delivery();
    show_page(std::move(rows), v.value->total, v.value->total_pages);
  });
}

// Reads the delivery report for the branch and period alone. The report takes no other filter,
// which is why show_delivery() turns to the list's summary once the list is narrowed.
void OrdersPageModel::watch_delivery() {
  const PeriodRange period = container()->read(periodRangeProvider);
  watch(ordersDeliveryProvider, delivery_report_key(branch(), period.from, period.to),
        [this](const AsyncValue<api::DeliverySalesReport>& v) {
          // The last report is kept while another is on its way or after a failure, so the cards
          // keep their figures. Awaiting is therefore true just when there is no answer, no error
          // and nothing earlier to show.
          if (v.has_value()) last_delivery_ = *v.value;
          // A failed report without an earlier answer shows nothing.
          delivery_awaiting_ = !v.has_value() && !v.has_error() && !last_delivery_.has_value();
          show_delivery();
        });
}

// Tells whether a filter is on that the delivery report cannot follow. The channel needs no test
// of its own, since query_at sends it only along with the type, and the type is tested.
bool OrdersPageModel::narrowed() const {
  return !search_text().empty() || filter_value("waiter") || filter_value("status") || filter_value("payment") ||
         filter_value("type");
}

// Builds the delivery cards from one of two sources: the list's summary when the list is narrowed,
// else the delivery report. Both callbacks call it, so the cards are right whichever answer
// arrives last.
void OrdersPageModel::show_delivery() {
  QVariantMap m;
  QVariantList channels;
  // The label falls back to the channel's own text when channel_card_key has no words for it, so a
  // channel new to this code still gets a card.
  auto channel = [&](const std::string& id, int64_t revenue, int64_t orders, int64_t fees, int64_t cancelled) {
    channels.push_back(QVariantMap{{"channel", q(id)},
                                   {"label", channel_card_key(id) ? qtext(channel_card_key(id)) : q(id)},
                                   {"revenue", static_cast<double>(revenue)},
                                   {"orders", static_cast<double>(orders)},
                                   {"fees", static_cast<double>(fees)},
                                   {"cancelled", static_cast<double>(cancelled)}});
  };
  if (narrowed()) {
    // The list's summary counts the completed deliveries among the filtered
    // orders; it has no word on cancelled deliveries.
    const bool has = list_summary_.has_value();
    // Before the first answer an empty summary stands in, so the figures come out as 0; the
    // "shown" flag below then keeps the cards hidden.
    const api::OrderSummary s = list_summary_.value_or(api::OrderSummary{});
    const int64_t orders = s.delivery_orders.value_or(0);
    const int64_t revenue = s.delivery_revenue.value_or(0);
    m.insert("loading", first_load_);
    m.insert("shown", has && orders > 0);
    m.insert("revenue", static_cast<double>(revenue));
    m.insert("orders", static_cast<double>(orders));
    // Whole piastres with the rest dropped: 1001 over 2 orders gives 500. The test for orders
    // avoids a division by zero when no delivery matches.
    m.insert("avg", static_cast<double>(orders > 0 ? revenue / orders : 0));
    m.insert("fees", static_cast<double>(s.in_mall_fees.value_or(0) + s.outside_fees.value_or(0)));
    // The summary has figures for these two channels, so a narrowed list has exactly these two
    // cards, with 0 as the cancelled count it cannot give. The report's branch lists whatever
    // channels the service returns.
    channel("in_mall", s.in_mall_revenue.value_or(0), s.in_mall_orders.value_or(0), s.in_mall_fees.value_or(0), 0);
    channel("outside", s.outside_revenue.value_or(0), s.outside_orders.value_or(0), s.outside_fees.value_or(0), 0);
  } else {
    const api::DeliverySalesReport r = last_delivery_.value_or(api::DeliverySalesReport{});
    m.insert("loading", delivery_awaiting_);
    // A period whose deliveries were all cancelled still shows the cards, so the cancellations can
    // be seen.
    m.insert("shown", last_delivery_.has_value() && (r.total_orders > 0 || r.cancelled_orders > 0));
    m.insert("revenue", static_cast<double>(r.total_revenue));
    m.insert("orders", static_cast<double>(r.total_orders));
    m.insert("avg", static_cast<double>(r.avg_order_value));
    m.insert("fees", static_cast<double>(r.total_delivery_fees));
    for (const auto& ch : r.channels) channel(ch.channel, ch.revenue, ch.orders, ch.delivery_fees, ch.cancelled_orders);
  }
  m.insert("channels", channels);
  // Both reads lead here, often with the same result. Comparing first spares the view a redraw
  // when nothing has changed.
  if (m == delivery_) return;
  delivery_ = std::move(m);
  emit_once_read(&OrdersPageModel::deliveryChanged);
}

// Exports the page's orders with the four grains, which makes five sheets, as deductions take two.
// The request runs first, then the workbook is built and handed to the exporter, and the last step
// reports the outcome if the page still exists.
void OrdersPageModel::exportTo(const QString& folder, const QString& file_name) {
  (void)folder;
  // One export at a time: exporting_ stays set until the run completes, so a second press in
  // between does nothing.
  if (exporting_ || !enabled()) return;
  const OrdersQuery k = query_at(1);
  const std::string base = safe_file_name(file_name.toStdString(), "Palvo-Orders");
  exporting_ = true;
  emit exportingChanged();
  // The exporter is held by the steps below and does not go through this model, so the export can
  // finish after the page has been closed.
  auto exporter = container()->read(exporterProvider);
  const std::string lang_code = lang();
  // The workbook is built after the answer comes, maybe once the page is gone:
  // its texts are taken now.
  const Translator words = container()->read(tProvider);
  // Gives the key itself back when there is no translation. The label helper in orders_workbook
  // relies on this to notice a missing text and show the raw value.
  auto tr = [words](const std::string& key) { return words.exists(key) ? words(key) : key; };
  const DashFormat money_format = container()->read(formatProvider);
  auto money_text = [money_format](int64_t piastres) { return money_format.fmt_money(static_cast<double>(piastres)); };
  Future<ExportOutcome> run = api()
                                  .orders()
                                  .export_orders(instant_of(k.from), instant_of(k.to), k.branch_id, k.till_id, k.teller,
                                                 k.waiter, k.payment, k.status)
                                  .then([exporter, base, tr, lang_code, money_text](const api::ExportResponse& e) {
                                    return exporter->export_to_excel(orders_workbook(
                                        e.data, tr, lang_code, base,
                                        {"order", "line_item", "payment", "deduction"}, money_text));
                                  });
  // The guard comes before any use of this, since the model may have been destroyed while the
  // request was running. Past it, exporting_ is cleared first, so every outcome leaves the button
  // usable again.
  run.on_complete([this, g = guard()](const Future<ExportOutcome>& f) {
    if (!g.alive()) return;
    exporting_ = false;
    emit exportingChanged();
    if (f.has_error()) {
      notify_error(f.error());
      return;
    }
    // A failure can come in two forms: a failed future, handled above, or a normal answer whose
    // kind is Failed. An outcome that is not a failure but has no path ends without a message.
    const ExportOutcome& out = f.get();
    if (out.kind == ExportOutcome::Kind::Failed) {
      notify_error(out.error);
    } else if (out.path) {
      notify_success("orders.exported");
      emit exported(QString::fromStdString(*out.path));
    }
  });
}

namespace {

std::string coordinate_digits(double x) {
  // Plain digits, never an exponent ("3e+01" is no coordinate), as few as read back the same.
  char buf[64];
  // With the fixed format and no precision, to_chars writes the fewest digits that read back as
  // the same number: 31.25 stays "31.25" and 30.0 becomes "30". It adds no closing zero, so the
  // text is cut at r.ptr.
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
  // to_chars reports an error when the digits don't fit the buffer; the fallback then writes the
  // number with six decimals.
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::to_string(x);
}

// A coordinate in its shortest plain decimal form that reads back the same; a
// whole number keeps ".0" so the link reads as a coordinate.
std::string coordinate_text(double x) {
  // For example 30.0 comes out as "30" and becomes "30.0", while 31.25 already has its point and
  // is left alone.
  std::string s = coordinate_digits(x);
  if (s.find('.') == std::string::npos) s += ".0";
  return s;
}

}  // namespace

// Turns orders into the sheets chosen in grains, in a fixed order: orders, line items, payments,
// then the two deduction sheets. It reads no model and no container; texts, language and money
// wording come in as arguments, so it can run after the asking model is gone.
ExcelConfig orders_workbook(const std::vector<api::OrderExport>& orders,
                            const std::function<std::string(const std::string&)>& text, const std::string& lang_code,
                            const std::string& base, const std::set<std::string>& grains,
                            const std::function<std::string(int64_t)>& money_text) {
  auto chosen = [&](const char* grain) { return grains.contains(grain); };
  // A value through its label when one is known, else as it came.
  auto label = [text](const std::string& prefix, const std::string& value) {
    // text gives the key back when it has no translation, so a result equal to the key counts as
    // unknown. A method "voucher" without words then shows as "voucher" and not as
    // "payments.voucher".
    const std::string key = prefix + value;
    const std::string t = text(key);
    return t == key || t.empty() ? value : t;
  };
  // Used for amounts inside a text, such as the legs of a split payment. Without a money_text the
  // amount is written plainly in pounds: 1250 piastres give "12.50". Money columns keep the raw
  // number instead.
  auto money_words = [money_text](int64_t piastres) {
    if (money_text) return money_text(piastres);
    return QString::number(static_cast<double>(piastres) / 100.0, 'f', 2).toStdString();
  };
  const std::string dash = "\xE2\x80\x94";
  // An empty text and an absent one both become a dash. The lambda holds its own copy of the dash,
  // and the columns hold copies of the lambda, so they don't depend on this function's locals.
  auto or_dash = [dash](const std::optional<std::string>& v) { return v && !v->empty() ? *v : dash; };
  auto payment_text = [&](const api::OrderExport& o) {
    // Under two legs the order's own method says it in full. A split of cash and card reads as
    // both names, each with its amount, joined by " + ".
    if (o.payment_legs.size() < 2) return label("payments.", o.payment_method);
    std::string out;
    for (const auto& leg : o.payment_legs) {
      out += (out.empty() ? "" : " + ") + label("payments.", leg.method) + " " + money_words(leg.amount);
    }
    return out;
  };
  const auto money = [](int64_t v) { return LooseValue(v); };
  ExcelConfig c;
  c.file_base_name = base;

  if (chosen("order")) {
    // A row points at its order in the caller's vector and holds copies of just the texts worked
    // out here. The pointers are good as long as that vector is neither changed nor destroyed.
    struct OrderRow {
      const api::OrderExport* o;
      std::string payment, type, location, status, reason;
    };
    std::vector<OrderRow> rows;
    rows.reserve(orders.size());
    for (const auto& o : orders) {
      std::string location = dash;
      // Both coordinates are needed for a link; with one missing the cell keeps its dash.
      if (o.delivery_lat && o.delivery_lng) {
        location = "https://www.google.com/maps/search/?api=1&query=" + coordinate_text(*o.delivery_lat) + "," +
                   coordinate_text(*o.delivery_lng);
      }
      rows.push_back({&o, payment_text(o),
                      text(o.order_type == "delivery" ? "orders.delivery" : "orders.dineIn"),
                      location, label("orderStatus.", o.status),
                      o.void_reason ? label("orders.voidReasons.", *o.void_reason) : dash});
    }
    const std::vector<ExcelColumn<OrderRow>> columns = {
        {text("orders.orderRef"),
         [](const OrderRow& r) { return LooseValue(order_plain_ref(r.o->order_number, r.o->order_ref)); },
         ExcelColumnType::Text, 16.0, false},
        {text("orders.date"), [](const OrderRow& r) { return LooseValue(r.o->created_at); },
         ExcelColumnType::DateTime, 20.0, false},
        {text("tills.teller"), [](const OrderRow& r) { return LooseValue(r.o->teller_name); },
         ExcelColumnType::Text, 18.0, false},
        {text("tills.waiter"), [or_dash](const OrderRow& r) { return LooseValue(or_dash(r.o->waiter_name)); },
         ExcelColumnType::Text, 18.0, false},
        {text("orders.customer"),
         [or_dash](const OrderRow& r) { return LooseValue(or_dash(r.o->customer_name)); }, ExcelColumnType::Text, 18.0,
         false},
        {text("orders.paymentMethod"), [](const OrderRow& r) { return LooseValue(r.payment); },
         ExcelColumnType::Text, 18.0, false},
        {text("orders.exportStaffComp"), [money](const OrderRow& r) { return money(order_staff_comp(r.o->items)); },
         ExcelColumnType::Money, 20.0, true},
        {text("common.subtotal"), [money](const OrderRow& r) { return money(r.o->subtotal); },
         ExcelColumnType::Money, 15.0, true},
        {text("orders.discount"), [money](const OrderRow& r) { return money(r.o->discount_amount); },
         ExcelColumnType::Money, 15.0, true},
        {text("orders.tax"), [money](const OrderRow& r) { return money(r.o->tax_amount); },
         ExcelColumnType::Money, 15.0, true},
        {text("orders.tip"), [money](const OrderRow& r) { return money(r.o->tip_amount.value_or(0)); },
         ExcelColumnType::Money, 15.0, true},
        {text("orders.deliveryFee"), [money](const OrderRow& r) { return money(r.o->delivery_fee); },
         ExcelColumnType::Money, 15.0, true},
        {text("common.total"), [money](const OrderRow& r) { return money(r.o->total_amount); },
         ExcelColumnType::Money, 15.0, true},
        {text("orders.type"), [](const OrderRow& r) { return LooseValue(r.type); }, ExcelColumnType::Text, 14.0,
         false},
        {text("orders.location"), [](const OrderRow& r) { return LooseValue(r.location); },
         ExcelColumnType::Text, 34.0, false},
        {text("common.status"), [](const OrderRow& r) { return LooseValue(r.status); },
         ExcelColumnType::Text, 15.0, false},
        {text("orders.voidReason"), [](const OrderRow& r) { return LooseValue(r.reason); },
         ExcelColumnType::Text, 20.0, false},
    };
    c.sheets.push_back(ExcelSheet::of("orders", text("ordersExport.sheets.orders"), columns, rows, {}, true));
  }

  if (chosen("line_item")) {
    // One row per item of an order, pointing at both the order and the item. An order without
    // items gives no row here, though it still has one on the orders sheet.
    struct LineRow {
      const api::OrderExport* o;
      const api::OrderItemFull* l;
      std::string payment, item, addons, optionals;
    };
    std::vector<LineRow> rows;
    for (const auto& o : orders) {
      // Worked out once per order, since its lines all repeat the same payment text.
      const std::string payment = payment_text(o);
      for (const auto& l : o.items) {
        std::string addons;
        for (const auto& a : l.addons) {
          addons += (addons.empty() ? "" : ", ") + std::string("+ ") +
                    translated_name(a.addon_name, &a.name_translations, lang_code);
          // A count is added from two up: one portion reads "+ Milk", two read "+ Milk ×2".
          if (a.quantity >= 2) addons += " \xC3\x97" + std::to_string(a.quantity);
        }
        std::string optionals;
        for (const auto& op : l.optionals) {
          optionals += (optionals.empty() ? "" : ", ") + translated_name(op.field_name, &op.name_translations, lang_code);
        }
        rows.push_back({&o, &l, payment, translated_name(l.item_name, &l.name_translations, lang_code),
                        addons.empty() ? dash : addons, optionals.empty() ? dash : optionals});
      }
    }
    const std::vector<ExcelColumn<LineRow>> columns = {
        {text("orders.orderRef"),
         [](const LineRow& r) { return LooseValue(order_plain_ref(r.o->order_number, r.o->order_ref)); },
         ExcelColumnType::Text, 16.0, false},
        {text("orders.date"), [](const LineRow& r) { return LooseValue(r.o->created_at); },
         ExcelColumnType::DateTime, 20.0, false},
        {text("orders.paymentMethod"), [](const LineRow& r) { return LooseValue(r.payment); },
         ExcelColumnType::Text, 18.0, false},
        {text("tills.waiter"), [or_dash](const LineRow& r) { return LooseValue(or_dash(r.o->waiter_name)); },
         ExcelColumnType::Text, 18.0, false},
        {text("menu.item"), [](const LineRow& r) { return LooseValue(r.item); }, ExcelColumnType::Text,
         22.0, false},
        {text("menu.size"), [or_dash](const LineRow& r) { return LooseValue(or_dash(r.l->size_label)); },
         ExcelColumnType::Text, 12.0, false},
        {text("common.qty"), [](const LineRow& r) { return LooseValue(r.l->quantity); },
         ExcelColumnType::Number, 10.0, true},
        {text("common.price"), [money](const LineRow& r) { return money(r.l->unit_price); },
         ExcelColumnType::Money, 15.0, false},
        {text("common.total"), [money](const LineRow& r) { return money(r.l->line_total); },
         ExcelColumnType::Money, 15.0, true},
        {text("orders.exportStaffComp"),
         [money](const LineRow& r) { return money(std::max<int64_t>(r.l->staff_comp_minor.value_or(0), 0)); },
         ExcelColumnType::Money, 20.0, true},
        {text("orders.exportStaffCharged"),
         [](const LineRow& r) {
           // A line that is no staff drink gets an empty cell and not a zero, so it can be told
           // from a staff drink charged at nothing. The cost column does the same for a line
           // without a known cost.
           const auto staff = staff_drink_line(*r.l);
           return staff ? LooseValue(staff->charged) : LooseValue{};
         },
         ExcelColumnType::Money, 24.0, true},
        {text("orders.cogs"),
         [](const LineRow& r) { return r.l->line_cost ? LooseValue(*r.l->line_cost) : LooseValue{}; },
         ExcelColumnType::Money, 15.0, true},
        {text("menu.addons"), [](const LineRow& r) { return LooseValue(r.addons); }, ExcelColumnType::Text,
         25.0, false},
        {text("menu.optionals"), [](const LineRow& r) { return LooseValue(r.optionals); },
         ExcelColumnType::Text, 25.0, false},
        {text("common.notes"), [or_dash](const LineRow& r) { return LooseValue(or_dash(r.l->notes)); },
         ExcelColumnType::Text, 20.0, false},
    };
    c.sheets.push_back(ExcelSheet::of("lineItems", text("ordersExport.sheets.lineItems"), columns, rows, {}, true));
  }

  if (chosen("payment")) {
    // The recorded payments; the order's own legs play no part here.
    struct PayRow {
      // A row is a pair of pointers: an order with two recorded payments gives two rows that
      // repeat the order's reference and total, and one without payments gives none.
      const api::OrderExport* o;
      const api::OrderPayment* p;
    };
    std::vector<PayRow> rows;
    for (const auto& o : orders) {
      for (const auto& p : o.payments) rows.push_back({&o, &p});
    }
    const std::vector<ExcelColumn<PayRow>> columns = {
        {text("orders.orderRef"),
         [](const PayRow& r) { return LooseValue(order_plain_ref(r.o->order_number, r.o->order_ref)); },
         ExcelColumnType::Text, 16.0, false},
        {text("orders.date"), [](const PayRow& r) { return LooseValue(r.o->created_at); },
         ExcelColumnType::DateTime, 20.0, false},
        {text("common.total"), [money](const PayRow& r) { return money(r.o->total_amount); },
         ExcelColumnType::Money, 15.0, true},
        {text("orders.paymentMethod"), [label](const PayRow& r) { return LooseValue(label("payments.", r.p->method)); },
         ExcelColumnType::Text, 18.0, false},
        {text("common.amount"), [money](const PayRow& r) { return money(r.p->amount); },
         ExcelColumnType::Money, 15.0, true},
        {text("orders.reference"), [or_dash](const PayRow& r) { return LooseValue(or_dash(r.p->reference)); },
         ExcelColumnType::Text, 18.0, false},
    };
    c.sheets.push_back(ExcelSheet::of("payments", text("ordersExport.sheets.payments"), columns, rows, {}, true));
  }
  // The deduction sheets come last, so leaving here skips all the work below. A grain added after
  // this point would be lost whenever deductions aren't chosen.
  if (!chosen("deduction")) return c;

  // Stock: one row per deduction of a line, then the totals per ingredient and unit, largest first.
  struct UseRow {
    std::string ref, item;
    DateTime at;
    Deduction d;
  };
  // The rows are gathered once and used twice: as the raw sheet and as the source of the totals,
  // so the two sheets agree.
  std::vector<UseRow> uses;
  for (const auto& o : orders) {
    const std::string ref = order_plain_ref(o.order_number, o.order_ref);
    for (const auto& l : o.items) {
      const std::string item = translated_name(l.item_name, &l.name_translations, lang_code);
      // The list made by deductions_of belongs to this loop, so its entries can be moved out and
      // not copied.
      for (auto& d : deductions_of(l)) uses.push_back({ref, item, o.created_at, std::move(d)});
    }
  }
  struct UseTotal {
    std::string ingredient, unit;
    double quantity;
    int64_t occurrences;
  };
  std::vector<UseTotal> totals;
  // Name and unit together make a total. Milk at 200 ml and 50 ml gives one row of 250 ml with 2
  // occurrences, while milk at 1 l stays a row of its own, as no units are converted.
  for (const auto& u : uses) {
    auto it = std::find_if(totals.begin(), totals.end(), [&](const UseTotal& t) {
      return t.ingredient == u.d.ingredient_name && t.unit == u.d.unit;
    });
    if (it == totals.end())
      totals.push_back({u.d.ingredient_name, u.d.unit, u.d.quantity, 1});
    else
      it->quantity += u.d.quantity, it->occurrences += 1;
  }
  // Sorts by the bare number, whatever the unit, so 250 ml stands above 1 l. The stable sort
  // leaves equal quantities in the order in which they were first met, which keeps the sheet the
  // same from run to run.
  std::stable_sort(totals.begin(), totals.end(),
                   [](const UseTotal& a, const UseTotal& b) { return a.quantity > b.quantity; });
  const std::vector<ExcelColumn<UseRow>> use_columns = {
      {text("orders.orderRef"), [](const UseRow& r) { return LooseValue(r.ref); }, ExcelColumnType::Text, 16.0,
       false},
      {text("orders.date"), [](const UseRow& r) { return LooseValue(r.at); }, ExcelColumnType::DateTime, 20.0,
       false},
      {text("menu.item"), [](const UseRow& r) { return LooseValue(r.item); }, ExcelColumnType::Text, 22.0,
       false},
      {text("inventory.ingredient"), [](const UseRow& r) { return LooseValue(r.d.ingredient_name); },
       ExcelColumnType::Text, 22.0, false},
      {text("common.qty"), [](const UseRow& r) { return LooseValue(r.d.quantity); },
       ExcelColumnType::Number, 12.0, true},
      {text("inventory.unit"), [label](const UseRow& r) { return LooseValue(label("units.", r.d.unit)); },
       ExcelColumnType::Text, 10.0, false},
      {text("common.source"), [](const UseRow& r) { return LooseValue(r.d.source.value_or("")); },
       ExcelColumnType::Text, 15.0, false},
      {text("common.category"), [](const UseRow& r) { return LooseValue(r.d.category.value_or("")); },
       ExcelColumnType::Text, 15.0, false},
  };
  c.sheets.push_back(ExcelSheet::of("deductionsRaw", text("ordersExport.sheets.deductionsRaw"), use_columns, uses, {}, true));
  const std::vector<ExcelColumn<UseTotal>> total_columns = {
      {text("inventory.ingredient"), [](const UseTotal& r) { return LooseValue(r.ingredient); },
       ExcelColumnType::Text, 25.0, false},
      {text("orders.totalUsage"), [](const UseTotal& r) { return LooseValue(r.quantity); },
       ExcelColumnType::Number, 15.0, true},
      {text("inventory.unit"), [label](const UseTotal& r) { return LooseValue(label("units.", r.unit)); },
       ExcelColumnType::Text, 12.0, false},
      {text("orders.occurrences"), [](const UseTotal& r) { return LooseValue(r.occurrences); },
       ExcelColumnType::Integer, 12.0, true},
  };
  c.sheets.push_back(
      ExcelSheet::of("deductionsAgg", text("ordersExport.sheets.deductionsAgg"), total_columns, totals, {}, true));
  return c;
}

// ---- The sheet ---------------------------------------------------------------------------------------

FutureProvider<std::vector<api::OrgIngredient>> orderCatalogProvider("orderCatalogProvider", [](Ref& ref) {
  // Costs move slowly: the catalogue stays fresh for five minutes.
  web_cache(ref, 300'000);
  // Keyed by the organisation. The sheet uses the catalogue for one thing: to work out an
  // ingredient's cost when the order's own snapshot carries none.
  ref.watch(realtimeEpochProvider, api::inventory_paths::list_catalog_key(ref.key()));
  return ref.read(apiProvider)->inventory().list_catalog(ref.key());
});

// Keyed by the customer's id. It is read when a delivery is handed to someone other than the
// customer and the user may view customers.
FutureProvider<api::CustomerDetail> orderOwnerProvider("orderOwnerProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, api::customers_paths::get_customer_key(ref.key()));
  return ref.read(apiProvider)->customers().get_customer(ref.key());
});

OrderSheetModel::OrderSheetModel(QObject* parent) : ScreenModel(parent) {
  // Gives failures the sales area's wording; the other models in this area do the same.
  use_failure_words(&sell_error_text);
  // Links and the void follow what the user may do.
  connect(this, &ScreenModel::permissionsChanged, this, [this] {
    if (last_) show();
  });
}

// The old order is dropped before the refresh. Otherwise a change of rights or a catalogue answer
// arriving in between would draw the previous order under the new id.
void OrderSheetModel::setOrderId(const QString& id) {
  if (id.toStdString() == id_) return;
  id_ = id.toStdString();
  last_.reset();
  emit orderIdChanged();
  refresh_reads();
}

// Rests on the status that show() last stored, so it follows the order on screen and is not reset
// by setOrderId until the next order is drawn.
bool OrderSheetModel::canVoid() const {
  // Every completed order offers the void; the service decides who may.
  return order_status_ == "completed";
}

bool OrderSheetModel::may_view_customers() const {
  return can("customers.view");
}

// Wider than may_view_customers: either of the two loyalty rights is enough for the member link,
// while the customer's own row needs the customer right.
bool OrderSheetModel::may_open_member() const {
  return can_any({"customers.view", "loyalty.members.list", "loyalty.read"});
}

void OrderSheetModel::openCustomer(const QString& id) {
  if (id.isEmpty() || !container()) return;
  const auto openers = container()->read(areaOpenersProvider);
  if (openers.customer_sheet) openers.customer_sheet->open(*container(), id.toStdString(), true, std::nullopt);
}

void OrderSheetModel::warmCustomer(const QString& id) {
  if (id.isEmpty() || !container()) return;
  const auto openers = container()->read(areaOpenersProvider);
  if (openers.customer_sheet) openers.customer_sheet->warm(*container(), id.toStdString(), std::nullopt);
}

int OrderSheetModel::directionOf(const QString& text) const {
  return text_direction_of(text.toStdString());
}

// Starts the reads of the sheet in a chain: the order leads to its delivery order, and that may
// lead to the customer's record. Each link remembers the id it follows, and these ids are cleared
// here so that a refresh follows the chain anew.
void OrderSheetModel::reload() {
  delivery_followed_.clear();
  owner_followed_.clear();
  delivery_order_.reset();
  owner_name_.reset();
  // The old timeline goes at once, as it may belong to another order and an order that is no
  // delivery would not replace it.
  if (!timeline_.isEmpty()) {
    timeline_.clear();
    emit_once_read(&OrderSheetModel::timelineChanged);
  }
  if (id_.empty()) return;
  // A failed catalogue read leaves the costs the snapshots carry.
  if (!org().empty()) {
    // The catalogue and the order are read side by side and either may come first. Costs arriving
    // before the order are just stored; arriving later, they redraw the sheet.
    follow(orderCatalogProvider, org(), [this](const AsyncValue<std::vector<api::OrgIngredient>>& v) {
      if (!v.has_value()) return;
      IngredientCosts costs;
      for (const auto& i : *v.value) {
        if (i.cost_per_unit) costs[i.id] = *i.cost_per_unit;
      }
      // The same costs again change nothing on screen, so the sheet isn't rebuilt for them.
      // Ingredients without a cost are left out of the map, which line_card reads as "cost
      // unknown".
      if (costs == costs_) return;
      costs_ = std::move(costs);
      if (last_) show();
    });
  }
  watch(orderDetailProvider, id_, [this](const AsyncValue<api::OrderFull>& v) {
    if (!v.has_value()) return;
    last_ = *v.value;
    // Drawn straight away, before the delivery order is known; the timeline is added by its own
    // signal when that read answers.
    show();
    // A delivery's progress comes from its delivery order; a failed read shows none.
    const auto& o = *last_;
    // This callback runs again for each new answer of the order. The comparison with
    // delivery_followed_ keeps it from following the same delivery order a second time.
    if (o.order_type != "delivery" || !o.delivery_order_id || *o.delivery_order_id == delivery_followed_) return;
    delivery_followed_ = *o.delivery_order_id;
    follow(orderDeliveryProvider, delivery_followed_, [this](const AsyncValue<api::DeliveryOrder>& d) {
      if (!d.has_value()) return;
      delivery_order_ = *d.value;
      show_timeline();
      // Someone else takes it: the one who ordered is read from the customer record.
      const auto& customer = last_->customer_id;
      // The customer's record is asked for only when there is a customer, the delivery is meant
      // for someone else, the user may view customers and it isn't being followed already. In the
      // other cases the timeline above is final.
      if (!customer || customer->empty() || !delivery_order_->contact_override.value_or(false) ||
          !may_view_customers() || *customer == owner_followed_) {
        return;
      }
      owner_followed_ = *customer;
      follow(orderOwnerProvider, owner_followed_, [this](const AsyncValue<api::CustomerDetail>& c) {
        if (!c.has_value()) return;
        owner_name_ = c.value->customer.name;
        // Drawn a second time, now with the name of the one who ordered. Until then the note says
        // only that the delivery is for someone else.
        show_timeline();
      });
    });
  });
}

// Builds the delivery's steps and the note on who receives it. It can run several times for one
// delivery, first without and then with the owner's name, and tells the view only when the result
// differs.
void OrderSheetModel::show_timeline() {
  if (!delivery_order_) return;
  const api::DeliveryOrder& d = *delivery_order_;
  const DashFormat& format = container()->read(formatProvider);
  static const std::vector<std::pair<const char*, const char*>> kSteps = {
      {"received", "deliveryTimeline.received"},   {"confirmed", "deliveryTimeline.confirmed"},
      {"preparing", "deliveryTimeline.preparing"}, {"ready", "deliveryTimeline.ready"},
      {"out_for_delivery", "deliveryTimeline.outForDelivery"}, {"delivered", "deliveryTimeline.delivered"}};
  // Runs parallel to kSteps: the time at an index belongs to the step at the same index, so a step
  // has to be added to both lists at the same place.
  const std::vector<std::optional<DateTime>> times = {d.created_at,  d.confirmed_at,        d.preparing_at,
                                                      d.ready_at,    d.out_for_delivery_at, d.delivered_at};
  // Stays at -1 for a status outside the six steps, and then no step is marked as done.
  int k = -1;
  for (size_t i = 0; i < kSteps.size(); ++i) {
    if (d.status == kSteps[i].first) k = static_cast<int>(i);
  }
  QVariantMap m;
  m.insert("shown", true);
  const bool stopped = d.status == "cancelled" || d.status == "rejected";
  m.insert("cancelled", stopped ? q(label_of(*this, "orderStatus.", d.status)) : QString());
  QVariantList steps;
  // A cancelled or rejected delivery shows its status in place of the steps. Otherwise, with the
  // status "ready", k is 3: the first three steps are done and filled, "ready" is done but not
  // filled, and the last two are neither.
  if (!stopped) {
    for (size_t i = 0; i < kSteps.size(); ++i) {
      const int at = static_cast<int>(i);
      steps.push_back(QVariantMap{{"label", qtext(kSteps[i].second)},
                                  {"time", times[i] ? q(format.fmt_date_time_full(LooseValue(*times[i]))) : QString()},
                                  {"done", k >= 0 && at <= k},
                                  {"filled", k >= 0 && at < k},
                                  {"last", i + 1 == kSteps.size()}});
    }
  }
  m.insert("steps", steps);
  // Someone else takes the delivery: say who ordered it (from the customer
  // record) and for whom; without that record, only that it is for someone else.
  // The note is drawn as spans: the owner's name stands out in the strong
  // colour and the phone in figures; `contact` is the whole line for readers.
  QString contact;
  QVariantList spans;
  // Adds a piece to both forms of the note at once, so the spans and the whole line cannot drift
  // apart. The line gets a space between pieces; the spans carry none.
  auto span = [&spans, &contact](const std::string& piece, const char* look) {
    if (!contact.isEmpty()) contact += ' ';
    contact += q(piece);
    spans.append(QVariantMap{{"text", q(piece)}, {"look", look}});
  };
  if (d.contact_override.value_or(false)) {
    std::string phone;
    if (!d.customer_phone.empty()) {
      phone = format_phone_display(d.customer_phone);
      // Swaps plain spaces for unbreakable ones so that the number isn't split over two lines.
      // Searching on from the same place is enough to reach the end, as the replacement holds no
      // plain space.
      for (size_t at = phone.find(' '); at != std::string::npos; at = phone.find(' ', at)) phone.replace(at, 1, "\xC2\xA0");
      // The grouped number is a line of its own: a left-to-right mark before it
      // sets that line's direction, so its groups keep their order in Arabic
      // (the text engine looks past an isolate for the first strong letter).
      phone = "\xE2\x80\x8E" + ltr(phone);
    }
    if (owner_name_ && !owner_name_->empty()) {
      // The words stay apart from the names, so each language places its own.
      span(text("customers.orderedBy"), "plain");
      span(*owner_name_, "strong");
      span(text("customers.orderedFor"), "plain");
    } else {
      span(text("customers.orderedForSomeoneElse"), "plain");
    }
    // The separator is a span of its own, so it stands between the name and
    // the phone in either reading direction.
    span(d.customer_name, "plain");
    if (!phone.empty()) {
      span("\xC2\xB7", "plain");
      span(phone, "mono");
    }
  }
  m.insert("contact", contact);
  m.insert("contactSpans", spans);
  // Compared before it is stored, so a repeated answer with the same content sends no signal.
  if (m == timeline_) return;
  timeline_ = std::move(m);
  emit_once_read(&OrderSheetModel::timelineChanged);
}

namespace {

// Money inside running text keeps its parts on one line.
std::string unbroken(std::string money) {
  // The inserted bytes contain no plain space, so the search moves on to the next one and the loop
  // ends.
  for (size_t at = money.find(' '); at != std::string::npos; at = money.find(' ', at)) money.replace(at, 1, "\xC2\xA0");
  return money;
}

// Only the litre is changed: a small "l" is easily taken for the digit 1 beside a number.
std::string unit_label(const std::string& unit) {
  if (unit == "l") return "L";
  return unit;
}

}  // namespace

// Makes the card of one ordered line, on its own or inside a combo. reward may be null, which
// means that no reward covers the line; deals is searched for the name of the deal that lowered
// its price. It changes nothing in the model and uses costs_ for ingredients whose snapshot has no
// cost.
QVariantMap OrderSheetModel::line_card(const api::OrderItemFull& l, bool in_combo, bool last, const RewardLine* reward,
                                       const std::vector<api::OrderDeal>& deals) const {
  const DashFormat& format = container()->read(formatProvider);
  auto money = [&](int64_t p) { return format.fmt_money(static_cast<double>(p)); };
  const std::string language = lang();
  const auto staff = staff_drink_line(l);
  QStringList details;
  // The reward goes first in the details, above the quantity and price. An unknown number of units
  // shows as a dash, while the covered amount is always given.
  if (reward) {
    Json args = Json::object();
    args.add("units", reward->units ? std::to_string(*reward->units) : std::string("\xE2\x80\x94"));
    args.add("amount", money(reward->covered));
    details << qtext("orders.rewardCovers", args);
  }
  details << q("\xC3\x97 " + format.fmt_number(static_cast<double>(l.quantity)) + " \xC2\xB7 " + money(l.unit_price));
  // Inside a combo the details name the slot and any surcharge; outside it they name the deal that
  // applied. The two are exclusive, so a deal amount on a combo's line isn't shown here.
  if (in_combo) {
    std::vector<std::string> parts;
    const std::string slot =
        translated_name(l.combo_slot_name.value_or(""), l.combo_slot_name_translations ? &*l.combo_slot_name_translations : nullptr,
                        language);
    if (l.combo_slot_name && !l.combo_slot_name->empty() && !slot.empty()) parts.push_back(slot);
    if (l.combo_surcharge.value_or(0) > 0) {
      Json args = Json::object();
      args.add("amount", money(*l.combo_surcharge));
      parts.push_back(text("combos.order.upgrade", args));
    }
    std::string note;
    for (const auto& p : parts) note += (note.empty() ? "" : " \xC2\xB7 ") + p;
    if (!note.empty()) details << q(note);
  } else if (l.deal_minor.value_or(0) >= 1) {
    // The deal may not be found among the order's deals; the line then speaks of "a deal" in
    // general but still gives the amount. The amount is stored as a positive number and shown as a
    // cut: 500 becomes -500.
    const api::OrderDeal* deal = deal_of_line(deals, l.id);
    Json args = Json::object();
    args.add("deal", deal ? translated_name(deal->name, &deal->name_translations, language) : text("combos.order.aDeal"));
    args.add("amount", money(-*l.deal_minor));
    details << qtext("combos.order.dealCut", args);
  }
  QStringList addons;
  for (const auto& a : l.addons) {
    std::string t = "+ " + translated_name(a.addon_name, &a.name_translations, language);
    if (a.quantity >= 2) t += " \xC3\x97" + std::to_string(a.quantity);
    const int64_t comp = a.staff_comp_minor.value_or(0);
    // Without a staff allowance an add-on shows its price, or nothing when it is free. With one,
    // it shows the normal price and then the amount given: an add-on normally 800 with 300 given
    // reads as 800 followed by a note of -300.
    if (comp < 1) {
      if (a.line_total > 0) t += " (" + unbroken(money(a.line_total)) + ")";
    } else {
      Json args = Json::object();
      args.add("amount", unbroken(money(-comp)));
      t += " (" + unbroken(money(addon_normal_total(a))) + ") " + text("orders.staffCompAddon", args);
    }
    addons << q(t);
  }
  QStringList optionals;
  for (const auto& o : l.optionals) {
    std::string name = translated_name(o.field_name, &o.name_translations, language);
    // An optional without a name has nothing to show and is skipped, together with its price.
    if (name.empty()) continue;
    if (o.price >= 1) name += " +" + money(o.price);
    optionals << q(name);
  }
  // A line without a known cost shows a dash and not zero, so "unknown" isn't mistaken for "free".
  // cost_missing adds its note in either case.
  std::string cost = text("orders.cost") + ": " + (l.line_cost ? money(*l.line_cost) : std::string("\xE2\x80\x94"));
  if (l.cost_missing) cost += " \xC2\xB7 " + text("orders.costMissing");
  QVariantList staff_rows;
  // The three rows, normal price, allowance and charge, appear only when something was given. A
  // staff drink with no allowance is still marked through "staffDrink".
  if (staff && staff->comp > 0) {
    staff_rows.push_back(QVariantMap{{"label", qtext("orders.staffLineNormal")}, {"value", q(money(staff->normal))}, {"strong", false}});
    staff_rows.push_back(QVariantMap{{"label", qtext("orders.staffLineComp")}, {"value", q(money(-staff->comp))}, {"strong", false}});
    staff_rows.push_back(QVariantMap{{"label", qtext("orders.staffLineCharged")}, {"value", q(money(staff->charged))}, {"strong", true}});
  }
  QVariantList ingredients;
  const auto deductions = deductions_of(l);
  for (const auto& d : deductions) {
    // At most three decimals, and as few as needed. The hyphen of a negative quantity is then
    // swapped for a true minus sign; the new bytes hold no hyphen, so the loop ends.
    std::string quantity = format.fmt_number(d.quantity, NumberOptions{.min_dp = std::nullopt, .max_dp = 3});
    for (size_t at = quantity.find('-'); at != std::string::npos; at = quantity.find('-', at)) {
      quantity.replace(at, 1, "\xE2\x88\x92");
    }
    const std::string unit = unit_label(d.unit);
    // The isolate marks around the amount keep the number and its unit in left-to-right order when
    // the line is read in Arabic.
    const std::string amount = "\xE2\x81\xA6" + quantity + (unit.empty() ? "" : " " + unit) + "\xE2\x81\xA9";
    std::optional<int64_t> piastres;
    // The cost stored with the order comes first, rounded to whole piastres: 12.5 gives 13.
    // Failing that, it is worked out from the quantity and the catalogue's cost per unit. With
    // neither, the cost stays empty, so the ingredient is listed without a price.
    if (d.cost) {
      piastres = static_cast<int64_t>(std::llround(*d.cost));
    } else if (d.org_ingredient_id) {
      if (const auto it = costs_.find(*d.org_ingredient_id); it != costs_.end()) {
        piastres = rules::line_cost(d.quantity, it->second);
      }
    }
    ingredients.push_back(QVariantMap{{"text", q(d.ingredient_name + ": " + amount)},
                                      {"cost", piastres ? q(money(*piastres)) : QString()}});
  }
  Json count = Json::object();
  count.add("count", static_cast<int64_t>(deductions.size()));
  // "one_size" means that there is no size to choose, so it is left out of the name.
  const std::string size = l.size_label.value_or("");
  return QVariantMap{{"kind", "line"},
                     {"id", q(l.id)},
                     {"name", q(translated_name(l.item_name, &l.name_translations, language))},
                     {"size", q(size == "one_size" ? std::string() : size)},
                     {"reward", reward != nullptr},
                     {"staffDrink", staff.has_value()},
                     {"details", details},
                     {"addons", addons},
                     {"optionals", optionals},
                     {"notes", q(l.notes.value_or(""))},
                     {"total", q(money(l.line_total))},
                     {"cost", q(cost)},
                     {"inCombo", in_combo},
                     {"last", last},
                     {"staff", staff_rows},
                     {"ingredients", ingredients},
                     {"ingredientsTitle",
                      q(text("orders.ingredientsUsed") + " (" + std::to_string(deductions.size()) + ")")}};
}

// Rebuilds the whole sheet from last_: the header, the lines, the delivery, the totals and the
// costs. last_ must be set, which the callers see to. Everything is replaced before the single
// signal at the end, so the view doesn't see parts of two orders.
void OrderSheetModel::show() {
  const api::OrderFull& o = *last_;
  const DashFormat& format = container()->read(formatProvider);
  auto money = [&](int64_t p) { return q(format.fmt_money(static_cast<double>(p))); };
  const std::string language = lang();
  const OrderRewards rewards = order_rewards(o);
  // Stored before the signal, since canVoid() answers from it when the view asks again.
  order_status_ = o.status;
  // A status in neither list takes the success tone, so a new unhappy status has to be added here
  // by name.
  const std::string tone = (o.status == "voided" || o.status == "cancelled" || o.status == "rejected" ||
                            o.status == "refunded")
                               ? "danger"
                           : o.status == "pending" ? "warning"
                                                   : "success";
  const bool people = may_view_customers();
  // Rows become links only when there is something to open: the customers area must have set its
  // sheet. Without it they stay plain text.
  const bool has_customer_opener = container()->read(areaOpenersProvider).customer_sheet.has_value();
  QVariantList info;
  auto row = [&](const char* key, const char* label, const std::string& value) {
    info.push_back(QVariantMap{{"key", key}, {"label", qtext(label)}, {"kind", "text"}, {"value", q(value)}});
  };
  // The member's row is a link when the name is known and the user may open it. Otherwise it is
  // plain text, and an id without a name is described as a forgotten member.
  if (rewards.loyalty_customer_id) {
    if (rewards.member_name && may_open_member() && has_customer_opener) {
      info.push_back(QVariantMap{{"key", "member"},
                                 {"label", qtext("orders.loyaltyMember")},
                                 {"kind", "link"},
                                 {"value", q(*rewards.member_name)},
                                 {"id", q(*rewards.loyalty_customer_id)},
                                 {"linkable", true}});
    } else {
      row("member", "orders.loyaltyMember",
          rewards.member_name ? *rewards.member_name : text("orders.loyaltyMemberForgotten"));
    }
  }
  row("date", "common.date", format.fmt_date_time_full(LooseValue(o.created_at)));
  row("teller", "tills.teller", o.teller_name);
  // Shown only when somebody other than the teller started the order, since the row above has
  // already named the teller.
  if (o.started_by_name && o.started_by != std::optional<std::string>(o.teller_id)) {
    row("startedBy", "orders.startedBy", *o.started_by_name);
  }
  if (o.waiter_name && !o.waiter_name->empty()) row("waiter", "tills.waiter", *o.waiter_name);
  if (o.customer_name && !o.customer_name->empty()) {
    // The customer's name is shown to everyone who sees the sheet; what the right and a present id
    // decide is whether it is a link.
    const bool linkable = people && has_customer_opener && o.customer_id && !o.customer_id->empty();
    info.push_back(QVariantMap{{"key", "customer"},
                               {"label", qtext("orders.customer")},
                               {"kind", linkable ? "link" : "text"},
                               {"value", q(*o.customer_name)},
                               {"id", q(o.customer_id.value_or(""))},
                               {"linkable", linkable}});
  }
  QStringList badges;
  // One badge with the method alone, or one badge per leg with its amount when the payment was
  // split.
  if (o.payment_legs.size() < 2) {
    badges << q(label_of(*this, "payments.", o.payment_method));
  } else {
    for (const auto& leg : o.payment_legs) {
      badges << q(label_of(*this, "payments.", leg.method) + " " + format.fmt_money(static_cast<double>(leg.amount)));
    }
  }
  info.push_back(QVariantMap{{"key", "payment"}, {"label", qtext("orders.payment")}, {"kind", "badges"}, {"badges", badges}});

  QVariantMap voided;
  if (o.status == "voided" && o.void_reason) {
    voided = {{"title", qtext("orderStatus.voided")},
              {"body", q(label_of(*this, "orders.voidReasons.", *o.void_reason))},
              {"note", q(o.void_note.value_or(""))}};
  }
  QString channel, channel_key;
  if (o.order_type == "delivery") {
    // A delivery whose details are missing is still called a delivery, but without a channel, so
    // channelKey stays empty and no channel is claimed.
    channel = o.delivery ? qtext(channel_text_key(o.delivery->channel))
                         : qtext("orders.delivery");
    if (o.delivery) channel_key = q(o.delivery->channel);
  }
  order_ = {{"id", q(o.id)},
            {"loaded", true},
            {"ref", q(order_display_ref(o.display_number, o.order_number, o.order_ref))},
            {"plainRef", q(order_plain_ref(o.order_number, o.order_ref))},
            {"status", q(o.status)},
            {"statusLabel", q(label_of(*this, "orderStatus.", o.status))},
            {"tone", q(tone)},
            {"date", q(format.fmt_date_time_full(LooseValue(o.created_at)))},
            {"channel", channel},
            {"channelKey", channel_key},
            {"voided", voided},
            {"refusal", q(rewards.refusal.value_or(""))},
            {"info", info},
            {"customer", q(o.customer_name.value_or(""))}};

  lines_.clear();
  const std::vector<api::OrderDeal> deals = o.deals.value_or(std::vector<api::OrderDeal>{});
  // order_rows sets the lines in drawing order, with combos marked as such. The rows point to the
  // items they show, which belong to last_, so they are used up here and not kept.
  const auto rows = order_rows(o.items);
  for (size_t i = 0; i < rows.size(); ++i) {
    const OrderRow& r = rows[i];
    const auto& l = *r.item;
    if (r.combo) {
      std::string each;
      if (l.combo_unit_price) {
        Json args = Json::object();
        args.add("price", format.fmt_money(static_cast<double>(*l.combo_unit_price)));
        each = text("combos.order.each", args);
      }
      lines_.push_back(QVariantMap{
          {"kind", "combo"},
          {"id", q(l.id)},
          {"title", q(ltr(format.fmt_number(static_cast<double>(l.quantity)) + " \xC3\x97") + " " +
                      translated_name(l.item_name, &l.name_translations, language))},
          {"each", q(each)},
          {"notes", q(l.notes.value_or(""))},
          {"total", money(r.total)}});
    } else {
      // The last row is flagged by its place among all rows, so a combo heading at the end leaves
      // no card flagged.
      lines_.push_back(line_card(l, r.in_combo, i + 1 == rows.size(), rewards.line(l.id), deals));
    }
  }

  delivery_.clear();
  if (o.delivery) {
    const auto& d = *o.delivery;
    // One decimal at least and at most, so distances line up: 3 km shows as 3.0.
    NumberOptions one{.min_dp = 1, .max_dp = 1};
    const auto drows = delivery_rows(
        d, [this](const std::string& k) { return text(k); },
        [&](double km) { return format.fmt_number(km, one); });
    QVariantList shown;
    for (const auto& r : drows) shown.push_back(QVariantMap{{"label", qtext(r.label)}, {"value", q(r.value)}});
    delivery_ = {{"shown", true},
                 {"channel", qtext(channel_text_key(d.channel))},
                 {"rows", shown},
                 {"maps", q(maps_link(o.delivery_lat, o.delivery_lng))}};
  }

  totals_.clear();
  // Adds a plain row to the totals. Deductions are passed in as negative numbers, and the order of
  // the calls below is the order on screen.
  auto line = [&](const char* key, const QString& label, int64_t piastres, const QString& note = {}) {
    totals_.push_back(QVariantMap{{"key", key}, {"label", label}, {"value", money(piastres)}, {"strong", false},
                                  {"struck", false}, {"note", note}});
  };
  const int64_t staff = order_staff_comp(o.items);
  const int64_t deals_total = order_deals_total(deals);
  // The stored subtotal is already lowered by staff allowances and deals, so they are added back
  // to show where it came from. A subtotal of 9000 with 1000 given to staff and one deal of 500
  // shows 10500, -1000, -500 and then 9000.
  if (staff > 0 || deals_total > 0) {
    line("before", qtext("orders.beforeStaffDrinks"), o.subtotal + staff + deals_total);
    if (staff > 0) line("staff", qtext("orders.staffDrinksGiven"), -staff);
    for (const auto& d : deals) line("deal", q(translated_name(d.name, &d.name_translations, language)), -d.discount);
  }
  line("subtotal", qtext("common.subtotal"), o.subtotal);
  // A known loyalty member gets this row even when no reward was used, with a dash for the amount.
  // Without a member it needs a covered amount above zero.
  if (rewards.covered_total > 0 || rewards.loyalty_customer_id) {
    Json args = Json::object();
    if (rewards.member_name) args.add("name", *rewards.member_name);
    const QString label = rewards.member_name ? qtext("orders.loyaltyRewardsFor", args) : qtext("orders.loyaltyRewards");
    totals_.push_back(QVariantMap{{"key", "rewards"}, {"label", label},
                                  {"value", rewards.covered_total < 1 ? QString("\xE2\x80\x94") : money(-rewards.covered_total)},
                                  {"strong", false}, {"struck", false}, {"note", QString()}});
  }
  if (o.discount_amount > 0) {
    const auto who = discount_attribution([this](const std::string& k, const Json& a) { return text(k, a); }, o);
    line("discount", qtext("orders.discount"), -o.discount_amount, q(who.value_or("")));
  }
  if (o.tax_amount > 0) line("tax", qtext("orders.tax"), o.tax_amount);
  // Tested against zero and not for being positive, unlike the tax and the fee, so a negative tip
  // would be shown too.
  if (o.tip_amount.value_or(0) != 0) line("tip", qtext("orders.tip"), *o.tip_amount);
  if (o.delivery_fee > 0) line("deliveryFee", qtext("orders.deliveryFee"), o.delivery_fee);
  // The total closes the list and is present on every order. On a voided order it is struck
  // through, while the amount itself is kept.
  totals_.push_back(QVariantMap{{"key", "total"}, {"label", qtext("common.total")}, {"value", money(o.total_amount)},
                                {"strong", true}, {"struck", o.status == "voided"}, {"note", QString()}});

  cogs_.clear();
  if (!o.items.empty()) {
    const OrderCogs c = order_cogs(o);
    // With some costs missing, the known cost is a lower bound and the profit an upper one. Costs
    // of 3000 known on sales of 10000 mean "at least 3000" for the cost and "at most 7000" for the
    // profit, which is what the two signs say.
    std::string profit = text("orders.grossProfit") + ": " + (c.partial ? "\xE2\x89\xA4 " : "") +
                         format.fmt_money(static_cast<double>(c.gross_profit));
    if (c.margin) profit += " (" + format.fmt_percent(*c.margin) + ")";
    cogs_ = {{"shown", true},
             {"cost", q(text("orders.cogs") + ": " + (c.partial ? "\xE2\x89\xA5 " : "") +
                        format.fmt_money(static_cast<double>(c.cogs)))},
             {"profit", q(profit)}};
  }
  emit_once_read(&OrderSheetModel::orderChanged);
}

// Gives the delivery details as label and value pairs, leaving out what is absent. Labels are
// returned as text keys, which the sheet translates, while values are finished texts. Wording and
// number format come in as functions, so no model is needed here.
std::vector<DeliveryRow> delivery_rows(const api::OrderDeliveryInfo& d,
                                       const std::function<std::string(const std::string&)>& text,
                                       const std::function<std::string(double)>& one_decimal) {
  // Absent, empty and made only of white space all count as blank, so an address field holding a
  // single space adds no empty part.
  auto blank = [](const std::optional<std::string>& v) {
    return !v || v->find_first_not_of(" \t\r\n") == std::string::npos;
  };
  auto trim = [](std::string v) {
    v.erase(0, v.find_first_not_of(" \t\r\n"));
    v.erase(v.find_last_not_of(" \t\r\n") + 1);
    return v;
  };
  std::vector<DeliveryRow> rows;
  rows.push_back({"orders.phone", d.customer_phone});
  std::string address;
  // Puts the separator only between parts. A place "Tower", no address line, a landmark " Gate "
  // and floor "2" give three parts, "Tower", "Gate" and the floor's word with 2, with two
  // separators.
  auto part = [&](const std::string& p) { address += (address.empty() ? "" : " \u00B7 ") + p; };
  for (const auto* v : {&d.place_name, &d.address_line, &d.landmark}) {
    if (!blank(*v)) part(trim(**v));
  }
  if (!blank(d.floor)) part(text("orders.floor") + " " + trim(*d.floor));
  if (!blank(d.unit_number)) part(text("orders.unit") + " " + trim(*d.unit_number));
  if (!address.empty()) rows.push_back({"orders.address", address});
  // Notes, zone and reference are tested for being empty but are otherwise passed on as they came,
  // without trimming.
  if (d.delivery_notes && !d.delivery_notes->empty()) rows.push_back({"orders.deliveryNotes", *d.delivery_notes});
  if (d.zone_name && !d.zone_name->empty()) rows.push_back({"orders.zone", *d.zone_name});
  // Metres become kilometres before formatting: 2500 gives 2.5. A distance of 0 is still a known
  // distance and gets its row.
  if (d.road_distance_meters) {
    rows.push_back({"orders.distance", one_decimal(static_cast<double>(*d.road_distance_meters) / 1000.0) +
                                                  " " + text("delivery.kmUnit")});
  }
  if (d.delivery_ref && !d.delivery_ref->empty()) rows.push_back({"orders.deliveryRef", *d.delivery_ref});
  return rows;
}

// Empty unless both coordinates are there, which leaves the sheet without a link. Unlike the
// workbook's link, a whole number keeps no ".0" here: 30.0 is written as "30".
std::string maps_link(const std::optional<double>& lat, const std::optional<double>& lng) {
  if (!lat || !lng) return "";
  return "https://www.google.com/maps/search/?api=1&query=" + coordinate_digits(*lat) + "," + coordinate_digits(*lng);
}

// ---- The void ----------------------------------------------------------------------------------------

// A refusal reads in the user's words, as every sales refusal does.
VoidDialogModel::VoidDialogModel(QObject* parent) : ScreenModel(parent) {
  // Needed since a void can be refused by the service, and that refusal is shown to the user as it
  // comes out of this wording.
  use_failure_words(&sell_error_text);
}

void VoidDialogModel::setOrderId(const QString& v) {
  order_id_ = v.toStdString();
  emit changed();
}
void VoidDialogModel::setReason(const QString& v) {
  reason_ = v.toStdString();
  emit changed();
}
void VoidDialogModel::setNote(const QString& v) {
  note_ = v.toStdString();
  emit changed();
}
void VoidDialogModel::setRestoreInventory(bool v) {
  restore_ = v;
  emit changed();
}
// A note is required for the reason "other" alone, and a note of spaces doesn't count as one.
// submit() makes the same test, so the dialog's message and the refusal to send agree.
bool VoidDialogModel::noteMissing() const {
  return reason_ == "other" && trimmed(note_).empty();
}
QString VoidDialogModel::noteError() const {
  return noteMissing() ? qtext("orders.voidNoteRequired") : QString();
}
// These are the values sent to the service, and the sheet translates them back through
// "orders.voidReasons.". noteMissing() and submit() refer to two of them by name.
QStringList VoidDialogModel::reasons() const {
  return {"customer_request", "wrong_order", "quality_issue", "other"};
}

void VoidDialogModel::submit() {
  // The service decides who may void; its refusal is shown in the user's words.
  if (busy() || order_id_.empty() || !attached()) return;
  // Returns without a notice, because noteError() already gives the view the message to show
  // beside the field.
  if (noteMissing()) return;
  const std::string note = trimmed(note_);
  // The note is left out of the request when it is blank, so an empty text isn't stored as a note.
  api::VoidOrderRequest body{.reason = reason_, .restore_inventory = restore_};
  if (!note.empty()) body.note = note;
  // Copied so that the request and the two keys name the same order. The keys match the epochs
  // that ordersListProvider and orderDetailProvider watch, so the list and the open sheet are the
  // reads concerned by the void.
  const std::string id = order_id_;
  write<api::Order>(
      api().orders().void_order(body, id), {api::orders_prefixes::orders, api::orders_paths::get_order_key(id)},
      [this](const api::Order&) {
        // A void done: the next one starts from the usual reason, keeping the restore choice.
        reason_ = "customer_request";
        // The fields are reset before voided() is sent, so whoever closes or reuses the dialog on
        // that signal finds it ready for the next order.
        note_.clear();
        emit changed();
        emit voided();
      },
      WriteNotice{"orders.voided"});
}

}  // namespace palvo::app::sell

namespace palvo::app::sell {

// Each preset holds its id, icon, grains, and then an optional fixed status and payment; an absent
// one leaves the choice to the page's filters. The first entry doubles as the fallback for an
// unknown id, so its place matters.
const std::vector<ExportPreset>& export_presets() {
  static const std::vector<ExportPreset> presets = {
      {"accountant_daily", "receipt", {"order"}, "completed", std::nullopt},
      {"talabat_reconcile", "bike", {"order"}, std::nullopt, "talabat_online,talabat_cash"},
      {"till_handoff", "clipboard-check", {"order", "payment"}, std::nullopt, std::nullopt},
      {"ingredient_consumption", "leaf", {"deduction"}, "completed", std::nullopt},
      {"custom", "sliders-horizontal", {"order"}, std::nullopt, std::nullopt},
  };
  return presets;
}

// The full set of grains in the order the panel lists them. The names are the ones orders_workbook
// tests for; toggleGrain refuses any other.
const std::vector<std::string>& export_grains() {
  static const std::vector<std::string> grains = {"order", "line_item", "payment", "deduction"};
  return grains;
}

// Keeps ASCII letters and digits in lower case and turns each run of other characters into one
// hyphen: "City Mall & Co." becomes "city-mall-co".
std::string export_slug(std::string_view text) {
  std::string out;
  bool gap = false;
  for (const char raw : text) {
    // The cast to unsigned char is required: tolower is undefined for negative values, which the
    // bytes of non-English letters can be.
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(raw)));
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      // The hyphen is written when the next kept character arrives and not when the gap is met.
      // That is why none stands at the start or the end.
      if (gap && !out.empty()) out += '-';
      out += c;
      gap = false;
    } else {
      gap = true;
    }
  }
  return out;
}

// Joins preset, branch and days. The preset "till_handoff" and the branch "City Mall" start the
// name with "till-handoff-city-mall-", and a single day is then written once, not as a range from
// a day to itself.
std::string export_file_name(const std::string& branch_name, const std::string& from_day, const std::string& preset,
                             const std::string& to_day) {
  const std::string branch = branch_name.empty() ? std::string("branch") : export_slug(branch_name);
  const std::string days = from_day == to_day ? from_day : from_day + "_to_" + to_day;
  return export_slug(preset) + "-" + branch + "-" + days;
}

// The period's two ends as dates with an arrow between them, for the line of filters that run()
// puts over the sheets.
std::string export_period_dates(const DashFormat& format, const PeriodRange& period) {
  return format.fmt_date(LooseValue(period.from)) + " \xE2\x86\x92 " + format.fmt_date(LooseValue(period.to));
}

namespace {
const ExportPreset& preset_of(const std::string& id) {
  for (const auto& p : export_presets()) {
    if (p.id == id) return p;
  }
  // An unknown id falls back to the first preset, so callers get a valid one in any case. The
  // reference points into the static list and stays good for the life of the program.
  return export_presets().front();
}
// Translation keys use the joined form, so the words of "till_handoff" are found under
// "ordersExport.presets.tillHandoff".
std::string stem_of(const std::string& id) {
  // "accountant_daily" -> "accountantDaily"
  std::string out;
  bool upper = false;
  for (const char c : id) {
    if (c == '_') {
      upper = true;
      continue;
    }
    out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return out;
}
}  // namespace

OrdersExportModel::OrdersExportModel(QObject* parent) : ScreenModel(parent) {
  use_failure_words(&sell_error_text);
}

// Prepares the panel: the brand for the logo, the row estimate, and the branch's name. It also
// runs from setFilters, so it may be repeated at any time.
void OrdersExportModel::reload() {
  // The workbook's logo is the organisation's brand: read ahead of the export.
  if (!org().empty()) prefetch(*container(), publicBrandProvider, org());
  watch_estimate();
  // Without a branch there is no name to follow, and an old one must not stay in the summary.
  // run() refuses to export in this state.
  if (branch().empty()) {
    branch_name_.clear();
    emit_once_read(&OrdersExportModel::changed);
    return;
  }
  // The branch record names the branch in the summary, the file name and the
  // workbook; the name last read stays while it reads again.
  follow(ordersExportBranchProvider, branch(), [this](const AsyncValue<api::Branch>& v) {
    if (!v.has_value()) return;
    // The name is part of the summary and of the suggested file name, so the view is told just
    // when it really changes.
    if (v.value->name == branch_name_) return;
    branch_name_ = v.value->name;
    emit_once_read(&OrdersExportModel::changed);
  });
  emit_once_read(&OrdersExportModel::changed);
}

QVariantList OrdersExportModel::presets() const {
  QVariantList out;
  for (const auto& p : export_presets()) {
    const std::string stem = "ordersExport.presets." + stem_of(p.id);
    out.push_back(QVariantMap{{"id", q(p.id)},
                              {"label", qtext(stem + ".label")},
                              {"desc", qtext(stem + ".desc")},
                              {"icon", q(p.icon)},
                              {"selected", p.id == preset_}});
  }
  return out;
}

// Replaces the ticked grains with the preset's own, so earlier ticks are lost. The stored id is
// the one of the preset found, which for an unknown id is the first preset's.
void OrdersExportModel::setPreset(const QString& id) {
  const ExportPreset& p = preset_of(id.toStdString());
  preset_ = p.id;
  grains_ = std::set<std::string>(p.grains.begin(), p.grains.end());
  // The preset may fix the status or the payment, so the estimate needs a new query; this has to
  // come after preset_ is set, as effective() reads it.
  watch_estimate();
  emit changed();
}

QVariantList OrdersExportModel::grains() const {
  QVariantList out;
  for (const auto& g : export_grains()) {
    out.push_back(
        QVariantMap{{"id", q(g)}, {"label", qtext("ordersExport.grains." + g)}, {"ticked", grains_.contains(g)}});
  }
  return out;
}

// Ignored while the grains are locked or an export is running. The last tick can be taken off as
// well; run() then refuses with a message.
void OrdersExportModel::toggleGrain(const QString& id) {
  if (grainsLocked() || busy_) return;
  const std::string g = id.toStdString();
  if (std::find(export_grains().begin(), export_grains().end(), g) == export_grains().end()) return;
  // erase returns 0 when the grain wasn't ticked, and in that case it is added: one line that
  // switches either way.
  if (!grains_.erase(g)) grains_.insert(g);
  emit changed();
}

void OrdersExportModel::setFileName(const QString& v) {
  if (v.toStdString() == file_name_) return;
  file_name_ = v.toStdString();
  emit changed();
}

// The query behind the row estimate. Status and payment go through effective(), as they do in
// run(), so the estimate counts with the preset's fixed values and not with the filters they
// override.
OrdersQuery OrdersExportModel::estimate_query() const {
  const PeriodRange period = container() ? container()->read(periodRangeProvider) : PeriodRange{};
  OrdersQuery k;
  k.branch_id = non_empty(branch());
  auto filter = [this](const char* key) -> std::optional<std::string> {
    const auto it = filters_.find(key);
    if (it == filters_.end()) return std::nullopt;
    return it->second;
  };
  k.till_id = filter("till");
  k.from = period.from;
  k.to = period.to;
  k.teller = filter("teller");
  k.waiter = filter("waiter");
  k.status = effective("status");
  k.payment = effective("payment");
  return k;
}

void OrdersExportModel::watch_estimate() {
  // One read at a time: a preset's filters replace the previous one's.
  estimate_ = Subscription();
  // Leaves before listening when there is nothing to ask with. The previous subscription has
  // already been dropped, so no answer for old filters can arrive after that.
  if (!container() || org().empty()) return;
  estimate_ = container()->listen(
      ordersListProvider, estimate_query(),
      [this](const AsyncValue<api::PaginatedOrders>& v) {
        // Only the total of the page's answer matters here, not its rows. While loading or after a
        // failure the estimate is 0.
        const int n = v.has_value() ? static_cast<int>(v.value->total) : 0;
        if (n == row_estimate_) return;
        row_estimate_ = n;
        emit_once_read(&OrdersExportModel::changed);
      },
      true);
}

// Takes over the page's filters in full; those not passed are gone. Blank values are dropped, so a
// key present in filters_ means that a filter is set.
void OrdersExportModel::setFilters(const QVariantMap& filters) {
  filters_.clear();
  for (auto it = filters.begin(); it != filters.end(); ++it) {
    const std::string v = it.value().toString().trimmed().toStdString();
    if (!v.empty()) filters_[it.key().toStdString()] = v;
  }
  if (container()) reload();
  emit changed();
}

// A value fixed by the preset wins over the page's filter. With "accountant_daily" the status is
// "completed" even if the page is filtered to voided orders. The estimate, the summary and the
// export all ask here, which keeps them in agreement.
std::optional<std::string> OrdersExportModel::effective(const char* key) const {
  const ExportPreset& p = preset_of(preset_);
  if (std::string_view(key) == "status" && p.status) return p.status;
  if (std::string_view(key) == "payment" && p.payment) return p.payment;
  if (const auto it = filters_.find(key); it != filters_.end()) return it->second;
  return std::nullopt;
}

// Empty without a container, and also when the period can't be formatted. run() uses this name
// when the user has typed none.
QString OrdersExportModel::suggestedName() const {
  if (!container()) return {};
  const PeriodRange period = container()->read(periodRangeProvider);
  // The period's first and last business days, as the sheets' line of filters names them.
  try {
    const DashFormat& format = container()->read(formatProvider);
    return q(export_file_name(branch_name(), format.fmt_day_key(LooseValue(period.from)), preset_,
                              format.fmt_day_key(LooseValue(period.to))));
  } catch (const std::exception&) {
    return {};
  }
}

// The four lines that tell the user what will be exported: branch, date, payment and status. They
// show the effective values, so a preset's fixed filters appear here.
QVariantList OrdersExportModel::summary() const {
  QVariantList out;
  if (!container()) return out;
  const PeriodRange period = container()->read(periodRangeProvider);
  const std::string name = branch_name();
  // The days as every sheet's line of filters names them, first to last left
  // to right in both languages, each date whole in its own language's order.
  std::string dates = "\xE2\x80\x94";
  // If a date can't be formatted, the dash set above remains, and the other lines are still shown.
  try {
    const DashFormat& format = container()->read(formatProvider);
    dates = ltr(isolate(format.fmt_date(LooseValue(period.from))) + " \xE2\x86\x92 " +
                isolate(format.fmt_date(LooseValue(period.to))));
  } catch (const std::exception&) {
  }
  const auto payment = effective("payment");
  const auto status = effective("status");
  // A method shows through its words when it has them, else as the service
  // takes it (the platform reconciliation's pair of methods reads as sent).
  const std::string pay_text = payment ? label_of(*this, "payments.", *payment) : text("orders.allPayments");
  auto item = [&](const char* label, const std::string& value) {
    out.push_back(QVariantMap{{"label", qtext(label)}, {"value", q(value)}});
  };
  item("orders.branch", name.empty() ? std::string("\xE2\x80\x94") : name);
  item("common.date", dates);
  item("orders.payment", pay_text);
  item("common.status", status ? label_of(*this, "orderStatus.", *status) : text("orders.allStatuses"));
  return out;
}

// Checks the request, takes everything it needs from the container, asks for the orders, builds
// the workbook and hands it to the exporter. After the checks busy_ is true until one of the
// endings below clears it, so a new way out must clear it too.
void OrdersExportModel::run() {
  if (!container() || busy_) return;
  if (branch().empty()) {
    notify(NoticeKind::Error, qtext("ordersExport.selectBranchError"));
    return;
  }
  if (grains_.empty()) {
    notify(NoticeKind::Error, qtext("ordersExport.noGrainsSelected"));
    return;
  }
  const PeriodRange period = container()->read(periodRangeProvider);
  // Must come before instant_of, which takes the parsed value without testing for it.
  if (!parse_iso_date_time(period.from) || !parse_iso_date_time(period.to)) {
    // A period that cannot be read asks for nothing.
    notify(NoticeKind::Error, qtext("errors.unknown"));
    return;
  }
  // Set after the checks, so that a refused run leaves the panel ready for another try.
  busy_ = true;
  emit changed();
  const std::string base =
      safe_file_name(file_name_.empty() ? suggestedName().toStdString() : file_name_, "Palvo-Orders");
  auto exporter = container()->read(exporterProvider);
  const std::string lang_code = lang();
  // A copy, so that choosing another preset while the orders are on their way doesn't change the
  // sheets of this run.
  const std::set<std::string> grains = grains_;
  const Translator words = container()->read(tProvider);
  auto tr = [words](const std::string& key) { return words.exists(key) ? words(key) : key; };
  const DashFormat money_format = container()->read(formatProvider);
  auto money_text = [money_format](int64_t piastres) { return money_format.fmt_money(static_cast<double>(piastres)); };
  // The line of filters over every sheet: branch, period, then payment and status when set.
  std::string meta;
  {
    const DashFormat& format = container()->read(formatProvider);
    meta = text("orders.branch") + ": " + branch_name() + " \xC2\xB7 " + export_period_dates(format, period);
    if (const auto pay = effective("payment")) meta += " \xC2\xB7 " + label_of(*this, "payments.", *pay);
    if (const auto st = effective("status")) meta += " \xC2\xB7 " + label_of(*this, "orderStatus.", *st);
  }
  // The organisation's logo when its brand has been read; the exporter puts
  // the product's own in its place otherwise.
  std::optional<std::string> logo;
  // Reads what the prefetch in reload() has brought, without waiting for it. Both tests are
  // needed: one for an answer, one for a brand within it.
  if (!org().empty()) {
    const auto& brand = container()->read(publicBrandProvider, org());
    if (brand.value && *brand.value) logo = export_logo_url(std::optional<Json>((*brand.value)->to_json()));
  }
  // Counted by the service's export throttle.
  auto counted = api_with_headers(container()->read(transportProvider));
  const auto opt = [&](const char* k) { return effective(k); };
  Future<api::ExportResponse> asked;
  // An exception thrown while making the call is turned into a failed future. It then takes the
  // same path as a failed request, where busy_ is cleared and the error is shown.
  try {
    asked = counted->orders().export_orders(instant_of(period.from), instant_of(period.to), branch(), opt("till"),
                                            opt("teller"), opt("waiter"), opt("payment"), opt("status"));
  } catch (...) {
    asked = Future<api::ExportResponse>::failed(std::current_exception());
  }
  asked.on_complete([this, g = guard(), counted, exporter, base, tr, money_text, lang_code, grains, meta,
                     logo](const Future<api::ExportResponse>& f) {
    // A panel torn down meanwhile writes nothing and says nothing.
    if (!g.alive()) return;
    if (f.has_error()) {
      busy_ = false;
      emit changed();
      notify_error(f.error());
      return;
    }
    const auto& orders = f.get().data;
    // No orders means no file: the panel says so and stays open, so the filters can be changed.
    if (orders.empty()) {
      busy_ = false;
      emit changed();
      notify(NoticeKind::Error, qtext("ordersExport.noOrders"));
      return;
    }
    ExcelConfig config = orders_workbook(orders, tr, lang_code, base, grains, money_text);
    // The filter line goes on each sheet, since a single sheet may be read or printed without the
    // others.
    for (auto& sheet : config.sheets) sheet.subtitle = meta;
    config.logo_url = logo;
    const Translator t = container()->read(tProvider);
    emit generating();
    // A second wait, with the same guard: the panel may also go away while the file is being
    // written. t is taken along for wording the outcome.
    exporter->export_to_excel(config).on_complete([this, g, t](const Future<ExportOutcome>& done) {
      if (!g.alive()) return;
      busy_ = false;
      emit changed();
      if (done.has_error()) {
        // Outside the exporter: the panel stays open.
        notify_error(done.error());
        return;
      }
      // A completed run closes the panel whatever its outcome.
      const ExportOutcome& out = done.get();
      // An outcome may have nothing to say, and then no notice is given. When it has, whatever
      // isn't Done is shown as an error.
      if (const auto message = out.message(t)) {
        notify(out.kind == ExportOutcome::Kind::Done ? NoticeKind::Success : NoticeKind::Error, q(*message));
      }
      emit finished();
    });
  });
}

}  // namespace palvo::app::sell
