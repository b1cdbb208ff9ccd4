/*
 * Gathers the staff matters that wait for a decision into one queue, and drives the queue's page,
 * the approve-with-pay dialog and the requests inbox. Cached reads fill a PendingSources,
 * build_pending turns it into flat rows with a set of word functions, and the page filters those
 * rows and hands them to the view as Qt maps. Decisions go out as staff-service writes, and a busy
 * marker holds back a second approval meanwhile. The queue hides a decided row by its key at once,
 * while the inbox shows what its list read gives. Both pages share one read for the unfiltered
 * pending requests.
 */
#include "approvals_models.h"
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

// The words a request's line is written in: the page's texts, its dates and
// times as the place reads them (the wire's own when no format can be read),
// money in plain piastres.
PendingWords request_words(std::string language, std::function<std::string(const std::string&, const Json&)> text,
                           Container* container) {
  PendingWords w;
  w.language = std::move(language);
  w.text = std::move(text);
  // Stays empty without a container or when the format cannot be read, and each function below
  // then takes its plain branch. They hold their own copy of it, so the returned words do not
  // depend on this frame.
  std::optional<DashFormat> f;
  try {
    if (container != nullptr) f = container->read(formatProvider);
  } catch (const std::exception&) {
  }
  w.date = [f](const std::string& d) { return f ? f->fmt_date(LooseValue(d)) : d; };
  // A moment has no wire text to fall back on here, so it reads as a dash both when it is missing
  // and when there is no format.
  w.time = [f](const std::optional<DateTime>& t) { return t && f ? f->fmt_time(LooseValue(*t)) : std::string("—"); };
  w.money = [](int64_t p) { return std::to_string(p); };
  // The wire's seconds are cut before formatting: "09:30:00" becomes "09:30". A text shorter than
  // five characters is taken whole, and an empty one stays empty, so a request without the hour
  // shows nothing there.
  w.wire_time = [f](const std::string& t) { return t.empty() ? t : (f ? f->fmt_wire_time(t.substr(0, 5)) : t.substr(0, 5)); };
  return w;
}

constexpr const char* kMemoryKey = "team.approvals";

// Wraps a text in the Unicode marks first-strong isolate and pop isolate, so that a name or reason
// typed in Arabic does not reorder the punctuation, dates and numbers around it in a left-to-right
// line, nor the other way round.
std::string isolate_text(const std::string& s) { return "\u2068" + s + "\u2069"; }

// Skips empty parts, so no separator is left dangling: "a", "" and "b" give "a · b", and a list of
// empty parts gives an empty text.
std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) {
    if (p.empty()) continue;
    out += (out.empty() ? "" : " · ") + p;
  }
  return out;
}

Json args(std::initializer_list<std::pair<const char*, Json>> kv) {
  Json out = Json::object();
  for (const auto& [k, v] : kv) out.add(k, v);
  return out;
}

std::string iso_or(const std::optional<DateTime>& t, const DateTime& fallback) { return iso_string(t ? *t : fallback); }

// The (icon, label key) of a request's kind; any other kind reads as a leave.
std::pair<std::string, std::string> kind_meta(const std::string& kind) {
  if (kind == "late_arrival") return {"timer", "staff.kindLateArrival"};
  if (kind == "early_departure") return {"log-out", "staff.kindEarlyDeparture"};
  if (kind == "excuse") return {"clock-3", "staff.kindExcuse"};
  if (kind == "mission") return {"plane", "staff.kindMission"};
  if (kind == "correction") return {"shield-check", "kelmo.kindCorrection"};
  return {"calendar-off", "staff.kindLeave"};
}

PendingBadge badge(const char* kind, std::string text, std::string tone = "", bool full_line = false) {
  PendingBadge b;
  b.kind = kind;
  b.text = std::move(text);
  b.tone = std::move(tone);
  b.full_line = full_line;
  return b;
}

// Says what approving will do. A late arrival is described by the end of its window (to_time) and
// an early departure by its start (from_time), the same hour describe_window shows for each. A
// kind not listed here gives an empty text, although kind_meta labels it as a leave.
std::string approve_means(const api::StaffRequest& r, const PendingWords& w) {
  const auto none = Json::object();
  if (r.kind == "leave") return w.text("kelmoOps.meansLeave", none);
  if (r.kind == "late_arrival") return w.text("kelmoOps.meansLate", args({{"time", w.wire_time(r.to_time.value_or(""))}}));
  if (r.kind == "early_departure") return w.text("kelmoOps.meansEarly", args({{"time", w.wire_time(r.from_time.value_or(""))}}));
  if (r.kind == "excuse") return w.text("kelmoOps.meansExcuse", none);
  if (r.kind == "mission") return w.text("kelmoOps.meansMission", none);
  if (r.kind == "correction") return w.text("kelmoOps.meansCorrection", none);
  return "";
}

std::vector<PendingBadge> request_badges(const api::StaffRequest& r, const PendingWords& w) {
  const auto none = Json::object();
  std::vector<PendingBadge> out;
  // Compared with an explicit false, so a request whose pay is not settled yet (no value) gets no
  // unpaid badge.
  if (r.is_paid == std::optional<bool>(false)) out.push_back(badge("outline", w.text("staff.unpaidBadge", none)));
  // A half day whose half is neither "first" nor "second", or is missing, still gets a badge
  // saying that the half was not told.
  if (r.kind == "leave" && r.is_half_day)
    out.push_back(badge("outline", w.text(r.leave_half == std::optional<std::string>("second")  ? "staff.halfSecond"
                                     : r.leave_half == std::optional<std::string>("first") ? "staff.halfFirst"
                                                                                           : "staff.halfDayUnsaid",
                                     none)));
  if (r.to_owner.value_or(false)) out.push_back(badge("outline", w.text("staff.toOwner", none)));
  // A closed month matters while the request still waits; a decided request does not carry this
  // badge.
  if (r.month_closed.value_or(false) && r.status == "pending")
    out.push_back(badge("outline", w.text("staff.monthClosedRejectOnly", none)));
  return out;
}

// The two badges a cover or overtime row gets when its month is closed: the short mark, and a note
// that takes a line of its own. Empty for an open month, so the result can be assigned to the
// row's badges as it is.
std::vector<PendingBadge> closed_pair(bool closed, const PendingWords& w) {
  if (!closed) return {};
  return {badge("outline", w.text("staff.monthClosedRejectOnly", Json::object())),
          badge("note", w.text("kelmo.closedMonthNextLine", Json::object()), "", true)};
}

std::string percent_text(double p) {
  if (std::floor(p) == p) return std::to_string(static_cast<int64_t>(p)) + "%";
  return js_number(p) + "%";
}

}  // namespace

FutureProvider<std::vector<api::StaffRequest>> approvalsRequestsProvider("approvalsRequestsProvider", [](Ref& ref) {
  web_cache(ref);
  watch_staff_path(ref, "/staff/requests");
  return ref.read(apiProvider)->staff().list_requests(std::nullopt, std::string("pending"));
});
// This call takes no status, so decided advances come back too; build_pending drops those that are
// not pending.
FutureProvider<std::vector<api::SalaryAdvance>> approvalsAdvancesProvider("approvalsAdvancesProvider", [](Ref& ref) {
  web_cache(ref);
  watch_staff_path(ref, "/staff/payroll/advances");
  return ref.read(apiProvider)->staff().list_advances();
});
// The "pending" asked for here is the one filter on pay lines: build_pending turns each line it
// gets into a row without looking at a status.
FutureProvider<std::vector<api::Adjustment>> approvalsPayLinesProvider("approvalsPayLinesProvider", [](Ref& ref) {
  web_cache(ref);
  watch_staff_path(ref, "/staff/adjustments");
  return ref.read(apiProvider)->staff().list_adjustments(std::string("pending"));
});
// The service's list holds swaps of every status, and build_pending does not check a swap's
// status, so the filter has to stay here. A failed read skips the filter and reaches the page as
// the failure it is.
FutureProvider<std::vector<api::Swap>> approvalsSwapsProvider("approvalsSwapsProvider", [](Ref& ref) {
  web_cache(ref);
  watch_staff_path(ref, "/staff/swaps");
  return ref.read(apiProvider)->staff().list_swaps().then([](const std::vector<api::Swap>& all) {
    std::vector<api::Swap> out;
    for (const auto& s : all)
      if (s.status == "pending") out.push_back(s);
    return out;
  });
});
// The key of two families below: for the open shifts it holds today's date, for the attendance the
// word "cover" or "overtime". The text itself tells cached entries apart, so a new day reads under
// a new key.
struct ApprovalsKey {
  std::string value;
  std::string key_text() const { return value; }
  friend bool operator==(const ApprovalsKey&, const ApprovalsKey&) = default;
};

