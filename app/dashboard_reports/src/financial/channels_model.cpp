/*
 * Fills the channel tab with orders, revenue and average order by sales channel, and writes the
 * same breakdown to a file. A reload empties what is shown, fixes the period and watches
 * finChannelsProvider; an answer with a value then rebuilds the table rows, bars, chart lists and
 * tips in one pass, so that an index means the same channel in the chart lists, the bars and the
 * tips. The export does not use those rows: it reads the period again, sends its own request and
 * turns the answer into a sheet.
 */
#include "financial/channels_model.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/format/period.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/scope.h"
#include "shared/report_export.h"
#include "shared/report_helpers.h"
#include "shared/report_notices.h"

#include <algorithm>

namespace palvo::app::reports {

namespace {
const QList<QByteArray> kChannelFields = {"code", "channel", "orders", "revenue", "aov"};
}  // namespace

ChannelsModel::ChannelsModel(QObject* parent) : ScreenModel(parent), rows_(kChannelFields, "code", this) {
  // awaitingFirst() and failed() are worked out from the status but notify through
  // channelsChanged, so without this link their bindings would miss a change of status alone.
  connect(this, &ViewModel::statusChanged, this, &ChannelsModel::channelsChanged);
}

QVariantList ChannelsModel::tip(int index) const {
  // The tips are empty between a reload and its answer, so an index that was good a moment ago can
  // be out of range here.
  if (index < 0 || index >= tips_.size()) return {};
  return {QVariantMap{{"label", qtext("dashboard.revenue")}, {"value", tips_[index]}, {"strong", false}, {"gap", false}}};
}

void ChannelsModel::attached_once(Container& container) {
  keep(container.listen(periodRangeProvider, guarded([this](const PeriodRange&) { refresh_reads(); })));
}

// The order must stay that of the provider's key, "from\nid\nto": bounds A and B with branch b7
// give "A\nb7\nB". An empty branch becomes kAllBranches, so the middle part is not blank. The
// bounds are those of the last reload.
std::string ChannelsModel::key() const {
  return from_ + "\n" + (branch().empty() ? std::string(kAllBranches) : branch()) + "\n" + to_;
}

QString ChannelsModel::channel_label(const std::string& code) const {
  // A lookup that gives back its own key counts as having no text; that is how a code without a
  // label is told apart.
  const ReportWords words{[this](const std::string& k) { return text(k) != k; },
                          [this](const std::string& k) { return text(k); }};
  return QString::fromStdString(reports::channel_label(words, code));
}

ExcelSheet channel_sheet(const std::vector<api::ChannelBreakdownRow>& rows,
                         const std::function<std::string(const std::string&)>& text,
                         const std::function<std::string(const std::string&)>& label) {
  using R = api::ChannelBreakdownRow;
  // The last flag puts a column in the totals row. The average order stays out because averages do
  // not add up: channels averaging 5000 and 8000 would total 13000, which is the average of
  // nothing.
  const std::vector<ExcelColumn<R>> columns = {
      {text("orders.channel"), [label](const R& r) { return LooseValue(label(r.channel)); }, ExcelColumnType::Text,
       20.0, false},
      {text("dashboard.orders"), [](const R& r) { return LooseValue(r.orders); }, ExcelColumnType::Integer, 12.0, true},
      {text("dashboard.revenue"), [](const R& r) { return LooseValue(r.revenue); }, ExcelColumnType::Money, 16.0, true},
      {text("analytics.aov"), [](const R& r) { return LooseValue(r.avg_order_value); }, ExcelColumnType::Money, 14.0,
       false}};
  const std::string title = text("analytics.channelDetails");
  return ExcelSheet::of(title, title, columns, rows, {}, /*totals=*/true);
}

void ChannelsModel::exportChannels(bool csv) {
  if (exporting_ || !container() || org().empty()) return;
  std::optional<DateTime> from, to;
  std::string note;
  // The period is read and checked before the button is made busy, so a failure here can return
  // without anything to undo.
  try {
    const PeriodRange range = container()->read(periodRangeProvider);
    from = parse_iso_date_time(range.from);
    to = parse_iso_date_time(range.to);
    // Both bounds are dereferenced for the request below, so one that does not parse has to stop
    // the export here.
    if (!from || !to)
      throw ApiException(0, std::string("bad_period"),
                         "The period " + range.from + " to " + range.to + " is not a date range.");
    const ReportWords words{[this](const std::string& k) { return text(k) != k; },
                            [this](const std::string& k) { return text(k); }};
    note = period_preset_label(words, container()->read(scopeProvider).preset);
  } catch (...) {
    notify_error(std::current_exception());
    return;
  }
  // Only a workbook shows the button busy, from the read to the file.
  std::function<void(bool)> busy;
  // For CSV busy stays an empty function, which is why it is tested before each call below.
  if (!csv) {
    busy = [this](bool on) {
      exporting_ = on;
      emit exportingChanged();
    };
    busy(true);
  }
  // Read anew for the file, through the export client (the answer cache never keeps it).
  const std::string id = branch().empty() ? std::string(kAllBranches) : branch();
  auto api = api_with_headers(container()->read(transportProvider));
  // The callback holds a copy of api that its body does not use, so the client is kept until the
  // answer has been handled.
  api->reports()
      .branch_channel_breakdown(id, *from, *to)
      .on_complete([this, g = guard(), csv, note, api, busy](const Future<std::vector<api::ChannelBreakdownRow>>& f) {
        // The model may be gone when the answer comes; this test has to precede any use of a
        // member.
        if (!g.alive()) return;
        if (f.has_error()) {
          if (busy) busy(false);
          if (!tell_export_failure(*this, f.error())) notify_error(f.error());
          return;
        }
        ExcelConfig config;
        config.file_base_name = "Palvo-Analytics-channel";
        // The note was made before the request, so it names the preset in force when the export
        // was asked for.
        if (!csv) config.subtitle = note;
        config.sheets = {channel_sheet(
            f.get(), [this](const std::string& k) { return text(k); },
            [this](const std::string& code) { return channel_label(code).toStdString(); })};
        // The export itself holds the button busy while it runs (not for nothing to export).
        if (busy) busy(false);
        run_report_export(*this, std::move(config), csv, busy);
      });
}

// What belongs to the old scope or period is dropped and announced first, so it is not shown as
// the new one's while the read is under way.
void ChannelsModel::reload() {
  loaded_ = false;
  rows_.setRows({});
  bars_.clear();
  chart_labels_.clear();
  chart_values_.clear();
  tips_.clear();
  emit_once_read(&ChannelsModel::channelsChanged);
  if (org().empty()) return;
  // The bounds must be stored before key() is called, as it is built from them.
  const PeriodRange range = container()->read(periodRangeProvider);
  from_ = range.from;
  to_ = range.to;
  watch(finChannelsProvider, key(), [this](const AsyncValue<std::vector<api::ChannelBreakdownRow>>& v) {
    // An answer without a value leaves the rows and loaded_ as they are, so a later failure does
    // not take away a list already shown.
    if (!v.has_value()) return;
    const DashFormat f = container()->read(formatProvider);
    const auto money = [&](int64_t x) { return QString::fromStdString(f.fmt_money(static_cast<double>(x))); };
    // The longest bar is the best channel: revenues of 8000 and 2000 give shares of 1 and 0.25.
    // With no revenue at all top stays 0 and each share is 0 instead of a division by zero.
    int64_t top = 0;
    for (const auto& r : *v.value) top = std::max(top, r.revenue);
    std::vector<QVariantMap> maps;
    // The callback can run again for the same key, so the lists are emptied or they would grow
    // with each answer.
    bars_.clear();
    chart_labels_.clear();
    chart_values_.clear();
    tips_.clear();
    for (const auto& r : *v.value) {
      chart_labels_ << channel_label(r.channel);
      chart_values_ << static_cast<double>(r.revenue);
      tips_ << money(r.revenue);
      const QString label = channel_label(r.channel);
      maps.push_back({{"code", QString::fromStdString(r.channel)},
                      {"channel", label},
                      {"orders", QString::fromStdString(f.fmt_number(static_cast<double>(r.orders)))},
                      {"revenue", money(r.revenue)},
                      {"aov", money(r.avg_order_value)}});
      bars_.push_back(QVariantMap{{"code", QString::fromStdString(r.channel)},
                                  {"label", label},
                                  {"value", money(r.revenue)},
                                  {"share", top > 0 ? static_cast<double>(r.revenue) / static_cast<double>(top) : 0.0}});
    }
    rows_.setRows(std::move(maps));
    loaded_ = true;
    emit_once_read(&ChannelsModel::channelsChanged);
  });
}

void ChannelsModel::retry() {
  if (container() && !org().empty()) container()->invalidate(finChannelsProvider, key());
}

}  // namespace palvo::app::reports
