/*
 * Shows a branch's staff drink pool for the chosen period: the pool's counters for the period's
 * last day, the list of drinks, and their totals. Reload turns the period into local dates, builds
 * the provider keys from them and starts three separate reads, each with its own waiting and
 * failure state, so one can fail while the others show. The answers are kept as they came;
 * show_drinks formats the table rows when the list changes, while stats and summary format on
 * demand. The retry methods rebuild the same keys, so from_ and to_ must stay as reload set them.
 */
#include "staff_pool_bundles/staff_pool_model.h"

#include "staff_pool_bundles/drink_order_model.h"

#include "palvo/api/dashboard_api.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/period.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/area_openers.h"
#include "palvo/app/services/prefetch.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

#include <cstdio>

namespace palvo::app::reports {

namespace {

// Splits a provider key at its newlines and returns exactly three parts, so callers can index 0 to
// 2 without a check. "b1\n2024-05-01" gives "b1", "2024-05-01" and an empty text; anything past a
// third part is dropped.
std::vector<std::string> pool_split(const std::string& key) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (true) {
    const size_t nl = key.find('\n', at);
    parts.push_back(key.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
    if (nl == std::string::npos) break;
    at = nl + 1;
  }
  parts.resize(3);
  return parts;
}

QString pq(const std::string& s) { return QString::fromStdString(s); }

// The calendar date of an instant in the display time zone, which can differ from the date written
// in the text: 23:30 UTC is already the next day at UTC+2. A text that cannot be parsed gives its
// first ten characters.
std::string pool_local_date(const DashFormat& f, const std::string& iso) {
  const auto at = parse_iso_date_time(iso);
  if (!at) return iso.substr(0, std::min<size_t>(10, iso.size()));
  const WallClock w = in_zone(f.rules(), *at, f.time_zone());
  char out[16];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d", w.year, w.month, w.day);
  return out;
}

std::string pool_date_text(const DashFormat& f, const std::string& date) {
  int y = 0, m = 0, d = 0;
  // Anything but a ten-character date with a month from 1 to 12 shows as a dash instead of being
  // passed on to the formatter.
  if (date.size() != 10 || std::sscanf(date.c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3 || m < 1 || m > 12) return "—";
  return f.fmt_date(wall_clock(f.rules(), f.time_zone(), y, m - 1, d, 12));
}

// These names must match the keys show_drinks puts in each row; a column added in one place is
// needed in the other too.
const QList<QByteArray> kDrinkFields = {"id",     "time",      "item",     "note",    "mismatch",  "comp",
                                        "compUnpriced", "compMismatch", "extras", "cost", "overspent", "overText",
                                        "replay", "orderId"};

}  // namespace

FutureProvider<api::StaffPoolToday> staffPoolTodayProvider("staffPoolTodayProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string("/staff-pool/today"));
  const auto p = pool_split(ref.key());
  // The key for this read has only two parts, branch and date.
  return ref.read(apiProvider)->staff_pool().get_staff_pool_today(p[0], p[1]);
});
FutureProvider<std::vector<api::StaffDrink>> staffDrinksProvider("staffDrinksProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string("/staff-pool/drinks"));
  const auto p = pool_split(ref.key());
  return ref.read(apiProvider)->staff_pool().list_staff_drinks(p[0], p[1], p[2]);
});
FutureProvider<api::StaffDrinksSummary> staffDrinksSummaryProvider("staffDrinksSummaryProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string("/staff-pool/drinks/summary"));
  const auto p = pool_split(ref.key());
  return ref.read(apiProvider)->staff_pool().summarize_staff_drinks(p[0], p[1], p[2]);
});

// Without a server comp the drink is unpriced and the other amounts are left at their defaults,
// extras included. The reported comp is kept only when it disagrees: 5000 reported against 4500 is
// kept, 4500 against 4500 is not, so its presence alone marks a mismatch.
StaffDrinkMoney staff_drink_money(const api::StaffDrink& d) {
  StaffDrinkMoney m;
  if (!d.comp_minor) return m;
  m.priced = true;
  m.comp = *d.comp_minor;
  m.extras = d.extras_minor;
  if (d.comp_minor_reported && *d.comp_minor_reported != *d.comp_minor) m.reported = d.comp_minor_reported;
  return m;
}

// For example "Latte · L × 2"; a missing size and a quantity of 1 are left out.
std::string staff_drink_item_text(const api::StaffDrink& d) {
  std::string s = d.item_name;
  if (d.size_label && !d.size_label->empty()) s += " · " + *d.size_label;
  if (d.quantity >= 2) s += " × " + std::to_string(d.quantity);
  return s;
}

StaffPoolReportModel::StaffPoolReportModel(QObject* parent) : ReportPageModel("orders.staff_drink.record", parent), drinks_(kDrinkFields, "id", this) {}

void StaffPoolReportModel::attached_once(Container& container) {
  // The dates are taken from the period inside reload, so a new period has to lead to new reads.
  keep(container.listen(periodRangeProvider, guarded([this](const PeriodRange&) { refresh_reads(); })));
}

