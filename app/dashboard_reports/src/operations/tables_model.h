#pragma once
// The tables tab of the operations report: how the dining tables of the
// scope's branch (or of every branch) were used over the period, from one
// metrics query of three panels: the key figures, the tables and the hours.
// A section select narrows the table and the revenue chart.

#include "operations/ops_data.h"
#include "palvo/api/metrics_api.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QStringList>
#include <QVariantList>
#include <memory>

namespace palvo::app::reports {

// Keyed "branch id (empty: every branch)\nfrom\nlocale\nto".
extern FutureProvider<api::MetricsQueryResponse> opsTablesProvider;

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
// Minutes as "42m", "1h", "2h 05m"; under half a minute "—".
std::string fmt_dwell(double minutes);
// Every hour from the first to the last with sittings, quiet hours as 0 turns.
std::vector<std::pair<std::string, double>> ops_hour_series(const std::vector<Json>* rows);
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
  bool awaiting() const { return !answer_ && !read_failed_; }
  bool failed() const;
  QString failure() const { return failure_; }
  bool hasBranch() const { return !branch().empty(); }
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
  QString failure_;
  std::vector<OpsTableRow> all_;
  std::vector<std::string> sections_;
  std::string section_ = "__all__";
  std::string from_, to_;
  RecordListModel rows_;
  QVariantList hour_bars_, top_bars_;
  QStringList hour_ticks_, top_ticks_;
  std::unique_ptr<RememberedState> remembered_;
};

}  // namespace palvo::app::reports
