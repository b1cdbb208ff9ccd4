// The orders page: its filters, the paged list, the figures over the selection and the export of
// the shown orders.

#include "orders_models.h"
#include "orders_helpers.h"

#include "shared/sell_text.h"

#include "order_lines.h"
#include "tills/tills_models.h"
#include "palvo/app/bridge/rules.h"
#include "palvo/app/design/colors.h"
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
#include "palvo/app/scaffold/export_run.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

namespace palvo::app::sell {

namespace {

// A delivery channel card's name, as the home page's cards name it: the
// channels the service knows by their words, any other by its own text.
// An order's status as its pill's tone: danger once voided, cancelled,
// rejected or refunded, warning while pending, success otherwise.
design::DashTone order_status_tone(const std::string& status) {
  if (status == "voided" || status == "cancelled" || status == "rejected" || status == "refunded")
    return design::DashTone::Danger;
  return status == "pending" ? design::DashTone::Warning : design::DashTone::Success;
}

// Returns null for a channel it has no text for, so a caller must test the result before
// translating it; show_delivery does, and falls back to the channel's own id.
const char* channel_card_key(const std::string& channel) {
  if (channel == "in_mall") return "delivery.inMall";
  if (channel == "outside") return "delivery.outside";
  if (channel == "umbrella") return "delivery.umbrella";
  if (channel == "pickup") return "delivery.pickup";
  return nullptr;
}

}  // namespace

// The first list declares the filters that query_at reads back by key. The second names the fields
// of a row: show_list builds its maps under exactly these names, so a field added, dropped or
// renamed here has to change there too.
OrdersPageModel::OrdersPageModel(QObject* parent)
    : SellListPage("sell.orders",
                      {{"status", "", {"completed", "voided"}},
                       {"payment", "", order_payment_methods()},
                       {"type", "", {"dine_in", "delivery"}},
                       {"channel", "", {"in_mall", "outside"}},
                       {"waiter", ""}},
                      {"id", "ref", "plainRef", "date", "customer", "customerId", "customerName", "channel", "channelLabel",
                       "teller", "waiter", "status", "statusLabel", "statusTone", "payment", "paymentLegs", "tax", "total", "canVoid",
                       "priceFlagged", "priceHint"},
                      parent) {}

void OrdersPageModel::setTill(const QString& id) {
  if (id.toStdString() == till_) return;
  till_ = id.toStdString();
  emit tillChanged();
  refresh_reads();
}

bool OrdersPageModel::canOpenCustomer() const {
  return can("customers.view");
}

void OrdersPageModel::openCustomer(const QString& id) {
  if (id.isEmpty() || !container() || !canOpenCustomer()) return;
  const auto openers = container()->read(areaOpenersProvider);
  if (openers.customer_sheet) openers.customer_sheet->open(*container(), id.toStdString(), true, std::nullopt);
}

QString OrdersPageModel::customerSheetView() const {
  return customer_sheet_view_of(container());
}

void OrdersPageModel::warmCustomer(const QString& id) {
  if (id.isEmpty() || !container() || !canOpenCustomer()) return;
  const auto openers = container()->read(areaOpenersProvider);
  if (openers.customer_sheet) openers.customer_sheet->warm(*container(), id.toStdString(), std::nullopt);
}

// A channel has meaning only under the delivery type, so leaving that type clears it. With
// delivery and outside chosen, a switch to dine_in empties the channel too; otherwise outside
// would come back unasked with the next choice of delivery.
void OrdersPageModel::setType(const QString& type) {
  setFilter("type", type);
  if (type != "delivery") setFilter("channel", "");
}

// Turns the page's state into the query that the list read, the warming calls, listQuery, retry
// and the export start from. An answer warmed ahead serves the list only if both queries agree
// field by field, so build them here. The page counts from 1, while page() and the index of
// warmPage count from 0.
OrdersQuery OrdersPageModel::query_at(int64_t page) const {
  const PeriodRange period = container() ? container()->read(periodRangeProvider) : PeriodRange{};
  OrdersQuery k;
  k.branch_id = non_empty(branch());
  k.till_id = non_empty(till_);
  k.from = period.from;
  k.to = period.to;
  k.page = page;
  // The search box looks for a teller: its text goes out as the teller filter, and an empty box
  // leaves that filter unset.
  k.teller = non_empty(search_text());
  k.waiter = filter_value("waiter");
  k.status = filter_value("status");
  k.payment = filter_value("payment");
  k.order_type = filter_value("type");
  // Keeps the channel out even while one is still set under another type, as happens between the
  // two setFilter calls of setType.
  k.channel = k.order_type == std::optional<std::string>("delivery") ? filter_value("channel") : std::nullopt;
  if (!excluded_.empty()) {
    std::string joined;
    for (const auto& id : excluded_) joined += (joined.empty() ? "" : ",") + id;
    k.exclude = joined;
  }
  return k;
}

void OrdersPageModel::warmPage(int index) {
  warm_list(ordersListProvider, query_at(index + 1));
}

QVariantMap OrdersPageModel::listQuery() const {
  const OrdersQuery k = query_at(page() + 1);
  auto text = [](const std::optional<std::string>& v) { return QString::fromStdString(v.value_or("")); };
  return {{"branch", text(k.branch_id)}, {"till", text(k.till_id)},       {"from", QString::fromStdString(k.from)},
          {"to", QString::fromStdString(k.to)}, {"page", QVariant::fromValue<qint64>(k.page)},
          {"teller", text(k.teller)},   {"waiter", text(k.waiter)},      {"status", text(k.status)},
          {"payment", text(k.payment)}, {"type", text(k.order_type)},    {"channel", text(k.channel)},
          {"exclude", text(k.exclude)}};
}

// Reads ahead the list that choosing this filter value would show. It takes the current filters at
// page 1 and replaces the one field, so the result has to match what query_at builds after the
// real choice. A key it does not know warms nothing, and neither does a channel while the type is
// not delivery.
void OrdersPageModel::warmFilter(const QString& key, const QString& value) {
  OrdersQuery k = query_at(1);
  const std::optional<std::string> v = non_empty(value.toStdString());
  const std::string name = key.toStdString();
  const std::optional<std::string> delivery("delivery");
  if (name == "status") {
    k.status = v;
  } else if (name == "payment") {
    k.payment = v;
  } else if (name == "type") {
    k.order_type = v;
    // Mirrors setType: with delivery and outside chosen, warming dine_in must drop outside, or the
    // query would differ from the one the choice leads to and the warmed answer would go unused.
    if (v != delivery) k.channel = std::nullopt;
  } else if (name == "channel" && k.order_type == delivery) {
    k.channel = v;
  } else {
    return;
  }
  warm_list(ordersListProvider, k);
}

void OrdersPageModel::warmOrder(const QString& id) {
  if (container()) warm_order_sheet(*container(), id.toStdString());
}

// Judges the order afresh by the clock of this moment: the row's canVoid was fixed when show_list
// ran, and a teller's ten minutes may have run out since. The order is looked up in the page last
// read, so an id that is not on it gives false.
bool OrdersPageModel::mayVoid(const QString& id) const {
  if (!last_ || !container()) return false;
  for (const auto& o : last_->data) {
    if (o.id != id.toStdString()) continue;
    const auto open = open_tills_.find(o.branch_id);
    return may_void_order(authz(), o.status, o.teller_id, o.created_at, container()->clock().now_ms(), o.till_id,
                          open != open_tills_.end() ? &open->second : nullptr);
  }
  return false;
}

void OrdersPageModel::warmExport() {
  if (container() && enabled() && !branch().empty()) prefetch(*container(), ordersExportBranchProvider, branch());
}

// Takes one value out of a location's query: "/orders?status=voided" with the key status gives
// "voided", and an absent key gives an empty string. Percent codes are decoded, but a plus sign
// stays a plus and does not become a space.
QString OrdersPageModel::queryOf(const QString& location, const QString& key) const {
  return QUrlQuery(QUrl(location)).queryItemValue(key, QUrl::FullyDecoded);
}

void OrdersPageModel::retry() {
  // The delivery figures beside the list are read again too.
  retry_failed_reads();
  retry_list(ordersListProvider, query_at(page() + 1));
}

QStringList OrdersPageModel::excluded() const {
  QStringList out;
  for (const auto& id : excluded_) out << q(id);
  return out;
}

// The search compares the item's name in the user's language, without regard to case or outer
// spaces, and a blank search keeps the whole menu. An excluded item that does not match is left
// out of the choices yet stays excluded.
QVariantList OrdersPageModel::excludeChoices() const {
  QVariantList out;
  const QString needle = QString::fromStdString(exclude_search_).trimmed().toLower();
  for (const auto& item : menu_items_) {
    const QString name = q(translated_name(item.name, &item.name_translations, lang()));
    if (!needle.isEmpty() && !name.toLower().contains(needle)) continue;
    const bool off = std::find(excluded_.begin(), excluded_.end(), item.id) != excluded_.end();
    out.push_back(QVariantMap{{"id", q(item.id)}, {"name", name}, {"excluded", off}});
  }
  return out;
}

void OrdersPageModel::setExcludeSearch(const QString& text) {
  exclude_search_ = text.toStdString();
  emit excludedChanged();
}

// Changes the list shared under org() and not excluded_. The change comes back through the follow
// in reload, which updates excluded_, signals it and reads the orders again; writing excluded_
// here as well would make that notice look like no change and skip the read.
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
  follow(ordersMenuItemsProvider, org(), [this](const AsyncValue<std::vector<api::MenuItem>>& v) {
    if (!v.has_value()) return;
    menu_items_ = *v.value;
    exclude_loaded_ = true;
    emit excludedChanged();
  });
}

