// The pending items: every request, advance, pay line, swap, claim and punch that waits for a
// decision, written as the page's lines.

#include "approvals_models.h"
#include "palvo/numbers.h"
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

std::string iso_or(const std::optional<DateTime>& t, const DateTime& fallback) { return iso_string(t ? *t : fallback); }

std::vector<PendingBadge> closed_pair(bool closed, const PendingWords& w) {
  if (!closed) return {};
  return {badge("outline", w.text("staff.monthClosedRejectOnly", Json::object())),
          badge("note", w.text("kelmo.closedMonthNextLine", Json::object()), "", true)};
}

std::string percent_text(double p) {
  if (std::floor(p) == p) return std::to_string(palvo::numbers::whole_number<int64_t>(p, palvo::numbers::Round::TowardZero)) + "%";
  return js_number(p) + "%";
}

}  // namespace

bool is_mine(const api::StaffRequest& r, const std::set<std::string>& my_employee_ids) {
  if (r.is_own) return *r.is_own;
  return my_employee_ids.count(r.employee_id) > 0;
}

bool request_decidable(const api::StaffRequest& r, const std::set<std::string>& my_employee_ids) {
  if (r.can_decide) return *r.can_decide;
  // Without the service's word, a request known to be the user's own is not theirs to decide.
  return !is_mine(r, my_employee_ids);
}

std::string describe_window(const api::StaffRequest& r, const PendingWords& w) {
  const std::string date = w.date(r.on_date);
  if (r.kind == "late_arrival") return w.text("staff.windowLate", args({{"date", date}, {"time", w.wire_time(r.to_time.value_or(""))}}));
  if (r.kind == "early_departure")
    return w.text("staff.windowEarly", args({{"date", date}, {"time", w.wire_time(r.from_time.value_or(""))}}));
  if (r.kind == "excuse")
    return w.text("staff.windowExcuse", args({{"date", date},
                                              {"from", w.wire_time(r.from_time.value_or(""))},
                                              {"to", w.wire_time(r.to_time.value_or(""))}}));
  if (r.kind == "correction") {
    std::vector<std::string> parts{date};
    auto part = [&](const std::optional<std::string>& wanted, const std::optional<DateTime>& now_at, const char* set_key,
                    const char* move_key) {
      if (!wanted || wanted->empty()) return;
      const std::string to = w.wire_time(*wanted);
      const std::string now = now_at ? w.time(now_at) : "—";
      parts.push_back(now == to ? w.text(set_key, args({{"to", to}})) : w.text(move_key, args({{"now", now}, {"to", to}})));
    };
    part(r.from_time, r.record_check_in_at, "staff.correctionInSet", "staff.correctionIn");
    part(r.to_time, r.record_check_out_at, "staff.correctionOutSet", "staff.correctionOut");
    return joined(parts);
  }
  if (r.kind == "leave" && r.is_half_day) return w.text("staff.windowHalfDay", args({{"date", date}}));
  if (r.end_date && *r.end_date != r.on_date) return date + " → " + w.date(*r.end_date);
  return date;
}

