// A mission's check before its approval: the days its person punched in, read ahead and asked for
// by both pages.

#include "approvals_models.h"
#include "approvals_helpers.h"
#include "shared/team_strings.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/format/text_cut.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/prefetch.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/team/team_text.h"
#include "palvo/json.h"
#include "../shared/team_calls.h"
#include "../shared/team_reads.h"
#include "../attendance/attendance_data.h"
#include "palvo/utf8.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace palvo::app::team {

namespace {

// The read the mission check makes: the person's attendance over the
// mission's days, through the shared cache, so a read warmed while the pointer
// rested on the approve button answers at once.
AttendanceKey mission_attendance_key(const api::StaffRequest& r) {
  return AttendanceKey{std::nullopt, r.employee_id, r.on_date, std::nullopt, r.end_date.value_or(r.on_date)};
}

Future<std::vector<api::AttendanceRecord>> mission_attendance(Container& container, const api::StaffRequest& r) {
  Promise<std::vector<api::AttendanceRecord>> done;
  auto sub = std::make_shared<Subscription>();
  *sub = container.listen(
      attendanceListProvider, mission_attendance_key(r),
      [done, sub, &container](const AsyncValue<std::vector<api::AttendanceRecord>>& v) {
        if (done.is_complete()) return;
        if (v.has_value()) done.complete(*v.value);
        else if (v.has_error() && !v.retrying) done.fail(v.error);
        else return;
        // Let go of the read after this turn (not from inside its own report).
        container.clock().post([sub] { sub->cancel(); });
      },
      true);
  return done.future();
}

void warm_mission(Container& container, const api::StaffRequest& r) {
  if (r.kind != "mission" || r.worked_dates) return;
  prefetch(container, attendanceListProvider, mission_attendance_key(r));
}

}  // namespace

// The days a mission's person punched in during the mission, as the dates'
// texts joined by the list separator; the service's list when it sent one.
void mission_punched_days(Container& container, const api::StaffRequest& r,
                          std::function<std::string(const std::string&)> date, const std::string& separator,
                          std::function<void(const QString&)> told) {
  if (r.worked_dates) {
    std::string out;
    for (const auto& d : *r.worked_dates) out += (out.empty() ? "" : separator) + date(d);
    told(QString::fromStdString(out));
    return;
  }
  mission_attendance(container, r).on_complete([date, separator, told](const Future<std::vector<api::AttendanceRecord>>& f) {
    // An unreadable attendance does not hold the approval back.
    std::string days;
    if (!f.has_error())
      for (const auto& a : f.get())
        if (a.check_in_at) days += (days.empty() ? "" : separator) + date(a.business_date);
    told(QString::fromStdString(days));
  });
}

void RequestsPageModel::warmMission(const QString& id) {
  if (container() == nullptr || !list_) return;
  for (const auto& r : *list_)
    if (q(r.id) == id) warm_mission(*container(), r);
}

void ApprovalsPageModel::warmMission(const QString& key) {
  const Pending* p = find(key.toStdString());
  if (p != nullptr && p->request && container() != nullptr) warm_mission(*container(), *p->request);
}

void RequestsPageModel::checkMission(const QString& id) {
  if (container() == nullptr || !list_) return;
  const auto it = std::find_if(list_->begin(), list_->end(), [&](const api::StaffRequest& r) { return r.id == id.toStdString(); });
  if (it == list_->end()) return;
  const std::optional<DashFormat> f = format_in(container());
  const QString who = q(it->employee_name.value_or(""));
  mission_punched_days(*container(), *it, [f](const std::string& d) { return f ? f->fmt_date(LooseValue(d)) : d; },
                       text("common.listSeparator"), [this, g = guard(), id, who](const QString& days) {
                         if (g.alive()) emit missionChecked(id, who, days);
                       });
}

void ApprovalsPageModel::checkMission(const QString& key) {
  const Pending* p = find(key.toStdString());
  if (p == nullptr || !p->request || container() == nullptr) return;
  const QString who = q(p->who);
  if (p->request->worked_dates) {
    emit missionChecked(key, who, workedDays(key));
    return;
  }
  mission_attendance(*container(), *p->request).on_complete([this, g = guard(), key, who](const Future<std::vector<api::AttendanceRecord>>& f) {
    if (!g.alive()) return;
    // An unreadable attendance does not hold the approval back.
    std::string days;
    if (!f.has_error()) {
      const PendingWords w = words();
      for (const auto& a : f.get())
        if (a.check_in_at) days += (days.empty() ? "" : text("common.listSeparator")) + w.date(a.business_date);
    }
    emit missionChecked(key, who, q(days));
  });
}

}  // namespace palvo::app::team
