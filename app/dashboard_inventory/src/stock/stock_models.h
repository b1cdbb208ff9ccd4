#pragma once
// The ingredients page (the catalogue, with a branch's stock when one is in
// scope) and the today page (what needs attention in stock today).

#include "shared/inventory_export.h"
#include "shared/stock_rules.h"

#include "palvo/api/purchasing_api.h"
#include "palvo/api/reports_api.h"
#include "palvo/app/services/query_cache.h"

#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"

#include <map>
#include <optional>
#include <vector>

namespace palvo::app::inventory {

class IngredientsModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(palvo::app::RecordListModel* rows READ rows CONSTANT)
  Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY rowsChanged)
  Q_PROPERTY(bool hasBranch READ hasBranch NOTIFY rowsChanged)
  Q_PROPERTY(int total READ total NOTIFY rowsChanged)
  Q_PROPERTY(bool canCreate READ canCreate NOTIFY permissionsChanged)
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)

 public:
  explicit IngredientsModel(QObject* parent = nullptr);
  bool exporting() const { return exporting_; }
  // The shown ingredients (after the filter) as the "Palvo-Ingredients" workbook.
  Q_INVOKABLE void exportExcel();
  ExcelConfig workbook() const;
  RecordListModel* rows() { return &rows_; }
  // "all", "low" or "uncounted"; only applies with a branch in scope.
  QString filter() const;
  void setFilter(const QString& value);
  bool hasBranch() const { return !branch().empty(); }
  int total() const { return rows_.count(); }
  bool canCreate() const { return can("inventory.items.create"); }
  Q_INVOKABLE void retry();
  // The user is about to open the ingredient dialog: its lists are read ahead.
  Q_INVOKABLE void warmDialog();
  // The pointer rests on an ingredient's row: its movements, which its drawer shows, are read ahead.
  Q_INVOKABLE void warmMovements(const QString& ingredientId);

 signals:
  void rowsChanged();
  void exportingChanged();

 protected:
  void reload() override;

 private:
  void rebuild();
  bool exporting_ = false;
  RecordListModel rows_;
  IngredientFilter filter_ = IngredientFilter::all;
  std::vector<api::OrgIngredient> catalog_;
  std::map<std::string, api::BranchStockRow> stock_;
};

// One ingredient at the branch in scope, as its drawer shows it: the stock on
// hand with its last count, the reorder levels and their save, the branch's
// stock history of the ingredient, and a count of this one ingredient.
class IngredientDrawerModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString ingredientId READ ingredientId WRITE setIngredientId NOTIFY shownChanged)
  Q_PROPERTY(QVariantMap shown READ shown NOTIFY shownChanged)
  Q_PROPERTY(QString parMin READ parMin WRITE setParMin NOTIFY parsChanged)
  Q_PROPERTY(QString parMax READ parMax WRITE setParMax NOTIFY parsChanged)
  // What keeps a level from being saved, at its field once a save was refused ("" when fine).
  Q_PROPERTY(QString parMinError READ parMinError NOTIFY parsChanged)
  Q_PROPERTY(QString parMaxError READ parMaxError NOTIFY parsChanged)
  Q_PROPERTY(QString historyState READ historyState NOTIFY historyChanged)
  Q_PROPERTY(QVariantList movements READ movements NOTIFY historyChanged)
  // The history is read again after its failure (its retry shows it busy).
  Q_PROPERTY(bool historyRetrying READ historyRetrying NOTIFY historyChanged)
  Q_PROPERTY(bool canAdjust READ canAdjust NOTIFY permissionsChanged)
  Q_PROPERTY(bool canCount READ canCount NOTIFY permissionsChanged)

 public:
  explicit IngredientDrawerModel(QObject* parent = nullptr);
  bool canAdjust() const { return can("inventory.adjust"); }
  bool canCount() const { return can("inventory.counts.create"); }
  QString ingredientId() const { return QString::fromStdString(id_); }
  void setIngredientId(const QString& id);
  // name, category, subtitle, hasBranch, onHand, unit, belowZero, countLine, canWaste.
  QVariantMap shown() const;
  QString parMin() const { return QString::fromStdString(par_min_); }
  void setParMin(const QString& v);
  QString parMax() const { return QString::fromStdString(par_max_); }
  void setParMax(const QString& v);
  QString parMinError() const;
  QString parMaxError() const;
  // "loading", "error", "empty" or "ready"; "" without a branch.
  QString historyState() const { return QString::fromStdString(history_state_); }
  bool historyRetrying() const { return history_retrying_; }
  // id, type, when, note, quantity, positive, balance.
  QVariantList movements() const { return movements_; }
  // Blank or unreadable levels are cleared.
  Q_INVOKABLE void savePars();
  // Opens a count of this ingredient, unless the branch already has one open.
  Q_INVOKABLE void count();
  Q_INVOKABLE void retryHistory();
  // The user is about to edit the ingredient: the dialog's lists are read ahead.
  Q_INVOKABLE void warmDialog();
  api::SetParRequest pars_request() const;

 signals:
  void shownChanged();
  void parsChanged();
  void historyChanged();
  // The count page should be shown (a count was started or one is open).
  void countOpened();

 protected:
  void reload() override;

 private:
  void seed_pars();
  QString level_problem(const std::string& typed) const;
  bool pars_checked_ = false;  // a save was refused for the levels: their problems show until mended
  std::string id_, par_min_, par_max_, history_state_;
  bool history_retrying_ = false;
  std::optional<api::OrgIngredient> ingredient_;
  std::optional<api::BranchStockRow> stock_;
  bool stock_known_ = false;
  std::optional<std::pair<std::optional<double>, std::optional<double>>> seeded_;
  std::vector<api::Stocktake> stocktakes_;
  QVariantList movements_;
  bool counting_ = false;
};

