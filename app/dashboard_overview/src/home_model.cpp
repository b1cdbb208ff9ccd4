/*
 * Feeds the home page in QML: it listens to the scope and to the page's reads, and turns their
 * states into variant maps and lists. rescope derives the read keys from the current scope, swaps
 * the subscriptions when a key has changed and then rebuilds every section. After that, each
 * read's listener refreshes only its own section through the matching refresh method, which
 * fetches the state from the container with the stored key. The key members must therefore be up
 * to date before a refresh runs. Most sections go through assign, so QML is told only of real
 * changes.
 */
#include "home_model.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/period.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/scope.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace palvo::app::overview {

namespace {

// Copies a provider's state into the plain form that HomeData works with. An error being retried
// is not reported as failed, so the page does not show an error while another attempt is under
// way.
template <typename T, typename N>
ReadState<T> state_of(Container& c, const NotifierProvider<N>& provider, const std::string& key) {
  ReadState<T> s;
  if (key.empty()) return s;  // a settled nothing: no read for this scope
  const auto& v = c.read(provider, key);
  s.value = v.value;
  s.loading = v.loading;
  s.failed = v.error != nullptr && !v.retrying;
  return s;
}

QVariantList payment_list(const HomeData& data) {
  QVariantList out;
  for (const auto& p : data.payments()) {
    out.push_back(QVariantMap{{"method", QString::fromStdString(p.method)}, {"value", static_cast<qint64>(p.value)}});
  }
  return out;
}

// Turns the ranking into rows for QML. The rank is counted here, starting at 1, so it relies on
// ranked_branches() giving the best branch first.
QVariantList ranked_list(const HomeData& data, const Translator& t, const DashFormat& format) {
  QVariantList out;
  int rank = 0;
  for (const auto& r : data.ranked_branches()) {
    // What a screen reader is handed for the row: its place, the branch and
    // the figures the row shows.
    const std::string reading = format.fmt_number(++rank) + ". " + r.row.branch_name + ", " +
                                format.fmt_number(static_cast<double>(r.row.total_orders)) + " " +
                                t.text("dashboard.ordersWord", "orders") + ", " +
                                format.fmt_money(static_cast<double>(r.row.total_revenue));
    out.push_back(QVariantMap{{"reading", QString::fromStdString(reading)},
                              {"id", QString::fromStdString(r.row.branch_id)},
                              {"name", QString::fromStdString(r.row.branch_name)},
                              {"revenue", static_cast<qint64>(r.row.total_revenue)},
                              {"orders", static_cast<qint64>(r.row.total_orders)},
                              {"pct", r.pct},
                              {"bar", share_bar(r.pct * 100, 100)}});
  }
  return out;
}

// Gives each section the same three flags, so QML can tell a first load (awaiting) from a reload
// that already has something to show (loading).
template <typename T>
void put_state(QVariantMap& m, const ReadState<T>& s) {
  m.insert("awaiting", s.awaiting_first());
  m.insert("failed", s.failed);
  m.insert("loading", s.loading);
}

QString q(const std::string& s) {
  return QString::fromStdString(s);
}

// Sets `target` and tells QML only when the value changed.
template <typename Signal>
void assign(HomeModel* self, QVariantMap& target, QVariantMap value, Signal signal) {
  if (target == value) return;
  target = std::move(value);
  emit(self->*signal)();
}

// Builds the rows of the margin list. The reason line is chosen in order: the first flag if there
// is one, otherwise the quantity sold with the margin percentage if known, otherwise nothing. The
// margin is left out of the row when it is unknown, so that it cannot be mistaken for zero.
QVariantList watch_rows(const std::vector<MarginLedgerRow>& rows, const Translator& t, const DashFormat& format) {
  QVariantList out;
  for (const auto& r : rows) {
    QVariantMap row{{"name", q(r.item_name)}, {"size", r.size_label == "one_size" ? QString() : q(r.size_label)}};
    // The size follows the name after a middle dot, on the reading side of
    // the page: the mark sets the line's direction and the size is isolated,
    // so an English size on an Arabic page (or the reverse) neither swaps
    // places with the dot nor runs into the name.
    if (r.size_label != "one_size" && !r.size_label.empty()) {
      row.insert("sizeLine", q((t.is_rtl() ? "\u200F" : "\u200E") + std::string(" · ") + isolate(r.size_label)));
    }
    if (r.margin) row.insert("margin", static_cast<qint64>(*r.margin));
    std::string reason;
    if (!r.flags.empty()) {
      reason = signal_reason(t, format, r.flags.front());
    } else if (r.quantity_sold >= 1) {
      TranslateOptions o;
      o.count = static_cast<double>(r.quantity_sold);
      o.args = Json::object();
      o.args.add("count", Json(r.quantity_sold));
      reason = t("insights.watch.sold", o);
      // margin_pct is in whole percent while the formatter takes a fraction, so 42 is passed as
      // 0.42.
      if (r.margin_pct) reason += " · " + format.fmt_percent(*r.margin_pct / 100.0);
    }
    row.insert("reason", q(reason));
    out.push_back(row);
  }
  return out;
}

}  // namespace