std::vector<Pending> build_pending(const PendingSources& s, const std::set<std::string>& mine, bool payroll_everywhere,
                                   const PendingWords& w) {
  const auto none = Json::object();
  std::vector<Pending> out;
  // Nobody decides what is their own (their advance, a swap, claim, cover or
  // overtime they are part of): the service refuses it, so what is known to
  // be theirs is not offered. Only that: while the user's own people are not
  // known (or cannot be read), every item waits to be decided.
  const auto others = [&](std::initializer_list<std::optional<std::string>> people) {
    for (const auto& person : people)
      if (person && mine.count(*person)) return false;
    return true;
  };
  auto who = [](const std::optional<std::string>& name) { return name && !name->empty() ? *name : std::string("—"); };
  if (s.requests)
    for (const auto& r : *s.requests) {
      if (r.status != "pending" || !request_decidable(r, mine)) continue;
      const auto [icon, label] = kind_meta(r.kind);
      Pending p;
      p.key = "q|" + r.id;
      p.section = "requests";
      p.type = "request";
      p.icon = icon;
      p.who = who(r.employee_name);
      p.kind_label = w.text(label, none);
      p.badges = request_badges(r, w);
      std::vector<std::string> parts;
      for (const auto& t : {describe_window(r, w), r.title.value_or(""), r.reason.value_or("")})
        if (!t.empty()) parts.push_back(isolate_text(t));
      p.detail = joined(parts);
      p.when = iso_string(r.created_at);
      p.mode = r.kind == "leave" || r.kind == "excuse" || r.kind == "early_departure" ? "withPay"
               : r.kind == "mission"                                                  ? "mission"
                                                                                      : "oneClick";
      p.reject_only = r.month_closed.value_or(false);
      p.takes_note = true;
      p.means = approve_means(r, w);
      p.batchable = p.mode == "oneClick" && !r.month_closed.value_or(false);
      p.id = r.id;
      p.request = r;
      out.push_back(std::move(p));
    }
  if (s.advances)
    for (const auto& a : *s.advances) {
      if (a.status != "pending" || !others({a.employee_id})) continue;
      Pending p;
      p.key = "v|" + a.id;
      p.section = "money";
      p.type = "advance";
      p.icon = "hand-coins";
      p.who = who(a.employee_name);
      p.kind_label = w.text("kelmo.salaryAdvance", none);
      p.badges.push_back(badge("pill",
                               w.text(a.within_cap ? "kelmo.withinCap" : (payroll_everywhere ? "kelmo.overCap" : "kelmo.overCapOwner"), none),
                               a.within_cap ? "success" : "warning"));
      if (a.cap_piastres)
        p.badges.push_back(
            badge("note", w.text("kelmo.capFigures", args({{"owed", w.money(a.outstanding_piastres)}, {"cap", w.money(*a.cap_piastres)}}))));
      std::vector<std::string> parts{
          isolate_text(w.text("kelmo.advanceMeta", args({{"amount", w.money(a.amount_piastres)}, {"count", a.installments}})))};
      if (a.reason && !a.reason->empty()) parts.push_back(isolate_text(*a.reason));
      p.detail = joined(parts);
      p.when = iso_string(a.created_at);
      p.mode = "review";
      p.reject_only = !a.within_cap && !payroll_everywhere;
      p.needs_reason = true;
      p.means = w.text("kelmoOps.meansAdvance", none);
      p.id = a.id;
      out.push_back(std::move(p));
    }
  if (s.pay_lines)
    for (const auto& a : *s.pay_lines) {
      Pending p;
      p.key = "a|" + a.kind + "|" + a.id;
      p.section = "money";
      p.type = "payLine";
      p.icon = "receipt-text";
      p.who = who(a.employee_name);
      p.kind_label = w.text(a.kind == "bonus" ? "kelmo.bonusOverLimit" : "kelmo.deductionOverLimit", none);
      const std::string amount = a.percent_of_base ? percent_text(*a.percent_of_base) : w.money(a.amount_piastres.value_or(0));
      p.detail = amount + " · " + isolate_text(a.reason);
      p.when = iso_string(a.created_at);
      p.mode = "oneClick";
      p.needs_reason = true;
      p.means = w.text(a.kind == "bonus" ? "kelmoOps.meansBonus" : "kelmoOps.meansDeduction", none);
      p.id = a.id;
      p.pay_kind = a.kind;
      out.push_back(std::move(p));
    }
  if (s.swaps)
    for (const auto& sw : *s.swaps) {
      if (!others({sw.requester_id, sw.peer_id})) continue;
      Pending p;
      p.key = "w|" + sw.id;
      p.section = "shifts";
      p.type = "swap";
      p.icon = "arrow-left-right";
      p.who = who(sw.requester_name) + " ↔ " + who(sw.peer_name);
      p.kind_label = w.text("kelmo.swap", none);
      p.detail = isolate_text(sw.requester_shift_name) + " " + w.date(sw.requester_date) + " ↔ " + isolate_text(sw.peer_shift_name) +
                 " " + w.date(sw.peer_date);
      p.when = iso_string(sw.created_at);
      p.mode = "oneClick";
      p.means = w.text("kelmoOps.meansSwap", none);
      p.batchable = true;
      p.id = sw.id;
      out.push_back(std::move(p));
    }
  if (s.claims)
    for (const auto& o : *s.claims) {
      if (o.status != "claimed" || !others({o.claimed_by})) continue;
      Pending p;
      p.key = "o|" + o.id;
      p.section = "shifts";
      p.type = "claim";
      p.icon = "calendar-plus";
      p.who = who(o.claimed_by_name);
      p.kind_label = w.text("kelmo.openShiftClaim", none);
      p.detail = joined({isolate_text(o.shift_name), w.date(o.on_date)});
      p.when = o.on_date;
      p.mode = "oneClick";
      p.means = w.text("kelmoOps.meansClaim", none);
      p.batchable = true;
      p.id = o.id;
      out.push_back(std::move(p));
    }
  // A cover or an overtime: a punch on the shifts side, which a closed month leaves to be rejected only.
  auto punch_item = [&](const api::AttendanceRecord& a, const char* key, const char* type, const char* icon, const char* label,
                        const char* means) {
    const bool closed = a.month_closed.value_or(false);
    Pending p;
    p.key = key + a.id;
    p.section = "shifts";
    p.type = type;
    p.icon = icon;
    p.who = who(a.employee_name);
    p.kind_label = w.text(label, none);
    p.badges = closed_pair(closed, w);
    p.mode = "oneClick";
    p.reject_only = closed;
    p.means = w.text(means, none);
    p.batchable = !closed;
    p.id = a.id;
    return p;
  };
  if (s.covers)
    for (const auto& a : *s.covers) {
      if (!a.covered_employee_id || a.cover_status != std::optional<std::string>("pending")) continue;
      if (!others({a.employee_id, a.covered_employee_id})) continue;
      Pending p = punch_item(a, "c|", "cover", "user-round-check", "kelmo.cover", "kelmoOps.meansCover");
      p.detail = w.text("kelmo.coverDetail", args({{"shift", a.work_shift_name ? isolate_text(*a.work_shift_name) : ""},
                                                   {"date", w.date(a.business_date)},
                                                   {"from", a.check_in_at ? w.time(a.check_in_at) : "—"}}));
      p.when = iso_or(a.check_in_at, a.created_at);
      out.push_back(std::move(p));
    }
  if (s.overtime)
    for (const auto& a : *s.overtime) {
      if (a.overtime_status != std::optional<std::string>("pending") || !others({a.employee_id})) continue;
      Pending p = punch_item(a, "t|", "overtime", "timer", "kelmo.overtime", "kelmoOps.meansOvertime");
      p.detail = joined({w.minutes ? w.minutes(a.overtime_minutes) : fmt_hours(w.language, a.overtime_minutes),
                         w.date(a.business_date)});
      p.when = iso_or(a.check_out_at, a.created_at);
      out.push_back(std::move(p));
    }
  std::stable_sort(out.begin(), out.end(), [](const Pending& a, const Pending& b) { return a.when > b.when; });
  return out;
}

}  // namespace palvo::app::team