// The window reaches 366 days to each side of the key's date, so a claim up to a year back or
// ahead is found. All statuses come back, and build_pending keeps the claimed ones.
FutureFamily<ApprovalsKey, std::vector<api::OpenShift>> approvalsClaimsProvider("approvalsClaimsProvider", [](Ref& ref, const ApprovalsKey& key) {
  const std::string& today = key.value;
  web_cache(ref);
  watch_staff_path(ref, "/staff/open-shifts");
  return ref.read(apiProvider)->staff().list_open_shifts(add_days(today, -366), add_days(today, 366));
});
// One family serves two queues: the key picks which of the last two arguments, the cover status or
// the overtime status, is asked to be pending. With any other key neither filter is set and the
// list comes back unfiltered.
FutureFamily<ApprovalsKey, std::vector<api::AttendanceRecord>> approvalsAttendanceProvider(
    "approvalsAttendanceProvider", [](Ref& ref, const ApprovalsKey& key) {
      const std::string& which = key.value;
      web_cache(ref);
      watch_staff_path(ref, "/staff/attendance");
      const std::optional<std::string> pending("pending");
      return ref.read(apiProvider)->staff().list_attendance(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                            which == "cover" ? pending : std::nullopt,
                                                            which == "overtime" ? pending : std::nullopt);
    });

// The service's own word wins over the lookup. The lookup answers false while the employee ids are
// not known yet, so a false from here may mean "not known"; request_decidable asks for
// owners_known for that reason.
bool is_mine(const api::StaffRequest& r, const std::set<std::string>& my_employee_ids) {
  if (r.is_own) return *r.is_own;
  return my_employee_ids.count(r.employee_id) > 0;
}

// Goes from the strongest evidence to the weakest: the service's decision right, then its word on
// ownership, then the local ids. With neither word from the service and the owners still unknown,
// the answer is no, so a user's own request does not flash into the queue while the employees list
// loads.
bool request_decidable(const api::StaffRequest& r, const std::set<std::string>& my_employee_ids, bool owners_known) {
  if (r.can_decide) return *r.can_decide;
  // Without the service's word, the request must be known not to be the user's own.
  if (r.is_own) return !*r.is_own;
  return owners_known && !is_mine(r, my_employee_ids);
}

// Writes when a request applies, in the form its kind needs. Shared by the queue, the inbox rows
// and the dialogs' subtitles, so a change of wording here shows in all of them.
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
    // Adds one side of a correction, check-in or check-out, and nothing when that side is not
    // being corrected. The recorded and wanted times are compared as shown: a record at 09:15 with
    // 09:15 wanted reads as set to 09:15, while a record at 09:40 reads as moved from 09:40 to
    // 09:15. Without a recorded time the old value is a dash.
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
  // A range is written when the last day differs from the first; a request whose end date repeats
  // its start reads as a single day.
  if (r.end_date && *r.end_date != r.on_date) return date + " → " + w.date(*r.end_date);
  return date;
}

// Turns each source that has been read into rows of one shape, so the page can show a queue that
// is still partly loading: a source not there yet adds nothing. Each branch also fixes what may be
// done with the row: mode says how it is approved, reject_only bars approval, batchable lets it
// into a bulk approval and needs_reason makes a rejection wait for a text. The rows come back
// newest first.
std::vector<Pending> build_pending(const PendingSources& s, const std::set<std::string>& mine, bool owners_known,
                                   bool payroll_everywhere, const PendingWords& w) {
  const auto none = Json::object();
  std::vector<Pending> out;
  auto who = [](const std::optional<std::string>& name) { return name && !name->empty() ? *name : std::string("—"); };
  if (s.requests)
    for (const auto& r : *s.requests) {
      if (r.status != "pending" || !request_decidable(r, mine, owners_known)) continue;
      const auto [icon, label] = kind_meta(r.kind);
      Pending p;
      // The letter before the id keeps rows of different sources apart even when their ids are
      // equal. The picked, decided and busy markers all go by this key, so it has to stay the same
      // from one rebuild to the next.
      p.key = "q|" + r.id;
      p.section = "requests";
      p.type = "request";
      p.icon = icon;
      p.who = who(r.employee_name);
      p.kind_label = w.text(label, none);
      p.badges = request_badges(r, w);
      std::vector<std::string> parts;
      // The three texts are isolated one by one before joining, because the title and reason are
      // free text in any language. Empty ones are left out first, since an empty text wrapped in
      // marks would no longer count as empty for joined.
      for (const auto& t : {describe_window(r, w), r.title.value_or(""), r.reason.value_or("")})
        if (!t.empty()) parts.push_back(isolate_text(t));
      p.detail = joined(parts);
      p.when = iso_string(r.created_at);
      // Leaves, excuses and early departures need an answer on pay, so their approval goes through
      // the dialog. A mission has a mode of its own, for the check of days punched during it. A
      // late arrival, a correction and any unknown kind are approved with one click.
      p.mode = r.kind == "leave" || r.kind == "excuse" || r.kind == "early_departure" ? "withPay"
               : r.kind == "mission"                                                  ? "mission"
                                                                                      : "oneClick";
      p.reject_only = r.month_closed.value_or(false);
      p.takes_note = true;
      p.means = approve_means(r, w);
      // A bulk approval asks nothing per row, so requests that need the pay question or the
      // mission check stay out, as do those of a closed month.
      p.batchable = p.mode == "oneClick" && !r.month_closed.value_or(false);
      p.id = r.id;
      p.request = r;
      out.push_back(std::move(p));
    }
  if (s.advances)
    for (const auto& a : *s.advances) {
      if (a.status != "pending") continue;
      Pending p;
      p.key = "v|" + a.id;
      p.section = "money";
      p.type = "advance";
      p.icon = "hand-coins";
      p.who = who(a.employee_name);
      p.kind_label = w.text("kelmo.salaryAdvance", none);
      // Over the cap the wording depends on the user's right: with payroll rights everywhere the
      // badge just states that the cap is passed, otherwise it says that the owner has to decide.
      // The second case is the one that reject_only bars from approval below.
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
      // Sends the approval to a review of its own: approve() turns this mode away, and
      // approve_call has no branch for an advance.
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
      // The kind is part of the key as it is part of the decision call, which names a pay line by
      // kind and id together.
      p.key = "a|" + a.kind + "|" + a.id;
      p.section = "money";
      p.type = "payLine";
      p.icon = "receipt-text";
      p.who = who(a.employee_name);
      p.kind_label = w.text(a.kind == "bonus" ? "kelmo.bonusOverLimit" : "kelmo.deductionOverLimit", none);
      // A line given as a share of the base shows its percentage and no money; otherwise the
      // amount is shown, with 0 standing in when there is none.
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
      // An open shift needs a decision once somebody has claimed it; those still free or already
      // settled come with the same read and are passed over.
      if (o.status != "claimed") continue;
      Pending p;
      p.key = "o|" + o.id;
      p.section = "shifts";
      p.type = "claim";
      p.icon = "calendar-plus";
      p.who = who(o.claimed_by_name);
      p.kind_label = w.text("kelmo.openShiftClaim", none);
      p.detail = joined({isolate_text(o.shift_name), w.date(o.on_date)});
      // The one row sorted by the day it is about rather than by the moment it was made, and so
      // the one whose sort text may be a bare date.
      p.when = o.on_date;
      p.mode = "oneClick";
      p.means = w.text("kelmoOps.meansClaim", none);
      p.batchable = true;
      p.id = o.id;
      out.push_back(std::move(p));
    }
  if (s.covers)
    for (const auto& a : *s.covers) {
      // Checked again although the read asks for pending covers: the record must also name the
      // covered employee, since without one there is no cover to confirm.
      if (!a.covered_employee_id || a.cover_status != std::optional<std::string>("pending")) continue;
      const bool closed = a.month_closed.value_or(false);
      Pending p;
      p.key = "c|" + a.id;
      p.section = "shifts";
      p.type = "cover";
      p.icon = "user-round-check";
      p.who = who(a.employee_name);
      p.kind_label = w.text("kelmo.cover", none);
      p.badges = closed_pair(closed, w);
      p.detail = w.text("kelmo.coverDetail", args({{"shift", a.work_shift_name ? isolate_text(*a.work_shift_name) : ""},
                                                   {"date", w.date(a.business_date)},
                                                   {"from", a.check_in_at ? w.time(a.check_in_at) : "—"}}));
      // A cover sorts by the punch that began it, or by the record's creation when there is no
      // punch.
      p.when = iso_or(a.check_in_at, a.created_at);
      p.mode = "oneClick";
      p.reject_only = closed;
      p.means = w.text("kelmoOps.meansCover", none);
      p.batchable = !closed;
      p.id = a.id;
      out.push_back(std::move(p));
    }
  if (s.overtime)
    for (const auto& a : *s.overtime) {
      // The status is compared as an optional, so a record without any overtime status is passed
      // over like a decided one.
      if (a.overtime_status != std::optional<std::string>("pending")) continue;
      const bool closed = a.month_closed.value_or(false);
      Pending p;
      p.key = "t|" + a.id;
      p.section = "shifts";
      p.type = "overtime";
      p.icon = "timer";
      p.who = who(a.employee_name);
      p.kind_label = w.text("kelmo.overtime", none);
      p.badges = closed_pair(closed, w);
      p.detail = joined({fmt_hours(w.language, a.overtime_minutes), w.date(a.business_date)});
      p.when = iso_or(a.check_out_at, a.created_at);
      p.mode = "oneClick";
      p.reject_only = closed;
      p.means = w.text("kelmoOps.meansOvertime", none);
      p.batchable = !closed;
      p.id = a.id;
      out.push_back(std::move(p));
    }
  // Compares the dates as text, which orders ISO dates by time. A bare date is smaller than a
  // longer text that begins with it, so a claim for a day comes after rows stamped on that day.
  // Rows with equal texts keep the order of the sources above, so the list does not shuffle
  // between rebuilds.
  std::stable_sort(out.begin(), out.end(), [](const Pending& a, const Pending& b) { return a.when > b.when; });
  return out;
}

