#pragma once
// The read of the pending requests and the small helpers the approvals, the
// approve-with-pay dialog and the requests inbox share to write a request's
// line, kept once here so that the area's sources can be compiled together.

#include "approvals_models.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/team/team_text.h"
#include "palvo/json.h"
#include "../shared/team_calls.h"
#include "../shared/team_strings.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app::team {

// The requests waiting for a decision: the approvals queue's read, which the
// requests inbox shows (and reads ahead) for its unfiltered pending list.
extern FutureProvider<std::vector<api::StaffRequest>> approvalsRequestsProvider;

// The words a request's line is written in: the screen's texts, its dates and
// times as the place reads them (the wire's own when no format can be read),
// money in plain piastres.
inline PendingWords request_words(const ScreenModel& screen, const std::optional<DashFormat>& f) {
  PendingWords w;
  w.language = screen.lang();
  w.text = [&screen](const std::string& k, const Json& a) { return screen.text(k, a); };
  w.date = [f](const std::string& d) { return f ? f->fmt_date(LooseValue(d)) : d; };
  w.time = [f](const std::optional<DateTime>& t) { return t && f ? f->fmt_time(LooseValue(*t)) : std::string("—"); };
  w.money = [](int64_t p) { return std::to_string(p); };
  w.wire_time = [f](const std::string& t) { return t.empty() ? t : (f ? f->fmt_wire_time(t.substr(0, 5)) : t.substr(0, 5)); };
  w.minutes = [f, lang = w.language](int64_t m) { return fmt_minutes(f ? &*f : nullptr, lang, m); };
  return w;
}
inline PendingWords request_words(const ScreenModel& screen) { return request_words(screen, format_in(screen.container())); }

// The employee records of the signed-in user: none until both the list and the user are known.
inline std::set<std::string> own_employee_ids(const std::optional<std::vector<api::Employee>>& employees,
                                              const std::optional<std::string>& user_id) {
  std::set<std::string> out;
  if (!employees || !user_id) return out;
  for (const auto& e : *employees)
    if (e.user_id == user_id) out.insert(e.id);
  return out;
}

inline std::string isolate_text(const std::string& s) { return "\u2068" + s + "\u2069"; }

inline std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) {
    if (p.empty()) continue;
    out += (out.empty() ? "" : " · ") + p;
  }
  return out;
}

// The (icon, label key) of a request's kind; any other kind reads as a leave.
inline std::pair<std::string, std::string> kind_meta(const std::string& kind) {
  if (kind == "late_arrival") return {"timer", "staff.kindLateArrival"};
  if (kind == "early_departure") return {"log-out", "staff.kindEarlyDeparture"};
  if (kind == "excuse") return {"clock-3", "staff.kindExcuse"};
  if (kind == "mission") return {"plane", "staff.kindMission"};
  if (kind == "correction") return {"shield-check", "kelmo.kindCorrection"};
  return {"calendar-off", "staff.kindLeave"};
}

inline PendingBadge badge(const char* kind, std::string text, std::string tone = "", bool full_line = false) {
  PendingBadge b;
  b.kind = kind;
  b.text = std::move(text);
  b.tone = std::move(tone);
  b.full_line = full_line;
  return b;
}

inline std::string approve_means(const api::StaffRequest& r, const PendingWords& w) {
  const auto none = Json::object();
  if (r.kind == "leave") return w.text("kelmoOps.meansLeave", none);
  if (r.kind == "late_arrival") return w.text("kelmoOps.meansLate", args({{"time", w.wire_time(r.to_time.value_or(""))}}));
  if (r.kind == "early_departure") return w.text("kelmoOps.meansEarly", args({{"time", w.wire_time(r.from_time.value_or(""))}}));
  if (r.kind == "excuse") return w.text("kelmoOps.meansExcuse", none);
  if (r.kind == "mission") return w.text("kelmoOps.meansMission", none);
  if (r.kind == "correction") return w.text("kelmoOps.meansCorrection", none);
  return "";
}

inline std::vector<PendingBadge> request_badges(const api::StaffRequest& r, const PendingWords& w) {
  const auto none = Json::object();
  std::vector<PendingBadge> out;
  if (r.is_paid == std::optional<bool>(false)) out.push_back(badge("outline", w.text("staff.unpaidBadge", none)));
  if (r.kind == "leave" && r.is_half_day)
    out.push_back(badge("outline", w.text(r.leave_half == std::optional<std::string>("second")  ? "staff.halfSecond"
                                     : r.leave_half == std::optional<std::string>("first") ? "staff.halfFirst"
                                                                                           : "staff.halfDayUnsaid",
                                     none)));
  if (r.to_owner.value_or(false)) out.push_back(badge("outline", w.text("staff.toOwner", none)));
  if (r.month_closed.value_or(false) && r.status == "pending")
    out.push_back(badge("outline", w.text("staff.monthClosedRejectOnly", none)));
  return out;
}

}  // namespace palvo::app::team
