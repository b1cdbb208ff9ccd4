#pragma once
// The tables tab of the operations report: how the dining tables of the
// scope's branch (or of every branch) were used over the period, from one
// metrics query of three panels: the key figures, the tables and the hours.
// A section select narrows the table and the revenue chart.

#include "operations/ops_data.h"
#include "palvo/api/floor_api.h"
#include "palvo/api/metrics_api.h"
#include "palvo/api/reservations_api.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QStringList>
#include <QVariantList>
#include <memory>

namespace palvo::app::reports {

// Keyed "branch id (empty: every branch)\nfrom\nlocale\nto".
extern FutureProvider<api::MetricsQueryResponse> opsTablesProvider;

// The floor tables of a branch; the sittings of one table over a period ("from\nid\nto").
extern FutureProvider<std::vector<api::FloorTable>> opsFloorTablesProvider;
extern FutureProvider<api::TableHistory> opsTableHistoryProvider;

// The three panels of the query; by section and table with a branch, by branch and table without.
std::vector<api::WidgetRequest> tables_widgets(bool has_branch);

// A number of a panel row; anything that is not a finite number reads 0.
double ops_wire_num(const Json* value);

struct OpsTableRow {
  std::string branch, section, table;
  double turns = 0, turns_per_day = 0, covers = 0, table_revenue = 0, revenue_per_cover = 0, avg_dwell_minutes = 0;
  static OpsTableRow from_wire(const Json& row);
  std::string key() const { return branch + "|" + section + "|" + table; }
};

// The rows of a panel's outcome; none unless the outcome is answered.
const std::vector<Json>* ops_outcome_rows(const api::MetricsQueryResponse& response, const std::string& name);
// Minutes as "42m", "1h", "2h 05m" (in Arabic with its own letters, as every
// other duration of the program reads: "42 د", "1 س", "2 س 05 د"); under half
// a minute "—".
std::string fmt_dwell(double minutes, bool arabic = false);
// Every hour from the first to the last with sittings, quiet hours as 0 turns.
std::vector<std::pair<std::string, double>> ops_hour_series(const std::vector<Json>* rows);
// A stay of whole minutes as elapsed time; none under a minute shows "—".
std::string fmt_stay(const DashFormat& format, int64_t minutes);

// The distinct sections, by their lower-case form (equal forms: the exact texts descending).
std::vector<std::string> ops_sections_of(const std::vector<OpsTableRow>& rows);

class OpsTablesModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(palvo::app::RecordListModel* rows READ rows CONSTANT)
  Q_PROPERTY(bool awaiting READ awaiting NOTIFY tablesChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY tablesChanged)
  Q_PROPERTY(QString failure READ failure NOTIFY tablesChanged)
  Q_PROPERTY(bool hasBranch READ hasBranch NOTIFY tablesChanged)
  // A row opens its table's sheet (its floor record and sittings) for one who may read them.
  Q_PROPERTY(bool canOpenTables READ canOpenTables NOTIFY permissionsChanged)
  // The tables' figures are the metrics the service answers on the reports'
  // right, more than the sales read the rest of the report asks: without it
  // the tab says so and reads nothing.
  Q_PROPERTY(bool allowed READ allowed NOTIFY permissionsChanged)
  Q_PROPERTY(QVariantList strip READ strip NOTIFY tablesChanged)
  Q_PROPERTY(QVariantList hourBars READ hourBars NOTIFY tablesChanged)
  Q_PROPERTY(QStringList hourTicks READ hourTicks NOTIFY tablesChanged)
  Q_PROPERTY(QVariantList topBars READ topBars NOTIFY tablesChanged)
  Q_PROPERTY(QStringList topTicks READ topTicks NOTIFY tablesChanged)
  Q_PROPERTY(QVariantList sectionOptions READ sectionOptions NOTIFY tablesChanged)
  // The chosen section ("__all__": every section), kept for the session; one
  // the answer does not have shows every section and stays chosen.
  Q_PROPERTY(QString section READ section WRITE setSection NOTIFY tablesChanged)

 public:
  explicit OpsTablesModel(QObject* parent = nullptr);
  RecordListModel* rows() { return &rows_; }
  bool awaiting() const { return allowed() && !answer_ && !read_failed_; }
  bool failed() const;
  QString failure() const { return failure_; }
  bool hasBranch() const { return !branch().empty(); }
  bool canOpenTables() const { return can("floor.layout.read") && can("tickets.read"); }
  bool allowed() const { return can("reports.read"); }
  QVariantList strip() const;
  QVariantList hourBars() const { return hour_bars_; }
  QStringList hourTicks() const { return hour_ticks_; }
  QVariantList topBars() const { return top_bars_; }
  QStringList topTicks() const { return top_ticks_; }
  QVariantList sectionOptions() const;
  QString section() const { return QString::fromStdString(effective_section()); }
  void setSection(const QString& section);
  std::string key() const;
  const std::string& remembered_section() const { return section_; }

  Q_INVOKABLE void retry();
  // Intent on a row: the sitting history of its table starts loading, found by
  // its label among the branch's floor tables once those are known.
  Q_INVOKABLE void warmTable(const QString& label);

 signals:
  void tablesChanged();

 protected:
  void attached_once(Container& container) override;
  void reload() override;
  void scope_changed(bool organisation) override;

 private:
  std::string effective_section() const;
  void show();
  std::optional<api::MetricsQueryResponse> answer_;
  bool read_failed_ = false;
  bool metrics_read_ = false;  // the figures are asked for (an organisation in scope, and the right)
  QString failure_;
  std::optional<std::vector<api::FloorTable>> floor_;
  std::vector<OpsTableRow> all_;
  std::vector<std::string> sections_;
  std::string section_ = "__all__";
  std::string from_, to_;
  RecordListModel rows_;
  QVariantList hour_bars_, top_bars_;
  QStringList hour_ticks_, top_ticks_;
  std::unique_ptr<RememberedState> remembered_;
};

// A table's sheet: the sittings of the table of a row of the tables tab over
// the scope's period, found by its label among the floor tables of the branch
// in scope, with the takings, the average bill and stay and the turns a day.
class OpsTableSheetModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString table READ table WRITE setTable NOTIFY sheetChanged)
  // "pickBranch", "loading", "gone", "failed", "empty" or "ready".
  Q_PROPERTY(QString state READ state NOTIFY sheetChanged)
  Q_PROPERTY(QVariantList figures READ figures NOTIFY sheetChanged)
  Q_PROPERTY(QVariantList sittings READ sittings NOTIFY sheetChanged)
  // A sitting's guest is a link for those who may see customers.
  Q_PROPERTY(bool canViewCustomers READ canViewCustomers NOTIFY permissionsChanged)

 public:
  explicit OpsTableSheetModel(QObject* parent = nullptr);
  bool canViewCustomers() const { return can("customers.view"); }
  // Opens a sitting's customer through the application's customer sheet (read
  // only); false when there is none, and the page shows its own sheet.
  Q_INVOKABLE bool openCustomer(const QString& customerId);
  Q_INVOKABLE void warmCustomer(const QString& customerId);
  QString table() const { return QString::fromStdString(table_); }
  void setTable(const QString& table);
  QString state() const { return QString::fromStdString(state_); }
  QVariantList figures() const { return figures_; }
  QVariantList sittings() const { return sittings_; }

 signals:
  void sheetChanged();

 protected:
  void attached_once(Container& container) override;
  void reload() override;

 private:
  void show_history(const api::TableHistory& history);
  std::string table_;
  std::string state_ = "loading";
  QVariantList figures_, sittings_;
  std::string from_, to_;
};

}  // namespace palvo::app::reports
