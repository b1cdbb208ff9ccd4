#pragma once
// Purchasing at a branch: its purchase orders (place, cancel), the dialog that
// raises an order for a supplier, and the dialog that receives goods against
// one, in full or in part. Quantities and costs are read exactly from the
// decimal text typed; a line that cannot be read keeps its dialog from saving.

#include "shared/inventory_export.h"
#include "shared/stock_rules.h"

#include "palvo/api/purchasing_api.h"
#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QVariantList>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::inventory {


// The purchasing page: its orders (of the branch in scope, or of every branch
// without one), the organisation's suppliers and the branch's reorder
// suggestions, one view at a time; the view and the orders' status filter
// are remembered for the session.
class PurchasingModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(palvo::app::RecordListModel* rows READ rows CONSTANT)
  Q_PROPERTY(palvo::app::RecordListModel* suggestions READ suggestions CONSTANT)
  Q_PROPERTY(QVariantList reorderGroups READ reorderGroups NOTIFY reorderChanged)
  Q_PROPERTY(QString reorderState READ reorderState NOTIFY reorderChanged)
  Q_PROPERTY(QString reorderError READ reorderError NOTIFY reorderChanged)
  Q_PROPERTY(bool reorderRetrying READ reorderRetrying NOTIFY reorderChanged)
  Q_PROPERTY(bool hasBranch READ hasBranch NOTIFY rowsChanged)
  Q_PROPERTY(bool canCreate READ canCreate NOTIFY permissionsChanged)
  Q_PROPERTY(bool canEdit READ canEdit NOTIFY permissionsChanged)
  Q_PROPERTY(QString view READ view WRITE setView NOTIFY viewChanged)
  Q_PROPERTY(QString shownView READ shownView NOTIFY viewChanged)
  Q_PROPERTY(QString statusFilter READ statusFilter WRITE setStatusFilter NOTIFY viewChanged)
  Q_PROPERTY(bool canExport READ canExport NOTIFY rowsChanged)
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)
  Q_PROPERTY(QString placing READ placing NOTIFY placingChanged)
  Q_PROPERTY(QVariantList buttonSets READ buttonSets NOTIFY rowsChanged)

 public:
  explicit PurchasingModel(QObject* parent = nullptr);
  RecordListModel* rows() { return &rows_; }
  // What to reorder, by supplier: the lines below their reorder point.
  RecordListModel* suggestions() { return &suggestions_; }
  // The suggestions a group per supplier, in the service's order: {key (the
  // supplier's id, "none" without one), supplierId, title, count, lines (for a
  // draft order: {org_ingredient_id, quantity, unit})}.
  QVariantList reorderGroups() const { return reorder_groups_; }
  // "" (no branch), "loading", "error" (nothing read yet), "empty" or "ready".
  QString reorderState() const { return QString::fromStdString(reorder_state_); }
  QString reorderError() const { return reorder_error_; }
  bool reorderRetrying() const { return reorder_state_ == "error" && reorder_loading_; }
  // The lines of the group at `index`, as its table shows them.
  Q_INVOKABLE QObject* reorderTable(int index) const;
  Q_INVOKABLE void retryReorder();
  bool hasBranch() const { return !branch().empty(); }
  bool canCreate() const { return can("purchasing.orders.create"); }
  bool canEdit() const { return can("purchasing.orders.edit"); }
  // "orders", "suppliers" or "reorder" (chosen; remembered).
  QString view() const { return QString::fromStdString(view_); }
  void setView(const QString& v);
  // The view shown: the reorder view needs a branch, and shows the orders without one.
  QString shownView() const;
  // "all" or one purchase order status.
  QString statusFilter() const { return QString::fromStdString(status_filter_); }
  void setStatusFilter(const QString& v);
  // Whether the shown view's workbook would hold a row.
  bool canExport() const;
  bool exporting() const { return exporting_; }
  // The shown view's workbook: the orders, or (suppliers and reorder views) the suppliers.
  ExcelConfig workbook() const;
  Q_INVOKABLE void exportExcel();
  // The pointer rests on the reorder tab: its suggestions are read ahead.
  Q_INVOKABLE void warmReorder();
  Q_INVOKABLE void retry();
  // Places a draft with its supplier; only the order being placed shows it.
  Q_INVOKABLE void place(const QString& id);
  Q_INVOKABLE void cancelOrder(const QString& id);
  // The order being placed, "" when none.
  QString placing() const { return QString::fromStdString(placing_); }
  // The distinct sets of button label keys among every loaded order (not only
  // the page shown), so the actions column fits the widest.
  QVariantList buttonSets() const;
  // The pointer rests on an order (row, receive button or "view order"): it is read ahead.
  Q_INVOKABLE void warmOrder(const QString& id);
  // The pointer rests on a status of the filter: that list is read ahead.
  Q_INVOKABLE void warmStatus(const QString& status);

 signals:
  void reorderChanged();
  void rowsChanged();
  void viewChanged();
  void exportingChanged();
  void placingChanged();

 protected:
  void reload() override;

 private:
  void remember();
  std::string placing_;
  std::string orders_key() const;
  RecordListModel rows_;
  RecordListModel suggestions_;
  void show_reorder(const std::vector<api::ReorderSuggestion>& groups);
  QVariantList reorder_groups_;
  std::vector<std::unique_ptr<RecordListModel>> reorder_tables_;
  std::string reorder_state_;
  QString reorder_error_;
  bool reorder_loading_ = false, reorder_known_ = false;
  std::vector<api::PurchaseOrder> orders_;
  std::vector<api::Supplier> suppliers_;
  std::string view_ = "orders";
  std::string status_filter_ = "all";
  bool exporting_ = false;
};

