#pragma once
// The staff pool report of the branch in scope: today's allowance of free
// staff drinks (the last day of the period), and the drinks recorded over the
// period with their comp, extras and cost, summed up in a band.

#include "palvo/api/staff_pool_api.h"
#include "palvo/app/scaffold/record_list_model.h"
#include "shared/report_page_model.h"

#include <QVariantList>

#include <optional>
#include <string>

namespace palvo::app::reports {

// Keyed "branch\nbusiness date" (today) and "branch\nfrom\nto" (drinks, summary); dates "YYYY-MM-DD".
extern FutureProvider<api::StaffPoolToday> staffPoolTodayProvider;
extern FutureProvider<std::vector<api::StaffDrink>> staffDrinksProvider;
extern FutureProvider<api::StaffDrinksSummary> staffDrinksSummaryProvider;

// The money of a drink: unpriced without a comp; the reported comp only when it differs.
struct StaffDrinkMoney {
  bool priced = false;
  int64_t comp = 0;
  std::optional<int64_t> extras, reported;
};
StaffDrinkMoney staff_drink_money(const api::StaffDrink& d);
// "Latte · large × 3".
std::string staff_drink_item_text(const api::StaffDrink& d);

class StaffPoolReportModel : public ReportPageModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasBranch READ hasBranch NOTIFY reportChanged)
  Q_PROPERTY(QString todayText READ todayText NOTIFY reportChanged)
  Q_PROPERTY(QString periodText READ periodText NOTIFY reportChanged)
  Q_PROPERTY(QString poolOnText READ poolOnText NOTIFY reportChanged)
  // Today's pool: awaiting, failed, off; the four figures {id, label, value, tone, icon, hint}.
  Q_PROPERTY(bool todayAwaiting READ todayAwaiting NOTIFY reportChanged)
  Q_PROPERTY(bool todayFailed READ todayFailed NOTIFY reportChanged)
  Q_PROPERTY(bool todayRetrying READ todayRetrying NOTIFY reportChanged)
  Q_PROPERTY(bool poolOff READ poolOff NOTIFY reportChanged)
  Q_PROPERTY(QVariantList stats READ stats NOTIFY reportChanged)
  // The summary band: [{label, value, tone}] (empty: none to show), and the unpriced line.
  Q_PROPERTY(bool summaryAwaiting READ summaryAwaiting NOTIFY reportChanged)
  Q_PROPERTY(bool summaryFailed READ summaryFailed NOTIFY reportChanged)
  Q_PROPERTY(QVariantList summary READ summary NOTIFY reportChanged)
  Q_PROPERTY(QString unpricedLine READ unpricedLine NOTIFY reportChanged)
  // The drinks table.
  Q_PROPERTY(palvo::app::RecordListModel* drinks READ drinks CONSTANT)
  Q_PROPERTY(bool drinksAwaiting READ drinksAwaiting NOTIFY reportChanged)
  Q_PROPERTY(QString drinksFailure READ drinksFailure NOTIFY reportChanged)
  Q_PROPERTY(bool drinksRetrying READ drinksRetrying NOTIFY reportChanged)
  Q_PROPERTY(bool severalDays READ severalDays NOTIFY reportChanged)
  Q_PROPERTY(bool anyUnpriced READ anyUnpriced NOTIFY reportChanged)
  // A drink's order opens only for a user who may read orders.
  Q_PROPERTY(bool canOpenOrders READ canOpenOrders NOTIFY permissionsChanged)

 public:
  explicit StaffPoolReportModel(QObject* parent = nullptr);
  bool hasBranch() const { return !branch().empty(); }
  QString todayText() const { return today_text_; }
  QString periodText() const { return period_text_; }
  QString poolOnText() const { return qtext("staffPool.poolOn", Json::object().add("date", today_text_.toStdString())); }
  bool todayAwaiting() const { return today_awaiting_; }
  bool todayFailed() const { return today_failed_; }
  bool todayRetrying() const { return today_retrying_; }
  bool poolOff() const { return today_ && !today_->enabled; }
  QVariantList stats() const;
  bool summaryAwaiting() const { return summary_awaiting_; }
  bool summaryFailed() const { return summary_failed_; }
  QVariantList summary() const;
  QString unpricedLine() const;
  RecordListModel* drinks() { return &drinks_; }
  bool drinksAwaiting() const { return drinks_awaiting_; }
  QString drinksFailure() const { return drinks_failure_; }
  bool drinksRetrying() const { return drinks_retrying_; }
  bool severalDays() const { return from_ != to_; }
  bool anyUnpriced() const { return any_unpriced_; }
  bool canOpenOrders() const { return can("orders.read"); }
  const std::string& from() const { return from_; }
  const std::string& to() const { return to_; }

  Q_INVOKABLE void retryToday();
  Q_INVOKABLE void retryDrinks();
  Q_INVOKABLE void retrySummary();
  // Opens a drink's order in the sales area's sheet when that area installed
  // it (true); false: the page opens the report's own order sheet.
  Q_INVOKABLE bool openOrder(const QString& orderId);
  // Starts reading that order ahead (hover or focus on its link).
  Q_INVOKABLE void warmOrder(const QString& orderId);

 signals:
  void reportChanged();

 protected:
  void attached_once(Container& container) override;
  void reload() override;

 private:
  void show_drinks();
  std::string from_, to_;
  QString today_text_, period_text_;
  std::optional<api::StaffPoolToday> today_;
  std::optional<api::StaffDrinksSummary> summary_;
  std::vector<api::StaffDrink> list_;
  RecordListModel drinks_;
  bool today_awaiting_ = false, today_failed_ = false, today_retrying_ = false;
  bool summary_awaiting_ = false, summary_failed_ = false;
  bool drinks_awaiting_ = false, drinks_retrying_ = false, any_unpriced_ = false;
  QString drinks_failure_;
};

}  // namespace palvo::app::reports
