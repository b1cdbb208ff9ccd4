#pragma once
// The channel tab: the sales of the scope's period by sales channel (dine-in,
// takeaway, delivery…), as bars of revenue and a table of orders, revenue and
// average order, in the service's order.

#include "palvo/app/export/export_builder.h"
#include "palvo/app/reports/fin_data.h"
#include "palvo/app/scaffold/record_list_model.h"
#include "palvo/app/scaffold/screen_model.h"

#include <QStringList>
#include <QVariantList>

namespace palvo::app::reports {

// The channel breakdown as a sheet: channel, orders, revenue and average
// order, in the service's order, with a totals row (orders and revenue).
ExcelSheet channel_sheet(const std::vector<api::ChannelBreakdownRow>& rows,
                         const std::function<std::string(const std::string&)>& text,
                         const std::function<std::string(const std::string&)>& label);

class ChannelsModel : public ScreenModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(palvo::app::RecordListModel* rows READ rows CONSTANT)
  Q_PROPERTY(QVariantList bars READ bars NOTIFY channelsChanged)
  Q_PROPERTY(bool hasList READ hasList NOTIFY channelsChanged)
  // The chart: a label and the revenue (piastres) of each channel, in the service's order.
  Q_PROPERTY(QStringList chartLabels READ chartLabels NOTIFY channelsChanged)
  Q_PROPERTY(QVariantList chartValues READ chartValues NOTIFY channelsChanged)
  Q_PROPERTY(bool awaitingFirst READ awaitingFirst NOTIFY channelsChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY channelsChanged)
  Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)

 public:
  explicit ChannelsModel(QObject* parent = nullptr);
  RecordListModel* rows() { return &rows_; }
  QVariantList bars() const { return bars_; }
  bool hasList() const { return loaded_; }
  QStringList chartLabels() const { return chart_labels_; }
  QVariantList chartValues() const { return chart_values_; }
  bool awaitingFirst() const { return !loaded_ && (status() != Status::Error || loading()); }
  bool failed() const { return !loaded_ && status() == Status::Error && !loading(); }
  // The tip of a channel's bar: its revenue.
  Q_INVOKABLE QVariantList tip(int index) const;
  std::string key() const;
  // The label of a channel code; a code without one shows itself.
  QString channel_label(const std::string& code) const;

  Q_INVOKABLE void retry();
  // The breakdown read anew and written as a workbook (noted with the
  // period's preset) or as CSV.
  Q_INVOKABLE void exportChannels(bool csv);
  bool exporting() const { return exporting_; }

 signals:
  void channelsChanged();
  void exportingChanged();

 protected:
  void attached_once(Container& container) override;
  void reload() override;

 private:
  RecordListModel rows_;
  QVariantList bars_;
  QStringList chart_labels_;
  QVariantList chart_values_;
  QStringList tips_;
  bool loaded_ = false;
  bool exporting_ = false;
  std::string from_, to_;
};

}  // namespace palvo::app::reports