HomeModel::HomeModel(QObject* parent) : ViewModel(parent) {}

// The read subscriptions are held in reads_ rather than handed to keep(), because rescope replaces
// them; they therefore need cancelling here.
HomeModel::~HomeModel() {
  for (auto& s : reads_) s.cancel();
}

// Scope, organisation and period can change the keys, so they lead to rescope. Language and format
// change only the wording, so those listeners rebuild the sections from values already read and
// leave the subscriptions alone. The last call fills the page for the first time, since the
// listeners above cover later changes.
void HomeModel::onAttached(Container& c) {
  keep(c.listen(scopeProvider, guarded([this](const ScopeState&) { rescope(); })));
  keep(c.listen(orgIdProvider, guarded([this](const auto&) { rescope(); })));
  keep(c.listen(periodRangeProvider, guarded([this](const PeriodRange&) { rescope(); })));
  // The worded parts (reasons, trend labels, durations) follow the language and the zone.
  keep(c.listen(tProvider, guarded([this](const Translator&) {
                  refresh_state();
                  refresh_trend();
                  refresh_tills();
                  refresh_margin();
                  refresh_delivery();
                })));
  keep(c.listen(formatProvider, guarded([this](const DashFormat&) {
                  refresh_state();
                  refresh_trend();
                  refresh_tills();
                  refresh_margin();
                  refresh_delivery();
                })));
  keep(c.listen(homeNudgeDismissedProvider, guarded([this](const bool&) { refresh_nudge(); })));
  keep(c.listen(homeSetupProgressProvider, guarded([this](const auto&) { refresh_nudge(); })));
  keep(c.listen(authzProvider, guarded([this](const Authz&) { refresh_nudge(); })));
  rescope();
}

