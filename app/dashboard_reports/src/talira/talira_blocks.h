#pragma once
// How one result block of the chat is shown: its columns sorted into
// dimensions and measures, each value's text by its column kind, and the
// ready-made view the page draws (figures, a table, a heat map or a chart
// with its value axis), with the block's scope badge and provenance.

#include "palvo/api/metrics_api.h"
#include "palvo/app/format/dash_format.h"

#include <QVariantMap>

#include <functional>
#include <optional>
#include <string>

namespace palvo::app::reports {

using TaliraText = std::function<std::string(const std::string& key, const Json& args)>;

bool talira_is_measure(const std::string& kind);
std::optional<double> talira_num(const Json& value);
std::string talira_js_text(const Json& value);
std::string talira_cell(const Json& value, const std::string& kind, const DashFormat& format, const TaliraText& text);
// The first of 1, 2, 2.5, 5 and 10 times a power of ten that is not below v; 1 for 0.
double talira_nice_ceil(double v);
// The value axis (max, min) of every present value.
std::pair<double, double> talira_bounds(const std::vector<std::vector<std::optional<double>>>& series);
// An axis value as the language writes a number: grouped, at most two decimals.
std::string talira_tick(double x, const DashFormat& format);
std::string talira_day(const std::string& text, const ZoneRules& rules, const std::string& zone);

QVariantMap talira_block_view(const api::ResultBlock& block, bool stored, const DashFormat& format,
                              const TaliraText& text);

}  // namespace palvo::app::reports

#include "palvo/app/scaffold/record_list_model.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace palvo::app::reports {

// A block's table for the kit's data table: one role per column ("c0", "c1"
// and so on, the cells' texts) and a row key, and the table's columns.
class TaliraTableRows : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The block as the result view holds it: {columns: [{key, label, numeric}], rows: [[cell text]]}.
  Q_PROPERTY(QVariantMap block READ block WRITE setBlock NOTIFY changed)
  Q_PROPERTY(palvo::app::RecordListModel* rows READ rows NOTIFY changed)
  // [{id, label, numeric, flex, minWidth, hideable, searchable}] for the table.
  Q_PROPERTY(QVariantList columns READ columns NOTIFY changed)

 public:
  explicit TaliraTableRows(QObject* parent = nullptr) : QObject(parent) {}
  QVariantMap block() const { return block_; }
  void setBlock(const QVariantMap& block);
  RecordListModel* rows() const { return rows_.get(); }
  QVariantList columns() const { return columns_; }

 signals:
  void changed();

 private:
  QVariantMap block_;
  std::unique_ptr<RecordListModel> rows_;
  QVariantList columns_;
};

}  // namespace palvo::app::reports
