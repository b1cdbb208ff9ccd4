/*
 * Turns one sales report into the lists the overview tab draws: key figures, payment slices,
 * category bars with their axis, and top items. reload takes the left-out items first, builds the
 * report's key from them with the period and branch, and watches the report under that key. show
 * then rebuilds all the lists and signals only when something differs. shown_key_ remembers which
 * key the figures on screen belong to, which lets reload decide whether they may stay while the
 * next report loads.
 */
#include "operations/overview_model.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/period.h"
#include "palvo/app/reports/fin_data.h"
#include "palvo/app/services/prefetch.h"
#include "palvo/app/services/query_cache.h"

#include <algorithm>

namespace palvo::app::reports {

// The listener ignores the range it is handed and only asks for a refresh, as key() reads the
// current one itself.
void OpsOverviewModel::attached_once(Container& container) {
  keep(container.listen(periodRangeProvider, guarded([this](const PeriodRange&) { refresh_reads(); })));
}

// excluded_ is part of the key, so it must be up to date before this is called. An empty branch
// stands for every branch.
std::string OpsOverviewModel::key() const {
  if (!container()) return {};
  const PeriodRange range = container()->read(periodRangeProvider);
  return ops_sales_key(range.from, branch().empty() ? std::string(kAllBranches) : branch(), range.to, excluded_);
}

QString OpsOverviewModel::excludedCaption() const {
  if (excluded_.empty()) return {};
  return qtext("analytics.nExcluded", Json::object().add("count", static_cast<int64_t>(excluded_.size())));
}

void OpsOverviewModel::warmMenuItems() {
  if (container() && !org().empty()) dash_warm(*container(), opsMenuItemsProvider, org());
}

namespace {
// The period and branch of a sales key, without its left-out items.
std::string sales_range_of(const std::string& key) {
  // Cuts the key before its third line break. Writing | for a break, "a|b|c|d" gives "a|b|c"; a
  // key with fewer than three breaks is returned whole. This relies on the left-out items coming
  // last in the key.
  size_t at = key.find('\n');
  if (at != std::string::npos) at = key.find('\n', at + 1);
  if (at != std::string::npos) at = key.find('\n', at + 1);
  return at == std::string::npos ? key : key.substr(0, at);
}
}  // namespace

// A null report draws the empty tab: all six figures at zero, no slices, bars or items, but still
// five axis texts.
void OpsOverviewModel::show(const api::BranchSalesReport* r) {
  // What the tab shows now: a report read again that answers the same (the
  // cached one refreshed as the tab opens) tells the tab nothing.
  const QVariantList before{figures_, payments_, categories_, ticks_, top_, has_report_};
  const DashFormat f = container()->read(formatProvider);
  const auto money = [&](int64_t v) { return QString::fromStdString(f.fmt_money(static_cast<double>(v))); };
  const auto num = [&](int64_t v) { return QString::fromStdString(ops_num(f, static_cast<double>(v))); };
  const int64_t revenue = r ? r->total_revenue : 0;
  // The average below stays in whole numbers: a revenue of 5 over 2 orders gives (10 + 2) / 4 = 3,
  // so 2.5 goes up, and 1000 over 3 gives 2003 / 6 = 333.
  const int64_t orders = r ? r->total_orders : 0;
  // Half up, and nothing to divide by without an order.
  const int64_t aov = orders >= 1 ? (revenue * 2 + orders) / (orders * 2) : 0;
  // The amount goes with its text so that the card can fall back to a shorter
  // form (no fraction, then compact) when the full figure does not fit.
  const auto figure = [&](const char* id, const char* label, int64_t amount, bool is_money, const char* tone,
                          const char* icon) {
    return QVariantMap{{"id", id},
                       {"label", qtext(label)},
                       {"value", is_money ? money(amount) : num(amount)},
                       {"amount", static_cast<double>(amount)},
                       {"format", is_money ? "money" : "number"},
                       {"tone", tone},
                       {"icon", icon}};
  };
  figures_ = {figure("revenue", "dashboard.revenue", revenue, true, "neutral", "coins"),
              figure("tax", "orders.tax", r ? r->total_tax : 0, true, "info", "percent"),
              figure("orders", "dashboard.orders", orders, false, "accent", "receipt"),
              figure("line_items", "analytics.itemsSold", r ? r->total_line_items.value_or(0) : 0, false, "info",
                     "shopping-basket"),
              figure("aov", "analytics.avgOrder", aov, true, "info", "trending-up"),
              figure("voided", "orders.voided", r ? r->voided_orders : 0, false, "warning", "ban")};
  payments_.clear();
  if (r) {
    for (const auto& [method, amount] : ops_payment_slices(r->revenue_by_method)) {
      payments_.push_back(QVariantMap{{"method", QString::fromStdString(method)},
                                      {"label", qcode_text("payments.", method)},
                                      {"value", static_cast<double>(amount)},
                                      {"amount", money(amount)}});
    }
  }
  std::vector<OpsBar> bars;
  if (r) {
    for (const auto& c : r->by_category) {
      // Only Arabic looks up the translations; other languages show the category's own name, or a
      // dash without one.
      std::string name = c.category_name.value_or("—");
      if (lang() == "ar") name = ops_name(name, c.category_name_translations, "ar");
      bars.push_back({name, c.revenue});
    }
  }
  const std::vector<OpsBar> top = ops_top_bars(bars);
  int64_t largest = 0;
  for (const OpsBar& b : top) largest = std::max(largest, b.value);
  // The axis is four steps long, and bars and ticks share it. If the step were 250, the axis would
  // end at 1000, a revenue of 600 would get a share of 0.6, and the ticks would be 0, 250, 500,
  // 750 and 1000. A negative revenue gets a share of 0, not a negative length.
  const double axis = 4 * ops_nice_step(static_cast<double>(largest));
  categories_.clear();
  for (const OpsBar& b : top) {
    categories_.push_back(QVariantMap{{"label", QString::fromStdString(b.label)},
                                      {"value", money(b.value)},
                                      {"share", axis > 0 ? std::max(0.0, static_cast<double>(b.value) / axis) : 0.0},
                                      {"tip", qtext("dashboard.revenue") + ": " + money(b.value)}});
  }
  ticks_.clear();
  for (int t = 0; t <= 4; ++t) ticks_ << QString::fromStdString(f.fmt_money_compact(axis * t / 4));
  top_.clear();
  if (r) {
    // Takes the first ten as they come, without sorting, so the rank is simply the position in the
    // report.
    for (size_t i = 0; i < r->top_items.size() && i < 10; ++i) {
      const auto& item = r->top_items[i];
      const std::string name = lang() == "ar" ? ops_name(item.item_name, item.item_name_translations, "ar") : item.item_name;
      top_.push_back(QVariantMap{{"rank", static_cast<int>(i + 1)},
                                 {"name", QString::fromStdString(name)},
                                 {"sold", num(item.quantity_sold) + " " + qtext("analytics.sold")},
                                 {"revenue", money(item.revenue)}});
    }
  }
  // Set before the comparison because it is part of it: a report full of zeros still signals when
  // it takes the place of the empty tab.
  has_report_ = r != nullptr;
  if (before != QVariantList{figures_, payments_, categories_, ticks_, top_, has_report_}) {
    emit_once_read(&OpsOverviewModel::reportChanged);
  }
}

void OpsOverviewModel::reload() {
  if (!container()) return;
  // Must come before key(), which would otherwise describe the previous set of left-out items.
  excluded_ = org().empty() ? std::vector<std::string>{} : container()->read(excludedItemsProvider, org());
  const std::string k = key();
  // The figures stay only if the key changed in its left-out items alone. Leaving out one more
  // item keeps them; another period or branch blanks the tab first.
  const bool keep_shown = has_report_ && !shown_key_.empty() && shown_key_ != k && sales_range_of(shown_key_) == sales_range_of(k);
  if (!keep_shown) {
    has_report_ = false;
    shown_key_.clear();
    show(nullptr);
  } else {
    emit_once_read(&OpsOverviewModel::reportChanged);  // the caption follows the new count at once
  }
  if (org().empty()) return;
  // Comparing with excluded_ ends the round: the refresh stores the new list, so the same list
  // arriving again starts nothing.
  follow(excludedItemsProvider, org(), [this](const std::vector<std::string>& ids) {
    if (ids != excluded_) refresh_reads();
  });
  watch(opsSalesProvider, k, [this, k](const AsyncValue<api::BranchSalesReport>& v) {
    // An answer without a value, such as a first load, leaves the tab as it is. The key is
    // recorded only once its report is there to be shown.
    if (!v.has_value()) return;
    shown_key_ = k;
    show(&*v.value);
  });
}

// key() uses excluded_ as the last reload left it, so the left-out items match those of the report
// being watched.
void OpsOverviewModel::retry() {
  if (container() && !org().empty()) container()->invalidate(opsSalesProvider, key());
}

}  // namespace palvo::app::reports