// Safe to call repeatedly: it works everything out from the container again and replaces the
// subscriptions only if a key differs.
void HomeModel::rescope() {
  Container& c = *container();
  const auto branch = home_branch(c);
  const HomeKeys keys = home_keys(c);
  const std::string& org_key = keys.org_range;
  const std::string& branch_key = keys.branch_range;
  const std::string& waste_key = keys.waste_range;
  const std::string& series_key = keys.series;
  const std::string& till_key = keys.till;
  const std::string& granularity = keys.granularity;
  const ScopePreset scope_preset = preset_from_wire(c.read(scopeProvider).preset).value_or(ScopePreset::Last30Days);
  // refresh_trend formats its labels with this member, so it has to be set before the refreshes at
  // the end; the same goes for the branch fields that refresh_state uses through data_.
  granularity_ = granularity;
  data_.branch_id = branch;
  data_.own_branch = home_own_branch(c);
  // The scope line: the period's label and the business time zone.
  const ScopePreset preset = scope_preset;
  std::string zone = "Africa/Cairo";
  try {
    zone = c.read(businessTimeZoneProvider);
  } catch (const StateError&) {
    // No zone source in this container: the business's default zone.
  }
  const auto [zone_key, city] = timezone_label(zone);
  const QString pk = QString::fromStdString(preset_label_key(preset));
  const QString pd = QString::fromStdString(preset_default_label(preset));
  const QString zk = QString::fromStdString(zone_key);
  const QString zc = QString::fromStdString(city.value_or(""));
  // Compared as a group, so a change of scope that leaves the label and zone alone sends no
  // signal.
  if (pk != preset_key_ || pd != preset_default_ || zk != zone_key_ || zc != zone_city_) {
    preset_key_ = pk;
    preset_default_ = pd;
    zone_key_ = zk;
    zone_city_ = zc;
    emit scopeLineChanged();
  }
  // The granularity needs no test of its own because it is part of series_key. An empty reads_
  // covers the first call, and also a scope in which no read was possible.
  if (org_key != org_key_ || branch_key != branch_key_ || series_key != series_key_ || waste_key != waste_key_ ||
      till_key != till_key_ || reads_.empty()) {
    // The old subscriptions go first; otherwise results for the previous scope would keep
    // triggering refreshes.
    for (auto& s : reads_) s.cancel();
    reads_.clear();
    org_key_ = org_key;
    branch_key_ = branch_key;
    series_key_ = series_key;
    waste_key_ = waste_key;
    till_key_ = till_key;
    // The comparison is read in branch scope too: the ranking always shows every branch.
    if (!org_key_.empty())
      reads_.push_back(c.listen(homeComparisonProvider, org_key_, guarded([this](const auto&) { refresh_state(); })));
    if (!branch_key_.empty())
      reads_.push_back(
          c.listen(homeBranchSalesProvider, branch_key_, guarded([this](const auto&) { refresh_state(); })));
    // A read starts only for a scope that has what it needs.
    if (!series_key_.empty())
      reads_.push_back(
          c.listen(homeTimeseriesProvider, series_key_, guarded([this](const auto&) { refresh_trend(); })));
    // Margin and delivery share one key but are separate reads, so either can fail or be retried
    // without the other.
    if (!waste_key_.empty()) {
      reads_.push_back(
          c.listen(homeMarginWatchProvider, waste_key_, guarded([this](const auto&) { refresh_margin(); })));
      reads_.push_back(
          c.listen(homeDeliveryProvider, waste_key_, guarded([this](const auto&) { refresh_delivery(); })));
    }
    if (!till_key_.empty())
      reads_.push_back(c.listen(homeOpenTillsProvider, till_key_, guarded([this](const auto&) { refresh_tills(); })));
  }
  // Every section is rebuilt even when the keys stayed the same. A section whose key is now empty
  // gets the blank state from state_of, which clears the figures of the previous scope.
  refresh_state();
  refresh_trend();
  refresh_tills();
  refresh_margin();
  refresh_delivery();
  refresh_nudge();
}

// Labels and values are filled in the same loop, so they have equal length and matching positions.
// An empty series gives two empty lists.
void HomeModel::refresh_trend() {
  if (!container()) return;
  Container& c = *container();
  const auto s = state_of<std::vector<TimeseriesPoint>>(c, homeTimeseriesProvider, series_key_);
  QVariantMap m;
  put_state(m, s);
  QVariantList labels, values;
  if (s.value) {
    // The bucket's wall clock as the service gave it: read as UTC, shown in UTC.
    const DashFormat utc = c.read(formatProvider).copy_with("UTC");
    for (const auto& p : *s.value) {
      std::string label;
      try {
        // The added "Z" marks the bucket as UTC, and the formatter is set to UTC too, so no shift
        // takes place: a bucket at 09:00 is labelled as 09:00 whatever the business zone. The
        // granularity decides how the period is worded.
        label = utc.fmt_period_named(LooseValue(p.period + "Z"), granularity_);
      } catch (const std::exception&) {
        label = p.period;  // an unreadable bucket keeps its own text
      }
      labels.push_back(q(label));
      values.push_back(static_cast<double>(p.revenue));
    }
  }
  m.insert("labels", labels);
  m.insert("values", values);
  assign(this, trend_, std::move(m), &HomeModel::trendChanged);
}

