#pragma once
// The waste log of a branch (or of every branch the person sees) with its
// totals by reason, and the dialog that records waste at a branch.

#include "shared/inventory_export.h"
#include "shared/stock_rules.h"

#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QVariantList>
#include <vector>

namespace palvo::app::inventory {

class WasteModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(palvo::app::RecordListModel* rows READ rows CONSTANT)
  Q_PROPERTY(QVariantList byReason READ byReason NOTIFY logChanged)
  Q_PROPERTY(double total READ total NOTIFY logChanged)
  Q_PROPERTY(bool hasBranch READ hasBranch NOTIFY logChanged)
  Q_PROPERTY(bool canRecord READ canRecord NOTIFY permissionsChanged)
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)

 public:
  explicit WasteModel(QObject* parent = nullptr);
  bool exporting() const { return exporting_; }
  // The log as the "Palvo-Waste" workbook, one row per entry.
  Q_INVOKABLE void exportExcel();
  ExcelConfig workbook() const;
  RecordListModel* rows() { return &rows_; }
  QVariantList byReason() const { return by_reason_; }
  double total() const { return total_; }
  bool hasBranch() const { return !branch().empty(); }
  bool canRecord() const { return can("inventory.waste.record"); }
  Q_INVOKABLE void retry();

 signals:
  void logChanged();
  void exportingChanged();

 protected:
  void reload() override;

 private:
  void show(const std::vector<api::StockMovement>& log);
  std::vector<api::StockMovement> log_;
  bool exporting_ = false;
  RecordListModel rows_;
  QVariantList by_reason_;
  double total_ = 0;
};

class RecordWasteModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList ingredients READ ingredients NOTIFY formChanged)
  Q_PROPERTY(QString ingredientId READ ingredientId WRITE setIngredientId NOTIFY formChanged)
  Q_PROPERTY(QString quantity READ quantity WRITE setQuantity NOTIFY formChanged)
  Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY formChanged)
  Q_PROPERTY(QString note READ note WRITE setNote NOTIFY formChanged)
  Q_PROPERTY(QString onHandText READ onHandText NOTIFY formChanged)
  Q_PROPERTY(bool exceeds READ exceeds NOTIFY formChanged)
  Q_PROPERTY(bool invalidQuantity READ invalidQuantity NOTIFY formChanged)
  Q_PROPERTY(bool ready READ ready NOTIFY formChanged)
  Q_PROPERTY(QVariantList reasons READ reasons NOTIFY languageChanged)

 public:
  explicit RecordWasteModel(QObject* parent = nullptr);
  QVariantList ingredients() const { return options_; }
  QString ingredientId() const { return QString::fromStdString(ingredient_); }
  void setIngredientId(const QString& v);
  QString quantity() const { return QString::fromStdString(quantity_); }
  void setQuantity(const QString& v);
  QString reason() const { return QString::fromStdString(reason_); }
  void setReason(const QString& v);
  QString note() const { return QString::fromStdString(note_); }
  void setNote(const QString& v);
  QString onHandText() const;
  bool exceeds() const;
  bool invalidQuantity() const;
  bool ready() const;
  QVariantList reasons() const;
  Q_INVOKABLE void reset();
  Q_INVOKABLE void save();

 signals:
  void formChanged();
  void saved();

 protected:
  void reload() override;

 private:
  const api::BranchStockRow* chosen() const;
  std::vector<api::BranchStockRow> stock_;
  QVariantList options_;
  std::string ingredient_, quantity_, reason_ = "expired", note_;
};

}  // namespace palvo::app::inventory