void StaffPoolReportModel::reload() {
  // Old answers are dropped before the new keys are built, so figures of another branch or period
  // do not stay under the new dates.
  today_.reset();
  summary_.reset();
  list_.clear();
  drinks_failure_.clear();
  today_failed_ = summary_failed_ = false;
  today_retrying_ = drinks_retrying_ = false;
  const PeriodRange range = container()->read(periodRangeProvider);
  const DashFormat f = container()->read(formatProvider);
  from_ = pool_local_date(f, range.from);
  to_ = pool_local_date(f, range.to);
  // The day shown for the pool is the end of the period, the same date the pool read below is
  // keyed by, not necessarily the current day.
  today_text_ = pq(pool_date_text(f, to_));
  period_text_ = from_ == to_ ? today_text_
                              : qtext("staffPool.drinksRange", Json::object()
                                                                   .add("from", pool_date_text(f, from_))
                                                                   .add("to", pool_date_text(f, to_)));
  // Nothing is asked for without a branch or without the capability; while
  // the permissions load, the page waits as for its first answer.
  const bool reads = hasBranch() && allowed();
  today_awaiting_ = summary_awaiting_ = drinks_awaiting_ = hasBranch() && (reads || permissions_pending());
  // Runs before the early return so that the emptied table and the new flags reach the view even
  // when nothing will be read.
  show_drinks();
  if (!reads) return;
  const std::string range_key = branch() + "\n" + from_ + "\n" + to_;
  watch(staffPoolTodayProvider, branch() + "\n" + to_, [this](const AsyncValue<api::StaffPoolToday>& v) {
    // Waiting means loading with nothing to show yet. An error under retry still counts as
    // waiting, while a value already held ends it, so a repeated read does not blank the card. The
    // other two reads use the same rule.
    today_awaiting_ = v.is_loading() && !v.has_value() && (!v.has_error() || v.retrying);
    today_failed_ = v.has_error() && !v.retrying;
    today_retrying_ = v.is_loading();
    today_ = v.value;
    emit_once_read(&StaffPoolReportModel::reportChanged);
  });
  follow(staffDrinksProvider, range_key, [this](const AsyncValue<std::vector<api::StaffDrink>>& v) {
    drinks_awaiting_ = v.is_loading() && !v.has_value() && (!v.has_error() || v.retrying);
    drinks_failure_ = v.has_error() && !v.retrying ? error_text(v.error) : QString();
    drinks_retrying_ = v.is_loading();
    // A failed read without a value empties the list; the failure text set above tells that apart
    // from a period with no drinks.
    list_ = v.value.value_or(std::vector<api::StaffDrink>{});
    show_drinks();
  });
  follow(staffDrinksSummaryProvider, range_key, [this](const AsyncValue<api::StaffDrinksSummary>& v) {
    summary_awaiting_ = v.is_loading() && !v.has_value() && (!v.has_error() || v.retrying);
    summary_failed_ = v.has_error() && !v.retrying;
    summary_ = v.value;
    emit_once_read(&StaffPoolReportModel::reportChanged);
  });
}

void StaffPoolReportModel::show_drinks() {
  if (!container()) return;
  const DashFormat f = container()->read(formatProvider);
  const auto money = [&f](std::optional<int64_t> v) { return v ? f.fmt_money(static_cast<double>(*v)) : std::string("—"); };
  std::vector<QVariantMap> rows;
  // Worked out afresh from the whole list, otherwise one unpriced drink would leave the flag set
  // after the list has changed.
  any_unpriced_ = false;
  for (const auto& d : list_) {
    const StaffDrinkMoney m = staff_drink_money(d);
    any_unpriced_ |= !m.priced;
    std::string time = f.fmt_time(d.recorded_at);
    // The date is the drink's business date while the time comes from when it was recorded, so the
    // two come from separate fields.
    if (severalDays()) time = pool_date_text(f, d.business_date) + " · " + time;
    QString mismatch;
    if (m.reported)
      mismatch = qtext("staffPool.compMismatch",
                       Json::object().add("reported", money(m.reported)).add("server", money(m.comp)));
    rows.push_back({{"id", pq(d.id)},
                    {"time", pq(time)},
                    {"item", pq(staff_drink_item_text(d))},
                    {"note", pq(d.note)},
                    {"mismatch", mismatch},
                    {"comp", pq(m.priced ? money(m.comp) : "—")},
                    {"compUnpriced", !m.priced},
                    {"compMismatch", m.reported.has_value()},
                    {"extras", pq(m.priced ? money(m.extras) : "—")},
                    {"cost", pq(money(d.cost_minor))},
                    {"overspent", d.overspent ? qtext("staffPool.overBadge") : QString()},
                    {"overText", d.overspent},
                    {"replay", d.overspent && d.overspent_on_replay},
                    {"orderId", pq(d.order_id.value_or(""))}});
  }
  drinks_.setRows(std::move(rows));
  emit_once_read(&StaffPoolReportModel::reportChanged);
}