// "shown" follows the key, not the result: without a selected branch there is no till section,
// while a branch with no open tills has one with empty rows.
void HomeModel::refresh_tills() {
  if (!container()) return;
  Container& c = *container();
  const auto s = state_of<std::vector<Till>>(c, homeOpenTillsProvider, till_key_);
  QVariantMap m;
  put_state(m, s);
  m.insert("shown", !till_key_.empty());
  QVariantList rows;
  // A failed read reads as no open till.
  if (s.value && !s.failed) {
    const DashFormat& format = c.read(formatProvider);
    for (const auto& t : *s.value) {
      std::string since;
      try {
        since = format.fmt_duration(LooseValue(t.opened_at));
      } catch (const std::exception&) {
        // One unreadable opening time costs only its own duration; the till stays in the list.
        since = "—";
      }
      rows.push_back(QVariantMap{{"teller", q(t.teller_name)},
                                 {"device", q(t.device_code.value_or(""))},
                                 {"verification", q(t.verification.wire())},
                                 {"flagged", t.opened_while_another_open},
                                 {"since", q(since)}});
    }
  }
  m.insert("rows", rows);
  assign(this, tills_, std::move(m), &HomeModel::tillsChanged);
}

// Optional entries are inserted only when their value is known, so QML has to treat a missing
// entry as unknown rather than zero.
void HomeModel::refresh_margin() {
  if (!container()) return;
  Container& c = *container();
  const auto s = state_of<MarginWatch>(c, homeMarginWatchProvider, waste_key_);
  QVariantMap m;
  put_state(m, s);
  const MarginSummary summary = margin_summary(s.value);
  m.insert("empty", summary.empty);
  m.insert("up", summary.up);
  // The sign travels separately in "up": a change of -0.2 is sent as 0.2 with up false.
  if (summary.change) m.insert("change", std::fabs(*summary.change));
  if (s.value) {
    const MarginWatch& w = *s.value;
    const Translator t = c.read(tProvider);
    const DashFormat& format = c.read(formatProvider);
    m.insert("marginKnown", static_cast<qint64>(w.totals.margin_known));
    if (w.totals.margin_pct) m.insert("marginPct", *w.totals.margin_pct / 100.0);
    m.insert("openSignals", static_cast<qint64>(w.open_signals));
    m.insert("costUnknown", static_cast<qint64>(w.rows_cost_unknown));
    m.insert("top", watch_rows(w.top, t, format));
    m.insert("bottom", watch_rows(w.bottom, t, format));
  }
  assign(this, margin_, std::move(m), &HomeModel::marginChanged);
}

// Without a value a default-built report is used, so the map has the same entries in every state
// and QML needs no special case.
void HomeModel::refresh_delivery() {
  if (!container()) return;
  Container& c = *container();
  const auto s = state_of<DeliverySalesReport>(c, homeDeliveryProvider, waste_key_);
  QVariantMap m;
  put_state(m, s);
  const DeliverySalesReport report = s.value.value_or(DeliverySalesReport{});
  m.insert("revenue", static_cast<qint64>(report.total_revenue));
  m.insert("orders", static_cast<qint64>(report.total_orders));
  m.insert("avg", static_cast<qint64>(report.avg_order_value));
  m.insert("fees", static_cast<qint64>(report.total_delivery_fees));
  // Starts at 1 so the bars have a non-zero scale when no channel has any revenue.
  int64_t max_revenue = 1;
  for (const auto& ch : report.channels) max_revenue = std::max(max_revenue, ch.revenue);
  m.insert("maxRevenue", static_cast<qint64>(max_revenue));
  QVariantList channels;
  const DashFormat& format = c.read(formatProvider);
  for (const auto& ch : report.channels) {
    const ChannelLabel label = delivery_channel_label(ch.channel);
    channels.push_back(
        QVariantMap{{"channel", q(ch.channel)},
                    {"labelKey", q(label.key)},
                    {"defaultLabel", q(label.default_label)},
                    {"icon", q(label.icon)},
                    {"revenue", static_cast<qint64>(ch.revenue)},
                    {"bar", share_bar(static_cast<double>(ch.revenue), static_cast<double>(max_revenue))},
                    {"orders", static_cast<qint64>(ch.orders)},
                    {"fees", static_cast<qint64>(ch.delivery_fees)},
                    {"cancelled", static_cast<qint64>(ch.cancelled_orders)},
                    {"share", q(format.fmt_share(static_cast<double>(ch.revenue), report.total_revenue))}});
  }
  m.insert("channels", channels);
  assign(this, delivery_, std::move(m), &HomeModel::deliveryChanged);
}

