/*
 * Serves three lists with one model: tellers, waiters or branches, as kind_ says. The kind decides
 * both the key and the provider that reload watches; each callback turns its records into table
 * rows of formatted text and bars of raw revenue, and show puts both on screen. A change of kind
 * or period asks for the reads anew, and the old list is cleared before the next one arrives.
 */
#include "operations/staff_model.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/period.h"
#include "palvo/app/reports/fin_data.h"

namespace palvo::app::reports {

namespace {
// All the columns of the three kinds together; a kind fills only its own. "tills" comes with
// tellers, "items" and "ipo" with waiters, "void" with branches, and "voided" with tellers and
// waiters.
const QList<QByteArray> kStaffFields = {"id", "name", "orders", "revenue", "aov", "voided", "tills", "items", "ipo", "void"};
}  // namespace

OpsStaffModel::OpsStaffModel(QObject* parent) : ScreenModel(parent), rows_(kStaffFields, "id", this) {
  use_failure_words(ops_error_text);
}

void OpsStaffModel::setKind(const QString& kind) {
  const std::string k = kind.toStdString();
  // An unknown kind is ignored and the current one stays. This matters because reload and retry
  // treat whatever is neither tellers nor waiters as branches.
  if (k == kind_ || (k != "tellers" && k != "waiters" && k != "branches")) return;
  kind_ = k;
  emit kindChanged();
  refresh_reads();
}

void OpsStaffModel::attached_once(Container& container) {
  keep(container.listen(periodRangeProvider, guarded([this](const PeriodRange&) { refresh_reads(); })));
}

// An empty key means there is nothing to read yet, and callers stop there. The branches list
// compares the branches of an organisation, so its middle part is the organisation's id and the
// selected branch plays no part; the people's lists use the branch, or the every-branch id.
std::string OpsStaffModel::key() const {
  if (org().empty() || !container()) return {};
  const PeriodRange range = container()->read(periodRangeProvider);
  const std::string id = kind_ == "branches" ? org() : branch().empty() ? std::string(kAllBranches) : branch();
  return range.from + "\n" + id + "\n" + range.to;
}

// Signals on its own, so that the view drops the old rows even when no read follows.
void OpsStaffModel::clear() {
  loaded_ = false;
  rows_.setRows({});
  bars_.clear();
  ticks_.clear();
  coverage_.clear();
  emit_once_read(&OpsStaffModel::listChanged);
}

void OpsStaffModel::show(std::vector<QVariantMap> rows, const std::vector<OpsBar>& bars, QString coverage) {
  const DashFormat f = container()->read(formatProvider);
  // The people's charts rank the ten largest; the branches' draws every branch.
  const std::vector<OpsBar> top = ops_top_bars(bars, kind_ == "branches" ? bars.size() : 10);
  // Starts at zero, so a list with no bars or only negative revenues has a largest value of 0.
  int64_t largest = 0;
  for (const OpsBar& b : top) largest = std::max(largest, b.value);
  const double axis = 4 * ops_nice_step(static_cast<double>(largest));
  bars_.clear();
  // Each length is a part of the axis, not of the largest bar: on an axis of 2000, a revenue of
  // 1500 gets 0.75. The ticks below divide the same axis into four.
  for (const OpsBar& b : top) {
    const QString money = QString::fromStdString(f.fmt_money(static_cast<double>(b.value)));
    bars_.push_back(QVariantMap{{"label", QString::fromStdString(b.label)},
                                {"value", money},
                                {"share", axis > 0 ? std::max(0.0, static_cast<double>(b.value) / axis) : 0.0},
                                {"tip", qtext("dashboard.revenue") + ": " + money}});
  }
  ticks_.clear();
  for (int t = 0; t <= 4; ++t) ticks_ << QString::fromStdString(f.fmt_money_compact(axis * t / 4));
  // The table takes every row in the order given; only the chart is ranked and cut. Fourteen
  // tellers make fourteen rows but ten bars.
  rows_.setRows(std::move(rows));
  coverage_ = std::move(coverage);
  loaded_ = true;
  emit_once_read(&OpsStaffModel::listChanged);
}

void OpsStaffModel::reload() {
  // Comes before the key check, so that losing the organisation also empties the list.
  clear();
  const std::string k = key();
  if (k.empty()) return;
  // These helpers are copied into the callbacks, which run after reload has returned; captured by
  // reference they would dangle. They read the format at each call, so an answer is laid out with
  // the format current at that time.
  const auto money = [this](int64_t x) {
    return QString::fromStdString(container()->read(formatProvider).fmt_money(static_cast<double>(x)));
  };
  const auto num = [this](double x, int dp = 0) {
    return QString::fromStdString(ops_num(container()->read(formatProvider), x, dp));
  };
  if (kind_ == "tellers") {
    watch(opsTellersProvider, k, [this, money, num](const AsyncValue<std::vector<api::TellerStats>>& v) {
      // Without a value nothing is touched: a first load keeps the cleared list, and a later one
      // keeps the rows already shown.
      if (!v.has_value()) return;
      std::vector<QVariantMap> rows;
      std::vector<OpsBar> bars;
      for (const auto& t : *v.value) {
        rows.push_back({{"id", QString::fromStdString(t.teller_id)},
                        {"name", QString::fromStdString(t.teller_name)},
                        {"orders", num(static_cast<double>(t.orders))},
                        {"revenue", money(t.revenue)},
                        {"aov", money(t.avg_order_value)},
                        {"voided", num(static_cast<double>(t.voided))},
                        {"tills", num(static_cast<double>(t.shifts))}});
        // The bar takes the raw amount because show needs numbers for the scale; the row above
        // holds only text.
        bars.push_back({t.teller_name, t.revenue});
      }
      show(std::move(rows), bars);
    });
  } else if (kind_ == "waiters") {
    watch(opsWaitersProvider, k, [this, money, num](const AsyncValue<api::WaiterStatsReport>& v) {
      if (!v.has_value()) return;
      std::vector<QVariantMap> rows;
      std::vector<OpsBar> bars;
      for (const auto& w : v.value->waiters) {
        rows.push_back({{"id", QString::fromStdString(w.waiter_id)},
                        {"name", QString::fromStdString(w.waiter_name)},
                        {"orders", num(static_cast<double>(w.orders))},
                        {"revenue", money(w.revenue)},
                        {"aov", money(w.avg_order_value)},
                        {"items", num(static_cast<double>(w.line_items))},
                        {"ipo", num(w.avg_items_per_order, 1)},
                        {"voided", num(static_cast<double>(w.voided))}});
        bars.push_back({w.waiter_name, w.revenue});
      }
      QString note;
      // The note says how many of the orders are credited to a waiter, such as 45 of 60. With no
      // orders at all it stays empty.
      if (v.value->total_orders >= 1) {
        Json args = Json::object();
        args.add("attributed", ops_num(container()->read(formatProvider), static_cast<double>(v.value->attributed_orders)));
        args.add("total", ops_num(container()->read(formatProvider), static_cast<double>(v.value->total_orders)));
        note = qtext("analytics.waiterCoverage", args);
      }
      show(std::move(rows), bars, note);
    });
  } else {
    // Here the key carries the organisation's id, as key() chose it for this kind.
    watch(opsBranchesProvider, k, [this, money, num](const AsyncValue<api::OrgComparisonReport>& v) {
      if (!v.has_value()) return;
      const DashFormat f = container()->read(formatProvider);
      std::vector<QVariantMap> rows;
      std::vector<OpsBar> bars;
      for (const auto& b : v.value->branches) {
        rows.push_back({{"id", QString::fromStdString(b.branch_id)},
                        {"name", QString::fromStdString(b.branch_name)},
                        {"orders", num(static_cast<double>(b.total_orders))},
                        {"revenue", money(b.total_revenue)},
                        {"aov", money(b.avg_order_value)},
                        // The service sends a percentage; the format takes a ratio.
                        {"void", QString::fromStdString(f.fmt_percent(b.void_rate_pct / 100))}});
        bars.push_back({b.branch_name, b.total_revenue});
      }
      show(std::move(rows), bars);
    });
  }
}

void OpsStaffModel::retry() {
  // Picks the provider by the same cases as reload, and the two must stay in step, or a retry
  // would drop a read that nobody on this tab watches. The empty key also covers a missing
  // container, which the calls below rely on.
  const std::string k = key();
  if (k.empty()) return;
  if (kind_ == "tellers") container()->invalidate(opsTellersProvider, k);
  else if (kind_ == "waiters") container()->invalidate(opsWaitersProvider, k);
  else container()->invalidate(opsBranchesProvider, k);
}

}  // namespace palvo::app::reports
