#pragma once
// The home page's view-model (`HomeModel` of Palvo.Overview): the scope's
// key figures, payment mix and branch ranking, with loading and failure.

#include "palvo/app/overview/home_data.h"
#include "palvo/app/scaffold/view_model.h"

#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QVariantList>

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
  Q_PROPERTY(bool paymentsFailed READ paymentsFailed NOTIFY figuresChanged)
  Q_PROPERTY(bool comparisonFailed READ comparisonFailed NOTIFY figuresChanged)
  Q_PROPERTY(QVariantList payments READ payments NOTIFY figuresChanged)
  Q_PROPERTY(QVariantList rankedBranches READ rankedBranches NOTIFY figuresChanged)
  Q_PROPERTY(bool branchScope READ branchScope NOTIFY figuresChanged)
  Q_PROPERTY(QString branchName READ branchName NOTIFY figuresChanged)
  Q_PROPERTY(bool hasOrganisation READ hasOrganisation NOTIFY figuresChanged)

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
  bool paymentsFailed() const { return data_.payments_failed(); }
  bool comparisonFailed() const { return data_.comparison.failed; }
  QVariantList payments() const;
  QVariantList rankedBranches() const;
  bool branchScope() const { return data_.branch_id.has_value(); }
  QString branchName() const;
  bool hasOrganisation() const { return !org_key_.empty(); }

  // Reads the failed reads again.
  Q_INVOKABLE void retry();

 signals:
  void figuresChanged();

 protected:
  void onAttached(Container& container) override;

 private:
  void rescope();
  void refresh_state();
  std::string org_key_, branch_key_;
  std::vector<Subscription> reads_;
  HomeData data_;
  HomeKpis kpis_;
};

}  // namespace palvo::app::overview
