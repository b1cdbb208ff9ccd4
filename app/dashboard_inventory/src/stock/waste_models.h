#pragma once
// The waste log of a branch (or of every branch the person sees) with its
// totals by reason, and the dialog that records waste at a branch.

#include "shared/inventory_export.h"
#include "shared/stock_rules.h"

#include "palvo/app/services/query_cache.h"

#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QVariantList>
#include <vector>

namespace palvo::app::inventory {

class WasteModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(palvo::app::RecordListModel* rows READ rows CONSTANT)
  // The reason totals of the scope's period: {reason, value}, then the total.
  Q_PROPERTY(QVariantList byReason READ byReason NOTIFY reportChanged)
  Q_PROPERTY(double total READ total NOTIFY reportChanged)
  Q_PROPERTY(QString totalText READ totalText NOTIFY reportChanged)
  Q_PROPERTY(bool reportAwaiting READ reportAwaiting NOTIFY reportChanged)
  Q_PROPERTY(bool reportFailed READ reportFailed NOTIFY reportChanged)
  Q_PROPERTY(bool reportLoading READ reportLoading NOTIFY reportChanged)
  Q_PROPERTY(bool logAwaiting READ logAwaiting NOTIFY logChanged)
  Q_PROPERTY(QString logError READ logError NOTIFY logChanged)
  Q_PROPERTY(bool hasBranch READ hasBranch NOTIFY logChanged)
  Q_PROPERTY(bool canRecord READ canRecord NOTIFY permissionsChanged)
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)

 public:
  explicit WasteModel(QObject* parent = nullptr);
  bool exporting() const { return exporting_; }
  // The whole log (every page, at most 50,000 rows) as the "Palvo-Waste" workbook.
  Q_INVOKABLE void exportExcel();
  ExcelConfig workbook() const { return workbook(log_); }
  ExcelConfig workbook(const std::vector<api::StockMovement>& log) const;
  RecordListModel* rows() { return &rows_; }
  QVariantList byReason() const { return by_reason_; }
  double total() const { return total_; }
  QString totalText() const { return total_text_; }
  bool reportAwaiting() const { return awaiting_first(report_); }
  bool reportFailed() const { return failed_first(report_); }
  bool reportLoading() const { return report_.loading; }
  bool logAwaiting() const { return awaiting_first(log_read_); }
  QString logError() const;
  bool hasBranch() const { return !branch().empty(); }
  bool canRecord() const { return can("inventory.waste.record"); }
  Q_INVOKABLE void retry();
  Q_INVOKABLE void retryReport();
  // The pointer rests on the record button: the branch's stock is read ahead for its dialog.
  Q_INVOKABLE void warmRecord();

 signals:
  void logChanged();
  void reportChanged();
  void exportingChanged();

 protected:
  void reload() override;

 private:
  std::string log_key() const;
  std::string reason_label(const std::optional<std::string>& reason) const;
  void show(const std::vector<api::StockMovement>& log);
  void show_report();
  std::vector<api::StockMovement> log_;
  AsyncValue<std::vector<api::StockMovement>> log_read_;
  AsyncValue<std::vector<api::WasteReportRow>> report_;
  std::string report_key_;
  bool exporting_ = false;
  RecordListModel rows_;
  QVariantList by_reason_;
  double total_ = 0;
  QString total_text_;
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
  Q_PROPERTY(bool negativeQuantity READ negativeQuantity NOTIFY formChanged)
  Q_PROPERTY(bool ready READ ready NOTIFY formChanged)
  Q_PROPERTY(QVariantList reasons READ reasons NOTIFY languageChanged)
  // The stock read: failed with nothing to show (a retry offered), or loaded with
  // no row ever moved at the branch (counting first is suggested).
  Q_PROPERTY(bool stockFailed READ stockFailed NOTIFY formChanged)
  Q_PROPERTY(QString stockError READ stockError NOTIFY formChanged)
  Q_PROPERTY(bool stockLoading READ stockLoading NOTIFY formChanged)
  Q_PROPERTY(bool countFirst READ countFirst NOTIFY formChanged)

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
  bool negativeQuantity() const;
  bool ready() const;
  QVariantList reasons() const;
  bool stockFailed() const { return failed_first(stock_read_); }
  QString stockError() const { return stockFailed() ? error_text(stock_read_.error) : QString(); }
  bool stockLoading() const { return stock_read_.loading; }
  bool countFirst() const;
  Q_INVOKABLE void retryStock();
  // The pointer rests on the count-first link: the counts page's reads go ahead.
  Q_INVOKABLE void warmCounts();
  // The form as the dialog opens: the preset ingredient (or none), nothing typed, "expired".
  Q_INVOKABLE void start(const QString& presetIngredientId);
  // What the record button sends.
  api::CreateWasteRequest request() const;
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
  AsyncValue<std::vector<api::BranchStockRow>> stock_read_;
  QVariantList options_;
  std::string ingredient_, quantity_, reason_ = "expired", note_;
};

}  // namespace palvo::app::inventory
