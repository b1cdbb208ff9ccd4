#pragma once
// The orders screens' reads and view-models: the page of orders with the
// figures over the whole selection and its filters, the order sheet with its
// lines, the void dialog and the export of the selection to a workbook.

#include "order_lines.h"
#include "shared/sell_list_page.h"
#include "palvo/api/branches_api.h"
#include "palvo/api/customers_api.h"
#include "palvo/api/delivery_api.h"
#include "palvo/api/inventory_api.h"
#include "palvo/api/menu_api.h"
#include "palvo/api/orders_api.h"
#include "palvo/api/reports_api.h"
#include "palvo/api/tills_api.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/format/period.h"
#include "palvo/app/scaffold/screen_model.h"
#include "palvo/app/state/container.h"

#include <QVariantList>
#include <QVariantMap>

#include <map>

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace palvo::app::sell {

// One page of orders: the scope, the period and the filters.
struct OrdersQuery {
  std::optional<std::string> branch_id;
  std::optional<std::string> till_id;
  std::string from;
  std::string to;
  int64_t page = 1;
  std::optional<std::string> teller;
  std::optional<std::string> waiter;
  std::optional<std::string> status;
  std::optional<std::string> payment;
  std::optional<std::string> order_type;
  std::optional<std::string> channel;
  std::optional<std::string> exclude;  // menu item ids joined by ","; only the line count leaves them out
  std::string key_text() const;
  friend bool operator==(const OrdersQuery&, const OrdersQuery&) = default;
};

extern FutureFamily<OrdersQuery, api::PaginatedOrders> ordersListProvider;
// Keyed by the order id.
extern FutureProvider<api::OrderFull> orderDetailProvider;
// Keyed by the delivery order id.
extern FutureProvider<api::DeliveryOrder> orderDeliveryProvider;
// The delivery figures by channel, keyed by delivery_report_key.
extern FutureProvider<api::DeliverySalesReport> ordersDeliveryProvider;
// "branch|from|to"; the whole organisation is the all-zero branch id.
std::string delivery_report_key(const std::string& branch_id, const std::string& from, const std::string& to);

// Whether the signed-in person may void a completed order, as the service
// decides it: with the right to void; a teller only a sale of their own, in
// the first ten minutes after it was made, on a till still open (`open_tills`:
// the ids of the branch's open tills, none while they are not known).
bool may_void_order(const Authz* authz, const std::string& status, const std::string& teller_id,
                    const DateTime& created_at, int64_t now_ms, const std::string& till_id,
                    const std::set<std::string>* open_tills);
// Whether the void of the person asks which tills are open (a teller's does).
bool needs_open_tills(const Authz* authz);
// The ids of the open tills of a branch's open tills read; none until it answers.
std::optional<std::set<std::string>> open_till_ids(const AsyncValue<std::vector<api::Till>>& v);
// The organisation's menu items (keyed by the organisation id), for the exclusion list.
extern FutureProvider<std::vector<api::MenuItem>> ordersMenuItemsProvider;
// The branch an export is made for (keyed by the branch id): its name heads the workbook.
extern FutureProvider<api::Branch> ordersExportBranchProvider;

// The orders workbook: the orders, their line items, their payments, each
// line's stock deductions and the totals per ingredient and unit.
// `grains` names the sheets wanted: "order", "line_item", "payment" and
// "deduction" (the stock rows and their totals); sheets come in that order.
// `text` gives a key's words, or the key itself when it has none (a payment
// method, status, void reason or unit without words shows as it came);
// `money_text` writes the amounts of a split payment.
ExcelConfig orders_workbook(const std::vector<api::OrderExport>& orders,
                            const std::function<std::string(const std::string&)>& text, const std::string& language,
                            const std::string& file_base_name,
                            const std::set<std::string>& grains = {"order", "line_item", "payment", "deduction"},
                            const std::function<std::string(int64_t)>& money_text = {});

// The ready choices of the export: which sheets, and the status and payment
// method they put in place of the page's own.
struct ExportPreset {
  std::string id;
  std::string icon;
  std::vector<std::string> grains;
  std::optional<std::string> status;
  std::optional<std::string> payment;
};
const std::vector<ExportPreset>& export_presets();
const std::vector<std::string>& export_grains();
// Lower case, every run of other characters than a-z and 0-9 one "-", no "-" at either end.
std::string export_slug(std::string_view text);
// "<preset>-<branch>-<first day>_to_<last day>" of the period's business days
// ("YYYY-MM-DD"), one day written once; the branch is "branch" without a name.
std::string export_file_name(const std::string& branch_name, const std::string& from_day, const std::string& preset,
                             const std::string& to_day);
// "27 Dec 2026 → 28 Dec 2026": the period's first and last business days in the format's zone and language.
std::string export_period_dates(const DashFormat& format, const PeriodRange& period);

// The payment methods the filter offers, in order.
const std::vector<std::string>& order_payment_methods();

class OrdersPageModel : public SellListPage {
  Q_OBJECT
  QML_ELEMENT
  // The till the list is narrowed to (from the address), "" for none.
  Q_PROPERTY(QString till READ till WRITE setTill NOTIFY tillChanged)
  Q_PROPERTY(QVariantMap summary READ summary NOTIFY summaryChanged)
  Q_PROPERTY(bool firstLoad READ firstLoad NOTIFY summaryChanged)
  Q_PROPERTY(bool enabled READ enabled NOTIFY summaryChanged)
  // A customer's name in the list opens their sheet ("customers.view").
  Q_PROPERTY(bool canOpenCustomer READ canOpenCustomer NOTIFY permissionsChanged)
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)
  // The menu items the item figures leave out (remembered per organisation).
  Q_PROPERTY(QStringList excluded READ excluded NOTIFY excludedChanged)
  // [{id, name, excluded}] of the organisation's menu items whose name holds the search.
  Q_PROPERTY(QVariantList excludeChoices READ excludeChoices NOTIFY excludedChanged)
  Q_PROPERTY(QString excludeSearch READ excludeSearch WRITE setExcludeSearch NOTIFY excludedChanged)
  // The menu items to choose from have come (until then the list says it is loading).
  Q_PROPERTY(bool excludeLoaded READ excludeLoaded NOTIFY excludedChanged)
  // The delivery figures: {shown, loading, revenue, orders, avg, fees,
  // channels: [{channel, label, revenue, orders, fees, cancelled}]}; shown only
  // when there is a delivered or cancelled delivery order. Without a filter
  // they are the period's delivery report; once a filter narrows the list they
  // come from the list's own summary, so they count the same orders as the key
  // figures above them (the report knows nothing of the filters).
  Q_PROPERTY(QVariantMap delivery READ delivery NOTIFY deliveryChanged)

 public:
  explicit OrdersPageModel(QObject* parent = nullptr);
  QStringList excluded() const;
  QVariantList excludeChoices() const;
  QString excludeSearch() const { return QString::fromStdString(exclude_search_); }
  bool excludeLoaded() const { return exclude_loaded_; }
  void setExcludeSearch(const QString& text);
  Q_INVOKABLE void toggleExcluded(const QString& id);
  Q_INVOKABLE void clearExcluded();
  Q_INVOKABLE void loadExcludeChoices();

  QString till() const { return QString::fromStdString(till_); }
  void setTill(const QString& id);
  QVariantMap summary() const { return summary_; }
  bool firstLoad() const { return first_load_; }
  bool enabled() const { return !org().empty(); }
  bool canOpenCustomer() const;
  bool exporting() const { return exporting_; }
  QVariantMap delivery() const { return delivery_; }
  // The customer's sheet, read-only, through the application's opener (its
  // orders open through the orders page's address).
  Q_INVOKABLE void openCustomer(const QString& id);
  Q_INVOKABLE void warmCustomer(const QString& id);
  // The customer sheet's QML address, opened over this screen; empty when no
  // area set it (openCustomer() then takes the user to it).
  Q_INVOKABLE QString customerSheetView() const;

  // Choosing a type other than delivery also clears the channel.
  Q_INVOKABLE void setType(const QString& type);
  // Reads the page a pointer rests on before it is asked for.
  Q_INVOKABLE void warmPage(int index);
  // Reads ahead the list a filter option would show (the pointer on it).
  Q_INVOKABLE void warmFilter(const QString& key, const QString& value);
  Q_INVOKABLE void warmOrder(const QString& id);
  // Whether a listed order's void is offered now, as its sheet offers it (a
  // teller's sale leaves its ten minutes while the list stands).
  Q_INVOKABLE bool mayVoid(const QString& id) const;
  // Readies the branch the export panel names (the pointer rests on the export button).
  Q_INVOKABLE void warmExport();
  Q_INVOKABLE void retry();
  // One parameter of an address.
  Q_INVOKABLE QString queryOf(const QString& location, const QString& key) const;
  // Writes the selection (without paging) to a workbook at `path`; the file
  // name part is made safe first. Reports through the notices.
  Q_INVOKABLE void exportTo(const QString& folder, const QString& file_name);

  OrdersQuery query_at(int64_t page) const;
  // The list read the table shows now, for the export panel's row estimate.
  Q_INVOKABLE QVariantMap listQuery() const;

 signals:
  void tillChanged();
  void summaryChanged();
  void exportingChanged();
  void exported(const QString& path);
  void excludedChanged();
  void deliveryChanged();

 protected:
  void reload() override;

 private:
  void watch_delivery();
  // Builds the page's rows and figures from the last list read.
  void show_list();
  void follow_open_tills();
  // Builds the delivery figures from the period's delivery report.
  void show_delivery();
  std::string till_;
  QVariantMap delivery_;
  std::optional<api::DeliverySalesReport> last_delivery_;
  bool delivery_awaiting_ = false;
  QVariantMap summary_;
  bool first_load_ = true;
  bool exporting_ = false;
  std::optional<api::PaginatedOrders> last_;
  // The open tills of the listed sales' branches, for a teller's void: a
  // branch's only once read.
  std::map<std::string, std::set<std::string>> open_tills_;
  std::set<std::string> tills_followed_;
  std::vector<std::string> excluded_;
  std::vector<api::MenuItem> menu_items_;
  bool exclude_loaded_ = false;
  std::string exclude_search_;
};

