#include "financial/revenue_model.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/period.h"

#include <array>

namespace palvo::app::reports {

namespace {
constexpr std::array<const char*, 4> kGranularities = {"peak_hours", "peak_days", "daily", "monthly"};
constexpr std::array<const char*, 7> kWeekdays = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
}  // namespace

RevenueModel::RevenueModel(QObject* parent) : ScreenModel(parent) {}

void RevenueModel::attached_once(Container& container) {
  keep(container.listen(periodRangeProvider, guarded([this](const PeriodRange&) { refresh_reads(); })));
}

void RevenueModel::setGranularity(const QString& gran) {
  std::string next = "daily";
  for (const char* g : kGranularities) {
    if (gran.toStdString() == g) next = g;
  }
  if (next == gran_) return;
  gran_ = next;
  emit granularityChanged();
  refresh_reads();
}

QVariantList RevenueModel::granularities() const {
  QVariantList out;
  for (const char* g : kGranularities)
    out.push_back(QVariantMap{{"value", QString(g)}, {"label", qtext(std::string("insights.revenue.") + g)}});
  return out;
}

void RevenueModel::clear() {
  loaded_ = false;
  labels_.clear();
  revenue_.clear();
  orders_.clear();
  discounts_.clear();
  emit seriesChanged();
}

void RevenueModel::reload() {
  clear();
  if (org().empty()) return;
  const PeriodRange range = container()->read(periodRangeProvider);
  from_ = range.from;
  to_ = range.to;
  const std::string range_key = from_ + "\n" + id() + "\n" + to_;
  // Each kind of point reads alike: its label and its three figures.
  auto take = [this](const auto& points, auto label_of, auto revenue_of, auto orders_of) {
    labels_.clear();
    revenue_.clear();
    orders_.clear();
    discounts_.clear();
    for (const auto& p : points) {
      labels_.push_back(label_of(p));
      revenue_.push_back(revenue_of(p));
      orders_.push_back(orders_of(p));
      discounts_.push_back(static_cast<double>(p.discount));
    }
    loaded_ = true;
    emit seriesChanged();
  };
  if (gran_ == "peak_hours") {
    watch(finPeakHoursProvider, range_key, [this, take](const AsyncValue<std::vector<api::PeakHourPoint>>& v) {
      if (!v.has_value()) return;
      const DashFormat f = container()->read(formatProvider);
      take(
          *v.value, [&](const api::PeakHourPoint& p) { return QString::fromStdString(f.fmt_hour(p.hour % 24)); },
          [](const api::PeakHourPoint& p) { return static_cast<double>(p.avg_revenue_per_day); },
          [](const api::PeakHourPoint& p) { return p.avg_orders_per_day; });
    });
  } else if (gran_ == "peak_days") {
    watch(finPeakDaysProvider, range_key, [this, take](const AsyncValue<std::vector<api::PeakDayPoint>>& v) {
      if (!v.has_value()) return;
      take(
          *v.value,
          [&](const api::PeakDayPoint& p) {
            return qtext(std::string("insights.weekdays.") + kWeekdays[static_cast<size_t>(((p.day_of_week % 7) + 7) % 7)]);
          },
          [](const api::PeakDayPoint& p) { return static_cast<double>(p.avg_revenue_per_day); },
          [](const api::PeakDayPoint& p) { return p.avg_orders_per_day; });
    });
  } else {
    const std::string key = from_ + "\n" + gran_ + "\n" + id() + "\n" + to_;
    watch(finSeriesProvider, key, [this, take](const AsyncValue<std::vector<api::TimeseriesPoint>>& v) {
      if (!v.has_value()) return;
      const DashFormat f = container()->read(formatProvider);
      take(
          *v.value,
          [&](const api::TimeseriesPoint& p) {
            return QString::fromStdString(f.fmt_period_named(LooseValue(p.period), gran_));
          },
          [](const api::TimeseriesPoint& p) { return static_cast<double>(p.revenue); },
          [](const api::TimeseriesPoint& p) { return static_cast<double>(p.orders); });
    });
  }
}

void RevenueModel::retry() {
  if (!container() || org().empty()) return;
  const std::string range_key = from_ + "\n" + id() + "\n" + to_;
  if (gran_ == "peak_hours") container()->invalidate(finPeakHoursProvider, range_key);
  else if (gran_ == "peak_days") container()->invalidate(finPeakDaysProvider, range_key);
  else container()->invalidate(finSeriesProvider, from_ + "\n" + gran_ + "\n" + id() + "\n" + to_);
}

}  // namespace palvo::app::reports
