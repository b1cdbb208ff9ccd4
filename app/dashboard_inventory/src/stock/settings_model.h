#pragma once
// The organisation's stock settings: the variance threshold of stock counts
// and the ingredient categories (add, mark as packaging, delete with their
// ingredients moved to another category).

#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QVariantList>
#include <optional>

namespace palvo::app::inventory {

class InventorySettingsModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString threshold READ threshold WRITE setThreshold NOTIFY settingsChanged)
  Q_PROPERTY(QString thresholdError READ thresholdError NOTIFY settingsChanged)
  Q_PROPERTY(palvo::app::RecordListModel* categories READ categories CONSTANT)
  Q_PROPERTY(QVariantList targets READ targets NOTIFY settingsChanged)
  Q_PROPERTY(bool canAdjust READ canAdjust NOTIFY permissionsChanged)

 public:
  explicit InventorySettingsModel(QObject* parent = nullptr);
  QString threshold() const;
  void setThreshold(const QString& text);
  QString thresholdError() const { return QString::fromStdString(threshold_error_); }
  RecordListModel* categories() { return &categories_; }
  QVariantList targets() const { return targets_; }
  bool canAdjust() const { return can("inventory.adjust"); }
  Q_INVOKABLE void saveThreshold();
  Q_INVOKABLE void addCategory(const QString& name);
  Q_INVOKABLE void setPackaging(const QString& id, bool packaging);
  // `reassignTo` takes the category's ingredients ("" when it has none).
  Q_INVOKABLE void deleteCategory(const QString& id, const QString& reassignTo);

 signals:
  void settingsChanged();

 protected:
  void reload() override;

 private:
  std::optional<double> saved_;
  std::optional<std::string> typed_;
  std::string threshold_error_;
  RecordListModel categories_;
  QVariantList targets_;
};

}  // namespace palvo::app::inventory