// The organisation's ingredient catalogue (keyed by the organisation id): the
// unit costs of ingredients a line's stock snapshot carries no cost for.
extern FutureProvider<std::vector<api::OrgIngredient>> orderCatalogProvider;
// The customer who placed an order (keyed by the customer id), read when
// someone else takes the delivery.
extern FutureProvider<api::CustomerDetail> orderOwnerProvider;

// The ingredient costs the order sheet knows: organisation ingredient id -> cost per unit.
using IngredientCosts = std::map<std::string, double>;

// One order in full, for its sheet.
class OrderSheetModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString orderId READ orderId WRITE setOrderId NOTIFY orderIdChanged)
  // {id, ref, plainRef, status, statusLabel, tone, date, loaded, channel,
  //  voided: {title, body, note} or {}, refusal (or ""), info: [{key, label,
  //  kind: "text" | "link" | "badges", value, id, linkable, badges}]}
  Q_PROPERTY(QVariantMap order READ order NOTIFY orderChanged)
  // The items card, in shown order: combo headers {kind: "combo", id, title,
  // each, notes, total} and lines {kind: "line", id, name, size, reward,
  // staffDrink, details, addons, optionals, notes, total, cost, inCombo, last,
  // staff: [{label, value, strong}], ingredients: [{text, cost}], ingredientsTitle}.
  Q_PROPERTY(QVariantList lines READ lines NOTIFY orderChanged)
  // [{key, label, value, strong, struck, note}], the total last.
  Q_PROPERTY(QVariantList totals READ totals NOTIFY orderChanged)
  // {shown, cost, profit}: the cost of goods and the gross profit of an order with lines.
  Q_PROPERTY(QVariantMap cogs READ cogs NOTIFY orderChanged)
  Q_PROPERTY(bool canVoid READ canVoid NOTIFY orderChanged)
  // The delivery card: {shown, channel, rows: [{label, value}], maps (an address, or "")}.
  Q_PROPERTY(QVariantMap delivery READ delivery NOTIFY orderChanged)
  // The delivery's progress: {shown, cancelled (its label, or ""), steps: [{label,
  // time, done, filled}], contact (who takes it when not the customer, or "")}.
  Q_PROPERTY(QVariantMap timeline READ timeline NOTIFY timelineChanged)

 public:
  explicit OrderSheetModel(QObject* parent = nullptr);
  QVariantMap timeline() const { return timeline_; }
  QString orderId() const { return QString::fromStdString(id_); }
  void setOrderId(const QString& id);
  QVariantMap order() const { return order_; }
  QVariantList lines() const { return lines_; }
  QVariantList totals() const { return totals_; }
  QVariantMap cogs() const { return cogs_; }
  QVariantMap delivery() const { return delivery_; }
  bool canVoid() const;
  // Reads the order again after its read failed.
  Q_INVOKABLE void retry();
  // The customer sheet of a customer (read only), through the application's openers.
  Q_INVOKABLE void openCustomer(const QString& id);
  Q_INVOKABLE void warmCustomer(const QString& id);
  // The customer sheet's QML address, opened over this screen; empty when no
  // area set it (openCustomer() then takes the user to it).
  Q_INVOKABLE QString customerSheetView() const;
  // 1 right to left, -1 left to right, 0 the surrounding direction.
  Q_INVOKABLE int directionOf(const QString& text) const;

 signals:
  void orderIdChanged();
  void orderChanged();
  void timelineChanged();

 protected:
  void reload() override;

 private:
  void show();
  void show_timeline();
  QVariantMap line_card(const api::OrderItemFull& l, bool in_combo, bool last, const RewardLine* reward,
                        const std::vector<api::OrderDeal>& deals) const;
  bool may_view_customers() const;
  bool may_open_member() const;
  std::string delivery_followed_;
  std::string owner_followed_;
  std::optional<api::OrderFull> last_;
  // The open tills of the order's branch, for a teller's void; none until read.
  std::optional<std::set<std::string>> open_tills_;
  std::string tills_followed_;
  std::optional<api::DeliveryOrder> delivery_order_;
  std::optional<std::string> owner_name_;
  IngredientCosts costs_;
  QVariantMap timeline_;
  std::string id_;
  std::string order_status_;
  QVariantMap order_;
  QVariantList lines_;
  QVariantList totals_;
  QVariantMap cogs_;
  QVariantMap delivery_;
};