// ---- The page ---------------------------------------------------------------------------------------

ApprovalsPageModel::ApprovalsPageModel(QObject* parent) : ScreenModel(parent) {
  use_failure_words_of(approvals_failure_words);
  // The rights decide which sources are read at all, so a change of them needs new reads. A change
  // of language needs a rebuild of the rows and no read, because the translated texts are stored
  // in them.
  connect(this, &ScreenModel::permissionsChanged, this, [this] { refresh_reads(); });
  connect(this, &ScreenModel::languageChanged, this, [this] { rebuild(); });
}

std::string ApprovalsPageModel::today_iso() const {
  if (today_override_) return *today_override_;
  return business_today(container());
}

// The page's own words, with money written as the place writes it. The text function holds this
// model, so the result must not outlive the page; build_pending uses it up while it runs.
PendingWords ApprovalsPageModel::words() const {
  PendingWords w;
  w.language = lang();
  w.text = [this](const std::string& k, const Json& a) { return text(k, a); };
  std::optional<DashFormat> f;
  try {
    if (container() != nullptr) f = container()->read(formatProvider);
  } catch (const std::exception&) {
  }
  w.date = [f](const std::string& d) { return f ? f->fmt_date(LooseValue(d)) : d; };
  w.time = [f](const std::optional<DateTime>& t) {
    if (!t) return std::string("—");
    return f ? f->fmt_time(LooseValue(*t)) : std::string("—");
  };
  w.money = [f](int64_t p) { return f ? f->fmt_money(static_cast<double>(p)) : std::to_string(p); };
  w.wire_time = [f](const std::string& t) {
    if (t.empty()) return std::string();
    const std::string cut = t.size() > 5 ? t.substr(0, 5) : t;
    return f ? f->fmt_wire_time(cut) : cut;
  };
  return w;
}

std::set<std::string> ApprovalsPageModel::my_ids() const {
  std::set<std::string> out;
  // Past this line user_id_ holds a real id, so an employee record without an account is not taken
  // for the user's own. An empty set therefore stands for both "no record" and "not known yet",
  // and rebuild passes on separately which of the two it is.
  if (!employees_ || !user_id_) return out;
  for (const auto& e : *employees_)
    if (e.user_id == user_id_) out.insert(e.id);
  return out;
}

// The union of the rights that reload asks for, source by source. A source added there with a new
// right has to be added here too, or its holder would be told there is nothing to see.
bool ApprovalsPageModel::canSeeAny() const {
  return can_any({"hr.leave.edit", "hr.attendance.edit", "hr.advances.decide", "hr.schedule.edit", "hr.shift_cover.confirm",
                  "hr.overtime.approve", "hr.payroll.run"});
}

void ApprovalsPageModel::scope_changed(bool organisation) {
  // Another organisation starts from the full list, and clearing restored_ lets the next reload
  // recall the remembered section. A change of scope within the organisation keeps the section as
  // it is.
  if (organisation) {
    section_ = "all";
    restored_ = false;
  }
}

void ApprovalsPageModel::reload() {
  // Starts from nothing, so the rows of a source the user has lost the right to go away. The
  // object is overwritten in place, which keeps the references to its members, held by the reports
  // below, pointing at the current data.
  src_ = PendingSources{};
  errors_.clear();
  loading_.clear();
  if (container() == nullptr) return;
  if (!restored_) {
    restored_ = true;
    const DashMemo memo = container()->read(dashListMemoryProvider)->recall(kMemoryKey);
    const auto s = memo.string("section").value_or("all");
    // A remembered value is checked against the known sections; anything else falls back to "all",
    // since an unknown section would match no row and show an empty queue.
    section_ = s == "requests" || s == "money" || s == "shifts" ? s : "all";
  }
  follow(currentSessionUserIdProvider, std::string(), [this](const std::optional<std::string>& id) {
    user_id_ = id;
    rebuild();
  });
  // Each source is read only with its right; a failure is the source's own.
  auto source = [this](const std::string& label, auto& slot, auto& provider, const auto& key) {
    // Counted as loading before the first report arrives, so the page does not look empty and
    // finished in between.
    loading_[label] = true;
    using V = typename std::decay_t<decltype(provider)>::Value;
    follow(provider, key, [this, label, &slot](const V& v) {
      // A source that fails to refresh while its items are shown says so once.
      show_refresh_failure(this, container(), watches_[label], v.error, v.has_value(), v.retrying);
      if (v.has_value()) slot = *v.value;
      // Loading lasts until there is a value or a failure that is not being retried. A failed
      // first read with a retry under way still counts as loading; once a value is there, a
      // refresh does not.
      loading_[label] = !v.has_value() && !(v.has_error() && !v.retrying);
      // The label's old failure goes first on each report, so a source has at most one entry and a
      // recovery clears it. A failure is listed when the source has nothing to show; with older
      // rows on screen it is left to the refresh notice above.
      errors_.erase(std::remove_if(errors_.begin(), errors_.end(), [&](const auto& e) { return e.first == label; }), errors_.end());
      if (v.has_error() && !v.has_value() && !v.retrying) errors_.push_back({label, v.error});
      // Set once, by the first source that answers. From then on resumed() moves it, so it marks
      // the start of the current span of freshness and not the latest report.
      if (v.has_value() && !seen_at_ms_ && container() != nullptr) seen_at_ms_ = container()->clock().now_ms();
      rebuild();
    });
  };
  if (can_any({"hr.leave.edit", "hr.attendance.edit"})) {
    source("staff.requests", src_.requests, approvalsRequestsProvider, std::string());
    // The employees serve to tell which requests are the user's own, so they are read along with
    // the requests and under the same rights. A failed read leaves owners unknown, and requests
    // without the service's word then stay out of the queue.
    follow(employeesListProvider, EmployeesKey{org(), std::nullopt, std::nullopt}, [this](const AsyncValue<std::vector<api::Employee>>& v) {
      if (v.has_value()) employees_ = *v.value;
      rebuild();
    });
  }
  if (can("hr.advances.decide")) source("kelmo.salaryAdvances", src_.advances, approvalsAdvancesProvider, std::string());
  if (can("hr.schedule.edit")) {
    source("kelmo.swap", src_.swaps, approvalsSwapsProvider, std::string());
    source("kelmo.openShiftClaim", src_.claims, approvalsClaimsProvider, ApprovalsKey{today_iso()});
  }
  if (can("hr.shift_cover.confirm")) source("kelmo.cover", src_.covers, approvalsAttendanceProvider, ApprovalsKey{"cover"});
  if (can("hr.overtime.approve")) source("kelmo.overtime", src_.overtime, approvalsAttendanceProvider, ApprovalsKey{"overtime"});
  if (can("hr.payroll.run")) source("kelmo.payLines", src_.pay_lines, approvalsPayLinesProvider, std::string());
  rebuild();
}