// How a purchase order is named: its reference, or "#" and the first eight
// characters of its id when it has none.
std::string po_reference(const std::string& id, const std::optional<std::string>& reference);
// Whole piastres as pounds with two decimals, no grouping ("12345" -> "123.45", -250 -> "-2.50").
std::string piastres_to_egp_fixed(int64_t piastres);

// A new purchase order for one branch: an optional supplier, expected day and
// reference, and its lines. Each line's total follows the catalogue's cost of
// the ingredient until a total is typed by hand; the unit cost that total and
// quantity give is shown read-only. Lines that are not complete are left out
// of the order; the order is created as a draft.
class PurchaseOrderDialogModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList suppliers READ suppliers NOTIFY listsChanged)
  Q_PROPERTY(QVariantList ingredients READ ingredients NOTIFY listsChanged)
  Q_PROPERTY(QString supplierId READ supplierId WRITE setSupplierId NOTIFY formChanged)
  Q_PROPERTY(QString expectedDay READ expectedDay WRITE setExpectedDay NOTIFY formChanged)
  Q_PROPERTY(QString today READ today NOTIFY formChanged)
  Q_PROPERTY(QString reference READ reference WRITE setReference NOTIFY formChanged)
  Q_PROPERTY(QVariantList lines READ lines NOTIFY formChanged)
  Q_PROPERTY(bool canSave READ canSave NOTIFY formChanged)
  // What keeps the order from being sent, said beside its button; empty when it can be.
  Q_PROPERTY(QString blockedReason READ blockedReason NOTIFY formChanged)
  // Under the supplier select while none is chosen: the order is kept without one.
  Q_PROPERTY(QString supplierNote READ supplierNote NOTIFY formChanged)
  Q_PROPERTY(double total READ total NOTIFY formChanged)

 public:
  explicit PurchaseOrderDialogModel(QObject* parent = nullptr);
  // The active suppliers, in the service's order: {value, label}.
  QVariantList suppliers() const { return suppliers_; }
  // Every catalogue ingredient, in catalogue order: {value, label}.
  QVariantList ingredients() const { return ingredients_; }
  QString supplierId() const { return QString::fromStdString(supplier_); }
  void setSupplierId(const QString& v);
  // "yyyy-mm-dd" or "".
  QString expectedDay() const { return QString::fromStdString(expected_); }
  void setExpectedDay(const QString& v);
  // The business day today, "yyyy-mm-dd" (a day before it is only warned about).
  QString today() const;
  QString reference() const { return QString::fromStdString(reference_); }
  void setReference(const QString& v);
  // Each line: {id, ingredient, unit, units (codes), unitEnabled, quantity,
  // total, unitCost (text, "—" when none), valid, quantityError, totalError}
  // (an error only for a typed value that does not read).
  QVariantList lines() const;
  // Some line is complete (and the user may create orders; no save running).
  bool canSave() const;
  QString blockedReason() const;
  QString supplierNote() const;
  // The grand total in piastres: every line whose total reads, complete or not.
  double total() const;
  Q_INVOKABLE void addLine();
  // By the line's id, never reused within one opening; also the last line.
  Q_INVOKABLE void removeLine(int lineId);
  // field: "ingredient", "unit", "quantity" (purchase units) or "total" (pounds).
  Q_INVOKABLE void setLine(int index, const QString& field, const QString& value);
  // Creates the order from the complete lines, as a draft.
  Q_INVOKABLE void submit();
  // A new order for `supplierId` (may be empty) with these lines
  // ({org_ingredient_id, quantity}), as a reorder group or a low-stock row proposes it.
  Q_INVOKABLE void prefill(const QString& supplierId, const QVariantList& lines);
  // A new, empty order.
  Q_INVOKABLE void reset();

 signals:
  void listsChanged();
  void formChanged();
  void saved(const QString& id);

 protected:
  void reload() override;

 private:
  struct Line {
    int id = 0;
    std::string ingredient, unit, quantity, total;
    bool hand = false;  // the total was typed: it no longer follows the catalogue
  };
  const api::OrgIngredient* ingredient_of(const Line& l) const;
  Line new_line() {
    Line l;
    l.id = ++counter_;
    return l;
  }
  void estimate(Line& l) const;
  std::optional<int64_t> line_piastres(const Line& l) const;
  bool valid(const Line& l) const;
  std::optional<size_t> unfinished_line() const;
  std::vector<api::OrgIngredient> catalog_;
  QVariantList suppliers_, ingredients_;
  std::string supplier_, expected_, reference_;
  int counter_ = 0;
  std::vector<Line> lines_;
};

class ReceiveOrderModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString orderId READ orderId WRITE setOrderId NOTIFY formChanged)
  Q_PROPERTY(QVariantList lines READ lines NOTIFY formChanged)
  Q_PROPERTY(bool canReceive READ canReceive NOTIFY formChanged)
  Q_PROPERTY(bool pastReceiving READ pastReceiving NOTIFY formChanged)
  Q_PROPERTY(QString historyState READ historyState NOTIFY historyChanged)
  Q_PROPERTY(QString historyError READ historyError NOTIFY historyChanged)
  Q_PROPERTY(QVariantList receipts READ receipts NOTIFY historyChanged)
  Q_PROPERTY(bool historyRetrying READ historyRetrying NOTIFY historyChanged)
  Q_PROPERTY(QString supplierName READ supplierName NOTIFY formChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY formChanged)
  Q_PROPERTY(QString loadError READ loadError NOTIFY formChanged)

 public:
  explicit ReceiveOrderModel(QObject* parent = nullptr);
  QString supplierName() const;
  bool loaded() const { return order_.has_value(); }
  // The order's first read failed (nothing to show): its message.
  QString loadError() const { return load_error_; }
  Q_INVOKABLE void retryOrder();
  // The pointer rests on the deliveries tab: they are read afresh ahead of it.
  Q_INVOKABLE void warmHistory();
  // The order's deliveries, read once the history is first shown: "" until
  // then, "loading", "error", "empty" or "ready".
  QString historyState() const { return QString::fromStdString(history_state_); }
  QString historyError() const { return history_error_; }
  bool historyRetrying() const { return history_retrying_; }
  // Each receipt: id, when, by, isReturn, lines (name, quantity, cost, unitCost), ready texts.
  QVariantList receipts() const { return receipts_; }
  Q_INVOKABLE void showHistory();
  Q_INVOKABLE void retryHistory();
  QString orderId() const { return QString::fromStdString(id_); }
  void setOrderId(const QString& id);
  QVariantList lines() const;
  bool canReceive() const;
  // A received or cancelled order takes no more deliveries.
  bool pastReceiving() const;
  Q_INVOKABLE void setQuantity(const QString& lineId, const QString& text);
  // The invoiced total of what is received now, in pounds; blank: the order's price.
  Q_INVOKABLE void setTotal(const QString& lineId, const QString& text);
  // Every line's whole remainder (what the dialog opens with).
  Q_INVOKABLE void fillRemaining();
  Q_INVOKABLE void receive();

 signals:
  void formChanged();
  void received();
  void historyChanged();
  // The order changed on the service: what was typed gave way to its new remainders.
  void reseeded();

 protected:
  void reload() override;

 private:
  void show_receipts(const std::vector<api::GoodsReceipt>& list);
  void seed();
  std::string id_;
  // The order as last seeded from, so a changed order is seeded again.
  std::string signature_;
  QString load_error_;
  bool history_warmed_ = false;
  bool history_open_ = false;
  bool history_retrying_ = false;
  std::string history_state_;
  QString history_error_;
  QVariantList receipts_;
  std::optional<api::PurchaseOrderFull> order_;
  std::map<std::string, std::string> typed_;
  std::map<std::string, std::string> totals_;
};

}  // namespace palvo::app::inventory