void OrdersPageModel::reload() {
  // The open tills are followed anew with the reads (a reload drops what it followed).
  tills_followed_.clear();
  // The exclusions are followed before the list is watched, so ids that are delivered at once are
  // already in excluded_ when query_at builds the list's query.
  if (enabled()) {
    // The exclusions narrow the item figure, so a change reads the list again (same page).
    follow(excludedItemsProvider, org(), [this](const std::vector<std::string>& ids) {
      // Following again after a reload may bring the ids already held. Stopping here keeps such a
      // notice from scheduling another read, which could lead back to this place again and again.
      if (ids == excluded_) return;
      excluded_ = ids;
      emit_once_read(&OrdersPageModel::excludedChanged);
      // Read again once this notice has been delivered, not from inside it.
      container()->clock().schedule(0, [this, g = guard()] {
        if (g.alive()) refresh_reads();
      });
    });
  }
  // A page that is not enabled reads nothing: figures and rows are emptied so that none from
  // before stay on screen, and the first-load mark is lowered so that the page does not seem to
  // wait.
  if (!enabled()) {
    first_load_ = false;
    summary_.clear();
    emit_once_read(&OrdersPageModel::summaryChanged);
    show_page({}, 0, 0);
    return;
  }
  first_load_ = !last_.has_value();
  emit_once_read(&OrdersPageModel::summaryChanged);
  watch_delivery();
  watch(ordersListProvider, query_at(page() + 1), [this](const AsyncValue<api::PaginatedOrders>& v) {
    if (!v.has_value()) {
      // Still the first load while a failed read is tried again: the table
      // shows it loading, then the failure, never "No orders" in between.
      first_load_ = !last_.has_value() && v.is_loading();
      emit_once_read(&OrdersPageModel::summaryChanged);
      return;
    }
    // Stored first, because both calls below work from last_. A till answer that comes later
    // redraws the same stored orders without another list read.
    last_ = *v.value;
    follow_open_tills();
    show_list();
  });
}