// Without readable permissions can_edit stays false and the nudge hidden; the listener on
// authzProvider calls this again once they change. A missing progress is sent as 0 of 0.
void HomeModel::refresh_nudge() {
  if (!container()) return;
  Container& c = *container();
  bool can_edit = false;
  try {
    can_edit = c.read(authzProvider).can("org.settings.edit");
  } catch (const std::exception&) {
    // No permissions yet: the nudge waits for them.
  }
  const auto progress = c.read(homeSetupProgressProvider);
  const bool visible = nudge_visible(!org_key_.empty(), can_edit, c.read(homeNudgeDismissedProvider), progress);
  QVariantMap m{
      {"visible", visible}, {"done", progress ? progress->done : 0}, {"total", progress ? progress->total : 0}};
  assign(this, nudge_, std::move(m), &HomeModel::nudgeChanged);
}

// Both reports are stored in data_ first, since the figures, the loading state and the lists are
// all worked out from them. The view leaves its loading state once the first answer is in, even if
// that answer is a failure.
void HomeModel::refresh_state() {
  Container& c = *container();
  data_.comparison = state_of<OrgComparisonReport>(c, homeComparisonProvider, org_key_);
  data_.branch_sales = state_of<BranchSalesReport>(c, homeBranchSalesProvider, branch_key_);
  kpis_ = data_.kpis();
  if (data_.kpi_loading())
    setLoading();
  else
    setReady();
  emit figuresChanged();
  QVariantList payments = payment_list(data_);
  QVariantList ranked = ranked_list(data_, c.read(tProvider), c.read(formatProvider));
  // The figures signal goes out on every call, but the lists are compared first so that QML does
  // not rebuild their rows for the same content.
  if (payments != payments_ || ranked != ranked_) {
    payments_ = std::move(payments);
    ranked_ = std::move(ranked);
    emit listsChanged();
  }
}

// An empty string stands for both no selected branch and a name that is not known yet.
QString HomeModel::branchName() const {
  const auto name = data_.branch_name();
  return name ? QString::fromStdString(*name) : QString();
}

// Reloads the report that payments() draws on: the branch's own when one is selected, the
// comparison otherwise. The empty-key checks stop a retry from touching a read that the scope
// never started.
void HomeModel::retryPayments() {
  Container& c = *container();
  if (data_.branch_id) {
    if (!branch_key_.empty()) c.invalidate(homeBranchSalesProvider, branch_key_);
  } else if (!org_key_.empty()) {
    c.invalidate(homeComparisonProvider, org_key_);
  }
}

// Uses the comparison in branch scope too, since the ranking is built from it there as well.
void HomeModel::retryBranches() {
  if (!org_key_.empty()) container()->invalidate(homeComparisonProvider, org_key_);
}

void HomeModel::retryTrend() {
  if (!series_key_.empty()) container()->invalidate(homeTimeseriesProvider, series_key_);
}

void HomeModel::retryMargin() {
  if (!waste_key_.empty()) container()->invalidate(homeMarginWatchProvider, waste_key_);
}

void HomeModel::retryDelivery() {
  if (!waste_key_.empty()) container()->invalidate(homeDeliveryProvider, waste_key_);
}

// Goes through the shared notifier instead of changing nudge_ directly; the listener set up in
// onAttached then hides it through refresh_nudge.
void HomeModel::dismissNudge() {
  container()->notifier(homeNudgeDismissedProvider).dismiss();
}

// Reloads only those of the two main reports that have failed, so a good one keeps its data.
// Trend, margin and delivery have their own retry methods.
void HomeModel::retry() {
  Container& c = *container();
  if (!org_key_.empty() && data_.comparison.failed) c.invalidate(homeComparisonProvider, org_key_);
  if (!branch_key_.empty() && data_.branch_sales.failed) c.invalidate(homeBranchSalesProvider, branch_key_);
}

}  // namespace palvo::app::overview
