#pragma once
// The overview tab of the operations report: the sales of the scope's branch
// (or of every branch) over its period as key figures, the revenue by payment
// method, the ten categories with the most revenue and the best-selling items.

#include "operations/ops_data.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QVariantList>

namespace palvo::app::reports {

class OpsOverviewModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  // [{id, label, value, tone}] for the ledger strip.
  Q_PROPERTY(QVariantList figures READ figures NOTIFY reportChanged)
  // [{method, label, value (piastres), amount (text)}], largest first.
  Q_PROPERTY(QVariantList payments READ payments NOTIFY reportChanged)
  // Bars: [{label, value, share, tip}]; and the axis texts.
  Q_PROPERTY(QVariantList categories READ categories NOTIFY reportChanged)
  Q_PROPERTY(QStringList categoryTicks READ categoryTicks NOTIFY reportChanged)
  // [{rank, name, sold, revenue}] in the report's order, at most ten.
  Q_PROPERTY(QVariantList topItems READ topItems NOTIFY reportChanged)
  Q_PROPERTY(bool hasReport READ hasReport NOTIFY reportChanged)

 public:
  explicit OpsOverviewModel(QObject* parent = nullptr) : ScreenModel(parent) {}
  QVariantList figures() const { return figures_; }
  QVariantList payments() const { return payments_; }
  QVariantList categories() const { return categories_; }
  QStringList categoryTicks() const { return ticks_; }
  QVariantList topItems() const { return top_; }
  bool hasReport() const { return has_report_; }
  std::string key() const;

  Q_INVOKABLE void retry();

 signals:
  void reportChanged();

 protected:
  void attached_once(Container& container) override;
  void reload() override;

 private:
  void show(const api::BranchSalesReport* report);

  QVariantList figures_, payments_, categories_, top_;
  QStringList ticks_;
  bool has_report_ = false;
};

}  // namespace palvo::app::reports
