#include "financial/revenue_model.h"

#include "palvo/app/services/prefetch.h"

#include "palvo/app/display/display_providers.h"
#include "operations/ops_data.h"
#include "palvo/app/format/period.h"

#include <array>

namespace palvo::app::reports {

namespace {
constexpr std::array<const char*, 4> kGranularities = {"peak_hours", "peak_days", "daily", "monthly"};
constexpr std::array<const char*, 7> kWeekdays = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
}  // namespace

RevenueModel::RevenueModel(QObject* parent) : ScreenModel(parent) {
  // The cards' placeholder and failure follow the reads' status.
  connect(this, &ViewModel::statusChanged, this, &RevenueModel::seriesChanged);
}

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
    out.push_back(QVariantMap{{"value", QString(g)}, {"label", qtext(std::string("analytics.granularity.") + g)}});
  return out;
}

void RevenueModel::clear() {
  loaded_ = false;
  labels_.clear();
  revenue_.clear();
  orders_.clear();
  discounts_.clear();
  points_.clear();
  emit_once_read(&RevenueModel::seriesChanged);
}

void fin_warm_revenue(Container& container, const std::string& gran, const std::string& from, const std::string& id,
                      const std::string& to) {
  const std::string range_key = from + "\n" + id + "\n" + to;
  if (gran == "peak_hours") {
    dash_warm(container, finPeakHoursProvider, range_key);
  } else if (gran == "peak_days") {
    dash_warm(container, finPeakDaysProvider, range_key);
  } else {
    dash_warm(container, finSeriesProvider, from + "\n" + gran + "\n" + id + "\n" + to);
  }
}

void RevenueModel::warmGranularity(const QString& gran) {
  if (!container() || org().empty()) return;
  const PeriodRange range = container()->read(periodRangeProvider);
  fin_warm_revenue(*container(), gran.toStdString(), range.from, id(), range.to);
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
    points_.clear();
    for (const auto& p : points) {
      labels_.push_back(label_of(p));
      revenue_.push_back(revenue_of(p));
      orders_.push_back(orders_of(p));
      discounts_.push_back(static_cast<double>(p.discount));
      Point point;
      point.revenue = p.revenue;
      point.orders = p.orders;
      point.discount = p.discount;
      point.line_items = p.line_items;
      point.addons = p.addons;
      if constexpr (requires { p.avg_orders_per_day; }) {
        point.avg_orders = p.avg_orders_per_day;
        point.avg_revenue = p.avg_revenue_per_day;
        point.revenue_pct = p.revenue_pct;
        point.orders_pct = p.orders_pct;
      } else {
        point.mix = ops_payment_slices(p.revenue_by_method);
      }
      points_.push_back(std::move(point));
    }
    loaded_ = true;
    emit_once_read(&RevenueModel::seriesChanged);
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

QVariantList RevenueModel::tip(const QString& chart, int index) const {
  QVariantList out;
  if (!container() || index < 0 || index >= static_cast<int>(points_.size())) return out;
  const Point& p = points_[static_cast<size_t>(index)];
  const DashFormat f = container()->read(formatProvider);
  const auto money = [&](int64_t v) { return QString::fromStdString(f.fmt_money(static_cast<double>(v))); };
  const auto count = [&](int64_t v) { return QString::fromStdString(f.fmt_number(static_cast<double>(v))); };
  const auto line = [&](const std::string& key, const QString& value, bool strong = false, bool gap = false) {
    out << QVariantMap{{"label", qtext(key)}, {"value", value}, {"strong", strong}, {"gap", gap}};
  };
  if (chart == QLatin1String("discounts")) {
    line("nav.discounts", money(p.discount));
    return out;
  }
  if (peak()) {
    const bool revenue = chart == QLatin1String("revenue");
    line("analytics.avgPerDay",
         revenue ? money(p.avg_revenue) : QString::fromStdString(ops_num(f, p.avg_orders, 1)), true);
    line("analytics.shareOfTotal", QString::fromStdString(f.fmt_percent((revenue ? p.revenue_pct : p.orders_pct) / 100)));
    line("analytics.periodTotal", revenue ? money(p.revenue) : count(p.orders), false, true);
    line("dashboard.orders", count(p.orders), false, true);
    line("analytics.itemsSold", count(p.line_items));
    line("analytics.addonsSold", count(p.addons));
    return out;
  }
  if (chart == QLatin1String("orders")) {
    line("dashboard.orders", count(p.orders));
    return out;
  }
  line("dashboard.revenue", money(p.revenue), true);
  for (size_t i = 0; i < p.mix.size(); ++i) {
    const std::string& method = p.mix[i].first;
    const std::string key = "payments." + method;
    const std::string label = text(key);
    out << QVariantMap{{"label", label == key || label.empty() ? QString::fromStdString(method) : QString::fromStdString(label)},
                       {"value", money(p.mix[i].second)},
                       {"strong", false},
                       {"gap", i == 0},
                       {"method", QString::fromStdString(method)},
                       {"rank", static_cast<int>(i)}};
  }
  line("dashboard.orders", count(p.orders), false, true);
  line("analytics.itemsSold", count(p.line_items));
  line("analytics.addonsSold", count(p.addons));
  return out;
}

void RevenueModel::retry() {
  if (!container() || org().empty()) return;
  const std::string range_key = from_ + "\n" + id() + "\n" + to_;
  if (gran_ == "peak_hours") container()->invalidate(finPeakHoursProvider, range_key);
  else if (gran_ == "peak_days") container()->invalidate(finPeakDaysProvider, range_key);
  else container()->invalidate(finSeriesProvider, from_ + "\n" + gran_ + "\n" + id() + "\n" + to_);
}

}  // namespace palvo::app::reports