void ApprovalsPageModel::rebuild() {
  // False when the rights cannot be read: an advance over its cap then stays reject-only, the
  // stricter of the two readings.
  bool everywhere = false;
  if (container() != nullptr) {
    try {
      everywhere = container()->read(authzProvider).can_everywhere("hr.payroll.run");
    } catch (const std::exception&) {
    }
  }
  // Owners are known once the employees list and the signed-in user are.
  all_ = build_pending(src_, my_ids(), employees_.has_value() && user_id_.has_value(), everywhere, words());
  emit_once_read(&ApprovalsPageModel::queueChanged);
}

// Leaves out what was decided here even if the reads still list it, so a row does not come back
// between a saved decision and the fresh data.
std::vector<Pending> ApprovalsPageModel::visible() const {
  std::vector<Pending> out;
  for (const auto& p : all_)
    if (!done_.count(p.key)) out.push_back(p);
  return out;
}

// What the chosen section shows. Bulk approval, its counts and its summary all start from this
// list, so a row picked in another section is not approved out of sight.
std::vector<Pending> ApprovalsPageModel::shown() const {
  std::vector<Pending> out;
  for (const auto& p : visible())
    if (section_ == "all" || p.section == section_) out.push_back(p);
  return out;
}

// Looks through all rows, including the hidden and the decided ones. The pointer is into all_ and
// holds until the next rebuild, so it must not be kept for a later call or a completion.
const Pending* ApprovalsPageModel::find(const std::string& key) const {
  for (const auto& p : all_)
    if (p.key == key) return &p;
  return nullptr;
}

void ApprovalsPageModel::setSection(const QString& s) {
  const std::string v = s.toStdString();
  // Unknown values are ignored and the current section is not written again, so the memory does
  // not receive a value that reload would have to turn away.
  if (v == section_ || (v != "all" && v != "requests" && v != "money" && v != "shifts")) return;
  section_ = v;
  if (container() != nullptr) {
    MemoValues values;
    values["section"] = section_;
    container()->read(dashListMemoryProvider)->remember(kMemoryKey, values);
  }
  emit queueChanged();
}

QVariantList ApprovalsPageModel::sections() const {
  QVariantList out;
  // Counted over all visible rows and not the shown ones, so the number beside each section stays
  // the same whichever section is open.
  const auto vis = visible();
  for (const auto& [value, key] : std::vector<std::pair<std::string, std::string>>{
           {"all", "kelmo.all"}, {"requests", "staff.requests"}, {"money", "kelmo.money"}, {"shifts", "kelmo.shifts"}}) {
    // Named again for the lambda: clang 14 cannot capture a structured binding.
    const auto& section = value;
    const auto n = std::count_if(vis.begin(), vis.end(), [&](const Pending& p) { return section == "all" || p.section == section; });
    out.append(QVariantMap{{"value", q(value)}, {"label", q(text(key) + " (" + std::to_string(n) + ")")}});
  }
  return out;
}

QVariantList ApprovalsPageModel::items() const {
  QVariantList out;
  const bool batch = showBatch();
  for (const auto& p : shown()) {
    QVariantList badges;
    for (const auto& b : p.badges)
      badges.append(QVariantMap{{"kind", q(b.kind)}, {"text", q(b.text)}, {"tone", q(b.tone)}, {"fullLine", b.full_line}});
    // The same test as in eligible, pickedCount, pickAll and approvePicked. They have to agree, or
    // the page would offer a box that the bulk approval then passes over.
    const bool pickable = p.batchable && !p.reject_only;
    out.append(QVariantMap{{"key", q(p.key)},
                           {"id", q(p.id)},
                           {"type", q(p.type)},
                           {"icon", q(p.icon)},
                           {"who", q(p.who)},
                           {"kindLabel", q(p.kind_label)},
                           {"badges", badges},
                           {"detail", q(p.detail)},
                           {"means", q(p.reject_only ? "" : p.means)},
                           {"mode", q(p.mode)},
                           {"rejectOnly", p.reject_only},
                           {"needsReason", p.needs_reason},
                           {"takesNote", p.takes_note},
                           {"selectable", batch},
                           {"pickable", batch && pickable},
                           {"picked", picked_.count(p.key) > 0},
                           {"pickLabel", qtext("kelmoOps.selectItem", args({{"name", p.who}, {"kind", p.kind_label}}))}});
  }
  return out;
}

QVariantList ApprovalsPageModel::loadErrors() const {
  QVariantList out;
  for (const auto& [label, error] : errors_)
    out.append(QVariantMap{{"label", q(label)},
                           {"title", qtext("kelmo.sectionLoadError", args({{"section", text(label)}}))},
                           {"message", q(team_words(container()).approvals_text(error))},
                           {"retrying", loading_.count(label) ? loading_.at(label) : false}});
  return out;
}

bool ApprovalsPageModel::loading() const {
  return std::any_of(loading_.begin(), loading_.end(), [](const auto& kv) { return kv.second; });
}

int ApprovalsPageModel::eligible() const {
  const auto s = shown();
  return static_cast<int>(std::count_if(s.begin(), s.end(), [](const Pending& p) { return p.batchable && !p.reject_only; }));
}

// Counts picks that are shown and can still be approved. picked_ may hold more: keys from another
// section, or of rows that have gone since. With five picks of which two are in the open section,
// the answer is 2.
int ApprovalsPageModel::pickedCount() const {
  const auto s = shown();
  return static_cast<int>(
      std::count_if(s.begin(), s.end(), [&](const Pending& p) { return p.batchable && !p.reject_only && picked_.count(p.key); }));
}

void ApprovalsPageModel::pick(const QString& key, bool on) {
  if (on) picked_.insert(key.toStdString());
  else picked_.erase(key.toStdString());
  emit queueChanged();
}

void ApprovalsPageModel::pickAll(bool on) {
  // Cleared in both directions, so picking all in one section also drops the picks made in
  // another.
  picked_.clear();
  if (on)
    for (const auto& p : shown())
      if (p.batchable && !p.reject_only) picked_.insert(p.key);
  emit queueChanged();
}

// Sends the approval for one row by its type and reduces the various answers to Done, so run() and
// the bulk approval can handle them alike. The busy marker and the notice of the outcome belong to
// the callers.
Future<Done> ApprovalsPageModel::approve_call(const Pending& p) {
  auto& staff = api().staff();
  auto done = [](const auto&) { return Done{}; };
  if (p.type == "request") {
    api::RequestDecision d;
    d.status = "approved";
    return staff.decide_request(d, p.id).then(done);
  }
  if (p.type == "payLine") {
    api::DecidePay d;
    d.approve = true;
    return staff.decide_adjustment(d, p.pay_kind, p.id).then(done);
  }
  if (p.type == "swap") return staff.decide_swap(api::DecideRoster{true}, p.id);
  if (p.type == "claim") {
    // A claim can be approved and still pass a limit on hours, and the answer then carries
    // warnings. They are shown if the page is still there; the approval counts as done either way.
    return staff.decide_claim(api::DecideRoster{true}, p.id).then([this, g = guard()](const api::ClaimDecision& c) {
      if (g.alive())
        for (const auto& w : c.warnings) {
          const std::string key = "kelmo.warn_" + w.kind;
          // A text equal to its key means there is no translation for this kind of limit, and the
          // service's own word is shown instead.
          const std::string t = text(key);
          notify(NoticeKind::Error, qtext("kelmo.limitWarning", args({{"limit", t == key ? w.kind : t},
                                                                       {"minutes", fmt_hours(lang(), w.minutes)},
                                                                       {"cap", fmt_hours(lang(), w.limit_minutes)}})));
        }
      return Done{};
    });
  }
  if (p.type == "cover") return staff.decide_cover(api::Decide{true}, p.id).then(done);
  if (p.type == "overtime") return staff.decide_overtime(api::Decide{true}, p.id).then(done);
  // An advance is approved through its review, never in one step.
  return Future<Done>::failed(std::make_exception_ptr(std::logic_error("an advance is reviewed")));
}

