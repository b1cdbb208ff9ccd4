#pragma once
// The home page's view-model (`HomeModel` of Palvo.Overview): the scope's
// key figures, payment mix and branch ranking, the revenue trend, the open
// tills, the margin watch, the delivery figures and the setup nudge, each
// card with its own loading, failure and empty state and its own retry.

#include "palvo/app/overview/home_data.h"
#include "palvo/app/scaffold/view_model.h"

#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace palvo::app::overview {

class HomeModel : public ViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(qint64 revenue READ revenue NOTIFY figuresChanged)
  Q_PROPERTY(qint64 orders READ orders NOTIFY figuresChanged)
  Q_PROPERTY(qint64 voided READ voided NOTIFY figuresChanged)
  Q_PROPERTY(qint64 tips READ tips NOTIFY figuresChanged)
  Q_PROPERTY(qint64 avgTicket READ avgTicket NOTIFY figuresChanged)
  Q_PROPERTY(bool kpiLoading READ kpiLoading NOTIFY figuresChanged)
  Q_PROPERTY(bool kpiFailed READ kpiFailed NOTIFY figuresChanged)
  Q_PROPERTY(bool paymentsFailed READ paymentsFailed NOTIFY figuresChanged)
  Q_PROPERTY(bool comparisonFailed READ comparisonFailed NOTIFY figuresChanged)
  Q_PROPERTY(QVariantList payments READ payments NOTIFY listsChanged)
  Q_PROPERTY(QVariantList rankedBranches READ rankedBranches NOTIFY listsChanged)
  Q_PROPERTY(bool branchScope READ branchScope NOTIFY figuresChanged)
  Q_PROPERTY(QString branchName READ branchName NOTIFY figuresChanged)
  Q_PROPERTY(bool hasOrganisation READ hasOrganisation NOTIFY figuresChanged)
  Q_PROPERTY(QString presetKey READ presetKey NOTIFY scopeLineChanged)
  Q_PROPERTY(QString presetDefault READ presetDefault NOTIFY scopeLineChanged)
  Q_PROPERTY(QString zoneKey READ zoneKey NOTIFY scopeLineChanged)
  Q_PROPERTY(QString zoneCity READ zoneCity NOTIFY scopeLineChanged)
  Q_PROPERTY(bool comparisonAwaiting READ comparisonAwaiting NOTIFY figuresChanged)
  // {awaiting, failed, loading, labels, values}
  Q_PROPERTY(QVariantMap trend READ trend NOTIFY trendChanged)
  // {shown, awaiting, failed, loading, rows: [{teller, device, verification, flagged, since}]}
  Q_PROPERTY(QVariantMap tills READ tills NOTIFY tillsChanged)
  // {awaiting, failed, loading, empty, marginKnown, marginPct?, change?, up, openSignals,
  //  costUnknown, top, bottom: [{name, size, margin?, reason}]}
  Q_PROPERTY(QVariantMap margin READ margin NOTIFY marginChanged)
  // {awaiting, failed, loading, revenue, orders, avg, fees, maxRevenue,
  //  channels: [{channel, revenue, orders, fees, cancelled, share}]}
  Q_PROPERTY(QVariantMap delivery READ delivery NOTIFY deliveryChanged)
  // {visible, done, total}
  Q_PROPERTY(QVariantMap nudge READ nudge NOTIFY nudgeChanged)

 public:
  explicit HomeModel(QObject* parent = nullptr);
  ~HomeModel() override;

  const HomeData& data() const { return data_; }
  qint64 revenue() const { return kpis_.revenue; }
  qint64 orders() const { return kpis_.orders; }
  qint64 voided() const { return kpis_.voided; }
  qint64 tips() const { return kpis_.tips; }
  qint64 avgTicket() const { return kpis_.avg_ticket(); }
  bool kpiLoading() const { return data_.kpi_loading(); }
  bool kpiFailed() const { return data_.kpi_failed(); }
  bool paymentsFailed() const { return data_.payments_failed(); }
  bool comparisonFailed() const { return data_.comparison.failed; }
  QVariantList payments() const { return payments_; }
  QVariantList rankedBranches() const { return ranked_; }
  bool branchScope() const { return data_.branch_id.has_value(); }
  QString branchName() const;
  bool hasOrganisation() const { return !org_key_.empty(); }

  QString presetKey() const { return preset_key_; }
  QString presetDefault() const { return preset_default_; }
  QString zoneKey() const { return zone_key_; }
  QString zoneCity() const { return zone_city_; }

  bool comparisonAwaiting() const { return data_.comparison.awaiting_first(); }
  QVariantMap trend() const { return trend_; }
  QVariantMap tills() const { return tills_; }
  QVariantMap margin() const { return margin_; }
  QVariantMap delivery() const { return delivery_; }
  QVariantMap nudge() const { return nudge_; }

  // Reads the failed reads again.
  Q_INVOKABLE void retry();
  // Each card's retry: the one read that card shows.
  Q_INVOKABLE void retryPayments();
  Q_INVOKABLE void retryBranches();
  Q_INVOKABLE void retryTrend();
  Q_INVOKABLE void retryMargin();
  Q_INVOKABLE void retryDelivery();
  // Hides the setup nudge until the program ends.
  Q_INVOKABLE void dismissNudge();

 signals:
  void figuresChanged();
  // Only when the lists' contents change: the page keeps its rows otherwise.
  void listsChanged();
  void scopeLineChanged();
  void trendChanged();
  void tillsChanged();
  void marginChanged();
  void deliveryChanged();
  void nudgeChanged();

 protected:
  void onAttached(Container& container) override;

 private:
  void rescope();
  void refresh_state();
  void refresh_trend();
  void refresh_tills();
  void refresh_margin();
  void refresh_delivery();
  void refresh_nudge();
  std::string org_key_, branch_key_, series_key_, waste_key_, till_key_, granularity_;
  std::vector<Subscription> reads_;
  QVariantMap trend_, tills_, margin_, delivery_, nudge_;
  HomeData data_;
  HomeKpis kpis_;
  QVariantList payments_, ranked_;
  QString preset_key_, preset_default_, zone_key_, zone_city_;
};

}  // namespace palvo::app::overview