void OrdersPageModel::follow_open_tills() {
  // A teller voids only a sale of theirs made on a till still open: which
  // are is read, with the till right they hold, for the branches of their
  // sales listed.
  if (!last_ || !needs_open_tills(authz()) || !authz()->record()) return;
  const std::string& me = authz()->record()->user_id;
  for (const auto& o : last_->data) {
    // The insert must stay last in the condition. It runs only for a sale that meets the other
    // tests, so a colleague's sale does not mark the branch as followed. It fails for a branch
    // already marked, so three own sales in one branch lead to one read.
    if (o.teller_id != me || o.status != "completed" || o.branch_id.empty() ||
        !tills_followed_.insert(o.branch_id).second)
      continue;
    follow(openTillsProvider, o.branch_id, [this, branch = o.branch_id](const AsyncValue<std::vector<api::Till>>& v) {
      auto open = open_till_ids(v);
      if (!open) return;
      const auto known = open_tills_.find(branch);
      if (known != open_tills_.end() && known->second == *open) return;
      open_tills_[branch] = std::move(*open);
      if (last_) show_list();
    });
  }
}

// Builds the rows and the figures from last_, which must hold an answer, and needs the container.
// It runs after a list answer and again when the open tills of a branch change, because canVoid
// depends on them.
void OrdersPageModel::show_list() {
  const DashFormat& format = container()->read(formatProvider);
  auto money = [&](int64_t piastres) { return q(format.fmt_money(static_cast<double>(piastres))); };
  std::vector<QVariantMap> rows;
  const int64_t now_ms = container()->clock().now_ms();
  for (const auto& o : last_->data) {
    std::string payment;
    QStringList legs;  // a split payment's pieces, one per leg
    // A single leg says no more than payment_method, so legs are spelled out from two on. Cash
    // 5000 and card 3000 piastres give two pieces: together in payment, parted by a space, and one
    // by one in paymentLegs, which stays empty otherwise.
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
    if (o.order_type == "delivery") {
      channel = o.delivery_channel.value_or("");
      channel_label = text(channel_text_key(channel));
    }
    // An offline-priced order says so, with the total today's menu gives when that differs.
    std::string price_hint;
    if (o.price_flagged.value_or(false)) {
      price_hint = text("orders.offlinePriceHint");
      // With a total of 9000 and an expected total of 9500, a second sentence names the 9500. When
      // the two are equal, or no expected total came, the first sentence stands alone.
      if (o.price_expected_total && *o.price_expected_total != o.total_amount) {
        Json args = Json::object();
        args.add("amount", format.fmt_money(static_cast<double>(*o.price_expected_total)));
        price_hint += " " + text("orders.offlinePriceExpected", args);
      }
    }
    const std::string customer_name = o.customer_name.value_or("");
    // The customer's id goes out only with a name: an order that has an id but no name shows a
    // dash, and its empty customerId leaves openCustomer nothing to open.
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
                    {"statusTone", static_cast<int>(order_status_tone(o.status))},
                    {"payment", q(payment)},
                    {"paymentLegs", legs},
                    {"tax", money(o.tax_amount)},
                    {"total", money(o.total_amount)},
                    {"canVoid", may_void_order(authz(), o.status, o.teller_id, o.created_at, now_ms, o.till_id,
                                                  open_tills_.count(o.branch_id) ? &open_tills_.at(o.branch_id) : nullptr)},
                    {"priceFlagged", o.price_flagged.value_or(false)},
                    {"priceHint", q(price_hint)}});
  }
  const auto& s = last_->summary;
  QVariantMap summary{{"revenue", static_cast<double>(s.revenue)},
                      {"completed", static_cast<double>(s.completed)},
                      {"lineItems", static_cast<double>(s.line_items.value_or(0))},
                      {"voided", static_cast<double>(s.voided)},
                      {"discounts", static_cast<double>(s.discounts)}};
  // A re-read that answers the same figures tells nothing: the cards
  // drawn from them are not laid out again.
  const bool news = first_load_ || summary != summary_;
  // Replaced only after the comparison above, which needs the old figures. first_load_ is lowered
  // before the signal too, so that a listener finds the new state. The end of the first load is
  // told even for unchanged figures.
  summary_ = std::move(summary);
  first_load_ = false;
  if (news) emit_once_read(&OrdersPageModel::summaryChanged);
  show_page(std::move(rows), last_->total, last_->total_pages);
}