// The rows of an order's delivery card ({label key, value}), in order; the
// map search of its point, or "" when it has none.
struct DeliveryRow {
  std::string label;
  std::string value;
};
std::vector<DeliveryRow> delivery_rows(const api::OrderDeliveryInfo& d,
                                       const std::function<std::string(const std::string&)>& text,
                                       const std::function<std::string(double)>& one_decimal);
std::string maps_link(const std::optional<double>& lat, const std::optional<double>& lng);

// The void of one order: a reason, a note ("other" needs one) and whether the stock goes back.
// It is the page's one void draft: the reason, note and restore choice outlive a
// cancelled dialog (also for another order) until a void succeeds.
class VoidDialogModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString orderId READ orderId WRITE setOrderId NOTIFY changed)
  Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY changed)
  Q_PROPERTY(QString note READ note WRITE setNote NOTIFY changed)
  Q_PROPERTY(bool restoreInventory READ restoreInventory WRITE setRestoreInventory NOTIFY changed)
  // "other" with a blank note: said at once, and the void waits for a note.
  Q_PROPERTY(QString noteError READ noteError NOTIFY changed)
  Q_PROPERTY(bool noteMissing READ noteMissing NOTIFY changed)

 public:
  explicit VoidDialogModel(QObject* parent = nullptr);
  QString orderId() const { return QString::fromStdString(order_id_); }
  void setOrderId(const QString& v);
  QString reason() const { return QString::fromStdString(reason_); }
  void setReason(const QString& v);
  QString note() const { return QString::fromStdString(note_); }
  void setNote(const QString& v);
  bool restoreInventory() const { return restore_; }
  void setRestoreInventory(bool v);
  QString noteError() const;
  bool noteMissing() const;
  Q_INVOKABLE QStringList reasons() const;
  // Sends the void; `voided` once the service took it.
  Q_INVOKABLE void submit();

 signals:
  void changed();
  void voided();

 private:
  std::string order_id_;
  std::string reason_ = "customer_request";
  std::string note_;
  bool restore_ = true;
};

