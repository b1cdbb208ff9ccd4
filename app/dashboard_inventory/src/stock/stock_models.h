#pragma once
// The ingredients page (the catalogue, with a branch's stock when one is in
// scope) and the today page (what needs attention in stock today).

#include "shared/inventory_export.h"
#include "shared/stock_rules.h"

#include "palvo/api/purchasing_api.h"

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
  Q_PROPERTY(QString historyState READ historyState NOTIFY historyChanged)
  Q_PROPERTY(QVariantList movements READ movements NOTIFY historyChanged)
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
  // "loading", "error", "empty" or "ready"; "" without a branch.
  QString historyState() const { return QString::fromStdString(history_state_); }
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
  std::string id_, par_min_, par_max_, history_state_;
  std::optional<api::OrgIngredient> ingredient_;
  std::optional<api::BranchStockRow> stock_;
  bool stock_known_ = false;
  std::optional<std::pair<std::optional<double>, std::optional<double>>> seeded_;
  std::vector<api::Stocktake> stocktakes_;
  QVariantList movements_;
  bool counting_ = false;
};

class TodayModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasBranch READ hasBranch NOTIFY figuresChanged)
  Q_PROPERTY(double stockValue READ stockValue NOTIFY figuresChanged)
  Q_PROPERTY(int unknownCosts READ unknownCosts NOTIFY figuresChanged)
  Q_PROPERTY(int lowCount READ lowCount NOTIFY figuresChanged)
  Q_PROPERTY(int criticalCount READ criticalCount NOTIFY figuresChanged)
  Q_PROPERTY(int countsDue READ countsDue NOTIFY figuresChanged)
  Q_PROPERTY(double wasteValue READ wasteValue NOTIFY figuresChanged)
  Q_PROPERTY(int wasteCount READ wasteCount NOTIFY figuresChanged)
  Q_PROPERTY(bool openCount READ openCount NOTIFY figuresChanged)
  Q_PROPERTY(palvo::app::RecordListModel* lowRows READ lowRows CONSTANT)
  Q_PROPERTY(palvo::app::RecordListModel* arriving READ arriving CONSTANT)

 public:
  explicit TodayModel(QObject* parent = nullptr);
  bool hasBranch() const { return !branch().empty(); }
  double stockValue() const { return stock_value_; }
  int unknownCosts() const { return unknown_costs_; }
  int lowCount() const { return lowRows_.count(); }
  int criticalCount() const { return critical_; }
  int countsDue() const { return counts_due_; }
  double wasteValue() const { return waste_value_; }
  int wasteCount() const { return waste_count_; }
  bool openCount() const { return open_count_; }
  RecordListModel* lowRows() { return &lowRows_; }
  RecordListModel* arriving() { return &arriving_; }

 signals:
  void figuresChanged();

 protected:
  void reload() override;

 private:
  void rebuild();
  RecordListModel lowRows_;
  RecordListModel arriving_;
  std::vector<api::BranchStockRow> stock_;
  std::vector<api::StockMovement> waste_;
  std::vector<api::PurchaseOrder> orders_;
  double stock_value_ = 0, waste_value_ = 0;
  int unknown_costs_ = 0, critical_ = 0, counts_due_ = 0, waste_count_ = 0;
  bool open_count_ = false;
};

}  // namespace palvo::app::inventory
