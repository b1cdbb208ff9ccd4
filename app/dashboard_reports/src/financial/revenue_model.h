#pragma once
// The revenue tab: how sales moved over the scope's period, by day or by
// month, or their typical hour of the day or day of the week; revenue, orders
// and discounts as three charts over the same labels.

#include "palvo/app/reports/fin_data.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QStringList>
#include <QVariantList>

namespace palvo::app::reports {

// Starts the reads of the revenue tab at a granularity ("peak_hours",
// "peak_days", "daily" or "monthly") over a period and a branch (or the
// every-branch id), ahead of the tab or the granularity being opened.
void fin_warm_revenue(Container& container, const std::string& gran, const std::string& from, const std::string& id,
                      const std::string& to);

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
  // The cards' state: the placeholder until the first answer (also while a
  // failure is retried), then a failure with retry.
  Q_PROPERTY(bool awaitingFirst READ awaitingFirst NOTIFY seriesChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY seriesChanged)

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
  bool awaitingFirst() const { return !loaded_ && (status() != Status::Error || loading()); }
  bool failed() const { return !loaded_ && status() == Status::Error && !loading(); }

  // The tip of a point of one of the three charts ("revenue", "orders" or
  // "discounts"): [{label, value, strong, gap, method (a payment method's
  // code for its dot), rank (its place in the payment mix)}].
  Q_INVOKABLE QVariantList tip(const QString& chart, int index) const;

  Q_INVOKABLE void retry();
  // Intent on a granularity: its series read ahead.
  Q_INVOKABLE void warmGranularity(const QString& gran);

  // What a point's tips are made of, as received.
  struct Point {
    int64_t revenue = 0;
    int64_t orders = 0;
    int64_t discount = 0;
    int64_t line_items = 0;
    int64_t addons = 0;
    double avg_orders = 0;
    int64_t avg_revenue = 0;
    double revenue_pct = 0;
    double orders_pct = 0;
    // Positive payment amounts, largest first (series points only).
    std::vector<std::pair<std::string, int64_t>> mix;
  };
  const std::vector<Point>& points() const { return points_; }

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
  std::vector<Point> points_;
  bool loaded_ = false;
};

}  // namespace palvo::app::reports