// What needs attention in stock today, for the branch in scope or the whole
// organisation: four figures, the rows below their reorder point, the orders
// still to arrive and today's waste. Each section keeps its own read state: a
// read that fails shows its own error while the others stand.
class TodayModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasBranch READ hasBranch NOTIFY todayChanged)
  Q_PROPERTY(bool firstRun READ firstRun NOTIFY todayChanged)
  // The four figures, in the ledger strip's order: value, low, deliveries, counts.
  Q_PROPERTY(QVariantList figures READ figures NOTIFY todayChanged)
  Q_PROPERTY(palvo::app::RecordListModel* lowRows READ lowRows CONSTANT)
  Q_PROPERTY(bool lowAwaiting READ lowAwaiting NOTIFY todayChanged)
  Q_PROPERTY(bool lowRefreshing READ lowRefreshing NOTIFY todayChanged)
  Q_PROPERTY(QString lowError READ lowError NOTIFY todayChanged)
  // The heading's counter: shown once the rows are known and not failed.
  Q_PROPERTY(bool lowCountShown READ lowCountShown NOTIFY todayChanged)
  Q_PROPERTY(int lowCount READ lowCount NOTIFY todayChanged)
  Q_PROPERTY(int criticalCount READ criticalCount NOTIFY todayChanged)
  Q_PROPERTY(QVariantList arriving READ arriving NOTIFY todayChanged)
  Q_PROPERTY(bool arrivingAwaiting READ arrivingAwaiting NOTIFY todayChanged)
  Q_PROPERTY(bool arrivingFailed READ arrivingFailed NOTIFY todayChanged)
  Q_PROPERTY(bool arrivingLoading READ arrivingLoading NOTIFY todayChanged)
  Q_PROPERTY(QVariantList waste READ waste NOTIFY todayChanged)
  Q_PROPERTY(bool wasteAwaiting READ wasteAwaiting NOTIFY todayChanged)
  Q_PROPERTY(bool wasteFailed READ wasteFailed NOTIFY todayChanged)
  Q_PROPERTY(bool wasteLoading READ wasteLoading NOTIFY todayChanged)

 public:
  explicit TodayModel(QObject* parent = nullptr);
  bool hasBranch() const { return !branch().empty(); }
  bool firstRun() const;
  QVariantList figures() const;
  RecordListModel* lowRows() { return &lowRows_; }
  bool lowAwaiting() const { return awaiting_first(low_); }
  bool lowRefreshing() const { return low_.loading && low_.has_value(); }
  QString lowError() const;
  bool lowCountShown() const { return !lowAwaiting() && lowError().isEmpty(); }
  int lowCount() const { return static_cast<int>(low_rows().size()); }
  int criticalCount() const;
  int arrivingCount() const { return static_cast<int>(arriving_orders_list().size()); }
  // Counts due: none (-1) without a branch; 0 while the stock rows are unknown.
  int countsDue() const;
  double stockValue() const { return valuation_.value ? static_cast<double>(valuation_.value->total_value) : 0; }
  QVariantList arriving() const;
  bool arrivingAwaiting() const { return awaiting_first(orders_); }
  bool arrivingFailed() const { return failed_first(orders_); }
  bool arrivingLoading() const { return orders_.loading; }
  QVariantList waste() const;
  bool wasteAwaiting() const { return hasBranch() && awaiting_first(waste_); }
  bool wasteFailed() const { return hasBranch() && failed_first(waste_); }
  bool wasteLoading() const { return waste_.loading; }
  // Today's bounds, Unix ms (the first and the last millisecond of the local day).
  std::pair<int64_t, int64_t> bounds() const { return bounds_; }

  Q_INVOKABLE void refreshLowStock();
  Q_INVOKABLE void refreshOrders();
  Q_INVOKABLE void refreshWaste();
  // What a one-click reorder of a low row opens the order dialog with:
  // branchId, supplierId and lines ({org_ingredient_id, unit, quantity}).
  Q_INVOKABLE QVariantMap reorder(const QString& rowKey) const;
  // The pointer rests on an order's receive button: the order is read ahead.
  Q_INVOKABLE void warmOrder(const QString& orderId);
  // The pointer rests on a link to another stock page: its reads go ahead.
  Q_INVOKABLE void warmRoute(const QString& path);

 signals:
  void todayChanged();

 protected:
  void reload() override;

 private:
  const std::vector<api::LowStockRow>& low_rows() const;
  std::vector<api::PurchaseOrder> arriving_orders_list() const;
  std::string orders_key() const;
  std::string reason_label(const std::string& reason) const;
  void rebuild();
  RecordListModel lowRows_;
  std::pair<int64_t, int64_t> bounds_{0, 0};
  AsyncValue<api::InventoryValuationReport> valuation_;
  AsyncValue<std::vector<api::LowStockRow>> low_;
  AsyncValue<std::vector<api::PurchaseOrder>> orders_;
  AsyncValue<std::vector<api::BranchStockRow>> stock_;
  AsyncValue<std::vector<api::Stocktake>> stocktakes_;
  AsyncValue<std::vector<api::StockMovement>> waste_;
};

}  // namespace palvo::app::inventory