QVariantList StaffPoolReportModel::stats() const {
  if (!container()) return {};
  // Before an answer arrives the counters are taken from a default object; the awaiting and failed
  // flags tell the view whether they mean anything.
  const api::StaffPoolToday t = today_.value_or(api::StaffPoolToday{});
  const DashFormat f = container()->read(formatProvider);
  const auto num = [&f](int64_t n) { return pq(f.fmt_number(static_cast<double>(n))); };
  return {QVariantMap{{"id", "allowance"}, {"label", qtext("staffPool.statAllowance")}, {"text", num(t.allowance)},
                      {"tone", "neutral"}, {"icon", "cup-soda"}},
          QVariantMap{{"id", "used"}, {"label", qtext("staffPool.statUsed")}, {"text", num(t.used)}, {"tone", "neutral"}},
          QVariantMap{{"id", "remaining"}, {"label", qtext("staffPool.statRemaining")}, {"text", num(t.remaining)},
                      {"tone", t.remaining >= 1 ? "success" : "neutral"}},
          QVariantMap{{"id", "over"}, {"label", qtext("staffPool.statOver")}, {"text", num(t.over)},
                      {"tone", t.over >= 1 ? "danger" : "neutral"},
                      {"hint", t.over >= 1 ? qtext("staffPool.statOverHint") : QString()}}};
}

QVariantList StaffPoolReportModel::summary() const {
  // The strip is hidden altogether when there are no drinks. That test uses the number of records,
  // while the first figure shows the quantity, so one record of 3 cups reads 3.
  if (summary_failed_ || !summary_ || summary_->drinks == 0 || !container()) return {};
  const DashFormat f = container()->read(formatProvider);
  const auto num = [&f](int64_t n) { return pq(f.fmt_number(static_cast<double>(n))); };
  const auto money = [&f](int64_t n) { return pq(f.fmt_money(static_cast<double>(n))); };
  const auto& s = *summary_;
  QVariantList out = {QVariantMap{{"label", qtext("staffPool.sumDrinks")}, {"value", num(s.quantity)}, {"tone", ""}},
                      QVariantMap{{"label", qtext("staffPool.sumComp")}, {"value", money(s.comp_minor)}, {"tone", ""}},
                      QVariantMap{{"label", qtext("staffPool.sumExtras")}, {"value", money(s.extras_minor)}, {"tone", ""}},
                      QVariantMap{{"label", qtext("staffPool.sumCost")}, {"value", money(s.cost_minor)}, {"tone", ""}},
                      QVariantMap{{"label", qtext("staffPool.sumOver")}, {"value", num(s.overspent)},
                                  {"tone", s.overspent >= 1 ? "danger" : ""}}};
  if (s.comp_mismatches > 0)
    out.push_back(QVariantMap{{"label", qtext("staffPool.sumMismatches")}, {"value", num(s.comp_mismatches)}, {"tone", "warning"}});
  return out;
}

QString StaffPoolReportModel::unpricedLine() const {
  if (summary_failed_ || !summary_ || summary_->drinks == 0 || summary_->unpriced <= 0) return {};
  return qtext("staffPool.sumUnpriced", Json::object().add("count", summary_->unpriced));
}

void StaffPoolReportModel::retryToday() {
  // The key must be built exactly as in reload; a different text would invalidate an entry that
  // this page does not watch.
  if (hasBranch()) container()->invalidate(staffPoolTodayProvider, branch() + "\n" + to_);
}
void StaffPoolReportModel::retryDrinks() {
  if (hasBranch()) container()->invalidate(staffDrinksProvider, branch() + "\n" + from_ + "\n" + to_);
}
void StaffPoolReportModel::retrySummary() {
  if (hasBranch()) container()->invalidate(staffDrinksSummaryProvider, branch() + "\n" + from_ + "\n" + to_);
}

// True means the installed order sheet was asked to open. False covers an empty id, no right to
// open orders and no installed sheet, so the caller must handle the order itself or do nothing.
bool StaffPoolReportModel::openOrder(const QString& orderId) {
  if (!container() || orderId.isEmpty() || !canOpenOrders()) return false;
  const AreaOpeners openers = container()->read(areaOpenersProvider);
  if (!openers.order_sheet) return false;
  openers.order_sheet->open(*container(), orderId.toStdString());
  return true;
}

void StaffPoolReportModel::warmOrder(const QString& orderId) {
  if (!container() || orderId.isEmpty() || !canOpenOrders()) return;
  const AreaOpeners openers = container()->read(areaOpenersProvider);
  if (openers.order_sheet) {
    openers.order_sheet->warm(*container(), orderId.toStdString());
  } else {
    // With no sheet installed, this warms the provider StaffDrinkOrderModel reads, under the same
    // order id, so opening that view can use the result.
    dash_warm(*container(), staffDrinkOrderProvider, orderId.toStdString());
  }
}

}  // namespace palvo::app::reports
