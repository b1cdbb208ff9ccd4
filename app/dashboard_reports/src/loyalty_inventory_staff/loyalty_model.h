#pragma once
// The loyalty report: for the scope's branch (or the organisation) and period,
// the members' behaviour as five rates, the return rate of each campaign and
// the programme's outstanding balance week by week. Only the open tab is
// read; intent on a tab loads its data ahead.

#include "palvo/api/loyalty_api.h"
#include "shared/report_page_model.h"

#include <QVariantList>

#include <string>
#include <vector>

namespace palvo::app::reports {

// Keyed "from\nbranch id (empty for the organisation)\nto".
extern FutureProvider<api::LoyaltyBehavior> loyaltyBehaviorProvider;
extern FutureProvider<api::LiabilityTrend> loyaltyLiabilityProvider;
extern FutureProvider<api::CampaignEffectiveness> loyaltyCampaignsProvider;

// The value axis of the liability chart: whole steps, zero always inside,
// room below zero for a negative balance.
struct LiabilityAxis {
  double min = 0, max = 1, step = 1;
};
LiabilityAxis liability_bounds(const std::vector<double>& values);

class LoyaltyReportModel : public ReportPageModel {
  Q_OBJECT
  QML_ELEMENT
  // "overview", "campaigns" or "liability" (the page's remembered tab).
  Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY tabChanged)
  Q_PROPERTY(bool awaitingFirst READ awaitingFirst NOTIFY reportChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY reportChanged)
  Q_PROPERTY(bool reloading READ reloading NOTIFY reportChanged)
  // Five cards: {id, label, text, icon, tone, hint, loading}.
  Q_PROPERTY(QVariantList cards READ cards NOTIFY reportChanged)
  // {key, name, rate, fill, hint} per campaign; empty when none was sent.
  Q_PROPERTY(QVariantList campaigns READ campaigns NOTIFY reportChanged)
  Q_PROPERTY(QString liabilityHint READ liabilityHint NOTIFY reportChanged)
  // {label, value, tip, reading (the bar to a screen reader)} per week, oldest first.
  Q_PROPERTY(QVariantList bars READ bars NOTIFY reportChanged)
  // {value, text} per step of the value axis, lowest first.
  Q_PROPERTY(QVariantList ticks READ ticks NOTIFY reportChanged)
  Q_PROPERTY(double axisMin READ axisMin NOTIFY reportChanged)
  Q_PROPERTY(double axisMax READ axisMax NOTIFY reportChanged)

 public:
  explicit LoyaltyReportModel(QObject* parent = nullptr);
  QString tab() const { return QString::fromStdString(tab_); }
  void setTab(const QString& tab);
  bool awaitingFirst() const { return awaiting_; }
  bool failed() const { return failed_; }
  bool reloading() const { return refetching_; }
  QVariantList cards() const { return cards_; }
  QVariantList campaigns() const { return campaigns_; }
  QString liabilityHint() const;
  QVariantList bars() const { return bars_; }
  QVariantList ticks() const { return ticks_; }
  double axisMin() const { return axis_.min; }
  double axisMax() const { return axis_.max; }
  std::string key() const;
  // The programme's unit in words: orders for a visits programme, else points.
  QString unit_label(const std::string& unit, std::optional<int64_t> count = std::nullopt) const;

  Q_INVOKABLE void retry();
  Q_INVOKABLE void warm(const QString& tab);

 signals:
  void tabChanged();
  void reportChanged();

 protected:
  void attached_once(Container& container) override;
  void reload() override;

 private:
  template <typename V>
  void take_state(const V& v);
  void show_behavior(const std::optional<api::LoyaltyBehavior>& b);
  void show_campaigns(const std::optional<api::CampaignEffectiveness>& c);
  void show_liability(const std::optional<api::LiabilityTrend>& t);

  std::string tab_ = "overview";
  bool awaiting_ = false, failed_ = false, refetching_ = false;
  QVariantList cards_, campaigns_, bars_, ticks_;
  std::string unit_ = "points";
  LiabilityAxis axis_;
  std::vector<Subscription> warm_;
};

}  // namespace palvo::app::reports