// The rejecting counterpart of approve_call, which unlike it takes an advance as well. The note
// travels with requests, advances and pay lines; the other types are sent without it. Overtime is
// the last line with no test of its type, so a new type needs its own branch before it.
Future<Done> ApprovalsPageModel::reject_call(const Pending& p, const std::string& note) {
  auto& staff = api().staff();
  auto done = [](const auto&) { return Done{}; };
  const std::string n = trim(note);
  if (p.type == "request") {
    api::RequestDecision d;
    d.status = "rejected";
    if (!n.empty()) d.note = n;
    d.explicit_nulls = {"note"};
    return staff.decide_request(d, p.id).then(done);
  }
  if (p.type == "advance") {
    api::ReviewAdvance d;
    d.approve = false;
    d.reason = n;
    return staff.review_advance(d, p.id).then(done);
  }
  if (p.type == "payLine") {
    api::DecidePay d;
    d.approve = false;
    d.reason = n;
    return staff.decide_adjustment(d, p.pay_kind, p.id).then(done);
  }
  if (p.type == "swap") return staff.decide_swap(api::DecideRoster{false}, p.id);
  if (p.type == "claim") return staff.decide_claim(api::DecideRoster{false}, p.id).then(done);
  if (p.type == "cover") return staff.decide_cover(api::Decide{false}, p.id).then(done);
  return staff.decide_overtime(api::Decide{false}, p.id).then(done);
}

// Runs one decision from marker to outcome. The key is copied into the completion, because the row
// it came from may be rebuilt away before the service answers. The busy marker falls on success
// and on failure alike, since a marker left behind would block each later decision.
void ApprovalsPageModel::run(const std::string& key, Future<Done> call) {
  busy_ = key;
  emit queueChanged();
  write<Done>(
      worded(std::move(call), team_words(container())), {kStaffPath},
      [this, key](const Done&) {
        // Hides the row now, without waiting for the reads that the write sets off.
        done_.insert(key);
        picked_.erase(key);
        busy_.clear();
        emit queueChanged();
      },
      WriteNotice{"staff.decisionSaved"},
      [this](std::exception_ptr) {
        busy_.clear();
        // A stale row (already decided elsewhere) goes once the reads come back.
        if (container() != nullptr) container()->notifier(staffRevisionsProvider).invalidate_staff();
        emit queueChanged();
      });
}

void ApprovalsPageModel::approve(const QString& key) {
  if (!busy_.empty() || container() == nullptr) return;
  const Pending* p = find(key.toStdString());
  // Advances and requests with a pay question have dialogs of their own and are turned away here.
  // A mission passes: its check of punched days is a separate step, which this call does not
  // repeat.
  if (p == nullptr || p->reject_only || p->mode == "review" || p->mode == "withPay") return;
  run(p->key, approve_call(*p));
}

void ApprovalsPageModel::reject(const QString& key, const QString& note) {
  if (!busy_.empty() || container() == nullptr) return;
  const Pending* p = find(key.toStdString());
  if (p == nullptr) return;
  // A reason of spaces counts as none, because reject_call trims it before sending.
  if (p->needs_reason && trim(note.toStdString()).empty()) return;
  run(p->key, reject_call(*p, note.toStdString()));
}

QString ApprovalsPageModel::bulkSummary() const {
  std::string out;
  for (const auto& p : shown())
    if (p.batchable && !p.reject_only && picked_.count(p.key))
      out += (out.empty() ? "" : text("common.listSeparator")) + p.who + " · " + p.kind_label;
  return q(out + ". " + text("kelmoOps.bulkHint"));
}

// Approves the picked rows of the open section in one run. The rows are copied first, so a rebuild
// during the run changes neither what is approved nor the names in the failure texts.
void ApprovalsPageModel::approvePicked() {
  if (!busy_.empty() || container() == nullptr) return;
  std::vector<Pending> items;
  for (const auto& p : shown())
    if (p.batchable && !p.reject_only && picked_.count(p.key)) items.push_back(p);
  if (items.empty()) return;
  // Not the key of any row, so no single row shows as busy, but not empty either, which keeps
  // approve and reject out until the run ends.
  busy_ = "bulk";
  emit queueChanged();
  struct Batch {
    std::vector<Pending> items;
    size_t next = 0;
    std::vector<std::string> decided, failures;
  };
  auto batch = std::make_shared<Batch>();
  batch->items = std::move(items);
  auto words = team_words(container());
  // Every staff read fetches again once the batch ends, even when the page is gone by then.
  auto finish = write_done({kStaffPath}, WriteNotice::none());
  // One after the other, never two at once; a failure does not stop the rest.
  auto step = std::make_shared<std::function<void()>>();
  // The step refers to itself weakly: a strong reference would have the function hold itself and
  // never be freed. The strong one is taken for each call and lives in that call's completion.
  std::weak_ptr<std::function<void()>> self = step;
  *step = [this, g = guard(), batch, words, finish, self]() {
    // The end of the run: the reads are set off first, page or no page, and the page's state is
    // touched after the check that it is still there. Both ways out of the run call finish once
    // and start no further call.
    if (batch->next >= batch->items.size()) {
      finish(nullptr);
      if (!g.alive()) return;
      busy_.clear();
      picked_.clear();
      // The approved rows are hidden together at the end. Those that failed are not added to done_
      // and stay in the queue, though no longer picked.
      for (const auto& k : batch->decided) done_.insert(k);
      if (!batch->decided.empty())
        notify_success("kelmoOps.bulkDone", args({{"count", static_cast<int64_t>(batch->decided.size())}}));
      if (!batch->failures.empty()) {
        // The title names the first failure and the number of them. With three failures it shows
        // the first and the count 3, and the two others follow below it, one a line.
        const std::string t = text("kelmoOps.bulkFailed",
                                   args({{"first", batch->failures.front()}, {"count", static_cast<int64_t>(batch->failures.size())}}));
        if (batch->failures.size() == 1) {
          notify(NoticeKind::Error, q(t));
        } else {
          // The other failures, one a line, under the title; the page keeps it up longer.
          std::string rest;
          for (size_t i = 1; i < batch->failures.size(); ++i) rest += (rest.empty() ? "" : "\n") + batch->failures[i];
          emit bulkFailed(q(t), q(rest));
        }
      }
      emit queueChanged();
      return;
    }
    // The page closed in the middle of the run: the rows not sent yet stay undecided, and the
    // reads still refresh for those that were.
    if (!g.alive()) {
      finish(nullptr);
      return;
    }
    // The index moves on before the call goes out, so the step started by its completion takes the
    // next row, even if that completion comes at once.
    const Pending p = batch->items[batch->next++];
    // The call's completion keeps the next step alive until the batch ends.
    approve_call(p).on_complete([batch, words, next = self.lock(), p](const Future<Done>& f) {
      if (f.has_error()) batch->failures.push_back(p.who + ": " + words.approvals_text(f.error()));
      else batch->decided.push_back(p.key);
      if (next) (*next)();
    });
  };
  (*step)();
}

// Hands the whole request over as JSON, the form openFor and follow read back. Empty for a row of
// another type.
QVariantMap ApprovalsPageModel::requestOf(const QString& key) const {
  const Pending* p = find(key.toStdString());
  if (p == nullptr || !p->request) return {};
  return QVariantMap{{"json", q(json::write(p->request->to_json()))}};
}

QString ApprovalsPageModel::workedDays(const QString& key) const {
  const Pending* p = find(key.toStdString());
  if (p == nullptr || !p->request || !p->request->worked_dates) return {};
  const PendingWords w = words();
  std::string out;
  for (const auto& d : *p->request->worked_dates) out += (out.empty() ? "" : text("common.listSeparator")) + w.date(d);
  return q(out);
}

