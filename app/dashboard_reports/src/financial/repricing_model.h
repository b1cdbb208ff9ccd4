#pragma once
// The repricing tab: the item sizes of the branch in scope (or of every branch)
// whose margin misses the target, with the lowest whole-pound price that
// reaches it, and how much of the menu could be judged. Read-only: prices are
// changed on the menu's pricing page.

#include "palvo/app/reports/fin_data.h"
#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"

#include <optional>

namespace palvo::app::reports {

class RepricingModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(palvo::app::RecordListModel* rows READ rows CONSTANT)
  Q_PROPERTY(bool hasReport READ hasReport NOTIFY reportChanged)
  Q_PROPERTY(QString coverageText READ coverageText NOTIFY reportChanged)
  Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY reportChanged)
  // Whether the person may change prices, so that the way to the pricing page is offered.
  Q_PROPERTY(bool canAdjust READ canAdjust NOTIFY permissionsChanged)

 public:
  explicit RepricingModel(QObject* parent = nullptr);

  RecordListModel* rows() { return &rows_; }
  bool hasReport() const { return report_.has_value(); }
  QString coverageText() const;
  QString emptyMessage() const;
  bool canAdjust() const { return can("menu.items.edit"); }
  std::string branch_key() const { return branch().empty() ? kAllBranches : branch(); }

  Q_INVOKABLE void retry();
  // Opens the menu's pricing page, where prices are changed.
  Q_INVOKABLE void openPricing();
  Q_INVOKABLE void warmPricing();

 signals:
  void reportChanged();

 protected:
  void reload() override;

 private:
  void show();
  RecordListModel rows_;
  std::optional<api::RepricingReport> report_;
};

}  // namespace palvo::app::reports
