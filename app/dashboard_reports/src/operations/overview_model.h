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
  // How many menu items the organisation leaves out of the items-sold count,
  // and the items-sold card's caption saying so (empty when none).
  Q_PROPERTY(int excludedCount READ excludedCount NOTIFY reportChanged)
  Q_PROPERTY(QString excludedCaption READ excludedCaption NOTIFY reportChanged)

 public:
  explicit OpsOverviewModel(QObject* parent = nullptr) : ScreenModel(parent) {
    use_failure_words(ops_error_text);
    attach_as_made();
  }
  QVariantList figures() const { return figures_; }
  QVariantList payments() const { return payments_; }
  QVariantList categories() const { return categories_; }
  QStringList categoryTicks() const { return ticks_; }
  QVariantList topItems() const { return top_; }
  bool hasReport() const { return has_report_; }
  int excludedCount() const { return static_cast<int>(excluded_.size()); }
  QString excludedCaption() const;
  std::string key() const;

  Q_INVOKABLE void retry();
  // Intent on the exclusion trigger: the organisation's menu items read ahead.
  Q_INVOKABLE void warmMenuItems();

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
  std::vector<std::string> excluded_;
  // The key of the report on screen: while only the left-out items differ
  // from it, its figures stay until the new report arrives.
  std::string shown_key_;
};

}  // namespace palvo::app::reports