void OrdersPageModel::watch_delivery() {
  const PeriodRange period = container()->read(periodRangeProvider);
  watch(ordersDeliveryProvider, delivery_report_key(branch(), period.from, period.to),
        [this](const AsyncValue<api::DeliverySalesReport>& v) {
          if (v.has_value()) last_delivery_ = *v.value;
          // A failed report without an earlier answer shows nothing.
          delivery_awaiting_ = !v.has_value() && !v.has_error() && !last_delivery_.has_value();
          show_delivery();
        });
}

void OrdersPageModel::show_delivery() {
  QVariantMap m;
  QVariantList channels;
  const api::DeliverySalesReport r = last_delivery_.value_or(api::DeliverySalesReport{});
  const DashFormat& format = container()->read(formatProvider);
  // Each card's bar is its revenue out of the largest channel's (at least 1),
  // and its share is of the report's revenue.
  int64_t max_revenue = 1;
  for (const auto& ch : r.channels) max_revenue = std::max(max_revenue, ch.revenue);
  auto channel = [&](const std::string& id, int64_t revenue, int64_t orders, int64_t fees, int64_t cancelled) {
    // Share and bar divide by different amounts. Channels of 40000 and 10000 in a report of 50000
    // have shares of 80 and 20 percent, while their bars are 40000 and 10000 out of 40000, so the
    // largest channel has the full bar.
    channels.push_back(QVariantMap{{"channel", q(id)},
                                   {"label", channel_card_key(id) ? qtext(channel_card_key(id)) : q(id)},
                                   {"revenue", static_cast<double>(revenue)},
                                   {"share", q(format.fmt_share(static_cast<double>(revenue), r.total_revenue))},
                                   {"bar", share_bar(static_cast<double>(revenue), static_cast<double>(max_revenue))},
                                   {"orders", static_cast<double>(orders)},
                                   {"fees", static_cast<double>(fees)},
                                   {"cancelled", static_cast<double>(cancelled)}});
  };
  // The section is the period's delivery report for the scope, whatever the
  // list's filters: the list's summary knows no cancelled deliveries and only
  // two channels, so figures built from it would disagree with the home page.
  {
    m.insert("loading", delivery_awaiting_);
    m.insert("maxRevenue", static_cast<double>(max_revenue));
    m.insert("shown", last_delivery_.has_value() && r.total_orders > 0);
    m.insert("revenue", static_cast<double>(r.total_revenue));
    m.insert("orders", static_cast<double>(r.total_orders));
    m.insert("avg", static_cast<double>(r.avg_order_value));
    m.insert("fees", static_cast<double>(r.total_delivery_fees));
    for (const auto& ch : r.channels) channel(ch.channel, ch.revenue, ch.orders, ch.delivery_fees, ch.cancelled_orders);
  }
  m.insert("channels", channels);
  if (m == delivery_) return;
  delivery_ = std::move(m);
  emit_once_read(&OrdersPageModel::deliveryChanged);
}

