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
