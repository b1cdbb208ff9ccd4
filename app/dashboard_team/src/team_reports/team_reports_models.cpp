/*
 * Runs a report page from a chosen tab, range and branch to the cards, table heads and row models
 * it shows. reload() starts the reads: it clears the last results, restores the remembered choice
 * once, then follows the settings, the branches and the one report that the shown tab needs. An
 * arriving report is stored in its tab's field, and rebuild() then fills the two row models from
 * table_data(). The CSV export takes its values from table_data() too, so a new column appears in
 * both places. Setters only record and remember the choice, then ask for new reads through
 * refresh_reads().
 */
#include "team_reports_models.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/setup.h"
#include "palvo/app/team/team_text.h"
#include "../attendance/attendance_data.h"
#include "../shared/team_calls.h"
#include "../shared/team_reads.h"

#include <QDate>
#include <QDateTime>
#include <cstdio>

namespace palvo::app::team {

namespace team_reports_view {

constexpr const char* kReportsMemoryKey = "team.reports";

// The pay period holding `today` for a period start day (taken into 1..28).
std::pair<std::string, std::string> reports_this_period(const std::string& today, int64_t start_day) {
  const QDate t = QDate::fromString(QString::fromStdString(today), Qt::ISODate);
  if (!t.isValid()) return {today, today};
  // Held to 28 at most because every month has that day; a 30 would give an invalid start date in
  // February.
  const int d = static_cast<int>(std::clamp<int64_t>(start_day, 1, 28));
  QDate start(t.year(), t.month(), d);
  // Before the start day, the period began last month. With start day 25 and today 2024-03-10, the
  // start moves from 2024-03-25 to 2024-02-25, and the end becomes 2024-03-24, the day before the
  // next period starts.
  if (t.day() < d) start = start.addMonths(-1);
  const QDate end = start.addMonths(1).addDays(-1);
  return {start.toString(Qt::ISODate).toStdString(), end.toString(Qt::ISODate).toStdString()};
}

int64_t reports_sum(const auto& rows, auto value) {
  int64_t out = 0;
  for (const auto& r : rows) out += value(r);
  return out;
}

}  // namespace team_reports_view

using namespace team_reports_view;

// Both row models carry the cells c0 to c9, the same ten that rebuild() can fill and exactly as
// many as the payroll table has columns. A wider table needs more names here and a higher limit
// there.
StaffReportsModel::StaffReportsModel(QObject* parent)
    : TeamScreen(parent),
      first_rows_(new RecordListModel({"key", "c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9"}, "key", this)),
      second_rows_(new RecordListModel({"key", "c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9"}, "key", this)) {
  attach_as_made();
  use_failure_words_of(team_failure_words);
  // The rights decide which tabs are allowed, so a change of rights can change the shown tab and
  // with it the report to read.
  connect(this, &ScreenModel::permissionsChanged, this, [this] { refresh_reads(); });
}

// A range set by the user wins. The default is worked out anew on each call, so it moves with
// today's date and with the period start day; until that day is known, 1 is used, which gives the
// calendar month.
std::pair<std::string, std::string> StaffReportsModel::range() const {
  if (range_) return *range_;
  return reports_this_period(today_iso(), period_start_.value_or(1));
}

// The wanted tab stays in tab_ even when the rights do not allow it, and the first allowed tab is
// shown in its place. If the right comes back, so does the wanted tab. None means the user may see
// no report at all.
std::optional<std::string> StaffReportsModel::shown_tab() const {
  const auto allowed = report_tabs(can("hr.attendance.read"), can("hr.payroll.read"));
  if (allowed.empty()) return std::nullopt;
  if (tab_ && std::find(allowed.begin(), allowed.end(), *tab_) != allowed.end()) return tab_;
  return allowed.front();
}

// An empty branch becomes no branch, which reaches the staff API as an absent branch_id. Its key
// text then starts with the bar, as in "|2024-03-01|2024-03-31".
ReportKey StaffReportsModel::key() const {
  const auto [from, to] = range();
  return ReportKey{branch().empty() ? std::nullopt : std::optional<std::string>(branch()), from, to};
}

QVariantList StaffReportsModel::tabs() const {
  // Needs an entry for each id that report_tabs() can return, because at() throws on an id it does
  // not find.
  static const std::map<std::string, std::string> labels = {
      {"attendance", "kelmo.rAttendance"}, {"labour", "kelmo.rLabour"}, {"payroll", "kelmo.rPayroll"}, {"advances", "kelmo.salaryAdvances"}};
  QVariantList out;
  for (const auto& t : report_tabs(can("hr.attendance.read"), can("hr.payroll.read")))
    out.append(QVariantMap{{"value", q(t)}, {"label", qtext(labels.at(t))}});
  return out;
}

// An unset range or tab is stored as empty text, which reload() reads back as unset. The default
// range is therefore not frozen into the memory as fixed dates.
void StaffReportsModel::remember() const {
  if (container() == nullptr) return;
  MemoValues values;
  values["from"] = range_ ? range_->first : "";
  values["to"] = range_ ? range_->second : "";
  values["tab"] = tab_.value_or("");
  container()->read(dashListMemoryProvider)->remember(kReportsMemoryKey, values);
}

void StaffReportsModel::scope_changed(bool organisation) {
  // Another business starts from the defaults; another branch keeps range and tab.
  if (organisation) {
    range_.reset();
    tab_.reset();
    // Lets the next reload() recall the list memory again, as it did the first time.
    restored_ = false;
  }
}

// Drops the results of the last report before asking for the next, so rows of one tab or range are
// not shown under another. The period start day and the branch names are kept, as they do not
// depend on the tab or the range.
void StaffReportsModel::reload() {
  has_value_ = failed_ = false;
  read_loading_ = false;
  read_error_.clear();
  read_key_.reset();
  attendance_.clear();
  labour_.clear();
  payroll_.clear();
  advances_.reset();
  if (container() == nullptr) return;
  // Recalled once only; on later reloads the fields already hold the user's choice.
  if (!restored_) {
    restored_ = true;
    const DashMemo memo = container()->read(dashListMemoryProvider)->recall(kReportsMemoryKey);
    const auto from = memo.string("from"), to = memo.string("to"), tab = memo.string("tab");
    // A remembered range counts only with both ends; with one end missing the default range
    // applies.
    if (from && to && !from->empty() && !to->empty()) range_ = std::make_pair(*from, *to);
    if (tab && !tab->empty()) tab_ = *tab;
    remember();
  }
  follow(staffAttendanceSettingsProvider, std::string(), [this](const AsyncValue<api::AttendanceSettings>& v) {
    show_refresh_failure(this, container(), settings_watch_, v.error, v.has_value(), v.retrying);
    if (v.has_value()) {
      // Before the first answer period_start_ is empty, so the first day told counts as changed,
      // even day 1. With day 1 the default range stays as it was, key() still equals read_key_,
      // and no second read follows. When a read is needed it is queued, so that it starts after
      // this callback has returned and not in the middle of it.
      const bool changed = period_start_ != v.value->period_start_day;
      period_start_ = v.value->period_start_day;
      // The default range follows the period start day once it is known: the
      // report is read again when the day moves the range it was read for. A
      // day told before the report is asked for (as the reads are made), or
      // one that leaves the range as it was, reads nothing again: the page
      // would make its tables anew for the same rows.
      if (changed && !range_ && read_key_ && *read_key_ != key())
        QMetaObject::invokeMethod(this, [this] { refresh_reads(); }, Qt::QueuedConnection);
    }
    settings_loading_ = v.loading;
    emit_once_read(&StaffReportsModel::reportChanged);
  });
  follow(branchesProvider, std::string(), [this](const AsyncValue<std::optional<std::vector<BranchRecord>>>& v) {
    // The value is itself optional, so both layers are tested. The names can arrive after the
    // labour rows, and the rebuild then puts them into the branch column.
    if (v.has_value() && *v.value) {
      branch_names_.clear();
      for (const auto& b : **v.value) branch_names_.push_back({b.id, b.name});
      build_after_reads(&StaffReportsModel::rebuild);
    }
  });
  const auto tab = shown_tab();
  // With no allowed tab or a backwards range there is nothing to read. The rebuild still runs:
  // table_data() returns no tables then, which empties both row models.
  if (!tab || backwards()) {
    build_after_reads(&StaffReportsModel::rebuild);
    return;
  }
  const ReportKey k = key();
  // Records what the report was asked for, so that the settings callback above can tell whether a
  // new start day really changes the request.
  read_key_ = k;
  // The shared end of the four report watches. Each watch stores its value before calling this,
  // since the rebuild started here reads the stored fields. has_value_ stays true until the next
  // reload(), so a later failed refresh does not make the page forget that it has data.
  auto note = [this](bool value, bool loading, bool error, bool retrying, const std::exception_ptr& e) {
    show_refresh_failure(this, container(), read_watch_, e, value, retrying);
    has_value_ = has_value_ || value;
    failed_ = failure_shown(value, error, retrying, e);
    read_error_ = failed_ ? q(team_error_text(e, container())) : QString();
    read_loading_ = loading;
    // Only a value that is no longer loading sets the time, which resumed() passes on to decide
    // whether the report is due for another read.
    if (value && !loading && container() != nullptr) refreshed_at_ms_ = container()->clock().now_ms();
    build_after_reads(&StaffReportsModel::rebuild);
  };
  if (*tab == "attendance") {
    watch(attendanceSummaryProvider, AttendanceKey{k.branch_id, std::nullopt, k.from, std::nullopt, k.to},
          [this, note](const AsyncValue<std::vector<api::AttendanceSummary>>& v) {
            if (v.has_value()) attendance_ = *v.value;
            note(v.has_value(), v.loading, v.has_error(), v.retrying, v.error);
          });
  } else if (*tab == "labour") {
    watch(labourVsSalesProvider, k, [this, note](const AsyncValue<std::vector<api::LabourDay>>& v) {
      if (v.has_value()) labour_ = *v.value;
      note(v.has_value(), v.loading, v.has_error(), v.retrying, v.error);
    });
  } else if (*tab == "payroll") {
    watch(payrollHistoryProvider, k, [this, note](const AsyncValue<std::vector<api::PayrollHistoryRow>>& v) {
      if (v.has_value()) payroll_ = *v.value;
      note(v.has_value(), v.loading, v.has_error(), v.retrying, v.error);
    });
  } else {
    watch(advancesReportProvider, k, [this, note](const AsyncValue<api::AdvancesReport>& v) {
      if (v.has_value()) advances_ = *v.value;
      note(v.has_value(), v.loading, v.has_error(), v.retrying, v.error);
    });
  }
}

// A failure outranks a value. Where no report is read, for want of a right or because the range is
// backwards, neither flag is set and the state remains "loading"; the tab and backwards properties
// tell those cases apart.
QString StaffReportsModel::readState() const {
  if (failed_) return "error";
  if (!has_value_) return "loading";
  return "ready";
}

std::string StaffReportsModel::hours(int64_t minutes) const { return fmt_hours(lang(), minutes); }

std::string StaffReportsModel::date_text(const std::string& date) const { return date_text_in(container(), date); }

// Cells are matched to columns by position alone, so a column added or moved in one of these
// branches needs the same change in its push_back. Keys are filled even without rows, which lets
// tables() give the count without formatting a single cell.
std::vector<ReportTableData> StaffReportsModel::table_data(bool with_rows) const {
  std::vector<ReportTableData> out;
  const auto tab = shown_tab();
  if (!tab || backwards()) return out;
  auto col = [&](const char* key, const char* label, bool money = false, bool numeric = false) {
    return ReportColumnSpec{key, text(label), money, numeric};
  };
  // Figures become doubles because a ReportValue holds only a double or a text. Piastres stay
  // whole here; the division by 100 is left to the display and the CSV.
  auto num = [](int64_t v) { return ReportValue(static_cast<double>(v)); };
  if (*tab == "attendance") {
    ReportTableData t{"attendance", "", "kelmo.rEmpty", {}, {}, {}, {}};
    t.columns = {col("name", "staff.name"),          col("present", "kelmo.rPresent", false, true),
                 col("late", "kelmo.stateLate", false, true), col("absent", "kelmo.stateAbsent", false, true),
                 col("leave", "kelmo.state_on_leave", false, true), col("worked", "kelmo.rWorked", false, true),
                 col("lateMin", "kelmo.rLateTime", false, true), col("ot", "kelmo.overtime", false, true)};
    for (const auto& s : attendance_) {
      t.keys.push_back(s.employee_id);
      if (!with_rows) continue;
      t.rows.push_back({s.employee_name, num(s.present_days), num(s.late_days), num(s.absent_days), num(s.leave_days),
                        hours(s.total_worked_minutes), hours(s.total_late_minutes), hours(s.total_overtime_minutes)});
    }
    out.push_back(std::move(t));
  } else if (*tab == "labour") {
    ReportTableData t{"labour-vs-sales", "", "kelmo.rEmpty", {}, {}, {}, {}};
    t.columns = {col("date", "kelmo.rDate"), col("branch", "kelmo.branch"), col("sales", "kelmo.rSales", true),
                 col("labour", "kelmo.rLabourCost", true), col("share", "kelmo.rShare", false, true)};
    for (const auto& d : labour_) {
      // A date can occur once for each branch, so the key joins both to tell such rows apart.
      t.keys.push_back(d.date + "|" + d.branch_id);
      if (!with_rows) continue;
      // The dash stands for a branch that is not among the names, for example while the branches
      // are still being read.
      std::string name = "—";
      for (const auto& [id, n] : branch_names_)
        if (id == d.branch_id) name = n;
      t.rows.push_back({date_text(d.date), name, num(d.sales_piastres), num(d.labour_piastres), labour_share_bp(d.labour_share_bp)});
    }
    out.push_back(std::move(t));
  } else if (*tab == "payroll") {
    ReportTableData t{"payroll-history", "", "kelmo.rEmpty", {}, {}, {}, {}};
    t.columns = {col("period", "kelmo.period"),         col("people", "kelmo.people", false, true),
                 col("base", "kelmo.salary", true),     col("otMin", "kelmo.rOtTime", false, true),
                 col("ot", "kelmo.overtime", true),     col("bonuses", "kelmo.bonuses", true),
                 col("deductions", "kelmo.deductions", true), col("advances", "kelmo.advancesCollected", true),
                 col("net", "kelmo.net", true),         col("status", "common.status")};
    // Matched to the columns by index: 260 for the period, whose text holds two dates, and 160 for
    // the overtime hours. A 0 leaves the width to tables().
    t.widths = {260, 0, 0, 160, 0, 0, 0, 0, 0, 0};
    for (const auto& p : payroll_) {
      t.keys.push_back(p.period_id);
      if (!with_rows) continue;
      t.rows.push_back({date_text(p.start_date) + " – " + date_text(p.end_date), num(p.people), num(p.base_piastres),
                        hours(p.overtime_minutes), num(p.overtime_piastres), num(p.bonuses_piastres), num(p.deductions_piastres),
                        num(p.advances_piastres), num(p.net_piastres), text("kelmo.phase_" + payroll_phase(p.status))});
    }
    out.push_back(std::move(t));
  } else {
    ReportTableData s{"salary-advances", text("kelmo.salaryAdvances"), "kelmo.noAdvances", {}, {}, {}, {}};
    s.columns = {col("name", "staff.name"), col("given", "kelmo.rGiven"), col("amount", "kelmo.amountEgp", true),
                 col("inst", "kelmo.installments", false, true), col("left", "kelmo.rLeft", true), col("status", "common.status")};
    ReportTableData e{"expense-advances", text("kelmo.expenseAdvances"), "kelmo.noExpenses", {}, {}, {}, {}};
    e.columns = {col("name", "staff.name"), col("given", "kelmo.rGiven"), col("purpose", "kelmo.purpose"), col("via", "kelmo.rVia"),
                 col("amount", "kelmo.amountEgp", true)};
    // Both tables are returned even when no advances have arrived, so index 0 is the salary table
    // and index 1 the expense table in every case.
    if (advances_) {
      for (const auto& a : advances_->salary) {
        s.keys.push_back(a.id);
        if (!with_rows) continue;
        // If the lookup gives the key itself back, there is no wording for this status, and the
        // raw status is shown instead of a text key. The via column below does the same.
        const std::string key = "staff.req_" + a.status;
        const std::string word = text(key);
        s.rows.push_back({a.employee_name, date_text(a.given_on), num(a.amount_piastres), num(a.installments),
                          num(a.remaining_piastres), word == key ? a.status : word});
      }
      for (const auto& x : advances_->expense) {
        e.keys.push_back(x.id);
        if (!with_rows) continue;
        const std::string key = "kelmo.via_" + x.via;
        const std::string word = text(key);
        e.rows.push_back({x.employee_name, date_text(x.given_on), x.purpose, word == key ? x.via : word, num(x.amount_piastres)});
      }
    }
    out.push_back(std::move(s));
    out.push_back(std::move(e));
  }
  return out;
}

QVariantList StaffReportsModel::cards() const {
  QVariantList out;
  const auto tab = shown_tab();
  if (!tab || backwards()) return out;
  // Until a first value or a failure, the cards are marked as loading. A failure with no value
  // turns them into dashes, while a failure after a value leaves the totals in place.
  const bool waits = !has_value_ && !failed_;
  const bool dash = failed_ && !has_value_;
  std::optional<DashFormat> f;
  if (container() != nullptr) f = container()->read(formatProvider);
  auto number = [&](int64_t v) { return f ? f->fmt_number(static_cast<double>(v)) : std::to_string(v); };
  auto money = [&](int64_t v) { return f ? f->fmt_money(static_cast<double>(v)) : std::to_string(v); };
  auto card = [&](const char* label, const std::string& value) {
    return QVariantMap{{"label", qtext(label)}, {"text", q(dash ? "—" : value)}, {"loading", waits}, {"failed", dash}};
  };
  if (*tab == "attendance") {
    out = {card("kelmo.people", number(static_cast<int64_t>(attendance_.size()))),
           card("kelmo.stateLate", number(reports_sum(attendance_, [](const auto& s) { return s.late_days; }))),
           card("kelmo.stateAbsent", number(reports_sum(attendance_, [](const auto& s) { return s.absent_days; }))),
           card("kelmo.overtime", hours(reports_sum(attendance_, [](const auto& s) { return s.total_overtime_minutes; })))};
  } else if (*tab == "labour") {
    // The share comes from the two totals and is not an average of the daily shares. Labour of 10
    // on sales of 100 and 90 on 300 gives 100 of 400, so "25.0%", where averaging 10% and 30%
    // would give 20%.
    const int64_t sales = reports_sum(labour_, [](const auto& d) { return d.sales_piastres; });
    const int64_t labour = reports_sum(labour_, [](const auto& d) { return d.labour_piastres; });
    out = {card("kelmo.rSales", money(sales)), card("kelmo.rLabourCost", money(labour)),
           card("kelmo.rShare", ltr_isolate(labour_share(labour, sales)))};
  } else if (*tab == "payroll") {
    // Overtime is summed as money on this tab, while the attendance tab sums its minutes and shows
    // hours.
    out = {card("kelmo.totalNet", money(reports_sum(payroll_, [](const auto& p) { return p.net_piastres; }))),
           card("kelmo.overtime", money(reports_sum(payroll_, [](const auto& p) { return p.overtime_piastres; }))),
           card("kelmo.deductions", money(reports_sum(payroll_, [](const auto& p) { return p.deductions_piastres; })))};
  } else {
    const api::AdvancesReport a = advances_.value_or(api::AdvancesReport{});
    out = {card("kelmo.rSalaryGiven", money(a.salary_given_piastres)), card("kelmo.rOutstanding", money(a.salary_outstanding_piastres)),
           card("kelmo.rExpenseGiven", money(a.expense_given_piastres))};
  }
  return out;
}

QVariantList StaffReportsModel::tables() const {
  QVariantList out;
  // The tables' heads and counts: their rows are the row models' own.
  for (const auto& t : table_data(false)) {
    QVariantList columns;
    for (size_t i = 0; i < t.columns.size(); ++i) {
      const auto& c = t.columns[i];
      // Widths may be shorter than the columns or hold 0; both fall back to 160 for money and 120
      // for the rest. In the payroll table the people column gets 120 and the salary column 160.
      const double w = i < t.widths.size() && t.widths[i] > 0 ? t.widths[i] : (c.money ? 160 : 120);
      // The id has to be the cell name that rebuild() writes, c0 for the first column and so on,
      // or the column finds no cell in its row.
      columns.append(QVariantMap{{"id", QString("c%1").arg(i)}, {"label", q(c.label)}, {"numeric", c.money || c.numeric},
                                 {"minWidth", w}, {"flex", 1}, {"searchable", false}});
    }
    out.append(QVariantMap{{"name", q(t.name)}, {"heading", q(t.heading)}, {"emptyText", qtext(t.empty_key)},
                           {"columns", columns}, {"count", static_cast<int>(t.keys.size())}});
  }
  return out;
}

void StaffReportsModel::rebuild() {
  const auto data = table_data();
  std::optional<DashFormat> f;
  if (container() != nullptr) f = container()->read(formatProvider);
  // A missing table still sets an empty list, so the expense rows do not linger in the second
  // model after a move from advances to a tab with one table.
  auto fill = [&](RecordListModel* model, const ReportTableData* t) {
    std::vector<QVariantMap> rows;
    if (t)
      for (size_t r = 0; r < t->rows.size(); ++r) {
        QVariantMap m{{"key", q(t->keys[r])}};
        for (size_t i = 0; i < t->columns.size() && i < 10; ++i) {
          // Texts are shown as they are. Money goes to the formatter in piastres, and only the
          // fallback without a formatter divides by 100 itself, so 12345 reads 123.45.
          const ReportValue& v = t->rows[r][i];
          std::string shown;
          if (std::holds_alternative<std::string>(v)) shown = std::get<std::string>(v);
          else if (t->columns[i].money) shown = f ? f->fmt_money(std::get<double>(v)) : report_number(std::get<double>(v) / 100.0);
          else shown = f ? f->fmt_number(std::get<double>(v)) : report_number(std::get<double>(v));
          m.insert(QString("c%1").arg(i), q(shown));
        }
        rows.push_back(std::move(m));
      }
    model->setRows(std::move(rows));
  };
  fill(first_rows_, data.empty() ? nullptr : &data[0]);
  fill(second_rows_, data.size() < 2 ? nullptr : &data[1]);
  // Told after both models are filled, so that heads and counts read on this signal go with the
  // new rows.
  emit_once_read(&StaffReportsModel::reportChanged);
}

void StaffReportsModel::setRange(const QString& from, const QString& to) {
  const auto [f0, t0] = range();
  // An empty side takes the range now in force, which can be the default. With a default of
  // 2024-03-01 to 2024-03-31, setting only the start to 2024-03-10 stores both ends, and the range
  // then no longer follows the period start day.
  const std::string f = from.isEmpty() ? f0 : from.toStdString();
  const std::string t = to.isEmpty() ? t0 : to.toStdString();
  // Compared with a set range only: choosing the very dates of the default still stores them as
  // the user's own.
  if (range_ && range_->first == f && range_->second == t) return;
  range_ = std::make_pair(f, t);
  remember();
  refresh_reads();
}

void StaffReportsModel::setTab(const QString& id) {
  const std::string t = id.toStdString();
  // Compared with the wanted tab, not the shown one, and the id is not checked here; shown_tab()
  // passes over an id that is not allowed.
  if (tab_ == t) return;
  tab_ = t;
  remember();
  refresh_reads();
}

void StaffReportsModel::warm_key(const std::string& tab, const ReportKey& k) {
  // The dates compare as text, which for ISO dates is also their order in time. A backwards range
  // is skipped, as reload() would not read it either.
  if (container() == nullptr || k.to < k.from) return;
  // The provider and key chosen here have to match those that reload() watches, or the value read
  // ahead is filed under an entry the page does not use.
  if (tab == "attendance")
    prefetch(*container(), attendanceSummaryProvider, AttendanceKey{k.branch_id, std::nullopt, k.from, std::nullopt, k.to});
  else if (tab == "labour")
    prefetch(*container(), labourVsSalesProvider, k);
  else if (tab == "payroll")
    prefetch(*container(), payrollHistoryProvider, k);
  else
    prefetch(*container(), advancesReportProvider, k);
}

void StaffReportsModel::warmTab(const QString& id) {
  if (backwards()) return;
  warm_key(id.toStdString(), key());
}

void StaffReportsModel::warmRange(const QString& from, const QString& to) {
  const auto tab = shown_tab();
  if (!tab) return;
  // Starts from the current key and replaces only the sides given. The new range is not the page's
  // own yet, so backwards() cannot judge it and warm_key() makes that check.
  ReportKey k = key();
  if (!from.isEmpty()) k.from = from.toStdString();
  if (!to.isEmpty()) k.to = to.toStdString();
  warm_key(*tab, k);
}

void StaffReportsModel::invalidate_current() {
  if (container() == nullptr || backwards()) return;
  const auto tab = shown_tab();
  if (!tab) return;
  // Builds the key from the current choice in the same way as reload(), so that the entry dropped
  // is the one the page watches.
  const ReportKey k = key();
  if (*tab == "attendance")
    container()->invalidate(attendanceSummaryProvider, AttendanceKey{k.branch_id, std::nullopt, k.from, std::nullopt, k.to}.key_text());
  else if (*tab == "labour")
    container()->invalidate(labourVsSalesProvider, k.key_text());
  else if (*tab == "payroll")
    container()->invalidate(payrollHistoryProvider, k.key_text());
  else
    container()->invalidate(advancesReportProvider, k.key_text());
}

void StaffReportsModel::retry() { invalidate_current(); }

void StaffReportsModel::refetch() {
  // A call during a running read is ignored, so repeated requests do not pile up.
  if (container() == nullptr || fetching()) return;
  container()->notifier(staffRevisionsProvider).refetch({kStaffPath});
}

void StaffReportsModel::resumed() {
  if (!shown_tab() || backwards() || !due_on_return(container(), refreshed_at_ms_)) return;
  invalidate_current();
}

QByteArray StaffReportsModel::csv_bytes(int table) const {
  const auto data = table_data();
  // Index 1 is out of range on the tabs with a single table, and the answer is then empty bytes.
  if (table < 0 || static_cast<size_t>(table) >= data.size()) return {};
  const auto& t = data[static_cast<size_t>(table)];
  // The three bytes are the UTF-8 byte order mark, by which spreadsheet programs recognise the
  // encoding of non-Latin text; report_csv() leaves it out.
  return QByteArray::fromStdString("\xEF\xBB\xBF" + report_csv(t.rows, t.columns));
}

void StaffReportsModel::saveCsv(int table) {
  if (container() == nullptr) return;
  const auto data = table_data();
  // A table without rows is not saved, so no file with a header alone is made.
  if (table < 0 || static_cast<size_t>(table) >= data.size() || data[static_cast<size_t>(table)].rows.empty()) return;
  Future<std::optional<std::string>> saving;
  // An exception thrown while the save is being set up becomes a failed future, so it reaches the
  // user through the same handler as a save that fails later.
  try {
    const QByteArray bytes = csv_bytes(table);
    saving = container()->read(fileGatewayProvider)->save_bytes(bytes, data[static_cast<size_t>(table)].name + ".csv",
                                                                "text/csv;charset=utf-8");
  } catch (...) {
    saving = Future<std::optional<std::string>>::failed(std::current_exception());
  }
  saving.on_complete([this, g = guard()](const Future<std::optional<std::string>>& f) {
    // The save can finish after this model is gone, so the guard is asked before any member is
    // used. A save without an error shows no message.
    if (!g.alive() || !f.has_error()) return;
    notify_error(f.error());
  });
}

}  // namespace palvo::app::team
