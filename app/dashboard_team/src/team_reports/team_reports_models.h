#pragma once
// The team reports page: four reports of a range for the branch in scope
// (attendance per person, labour against sales, payroll history, advances),
// one tab each by right, their total cards and tables, each table saved as CSV.

#include "team_reports_data.h"
#include "../shared/team_reads.h"

#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"
#include "../shared/team_screen.h"

#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::team {

// One report table as shown and exported: its columns and its rows' values.
struct ReportTableData {
  std::string name;       // the CSV file's base name
  std::string heading;    // a section heading, or empty
  std::string empty_key;  // the text key of its empty state
  std::vector<ReportColumnSpec> columns;
  std::vector<double> widths;  // 0: the default width
  std::vector<std::string> keys;
  std::vector<std::vector<ReportValue>> rows;
};

class StaffReportsModel : public TeamScreen {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString from READ from NOTIFY reportChanged)
  Q_PROPERTY(QString to READ to NOTIFY reportChanged)
  Q_PROPERTY(QString today READ today NOTIFY reportChanged)
  Q_PROPERTY(int periodStartDay READ periodStartDay NOTIFY reportChanged)
  Q_PROPERTY(QVariantList tabs READ tabs NOTIFY reportChanged)
  Q_PROPERTY(QString tab READ tab NOTIFY reportChanged)
  Q_PROPERTY(bool backwards READ backwards NOTIFY reportChanged)
  Q_PROPERTY(int cardsPerRow READ cardsPerRow NOTIFY reportChanged)
  Q_PROPERTY(QVariantList cards READ cards NOTIFY reportChanged)
  Q_PROPERTY(QVariantList tables READ tables NOTIFY reportChanged)
  Q_PROPERTY(RecordListModel* firstRows READ firstRows CONSTANT)
  Q_PROPERTY(RecordListModel* secondRows READ secondRows CONSTANT)
  Q_PROPERTY(QString readState READ readState NOTIFY reportChanged)
  Q_PROPERTY(QString readError READ readError NOTIFY reportChanged)
  Q_PROPERTY(bool reading READ reading NOTIFY reportChanged)
  Q_PROPERTY(bool fetching READ fetching NOTIFY reportChanged)

 public:
  explicit StaffReportsModel(QObject* parent = nullptr);
  QString from() const { return QString::fromStdString(range().first); }
  QString to() const { return QString::fromStdString(range().second); }
  QString today() const { return QString::fromStdString(today_iso()); }
  int periodStartDay() const { return static_cast<int>(period_start_.value_or(1)); }
  QVariantList tabs() const;
  QString tab() const { return QString::fromStdString(shown_tab().value_or("")); }
  bool backwards() const {
    const auto [from, to] = range();
    return to < from;
  }
  int cardsPerRow() const { return shown_tab() == std::optional<std::string>("attendance") ? 4 : 3; }
  QVariantList cards() const;
  QVariantList tables() const;
  RecordListModel* firstRows() const { return first_rows_; }
  RecordListModel* secondRows() const { return second_rows_; }
  // "error", "loading" or "ready".
  QString readState() const;
  QString readError() const { return read_error_; }
  bool reading() const { return read_loading_; }
  bool fetching() const { return read_loading_ || settings_loading_; }

  // A side left empty keeps its value.
  Q_INVOKABLE void setRange(const QString& from, const QString& to);
  Q_INVOKABLE void setTab(const QString& id);
  // Reads ahead what a tab or a range would show.
  Q_INVOKABLE void warmTab(const QString& id);
  Q_INVOKABLE void warmRange(const QString& from, const QString& to);
  Q_INVOKABLE void retry();
  Q_INVOKABLE void refetch();
  Q_INVOKABLE void resumed();
  // Saves a shown table (0 or 1) as a CSV file.
  Q_INVOKABLE void saveCsv(int table);

  std::pair<std::string, std::string> range() const;
  std::optional<std::string> shown_tab() const;
  ReportKey key() const;
  // Without `with_rows`, each table's heads and row keys alone.
  std::vector<ReportTableData> table_data(bool with_rows = true) const;
  // The CSV bytes of a shown table (with the byte order mark).
  QByteArray csv_bytes(int table) const;

 signals:
  void reportChanged();

 protected:
  void reload() override;
  void scope_changed(bool organisation) override;

 private:
  void remember() const;
  void warm_key(const std::string& tab, const ReportKey& key);
  void invalidate_current();
  void rebuild();
  std::string hours(int64_t minutes) const;
  std::string date_text(const std::string& date) const;

  RecordListModel* first_rows_;
  RecordListModel* second_rows_;
  std::optional<std::pair<std::string, std::string>> range_;
  std::optional<std::string> tab_;
  bool restored_ = false;
  std::optional<int64_t> period_start_;
  // The range and branch the shown report was asked for (none while no report is read).
  std::optional<ReportKey> read_key_;
  std::vector<api::AttendanceSummary> attendance_;
  std::vector<api::LabourDay> labour_;
  std::vector<api::PayrollHistoryRow> payroll_;
  std::optional<api::AdvancesReport> advances_;
  std::vector<std::pair<std::string, std::string>> branch_names_;
  bool has_value_ = false, failed_ = false, read_loading_ = false, settings_loading_ = false;
  QString read_error_;
  std::optional<int64_t> refreshed_at_ms_;
  // A background read of what the page already shows failed: one toast per error.
  RefreshFailureWatch settings_watch_, read_watch_;
};

}  // namespace palvo::app::team
