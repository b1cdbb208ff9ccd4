/*
 * Loads the discipline report for one period and branch and turns it into display-ready rows
 * grouped by department. The newline-joined key ties the parts together: key() builds it from the
 * scope, disciplineProvider splits it again to make the request, and retry() invalidates that same
 * entry. reload() clears the state and starts watching; from then on take() receives each state of
 * the read and derives the flags, the groups and the failure notices from it. The time of the last
 * good load, kept there, decides in resumed() whether returning to the application loads again.
 */
#include "loyalty_inventory_staff/discipline_model.h"

#include "palvo/api/dashboard_api.h"
#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/period.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/realtime.h"
#include "shared/report_helpers.h"
#include "shared/report_notices.h"

#include <QGuiApplication>

#include <cstdio>

namespace palvo::app::reports {

// The two newlines are found in order, so the branch is whatever lies between them. With an empty
// branch the ten-character start date puts them at 10 and 11: the middle substr has length 0, and
// the request goes out with nullopt, for the whole organisation.
FutureProvider<api::DisciplineReport> disciplineProvider("disciplineProvider", [](Ref& ref) {
  web_cache(ref);
  ref.watch(realtimeEpochProvider, std::string(api::staff_paths::discipline_report));
  const std::string& key = ref.key();
  const auto a = key.find('\n');
  const auto b = key.find('\n', a + 1);
  const std::string from = key.substr(0, a);
  const std::string branch = key.substr(a + 1, b - a - 1);
  const std::string to = key.substr(b + 1);
  return ref.read(apiProvider)->staff().discipline_report(from, to,
                                                          branch.empty() ? std::nullopt : std::optional(branch));
});

// The groups point into `rows`, so that vector must outlive them and stay unchanged. Rows without
// a department compare equal on their empty ids and share one group; a group's name comes from its
// first row.
std::vector<DepartmentGroup> group_by_department(const std::vector<api::DisciplineRow>& rows) {
  std::vector<DepartmentGroup> out;
  for (const auto& r : rows) {
    auto it = std::find_if(out.begin(), out.end(), [&](const DepartmentGroup& g) { return g.id == r.department_id; });
    if (it == out.end()) it = out.insert(out.end(), DepartmentGroup{r.department_id, r.department_name.value_or(""), {}});
    it->rows.push_back(&r);
  }
  return out;
}

namespace {
// The date depends on the display zone: 22:30 UTC is already the next day two hours further east.
// Text that does not parse falls back to its first ten characters.
std::string local_date(const DashFormat& f, const std::string& iso) {
  const auto at = parse_iso_date_time(iso);
  if (!at) return iso.substr(0, std::min<size_t>(10, iso.size()));
  const WallClock w = in_zone(f.rules(), *at, f.time_zone());
  char out[16];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d", w.year, w.month, w.day);
  return out;
}
}  // namespace

StaffDisciplineModel::StaffDisciplineModel(QObject* parent) : ReportPageModel("hr.attendance.read", parent) {
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
      if (s == Qt::ApplicationActive) resumed();
    });
  }
}

void StaffDisciplineModel::attached_once(Container& container) {
  keep(container.listen(periodRangeProvider, guarded([this](const PeriodRange&) { refresh_reads(); })));
}

std::string StaffDisciplineModel::key() const {
  if (org().empty() || !container()) return {};
  const PeriodRange range = container()->read(periodRangeProvider);
  const DashFormat f = container()->read(formatProvider);
  return local_date(f, range.from) + "\n" + branch() + "\n" + local_date(f, range.to);
}

void StaffDisciplineModel::reload() {
  groups_.clear();
  failed_first_ = false;
  last_error_ = nullptr;
  const std::string k = key();
  // Without an organisation, or the right to read it, there is no report to wait for.
  const bool reads = !k.empty() && allowed();
  awaiting_ = reads;
  emit_once_read(&StaffDisciplineModel::reportChanged);
  if (!reads) return;
  watch(disciplineProvider, k, [this](const AsyncValue<api::DisciplineReport>& v) { take(v); });
}