// The export panel: a preset or the sheets chosen one by one, the filters that
// will apply, a file name, and the export itself. The page hands over its own
// filters and the size of its current list.
class OrdersExportModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  // [{id, label, desc, icon, selected}] in display order.
  Q_PROPERTY(QVariantList presets READ presets NOTIFY changed)
  Q_PROPERTY(QString preset READ preset WRITE setPreset NOTIFY changed)
  // [{id, label, ticked}] in sheet order; only the custom preset may change them.
  Q_PROPERTY(QVariantList grains READ grains NOTIFY changed)
  Q_PROPERTY(bool grainsLocked READ grainsLocked NOTIFY changed)
  // [{label, value}]: branch, period, payment, status as the export will apply them.
  Q_PROPERTY(QVariantList summary READ summary NOTIFY changed)
  Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY changed)
  Q_PROPERTY(QString suggestedName READ suggestedName NOTIFY changed)
  // The total of the page's orders list for its current read (as the page
  // gave it with setListQuery), 0 until known. Without one, the page's
  // orders under the filters the export sends.
  Q_PROPERTY(int rowEstimate READ rowEstimate NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool canRun READ canRun NOTIFY changed)
  // Why the export cannot run yet (no branch in scope, no sheet ticked); empty when it can.
  Q_PROPERTY(QString blockedReason READ blockedReason NOTIFY changed)

 public:
  explicit OrdersExportModel(QObject* parent = nullptr);
  QVariantList presets() const;
  QString preset() const { return QString::fromStdString(preset_); }
  void setPreset(const QString& id);
  QVariantList grains() const;
  bool grainsLocked() const { return preset_ != "custom"; }
  QVariantList summary() const;
  QString fileName() const { return QString::fromStdString(file_name_); }
  void setFileName(const QString& v);
  QString suggestedName() const;
  int rowEstimate() const { return row_estimate_; }
  bool busy() const { return busy_; }
  bool canRun() const { return !busy_ && !grains_.empty() && !branch().empty(); }
  QString blockedReason() const;
  // The page's own filters: "status", "payment", "teller", "waiter", "till" ("" for none).
  Q_INVOKABLE void setFilters(const QVariantMap& filters);
  Q_INVOKABLE void toggleGrain(const QString& id);
  // The page's current list read (OrdersPageModel::listQuery()); an empty map for none.
  Q_INVOKABLE void setListQuery(const QVariantMap& query);
  // Asks for the orders, builds the chosen sheets and saves the workbook:
  // `generating` while the workbook is written, then the outcome's notice and
  // `finished` (the panel closes) whatever that outcome. A failed request or
  // no orders at all keep the panel open.
  Q_INVOKABLE void run();

  // The filters the export sends: the page's, with the preset's status and payment in their place.
  std::optional<std::string> effective(const char* key) const;
  // The list read whose count is the estimate.
  OrdersQuery estimate_query() const;

 signals:
  void changed();
  void generating();
  void finished();

 protected:
  void reload() override;

 private:
  // The branch record's name; until it is read, the name the scope's branch list has for it.
  std::string branch_name() const;
  void watch_estimate();
  std::string preset_ = "accountant_daily";
  std::set<std::string> grains_ = {"order"};
  std::string file_name_;
  int row_estimate_ = 0;
  bool busy_ = false;
  std::map<std::string, std::string> filters_;
  std::optional<OrdersQuery> list_query_;
  std::string branch_name_;  // the last one read, kept while it reads again
  Subscription estimate_;
};

}  // namespace palvo::app::sell
