#include "tills_report/tills_model.h"
#include "shared/report_export.h"

#include "financial/fin_export.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/format/period.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/reports/fin_data.h"
#include "palvo/app/services/providers.h"

#include <cstdio>

namespace palvo::app::reports {

namespace {

const QList<QByteArray> kTillFields = {"id",         "business_date",    "branch_name",   "branch_code",
                                   "teller_name", "opened_at",       "opening_cash",  "net_cash_payment",
                                   "pay_ins",    "pay_outs",         "cash_drops",    "cash_adjustments",
                                   "closing_cash_declared", "closing_cash_system", "cash_discrepancy",
                                   "orders_count", "net_sales",      "closed_at", "variance_tone", "variance_spoken",
                                   // What the table sorts and searches by (the wire's values, not the shown words).
                                   "business_date_key", "branch_code_key", "opened_at_key", "opening_cash_key",
                                   "net_cash_payment_key", "pay_ins_key", "pay_outs_key", "cash_drops_key",
                                   "cash_adjustments_key", "closing_cash_declared_key", "closing_cash_system_key",
                                   "cash_discrepancy_key", "orders_count_key", "net_sales_key", "closed_at_key",
                                   // The closing cell: the time (empty while open) and its badge.
                                   "closed_time", "closed_badge"};

constexpr const char* kIsolateOpen = "\u2068";
constexpr const char* kIsolateClose = "\u2069";

std::string isolate(const std::string& s) { return kIsolateOpen + s + kIsolateClose; }

// A business date "YYYY-MM-DD" as the format's date of noon that day; "—" when it is not one.
std::string business_date_text(const DashFormat& f, const std::string& date) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  if (date.size() != 10 || std::sscanf(date.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3 || m < 1 || m > 12 ||
      d < 1 || d > 31)
    return "—";
  return f.fmt_date(wall_clock(f.rules(), f.time_zone(), y, m - 1, d, 12));
}

std::string session_label(const DashFormat& f, const api::TillSessionRow& r) {
  return joined_line({r.teller_name, r.branch_name, business_date_text(f, r.business_date)}, f.is_arabic());
}

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TillsReportModel::TillsReportModel(QObject* parent) : ReportPageModel("till.read.branch", parent), rows_(kTillFields, "id", this) {}

void TillsReportModel::attached_once(Container& container) {
  keep(container.listen(periodRangeProvider, guarded([this](const PeriodRange&) { refresh_reads(); })));
}

std::string TillsReportModel::key() const {
  if (org().empty() || !container()) return {};
  const PeriodRange range = container()->read(periodRangeProvider);
  return range.from + "\n" + (branch().empty() ? std::string(kAllBranches) : branch()) + "\n" + range.to;
}

void TillsReportModel::reload() {
  sessions_.clear();
  has_value_ = false;
  failure_.clear();
  const std::string k = key();
  // Without an organisation, or the right to read its tills, there are no sessions to wait for.
  const bool reads = !k.empty() && allowed();
  awaiting_ = reads;
  build();
  if (!reads) return;
  watch(tillSessionsProvider, k, [this](const AsyncValue<std::vector<api::TillSessionRow>>& v) { take(v); });
}

void TillsReportModel::take(const AsyncValue<std::vector<api::TillSessionRow>>& v) {
  const bool failed = v.has_error() && !v.retrying;
  has_value_ = v.has_value();
  sessions_ = v.value ? *v.value : std::vector<api::TillSessionRow>{};
  awaiting_ = v.is_loading() && !v.has_value() && (!v.has_error() || v.retrying);
  retrying_ = v.has_error() && v.is_loading();
  failure_.clear();
  can_retry_ = false;
  if (failed) {
    const ApiException* e = as_api_exception(v.error);
    if (e && e->status() == 400) {
      failure_ = qtext("reports.tills.rangeRefused");
    } else {
      failure_ = error_text(v.error);
      can_retry_ = true;
    }
  }
  build();
}

void TillsReportModel::build() {
  if (!container()) return;
  const DashFormat f = container()->read(formatProvider);
  const auto money = [&f](std::optional<int64_t> x) { return x ? f.fmt_money(static_cast<double>(*x)) : "—"; };
  const auto number = [&f](int64_t x) { return f.fmt_number(static_cast<double>(x)); };

  std::vector<QVariantMap> table;
  for (const auto& r : sessions_) {
    QString closed, closed_time, closed_badge;
    if (till_is_open(r) || !r.closed_at) {
      closed = closed_badge = qtext("reports.tills.stillOpen");
    } else {
      closed = closed_time = q(f.fmt_date_time(*r.closed_at));
      if (till_is_force_closed(r)) {
        closed_badge = qtext("reports.tills.forceClosed");
        closed += QStringLiteral(" · ") + closed_badge;
      }
    }
    const auto amount_key = [](std::optional<int64_t> x) { return x ? q(std::to_string(*x)) : QString(); };
    // The variance: the signed figure, marked short (below zero) or over by its
    // tone and read out in words.
    QString variance = QStringLiteral("—"), spoken = variance;
    int tone = 0;
    if (r.cash_discrepancy) {
      const std::string signed_text = f.fmt_money_signed(static_cast<double>(*r.cash_discrepancy));
      variance = spoken = q(signed_text);
      if (*r.cash_discrepancy != 0) {
        tone = *r.cash_discrepancy < 0 ? -1 : 1;
        spoken = q(text(tone < 0 ? "tills.short" : "tills.over") + " " + signed_text);
      }
    }
    table.push_back({{"id", q(r.till_id)},
                     {"business_date", q(business_date_text(f, r.business_date))},
                     {"branch_name", q(r.branch_name)},
                     {"branch_code", r.branch_code.empty() ? QStringLiteral("—") : q(r.branch_code)},
                     {"teller_name", q(r.teller_name)},
                     {"opened_at", q(f.fmt_date_time(r.opened_at))},
                     {"opening_cash", q(money(r.opening_cash))},
                     {"net_cash_payment", q(money(r.net_cash_payment))},
                     {"pay_ins", q(money(r.pay_ins))},
                     {"pay_outs", q(money(r.pay_outs))},
                     {"cash_drops", q(money(r.cash_drops))},
                     {"cash_adjustments", q(f.fmt_money_signed(static_cast<double>(r.cash_adjustments)))},
                     {"closing_cash_declared", q(money(r.closing_cash_declared))},
                     {"closing_cash_system", q(money(r.closing_cash_system))},
                     {"cash_discrepancy", variance},
                     {"orders_count", q(number(r.orders_count))},
                     {"net_sales", q(money(r.net_sales))},
                     {"closed_at", closed},
                     {"variance_tone", tone},
                     {"variance_spoken", spoken},
                     {"business_date_key", q(r.business_date)},
                     {"branch_code_key", q(r.branch_code)},
                     {"opened_at_key", q(iso_string(r.opened_at))},
                     {"opening_cash_key", amount_key(r.opening_cash)},
                     {"net_cash_payment_key", amount_key(r.net_cash_payment)},
                     {"pay_ins_key", amount_key(r.pay_ins)},
                     {"pay_outs_key", amount_key(r.pay_outs)},
                     {"cash_drops_key", amount_key(r.cash_drops)},
                     {"cash_adjustments_key", amount_key(r.cash_adjustments)},
                     {"closing_cash_declared_key", amount_key(r.closing_cash_declared)},
                     {"closing_cash_system_key", amount_key(r.closing_cash_system)},
                     {"cash_discrepancy_key", amount_key(r.cash_discrepancy)},
                     {"orders_count_key", amount_key(r.orders_count)},
                     {"net_sales_key", amount_key(r.net_sales)},
                     {"closed_at_key", r.closed_at ? q(iso_string(*r.closed_at)) : QString()},
                     {"closed_time", closed_time},
                     {"closed_badge", closed_badge}});
  }
  rows_.setRows(std::move(table));

  // Sales: four figures and the ranking.
  const TillSalesStats s = till_sales_stats(sessions_);
  Json across = Json::object();
  across.add("count", s.tills);
  sales_items_ = {
      QVariantMap{{"id", "sales"}, {"label", qtext("reports.tills.totalSales")}, {"text", q(money(s.sales))}, {"icon", "coins"}},
      QVariantMap{{"id", "orders"}, {"label", qtext("reports.tills.totalOrders")}, {"text", q(number(s.orders))}, {"icon", "receipt"}},
      QVariantMap{{"id", "aov"}, {"label", qtext("reports.tills.avgOrderValue")}, {"text", q(money(s.avg_order))}, {"icon", "trending-up"}},
      QVariantMap{{"id", "perTill"}, {"label", qtext("reports.tills.avgPerTill")}, {"text", q(money(s.avg_per_till))},
                  {"icon", "wallet"}, {"hint", qtext("reports.tills.acrossTills", across)}}};
  ranking_.clear();
  const auto ranked = till_rank_by_sales(sessions_);
  const int64_t top = ranked.empty() ? 0 : sessions_[ranked.front()].net_sales;
  for (const size_t i : ranked) {
    const auto& r = sessions_[i];
    Json bar = Json::object();
    bar.add("share", f.fmt_share(static_cast<double>(r.net_sales), top));
    Json note = Json::object();
    note.add("orders", number(r.orders_count));
    note.add("share", s.sales < 1 ? std::string("—") : f.fmt_share(static_cast<double>(r.net_sales), s.sales));
    ranking_.push_back(QVariantMap{
        {"key", q("till-rank:" + r.till_id)},
        {"teller", q(isolate(r.teller_name))},
        {"detail", q(" · " + isolate(r.branch_name) + " · " + isolate(business_date_text(f, r.business_date)))},
        {"sales", q(money(r.net_sales))},
        {"fill", top > 0 ? std::clamp(static_cast<double>(r.net_sales) / static_cast<double>(top), 0.0, 1.0) : 0.0},
        // Each session's bar names its session: two may stand at one share.
        {"barLabel", qtext("named.of", Json::object()
                                           .add("label", session_label(f, r))
                                           .add("name", text("reports.tills.barLabel", bar)))},
        {"note", qtext("reports.tills.ordersShare", note)}});
  }

  // Timing: four figures and the hours.
  const TillTimingStats t = till_timing_stats(sessions_, f.rules(), f.time_zone());
  const std::string open_text = till_minutes_text(f, t.mean_open);
  const std::string close_text = till_minutes_text(f, t.mean_close);
  Json still = Json::object();
  still.add("count", t.still_open);
  QVariantMap close_item{{"id", "close"}, {"label", qtext("reports.tills.avgClose")}, {"text", q(close_text)}, {"icon", "door-closed"}};
  if (t.still_open >= 1) close_item.insert("hint", qtext("reports.tills.stillOpenCount", still));
  QVariantMap longest{{"id", "longest"}, {"label", qtext("reports.tills.longest")}, {"icon", "clock"}, {"text", "—"}};
  if (t.longest) {
    const auto& r = sessions_[*t.longest];
    longest.insert("text", q(f.fmt_duration(r.opened_at, *r.closed_at)));
    longest.insert("hint", q(session_label(f, r)));
  }
  timing_items_ = {
      QVariantMap{{"id", "open"}, {"label", qtext("reports.tills.avgOpen")}, {"text", q(open_text)}, {"icon", "door-open"}},
      close_item,
      QVariantMap{{"id", "duration"}, {"label", qtext("reports.tills.avgDuration")},
                  {"text", t.avg_duration_ms ? q(f.fmt_elapsed_ms(*t.avg_duration_ms)) : QStringLiteral("—")},
                  {"icon", "hourglass"}},
      longest};
  const auto buckets = till_by_hour(sessions_, f.rules(), f.time_zone());
  int peak = 0;
  hours_.clear();
  for (int h = 0; h < 24; ++h) {
    const auto& b = buckets[static_cast<size_t>(h)];
    peak = std::max({peak, b.opened, b.closed});
    const QString label = q(f.fmt_hour(h));
    hours_.push_back(QVariantMap{{"hour", h},
                                 {"label", label},
                                 {"opened", b.opened},
                                 {"closed", b.closed},
                                 {"openedText", q(number(b.opened))},
                                 {"closedText", q(number(b.closed))}});
  }
  axis_ = till_hour_axis(peak);
  Json summary = Json::object();
  summary.add("open", open_text);
  summary.add("close", close_text);
  hour_summary_ = qtext("reports.tills.byHourSummary", summary);
  emit_once_read(&TillsReportModel::loadChanged);
}

QString TillsReportModel::subtitle() const {
  if (!has_value_) return qtext("reports.tills.subtitleIdle");
  Json args = Json::object();
  args.add("count", static_cast<int64_t>(sessions_.size()));
  return qtext("reports.tills.subtitle", args);
}

void TillsReportModel::retry() {
  const std::string k = key();
  if (!k.empty() && can_retry_) container()->invalidate(tillSessionsProvider, k);
}

ExcelSheet tills_export_sheet(const std::vector<api::TillSessionRow>& rows,
                              const std::function<std::string(const std::string&)>& text) {
  using R = api::TillSessionRow;
  using T = ExcelColumnType;
  const auto h = [&text](const char* suffix) { return text(std::string("reports.tills.") + suffix); };
  const auto opt = [](const std::optional<int64_t>& v) { return v ? LooseValue(*v) : LooseValue(); };
  const std::vector<ExcelColumn<R>> columns = {
      {h("businessDate"), [](const R& r) { return LooseValue(r.business_date); }, T::Text, 14.0, false},
      {h("branch"), [](const R& r) { return LooseValue(r.branch_name); }, T::Text, 20.0, false},
      {h("branchRef"), [](const R& r) { return LooseValue(r.branch_code); }, T::Text, 12.0, false},
      {h("user"), [](const R& r) { return LooseValue(r.teller_name); }, T::Text, 20.0, false},
      {h("openedAt"), [](const R& r) { return LooseValue(r.opened_at); }, T::DateTime, 20.0, false},
      {h("openingAmount"), [](const R& r) { return LooseValue(r.opening_cash); }, T::Money, 14.0, false},
      {h("netCash"), [](const R& r) { return LooseValue(r.net_cash_payment); }, T::Money, 14.0, false},
      {h("payIns"), [](const R& r) { return LooseValue(r.pay_ins); }, T::Money, 14.0, false},
      {h("payOuts"), [](const R& r) { return LooseValue(r.pay_outs); }, T::Money, 14.0, false},
      {h("cashDrops"), [](const R& r) { return LooseValue(r.cash_drops); }, T::Money, 14.0, false},
      {h("adjustments"), [](const R& r) { return LooseValue(r.cash_adjustments); }, T::Money, 14.0, false},
      {h("closingAmount"), [opt](const R& r) { return opt(r.closing_cash_declared); }, T::Money, 14.0, false},
      {h("expectedAmount"), [opt](const R& r) { return opt(r.closing_cash_system); }, T::Money, 14.0, false},
      {h("variance"), [opt](const R& r) { return opt(r.cash_discrepancy); }, T::Money, 14.0, false},
      {h("orders"), [](const R& r) { return LooseValue(r.orders_count); }, T::Integer, 10.0, false},
      {h("sales"), [](const R& r) { return LooseValue(r.net_sales); }, T::Money, 14.0, false},
      {h("closedAt"), [](const R& r) { return r.closed_at ? LooseValue(*r.closed_at) : LooseValue(); }, T::DateTime,
       20.0, false},
      {h("status"), [text](const R& r) { return LooseValue(text(till_status_key(r))); }, T::Text, 14.0, false}};
  const std::string title = text("reports.tills.title");
  const std::string name = report_sheet_name(title);
  return ExcelSheet::of(name, title, columns, rows);
}

void TillsReportModel::exportRows(bool csv) {
  if (exporting_ || !container()) return;
  ExcelConfig config;
  config.file_base_name = safe_file_name("Palvo-" + text("reports.tills.title"));
  config.sheets = {tills_export_sheet(sessions_, [this](const std::string& k) { return text(k); })};
  run_report_export(*this, std::move(config), csv, [this](bool on) {
    exporting_ = on;
    emit exportingChanged();
  });
}

}  // namespace palvo::app::reports
