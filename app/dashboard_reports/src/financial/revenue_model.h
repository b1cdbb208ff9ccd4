#pragma once
// The revenue tab: how sales moved over the scope's period, by day or by
// month, or their typical hour of the day or day of the week; revenue, orders
// and discounts as three charts over the same labels.

#include "palvo/app/reports/fin_data.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QStringList>
#include <QVariantList>

namespace palvo::app::reports {

class RevenueModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  // "peak_hours", "peak_days", "daily" or "monthly"; anything else reads as "daily".
  Q_PROPERTY(QString granularity READ granularity WRITE setGranularity NOTIFY granularityChanged)
  Q_PROPERTY(QVariantList granularities READ granularities NOTIFY languageChanged)
  Q_PROPERTY(QStringList labels READ labels NOTIFY seriesChanged)
  Q_PROPERTY(QVariantList revenue READ revenue NOTIFY seriesChanged)
  Q_PROPERTY(QVariantList orders READ orders NOTIFY seriesChanged)
  Q_PROPERTY(QVariantList discounts READ discounts NOTIFY seriesChanged)
  Q_PROPERTY(bool hasData READ hasData NOTIFY seriesChanged)
  Q_PROPERTY(bool peak READ peak NOTIFY granularityChanged)

 public:
  explicit RevenueModel(QObject* parent = nullptr);
  QString granularity() const { return QString::fromStdString(gran_); }
  void setGranularity(const QString& gran);
  QVariantList granularities() const;
  QStringList labels() const { return labels_; }
  QVariantList revenue() const { return revenue_; }
  QVariantList orders() const { return orders_; }
  QVariantList discounts() const { return discounts_; }
  bool hasData() const { return loaded_; }
  bool peak() const { return gran_.rfind("peak", 0) == 0; }

  Q_INVOKABLE void retry();

 signals:
  void granularityChanged();
  void seriesChanged();

 protected:
  void attached_once(Container& container) override;
  void reload() override;

 private:
  std::string id() const { return branch().empty() ? std::string(kAllBranches) : branch(); }
  void clear();
  std::string gran_ = "daily";
  std::string from_, to_;
  QStringList labels_;
  QVariantList revenue_, orders_, discounts_;
  bool loaded_ = false;
};

}  // namespace palvo::app::reports