void StaffDisciplineModel::take(const AsyncValue<api::DisciplineReport>& v) {
  // Both flags concern a report with nothing to show yet: a first load or a retry is awaited, a
  // settled error is a failure. Once a value exists neither is set, and only refetching_ tells of
  // a new load.
  awaiting_ = v.is_loading() && !v.has_value() && (!v.has_error() || v.retrying);
  failed_first_ = v.has_error() && !v.has_value() && !v.is_loading();
  refetching_ = v.is_loading();
  // Only a settled success moves this time, so after a failed refresh the report still counts as
  // old in resumed().
  if (v.has_value() && !v.is_loading() && !v.has_error()) loaded_at_ = container()->clock().now_ms();
  // A failed refresh keeps the shown report and says so, once per failure.
  if (v.has_error() && v.has_value() && !v.is_loading() && !v.retrying && v.error != last_error_) refresh_failed(v.error);
  // Exception pointers compare by object, not by message, so a new failure with the same text is
  // still reported. This has to follow the test above, which needs the previous error.
  last_error_ = v.has_error() ? v.error : nullptr;
  groups_.clear();
  if (v.has_value()) {
    const DashFormat f = container()->read(formatProvider);
    const auto num = [&f](int64_t n) { return f.fmt_number(static_cast<double>(n)); };
    for (const auto& g : group_by_department(v.value->rows)) {
      QVariantList rows;
      for (const auto* r : g.rows) {
        Json s = Json::object();
        s.add("late", num(r->late_days));
        s.add("absent", num(r->absent_days));
        s.add("minutes", num(r->total_late_minutes));
        // The time late as every duration of the program reads ("3h 16m"), not a count of minutes.
        s.add("duration", f.fmt_elapsed_ms(r->total_late_minutes * 60'000));
        QString covers, covered;
        if (r->covers_given.value_or(0) > 0) {
          Json a = Json::object();
          a.add("count", *r->covers_given);
          a.add("n", num(*r->covers_given));
          covers = qtext("reports.staff.coversGiven", a);
        }
        if (r->covered_by_others.value_or(0) > 0) {
          Json a = Json::object();
          a.add("count", *r->covered_by_others);
          a.add("n", num(*r->covered_by_others));
          covered = qtext("reports.staff.coveredByOthers", a);
        }
        const QString rank = QStringLiteral("#") + QString::number(r->rank_in_department);
        const QString name = QString::fromStdString(r->employee_name);
        const QString summary = qtext("reports.staff.rowSummary", s);
        // The row as a screen reader is handed it: the rank and the name, then
        // each line of figures shown at its end.
        QStringList figures{summary};
        if (!covers.isEmpty()) figures << covers;
        if (!covered.isEmpty()) figures << covered;
        const QString reading = rank + " " + name.trimmed() + ": " + figures.join(QStringLiteral(", "));
        rows.push_back(QVariantMap{{"id", QString::fromStdString(r->employee_id)},
                                   {"rank", rank},
                                   {"name", name},
                                   {"summary", summary},
                                   {"covers", covers},
                                   {"covered", covered},
                                   {"reading", QString::fromStdString(reader_words(reading.toStdString()))}});
      }
      groups_.push_back(QVariantMap{{"key", QString::fromStdString("dept-" + g.id.value_or("unassigned"))},
                                    {"title", g.id ? QString::fromStdString(g.name) : qtext("reports.staff.unassigned")},
                                    {"rows", rows}});
    }
  }
  emit_once_read(&StaffDisciplineModel::reportChanged);
}

// Rethrowing is the way to see the type behind an exception_ptr. A null pointer throws nothing and
// ends, like any other exception or status, in the general kind.
std::string refresh_failure_kind(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const ApiException& e) {
    if (e.status() == 429) return "kelmo-refresh-429";
  } catch (...) {
  }
  return "kelmo-refresh-failed";
}

void StaffDisciplineModel::refresh_failed(const std::exception_ptr& error) {
  const auto sink = report_notices_for(this, container());
  if (!sink) return;
  const std::string kind = refresh_failure_kind(error);
  if (const auto it = failure_notices_.find(kind); it != failure_notices_.end()) {
    sink->withdraw(it->second);
    failure_notices_.erase(it);
  }
  failure_notices_[kind] = sink->keep(NoticeKind::Error, error_text(error));
}

void StaffDisciplineModel::retry() {
  const std::string k = key();
  // key() is empty without a container, so this test covers the pointer too.
  if (!k.empty()) container()->invalidate(disciplineProvider, k);
}

void StaffDisciplineModel::refresh() {
  if (container()) invalidate({"/staff/"});
}

void StaffDisciplineModel::resumed() {
  if (!container() || !loaded_at_) return;
  // Nothing happens before a first success, when loaded_at_ is unset. At 29,999 ms the report is
  // left alone; at 30,000 it loads again.
  if (container()->clock().now_ms() - *loaded_at_ >= kResumeMs) retry();
}

}  // namespace palvo::app::reports