namespace {

// The read the mission check makes: the person's attendance over the
// mission's days, through the shared cache, so a read warmed while the pointer
// rested on the approve button answers at once.
AttendanceKey mission_attendance_key(const api::StaffRequest& r) {
  // The end falls back to the first day, so a one-day mission asks for that day alone. Both the
  // early read and the check build their key here, which lets one answer for the other.
  return AttendanceKey{std::nullopt, r.employee_id, r.on_date, std::nullopt, r.end_date.value_or(r.on_date)};
}

// Turns a watched read into a single answer: the first value completes it, a failure ends it once
// no retry is under way, and reports in between are waited through. The subscription sits in a
// shared pointer because the callback that has to cancel it is made before listen returns it. The
// container is held by reference and must outlive the wait.
Future<std::vector<api::AttendanceRecord>> mission_attendance(Container& container, const api::StaffRequest& r) {
  Promise<std::vector<api::AttendanceRecord>> done;
  auto sub = std::make_shared<Subscription>();
  *sub = container.listen(
      attendanceListProvider, mission_attendance_key(r),
      [done, sub, &container](const AsyncValue<std::vector<api::AttendanceRecord>>& v) {
        // Further reports can arrive before the posted cancel runs; the answer is given once.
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
  // Nothing to read ahead when the service already sent the worked days, since the check then
  // makes no read.
  if (r.kind != "mission" || r.worked_dates) return;
  prefetch(container, attendanceListProvider, mission_attendance_key(r));
}

}  // namespace

// The days a mission's person punched in during the mission, as the dates'
// texts joined by the list separator; the service's list when it sent one.
void mission_punched_days(Container& container, const api::StaffRequest& r,
                          std::function<std::string(const std::string&)> date, const std::string& separator,
                          std::function<void(const QString&)> told) {
  // Here the answer is given before the function returns; otherwise it comes when the attendance
  // is read. An empty list from the service is an answer too and causes no read. The caller gets
  // an empty text both for no punches and for an unreadable attendance.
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
  std::optional<DashFormat> f;
  try {
    f = container()->read(formatProvider);
  } catch (const std::exception&) {
  }
  // Taken out now, since the list may have been replaced by the time the days are known. The reply
  // also carries the id, so the view can match it to the request it asked about.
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
  // The service's list is reported at once, in this same call, so the view has to be ready for the
  // signal before it asks.
  if (p->request->worked_dates) {
    emit missionChecked(key, who, workedDays(key));
    return;
  }
  mission_attendance(*container(), *p->request).on_complete([this, g = guard(), key, who](const Future<std::vector<api::AttendanceRecord>>& f) {
    if (!g.alive()) return;
    // An unreadable attendance does not hold the approval back.
    std::string days;
    if (!f.has_error()) {
      // Made when the answer arrives, so the dates follow the language and format of that moment.
      const PendingWords w = words();
      for (const auto& a : f.get())
        if (a.check_in_at) days += (days.empty() ? "" : text("common.listSeparator")) + w.date(a.business_date);
    }
    emit missionChecked(key, who, q(days));
  });
}

void ApprovalsPageModel::retry(const QString& /*label*/) { refresh_reads(); }

void ApprovalsPageModel::refetch() {
  if (container() != nullptr) container()->notifier(staffRevisionsProvider).refetch({kStaffPath});
}

void ApprovalsPageModel::resumed() {
  if (container() == nullptr || !seen_at_ms_) return;
  const int64_t now = container()->clock().now_ms();
  // A return within 30 seconds of the last mark changes nothing: after 29,999 ms the rows stay, at
  // 30,000 ms they are read again. The mark moves before the reads start, so quick switches back
  // and forth do not start a read each time.
  if (now - *seen_at_ms_ < 30'000) return;
  seen_at_ms_ = now;
  refresh_reads();
}

// ---- Approve with pay -------------------------------------------------------------------------------

ApproveWithPayModel::ApproveWithPayModel(QObject* parent) : ScreenModel(parent) {
  use_failure_words_of(approvals_failure_words);
  connect(this, &ScreenModel::languageChanged, this, &ApproveWithPayModel::dialogChanged);
}

void ApproveWithPayModel::openFor(const QVariantMap& request) {
  auto parsed = json::parse(request.value("json").toString().toStdString());
  // An unreadable request leaves the dialog as it was; open_request, which resets the fields, runs
  // after the parse has worked.
  if (!parsed.ok()) return;
  try {
    open_request(api::StaffRequest::from_json(parsed.value()));
  } catch (const std::exception&) {
  }
}

// Takes newer data for the request on screen while the pay choice and the note being typed stay.
// Data for another id is ignored, so a refresh of the queue cannot swap the request under the open
// dialog.
void ApproveWithPayModel::follow(const QVariantMap& request) {
  if (!request_ || request.isEmpty()) return;
  auto parsed = json::parse(request.value("json").toString().toStdString());
  if (!parsed.ok()) return;
  try {
    auto fresh = api::StaffRequest::from_json(parsed.value());
    if (fresh.id != request_->id) return;
    request_ = std::move(fresh);
    emit dialogChanged();
  } catch (const std::exception&) {
  }
}

void ApproveWithPayModel::open_request(const api::StaffRequest& r) {
  request_ = r;
  // No choice yet, which is different from choosing the default: paid() shows the default
  // meanwhile, and body() sends a choice for a non-leave only if one was made.
  paid_.reset();
  note_.clear();
  tried_ = busy_ = false;
  emit dialogChanged();
}

QString ApproveWithPayModel::subtitle() const {
  if (!request_) return {};
  const PendingWords w = request_words(lang(), [this](const std::string& k, const Json& a) { return text(k, a); }, container());
  const std::string name = request_->employee_name.value_or("—");
  return q(name + " · " + describe_window(*request_, w));
}

// The user's choice, else the default sent with the request, else paid.
bool ApproveWithPayModel::paid() const {
  if (paid_) return *paid_;
  return request_ ? request_->paid_default.value_or(true) : true;
}

QString ApproveWithPayModel::warning() const {
  if (!leave() || !request_->worked_dates || request_->worked_dates->empty()) return {};
  std::optional<DashFormat> f;
  try {
    if (container() != nullptr) f = container()->read(formatProvider);
  } catch (const std::exception&) {
  }
  std::string dates;
  for (const auto& d : *request_->worked_dates) dates += (dates.empty() ? "" : text("common.listSeparator")) + (f ? f->fmt_date(LooseValue(d)) : d);
  return qtext("staff.leaveOverPunches", args({{"name", request_->employee_name.value_or("—")}, {"dates", dates}}));
}

QString ApproveWithPayModel::ruleLine() const {
  // Shown for kinds other than leave, and only when the service sent a default: it tells what the
  // pay rule says, whatever the switch is set to.
  if (!request_ || leave() || !request_->paid_default) return {};
  return qtext(*request_->paid_default ? "staff.ruleSaysPaid" : "staff.ruleSaysUnpaid");
}

QString ApproveWithPayModel::noteError() const {
  // No complaint before the first attempt to approve. After it the check follows the typing, so
  // the message goes away as soon as the note is short enough: 500 characters pass and 501 do not.
  if (!tried_) return {};
  return utf8::length(note_) > 500 ? qtext("staff.noteTooLong") : QString();
}

void ApproveWithPayModel::setPaid(bool on) {
  paid_ = on;
  emit dialogChanged();
}

void ApproveWithPayModel::setNote(const QString& note) {
  note_ = note.toStdString();
  emit dialogChanged();
}

api::RequestDecision ApproveWithPayModel::body() const {
  api::RequestDecision d;
  d.status = "approved";
  // A leave is sent with its pay stated, even when the user left the default alone. For other
  // kinds the field stays unset until the switch is touched. With a default of unpaid and no
  // touch, a leave sends false and an excuse sends nothing.
  if (leave()) d.is_paid = paid();
  else if (paid_) d.is_paid = *paid_;
  const std::string n = trim(note_);
  if (!n.empty()) d.note = n;
  d.explicit_nulls = {"note"};
  return d;
}

void ApproveWithPayModel::approve() {
  if (!request_ || busy_ || container() == nullptr) return;
  // Set before the check, because noteError answers nothing until an attempt was made.
  tried_ = true;
  if (!noteError().isEmpty()) {
    emit dialogChanged();
    return;
  }
  busy_ = true;
  emit dialogChanged();
  // The outcome is told from the window's root: a failure after the dialog closed is still seen.
  write<api::StaffRequest>(
      worded(api().staff().decide_request(body(), request_->id), team_words(container())), {kStaffPath},
      [this](const api::StaffRequest&) {
        busy_ = false;
        emit dialogChanged();
        emit approved();
      },
      WriteNotice{"staff.decisionSaved"},
      [this](std::exception_ptr) {
        busy_ = false;
        emit dialogChanged();
      });
}

}  // namespace palvo::app::team

namespace palvo::app::team {

// ---- The requests inbox -----------------------------------------------------------------------------

namespace {

// The filters of one inbox read. A filter not set becomes "*" in the key's text, so all pending
// requests are "*|pending" and leaves of any status are "leave|*".
struct RequestsKey {
  std::optional<std::string> kind, status;
  std::string key_text() const { return kind.value_or("*") + "|" + status.value_or("*"); }
  friend bool operator==(const RequestsKey&, const RequestsKey&) = default;
};

FutureFamily<RequestsKey, std::vector<api::StaffRequest>> requestsListProvider(
    "requestsListProvider", [](Ref& ref, const RequestsKey& k) {
      web_cache(ref);
      watch_staff_path(ref, "/staff/requests");
      return ref.read(apiProvider)->staff().list_requests(k.kind, k.status);
    });

constexpr const char* kRequestsMemory = "team.requests";

const std::vector<std::string>& request_kinds() {
  static const std::vector<std::string> all = {"leave", "late_arrival", "early_departure", "excuse", "mission", "correction"};
  return all;
}

// The status words' keys, written out in full.
std::string request_status_key(const std::string& status) {
  if (status == "pending") return "staff.req_pending";
  if (status == "approved") return "staff.req_approved";
  if (status == "rejected") return "staff.req_rejected";
  if (status == "cancelled") return "staff.req_cancelled";
  if (status == "settled") return "staff.req_settled";
  return "";
}

// Cancelled, settled and unknown statuses share the neutral tone.
std::string status_tone(const std::string& status) {
  if (status == "pending") return "warning";
  if (status == "approved") return "success";
  if (status == "rejected") return "danger";
  return "neutral";
}

}  // namespace

RequestsPageModel::RequestsPageModel(QObject* parent) : ScreenModel(parent) {
  use_failure_words_of(approvals_failure_words);
  // The rows are built anew each time they are asked for, so telling the view is enough here; the
  // queue, which stores its rows, has to rebuild them instead.
  connect(this, &ScreenModel::languageChanged, this, &RequestsPageModel::listChanged);
  connect(this, &ScreenModel::permissionsChanged, this, &RequestsPageModel::listChanged);
}

const std::vector<api::StaffRequest>& RequestsPageModel::list() const {
  static const std::vector<api::StaffRequest> none;
  return list_ ? *list_ : none;
}

void RequestsPageModel::scope_changed(bool organisation) {
  if (organisation) {
    // A new organisation opens on the pending requests of every kind until reload recalls what was
    // remembered.
    status_filter_ = "pending";
    kind_.clear();
    restored_ = false;
  }
}

void RequestsPageModel::remember() const {
  if (container() == nullptr) return;
  MemoValues values;
  values["status"] = status_filter_;
  values["kind"] = kind_;
  container()->read(dashListMemoryProvider)->remember(kRequestsMemory, values);
}

void RequestsPageModel::reload() {
  // Dropped at once, so that after a change of filter the state reads "loading" and not the old
  // filter's rows under the new heading.
  list_.reset();
  load_error_.clear();
  if (container() == nullptr) return;
  if (!restored_) {
    restored_ = true;
    const DashMemo memo = container()->read(dashListMemoryProvider)->recall(kRequestsMemory);
    status_filter_ = memo.string("status").value_or("pending");
    if (status_filter_.empty()) status_filter_ = "pending";
    kind_ = memo.string("kind").value_or("");
  }
  follow(currentSessionUserIdProvider, std::string(), [this](const std::optional<std::string>& id) {
    user_id_ = id;
    emit_once_read(&RequestsPageModel::listChanged);
  });
  // Read for two things: which requests are the user's own, and the name of whoever cancelled one
  // when the service sent just the user's id. The list does not wait for it, and the rows are told
  // again when it arrives.
  follow(employeesListProvider, EmployeesKey{org(), std::nullopt, std::nullopt}, [this](const AsyncValue<std::vector<api::Employee>>& v) {
    if (v.has_value()) employees_ = *v.value;
    emit_once_read(&RequestsPageModel::listChanged);
  });
  auto on_list = [this](const AsyncValue<std::vector<api::StaffRequest>>& v) {
    show_refresh_failure(this, container(), list_watch_, v.error, v.has_value(), v.retrying);
    // Replaced when there is a value and otherwise left, so a failed refresh keeps the rows on
    // screen. The error text below is set when there are no rows to keep.
    if (v.has_value()) list_ = *v.value;
    load_error_.clear();
    if (v.has_error() && !v.has_value() && !v.retrying) load_error_ = q(team_words(container()).approvals_text(v.error));
    loading_ = v.loading;
    // Moved by each finished load, so resumed() counts from the latest data; the queue's mark is
    // set by the first answer instead.
    if (v.has_value() && !v.loading && container() != nullptr) loaded_at_ms_ = container()->clock().now_ms();
    emit_once_read(&RequestsPageModel::listChanged);
  };
  const std::optional<std::string> kind = kind_.empty() ? std::nullopt : std::optional<std::string>(kind_);
  const std::optional<std::string> status =
      status_filter_ == "__all__" ? std::nullopt : std::optional<std::string>(status_filter_);
  // The unfiltered pending list is the approvals queue's own read.
  if (status == std::optional<std::string>("pending") && !kind) watch(approvalsRequestsProvider, std::string(), on_list);
  else watch(requestsListProvider, RequestsKey{kind, status}, on_list);
}

void RequestsPageModel::warmList(const QString& status, const QString& kind) {
  if (container() == nullptr) return;
  const std::string s = status.toStdString(), k = kind.toStdString();
  const std::optional<std::string> want_kind = k.empty() ? std::nullopt : std::optional<std::string>(k);
  // An empty status means all here, as "__all__" does. The choice between the two providers must
  // match the one in reload, or the early read would fill an entry that the page does not look at.
  const std::optional<std::string> want_status = s.empty() || s == "__all__" ? std::nullopt : std::optional<std::string>(s);
  if (want_status == std::optional<std::string>("pending") && !want_kind) prefetch(*container(), approvalsRequestsProvider, std::string());
  else prefetch(*container(), requestsListProvider, RequestsKey{want_kind, want_status});
}

void RequestsPageModel::warmNewRequest() {
  if (container() != nullptr) dash_warm(*container(), staffActiveEmployeesProvider);
}

std::set<std::string> RequestsPageModel::my_ids() const {
  std::set<std::string> out;
  if (!employees_ || !user_id_) return out;
  for (const auto& e : *employees_)
    if (e.user_id == user_id_) out.insert(e.id);
  return out;
}

void RequestsPageModel::setStatus(const QString& s) {
  const std::string v = s.toStdString();
  // An empty text is not a way to ask for every status; that is "__all__".
  if (v == status_filter_ || v.empty()) return;
  status_filter_ = v;
  remember();
  refresh_reads();
  emit listChanged();
}

void RequestsPageModel::setKind(const QString& k) {
  const std::string v = k.toStdString();
  if (v == kind_) return;
  kind_ = v;
  remember();
  refresh_reads();
  emit listChanged();
}

void RequestsPageModel::showPending() {
  status_filter_ = "pending";
  kind_.clear();
  remember();
  refresh_reads();
  emit listChanged();
}

QVariantList RequestsPageModel::statusOptions() const {
  QVariantList out;
  // Settled requests have no filter of their own and are found under "all", though their status
  // has a text.
  for (const char* s : {"pending", "approved", "rejected", "cancelled"})
    out.append(QVariantMap{{"value", s}, {"label", qtext(request_status_key(s))}});
  out.append(QVariantMap{{"value", "__all__"}, {"label", qtext("kelmo.all")}});
  return out;
}

QVariantList RequestsPageModel::kindOptions() const {
  QVariantList out;
  for (const auto& k : request_kinds()) {
    const auto [icon, label] = kind_meta(k);
    out.append(QVariantMap{{"value", q(k)}, {"label", qtext(label)}});
  }
  return out;
}

QString RequestsPageModel::state() const {
  // The order matters: rows that are there win over any error, and an error shows when nothing was
  // ever read. An empty list then tells "nothing waits" from "nothing matches these filters",
  // since clearing the filters helps in the second case alone.
  if (!list_) return load_error_.isEmpty() ? "loading" : "error";
  if (list_->empty()) return status_filter_ == "pending" && kind_.empty() ? "noPending" : "empty";
  return "list";
}

QVariantMap RequestsPageModel::row_of(const api::StaffRequest& r) const {
  const PendingWords w = request_words(lang(), [this](const std::string& k, const Json& a) { return text(k, a); }, container());
  const auto mine_ids = my_ids();
  const bool mine = is_mine(r, mine_ids);
  const bool closed = r.month_closed.value_or(false);
  // Nobody decides their own request unless the service says they may.
  const bool may_decide = r.status == "pending" && (r.can_decide ? *r.can_decide : !mine);
  // A waiting request can be withdrawn at any time. An approved one can be undone while its month
  // is open, except a correction. Rejected, cancelled and settled requests cannot be cancelled.
  const bool cancellable = r.status == "pending" || (r.status == "approved" && r.kind != "correction" && !closed);
  const auto [icon, label] = kind_meta(r.kind);
  QVariantList marks;
  for (const auto& b : request_badges(r, w)) {
    // These two badges are held back here, recognised by their text, and added again below, so
    // that the mark for the user's own request comes before them.
    if (b.text == text("staff.toOwner") || b.text == text("staff.monthClosedRejectOnly")) continue;
    marks.append(q(b.text));
  }
  if (mine) marks.append(qtext("staff.yourRequest"));
  if (r.to_owner.value_or(false)) marks.append(qtext("staff.toOwner"));
  if (closed && r.status == "pending") marks.append(qtext("staff.monthClosedRejectOnly"));
  std::vector<std::string> parts{describe_window(r, w)};
  if (r.title && !r.title->empty()) parts.push_back(isolate_text(*r.title));
  if (r.reason && !r.reason->empty()) parts.push_back(isolate_text(*r.reason));
  // A pending request names no decider, even if the record still carries one.
  if (r.decided_by_name && r.status != "pending") parts.push_back(text("staff.decidedBy", args({{"name", isolate_text(*r.decided_by_name)}})));
  if (r.decision_note && !r.decision_note->empty()) parts.push_back(isolate_text(*r.decision_note));
  if (r.status == "cancelled") {
    std::optional<std::string> who = r.cancelled_by_name;
    // Without a name from the service the user's id is looked up among the employees. If that
    // finds nobody, the line just says that the request was cancelled.
    if (!who && r.cancelled_by && employees_)
      for (const auto& e : *employees_)
        if (e.user_id == r.cancelled_by) who = e.name;
    std::string first = who ? text("staff.cancelledBy", args({{"name", isolate_text(*who)}})) : (r.cancelled_by ? text("staff.req_cancelled") : "");
    std::string note = r.cancel_note && !r.cancel_note->empty() ? isolate_text(*r.cancel_note) : "";
    // Joins the two halves without a stray colon: a name and a note give "first: note", and either
    // one alone stands by itself.
    std::string words = first.empty() ? note : (note.empty() ? first : first + ": " + note);
    if (!words.empty()) parts.push_back(words);
  }
  const std::string status_key = request_status_key(r.status);
  return QVariantMap{{"id", q(r.id)},
                     {"icon", q(icon)},
                     {"who", q(r.employee_name.value_or(""))},
                     {"kindLabel", qtext(label)},
                     {"marks", marks},
                     {"detail", q(joined(parts))},
                     {"means", may_decide && !closed ? q(approve_means(r, w)) : QString()},
                     {"statusText", status_key.empty() ? q(r.status) : qtext(status_key)},
                     {"statusTone", q(status_tone(r.status))},
                     {"canApprove", may_decide && !closed},
                     {"canReject", may_decide},
                     {"canCancel", cancellable},
                     {"mine", mine},
                     {"noteRequired", !mine || r.status == "approved"},
                     {"withPay", r.kind == "leave" || r.kind == "excuse" || r.kind == "early_departure"},
                     {"mission", r.kind == "mission"}};
}

QVariantList RequestsPageModel::rows() const {
  QVariantList out;
  for (const auto& r : list()) out.append(row_of(r));
  return out;
}

QVariantMap RequestsPageModel::requestOf(const QString& id) const {
  for (const auto& r : list())
    if (q(r.id) == id) return QVariantMap{{"json", q(json::write(r.to_json()))}};
  return {};
}

void RequestsPageModel::decide(const std::string& id, api::RequestDecision d, const char* notice) {
  if (container() == nullptr) return;
  // Approvals run one at a time, marked by the id being approved. A rejection neither waits for
  // that marker nor clears it.
  const bool one_click = d.status == "approved";
  if (one_click) {
    if (!approving_.empty()) return;
    approving_ = id;
    emit listChanged();
  }
  write<api::StaffRequest>(
      worded(api().staff().decide_request(d, id), team_words(container())), {kStaffPath},
      [this, one_click](const api::StaffRequest&) {
        if (one_click) approving_.clear();
        emit listChanged();
      },
      WriteNotice{notice},
      [this, one_click](std::exception_ptr) {
        if (one_click) approving_.clear();
        // A request decided elsewhere meanwhile shows its new state once the reads come back.
        if (container() != nullptr) container()->notifier(staffRevisionsProvider).invalidate_staff();
        emit listChanged();
      });
}

void RequestsPageModel::approve(const QString& id) {
  api::RequestDecision d;
  d.status = "approved";
  decide(id.toStdString(), d, "staff.decisionSaved");
}

void RequestsPageModel::reject(const QString& id, const QString& note) {
  api::RequestDecision d;
  d.status = "rejected";
  const std::string n = trim(note.toStdString());
  if (!n.empty()) d.note = n;
  d.explicit_nulls = {"note"};
  decide(id.toStdString(), d, "staff.decisionSaved");
}

// Checks the length first, so a note that is too long is reported even where none is needed. The
// user's own waiting request may go without a note; an approved one, or somebody else's, needs it,
// which is the rule noteRequired tells the view. An id no longer in the list counts as somebody
// else's.
QString RequestsPageModel::cancelProblem(const QString& id, const QString& note) const {
  const QString trimmed = note.trimmed();
  if (char_count(trimmed) > 500) return qtext("staff.noteTooLong");
  const auto& all = list();
  const auto it = std::find_if(all.begin(), all.end(), [&](const api::StaffRequest& r) { return q(r.id) == id; });
  const bool mine = it != all.end() && row_of(*it).value("mine").toBool();
  if (mine && it->status != "approved") return {};
  return trimmed.isEmpty() ? qtext("staff.cancelNoteRequired") : QString();
}

QString RequestsPageModel::cancelSubtitle(const QString& id) const {
  const auto& all = list();
  const auto it = std::find_if(all.begin(), all.end(), [&](const api::StaffRequest& r) { return q(r.id) == id; });
  if (it == all.end()) return {};
  const PendingWords w = request_words(lang(), [this](const std::string& k, const Json& a) { return text(k, a); }, container());
  return q(it->employee_name.value_or("") + " · " + describe_window(*it, w));
}

// Answers with the text to show beside the note, or with nothing. Nothing means that no objection
// was found, not that the request is cancelled: that is told later by the cancelled signal. A
// second call while one is under way also answers nothing and sends nothing.
QString RequestsPageModel::cancel(const QString& id, const QString& note) {
  const QString problem = cancelProblem(id, note);
  if (!problem.isEmpty()) return problem;
  if (cancel_busy_ || container() == nullptr) return {};
  api::RequestDecision d;
  d.status = "cancelled";
  const std::string n = trim(note.toStdString());
  if (!n.empty()) d.note = n;
  d.explicit_nulls = {"note"};
  cancel_busy_ = true;
  emit listChanged();
  write<api::StaffRequest>(
      worded(api().staff().decide_request(d, id.toStdString()), team_words(container())), {kStaffPath},
      [this](const api::StaffRequest&) {
        cancel_busy_ = false;
        emit listChanged();
        // Sent on success alone, after the busy mark is gone, so the dialog can close on it.
        emit cancelled();
      },
      WriteNotice{"staff.requestCancelled"},
      [this](std::exception_ptr) {
        // The dialog stays open with its note; the lists are not read again.
        cancel_busy_ = false;
        emit listChanged();
      });
  return {};
}

void RequestsPageModel::retry() { refresh_reads(); }

void RequestsPageModel::resumed() {
  if (container() == nullptr || !loaded_at_ms_) return;
  const int64_t now = container()->clock().now_ms();
  // The same 30 seconds as in the queue, counted from the last finished load.
  if (now - *loaded_at_ms_ < 30'000) return;
  loaded_at_ms_ = now;
  refresh_reads();
}

}  // namespace palvo::app::team
