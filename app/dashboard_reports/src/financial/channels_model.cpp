#include "financial/channels_model.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/period.h"

#include <algorithm>

namespace palvo::app::reports {

namespace {
const QList<QByteArray> kChannelFields = {"code", "channel", "orders", "revenue", "aov"};
}  // namespace

ChannelsModel::ChannelsModel(QObject* parent) : ScreenModel(parent), rows_(kChannelFields, "code", this) {
  connect(this, &ViewModel::statusChanged, this, &ChannelsModel::channelsChanged);
}

QVariantList ChannelsModel::tip(int index) const {
  if (index < 0 || index >= tips_.size()) return {};
  return {QVariantMap{{"label", qtext("insights.revenue.revenue")}, {"value", tips_[index]}, {"strong", false}, {"gap", false}}};
}

void ChannelsModel::attached_once(Container& container) {
  keep(container.listen(periodRangeProvider, guarded([this](const PeriodRange&) { refresh_reads(); })));
}

std::string ChannelsModel::key() const {
  return from_ + "\n" + (branch().empty() ? std::string(kAllBranches) : branch()) + "\n" + to_;
}

QString ChannelsModel::channel_label(const std::string& code) const {
  for (const char* known : {"dine_in", "takeaway", "delivery", "talabat"}) {
    if (code == known) return qtext(std::string("insights.channels.") + known);
  }
  return QString::fromStdString(code);
}

void ChannelsModel::reload() {
  loaded_ = false;
  rows_.setRows({});
  bars_.clear();
  chart_labels_.clear();
  chart_values_.clear();
  tips_.clear();
  emit channelsChanged();
  if (org().empty()) return;
  const PeriodRange range = container()->read(periodRangeProvider);
  from_ = range.from;
  to_ = range.to;
  watch(finChannelsProvider, key(), [this](const AsyncValue<std::vector<api::ChannelBreakdownRow>>& v) {
    if (!v.has_value()) return;
    const DashFormat f = container()->read(formatProvider);
    const auto money = [&](int64_t x) { return QString::fromStdString(f.fmt_money(static_cast<double>(x))); };
    int64_t top = 0;
    for (const auto& r : *v.value) top = std::max(top, r.revenue);
    std::vector<QVariantMap> maps;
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
    emit channelsChanged();
  });
}

void ChannelsModel::retry() {
  if (container() && !org().empty()) container()->invalidate(finChannelsProvider, key());
}

}  // namespace palvo::app::reports
