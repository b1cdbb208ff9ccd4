#pragma once
// The tills report: the till sessions of the scope's branch (or of every
// branch) over its period, read once and shared by the three tabs: the
// sessions table, the sales figures with the ranking of sessions by sales,
// and the timing figures with the opened/closed count of each hour. The page
// exports the sessions as a workbook or a CSV file.

#include "palvo/app/export/export_builder.h"
#include "palvo/app/scaffold/record_list_model.h"
#include "shared/report_page_model.h"
#include "tills_report/tills_data.h"

#include <functional>

#include <QStringList>
#include <QVariantList>

namespace palvo::app::reports {

class TillsReportModel : public ReportPageModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(palvo::app::RecordListModel* rows READ rows CONSTANT)
  Q_PROPERTY(bool hasValue READ hasValue NOTIFY loadChanged)
  Q_PROPERTY(bool awaitingFirst READ awaitingFirst NOTIFY loadChanged)
  // The failure the tabs show (the refused-range text for a 400), empty without one.
  Q_PROPERTY(QString failure READ failure NOTIFY loadChanged)
  Q_PROPERTY(bool canRetry READ canRetry NOTIFY loadChanged)
  Q_PROPERTY(bool retrying READ retrying NOTIFY loadChanged)
  Q_PROPERTY(int count READ count NOTIFY loadChanged)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY loadChanged)
  Q_PROPERTY(QVariantList salesItems READ salesItems NOTIFY loadChanged)
  // Every session by sales, highest first: {key, teller, detail, sales, fill, barLabel, note}.
  Q_PROPERTY(QVariantList ranking READ ranking NOTIFY loadChanged)
  Q_PROPERTY(QVariantList timingItems READ timingItems NOTIFY loadChanged)
  // The 24 hours: {hour, label, opened, closed, tip}.
  Q_PROPERTY(QVariantList hours READ hours NOTIFY loadChanged)
  Q_PROPERTY(int axisTop READ axisTop NOTIFY loadChanged)
  Q_PROPERTY(int axisStep READ axisStep NOTIFY loadChanged)
  Q_PROPERTY(QString hourSummary READ hourSummary NOTIFY loadChanged)
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)

 public:
  explicit TillsReportModel(QObject* parent = nullptr);
  RecordListModel* rows() { return &rows_; }
  bool hasValue() const { return has_value_; }
  bool awaitingFirst() const { return awaiting_; }
  QString failure() const { return failure_; }
  bool canRetry() const { return can_retry_; }
  bool retrying() const { return retrying_; }
  int count() const { return static_cast<int>(sessions_.size()); }
  QString subtitle() const;
  QVariantList salesItems() const { return sales_items_; }
  QVariantList ranking() const { return ranking_; }
  QVariantList timingItems() const { return timing_items_; }
  QVariantList hours() const { return hours_; }
  int axisTop() const { return axis_.top; }
  int axisStep() const { return axis_.step; }
  QString hourSummary() const { return hour_summary_; }
  bool exporting() const { return exporting_; }
  const std::vector<api::TillSessionRow>& sessions() const { return sessions_; }
  // "from\nbranch\nto" of the scope; empty without an organisation.
  std::string key() const;

  Q_INVOKABLE void retry();
  Q_INVOKABLE void exportRows(bool csv);

 signals:
  void loadChanged();
  void exportingChanged();

 protected:
  void attached_once(Container& container) override;
  void reload() override;

 private:
  void take(const AsyncValue<std::vector<api::TillSessionRow>>& v);
  void build();

  RecordListModel rows_;
  std::vector<api::TillSessionRow> sessions_;
  bool has_value_ = false, awaiting_ = true, can_retry_ = false, retrying_ = false, exporting_ = false;
  QString failure_;
  QVariantList sales_items_, ranking_, timing_items_, hours_;
  TillAxis axis_;
  QString hour_summary_;
};

// The export columns of the sessions, headers in the words given.
ExcelSheet tills_export_sheet(const std::vector<api::TillSessionRow>& rows,
                              const std::function<std::string(const std::string&)>& text);

}  // namespace palvo::app::reports