void OrdersPageModel::exportTo(const QString& folder, const QString& file_name) {
  (void)folder;
  if (exporting_ || !enabled()) return;
  const OrdersQuery k = query_at(1);
  const std::string base = safe_file_name(file_name.toStdString(), "Palvo-Orders");
  // Raised before the request goes out: a second call returns at the check above until end.before
  // lowers the mark.
  exporting_ = true;
  emit exportingChanged();
  auto exporter = container()->read(exporterProvider);
  const std::string lang_code = lang();
  // The workbook is built after the answer comes, maybe once the page is gone:
  // its texts are taken now.
  const Translator words = container()->read(tProvider);
  // An unknown key comes back as itself. orders_workbook relies on that: its label takes a text
  // equal to the key as missing and writes the raw value.
  auto tr = [words](const std::string& key) { return words.exists(key) ? words(key) : key; };
  const DashFormat money_format = container()->read(formatProvider);
  auto money_text = [money_format](int64_t piastres) { return money_format.fmt_money(static_cast<double>(piastres)); };
  // The chain holds copies and no pointer to the page, so the workbook can still be built after
  // the page is gone. The handlers set in end are the part that touches the page.
  Future<ExportOutcome> run = api()
                                  .orders()
                                  .export_orders(instant_of(k.from), instant_of(k.to), k.branch_id, k.till_id, k.teller,
                                                 k.waiter, k.payment, k.status)
                                  .then([exporter, base, tr, lang_code, money_text](const api::ExportResponse& e) {
                                    return exporter->export_to_excel(orders_workbook(
                                        e.data, tr, lang_code, base,
                                        {"order", "line_item", "payment", "deduction"}, money_text));
                                  });
  // The page's own words for a saved file or a failure, in place of the exporter's.
  ExportEnd end = export_end();
  end.before = [this] {
    exporting_ = false;
    emit exportingChanged();
  };
  // There are three ends: a failure shows its error, a path tells success and is passed on, and an
  // outcome with neither says nothing.
  end.answered = [this](const ExportOutcome& out) {
    if (out.kind == ExportOutcome::Kind::Failed) {
      notify_error(out.error);
    } else if (out.path) {
      notify_success("orders.exported");
      emit exported(QString::fromStdString(*out.path));
    }
  };
  when_export_ends(run, std::nullopt, std::move(end));
}

}  // namespace palvo::app::sell
