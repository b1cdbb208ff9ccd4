// The approvals page: its reads, sections and picks, one-click and bulk decisions, and the return
// to the page.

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

// The one slot under which the chosen section is remembered: setSection writes it and reload
// recalls it, so both have to use this same key.
constexpr const char* kMemoryKey = "team.approvals";

}  // namespace

// The status is pinned to pending in the call itself, so a request decided anywhere drops out of
// the list at the next read.
FutureProvider<std::vector<api::StaffRequest>> approvalsRequestsProvider("approvalsRequestsProvider", [](Ref& ref) {
  web_cache(ref);
  watch_staff_path(ref, "/staff/requests");
  return ref.read(apiProvider)->staff().list_requests(std::nullopt, std::string("pending"));
});
// The call passes no status, so whatever advances come back are handed on as they are and
// build_pending has to choose among them.
FutureProvider<std::vector<api::SalaryAdvance>> approvalsAdvancesProvider("approvalsAdvancesProvider", [](Ref& ref) {
  web_cache(ref);
  watch_staff_path(ref, "/staff/payroll/advances");
  return ref.read(apiProvider)->staff().list_advances();
});
FutureProvider<std::vector<api::Adjustment>> approvalsPayLinesProvider("approvalsPayLinesProvider", [](Ref& ref) {
  web_cache(ref);
  watch_staff_path(ref, "/staff/adjustments");
  return ref.read(apiProvider)->staff().list_adjustments(std::string("pending"));
});
// list_swaps is called without a status, so the pending ones are picked out here before the result
// is kept. The other statuses never reach build_pending.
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
// One text key shared by two provider families: the claims carry a day in it, the attendance the
// word "cover" or "overtime". Two equal values mean the same read.
struct ApprovalsKey {
  std::string value;
  std::string key_text() const { return value; }
  friend bool operator==(const ApprovalsKey&, const ApprovalsKey&) = default;
};

// The key is today's date, so a new day makes a new entry instead of reusing yesterday's window.
// The window reaches 366 days each way, which covers a full year on either side even across a leap
// day. No status is asked for, so open shifts without a claim may come back too.
FutureFamily<ApprovalsKey, std::vector<api::OpenShift>> approvalsClaimsProvider("approvalsClaimsProvider", [](Ref& ref, const ApprovalsKey& key) {
  const std::string& today = key.value;
  web_cache(ref);
  watch_staff_path(ref, "/staff/open-shifts");
  return ref.read(apiProvider)->staff().list_open_shifts(add_days(today, -366), add_days(today, 366));
});
// One attendance call serves two sources. "cover" puts "pending" in the second to last argument
// and "overtime" puts it in the last, with the other left unset. A key that is neither would leave
// both unset and ask for attendance with no filter at all.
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

// A change of rights has to go back to the reads, because reload picks its sources by right. A
// change of language needs only a rebuild: the texts are written into each Pending when the list
// is built, and the data behind them stays the same.
ApprovalsPageModel::ApprovalsPageModel(QObject* parent) : TeamScreen(parent) {
  use_failure_words_of(approvals_failure_words);
  connect(this, &ScreenModel::permissionsChanged, this, [this] { refresh_reads(); });
  connect(this, &ScreenModel::languageChanged, this, [this] { rebuild(); });
}

// The format is copied into the money function, so the words do not depend on the container
// afterwards. With no format yet, an amount is written as its bare count of piastres: 12500 gives
// "12500".
PendingWords ApprovalsPageModel::words() const {
  const std::optional<DashFormat> f = format_in(container());
  PendingWords w = request_words(*this, f);
  // The queue's advances and pay lines show their money as the business writes it.
  w.money = [f](int64_t p) { return f ? f->fmt_money(static_cast<double>(p)) : std::to_string(p); };
  return w;
}

// Worked out afresh at each rebuild, since the employees and the user id arrive separately and in
// either order; each arrival asks for a rebuild of its own.
std::set<std::string> ApprovalsPageModel::my_ids() const { return own_employee_ids(employees_, user_id_); }

// These are the rights that open a source of items in reload, and the two lists have to change
// together. The right to read staff is left out on purpose of the result: the employees alone put
// nothing in the queue.
bool ApprovalsPageModel::canSeeAny() const {
  return can_any({"hr.leave.edit", "hr.attendance.edit", "hr.advances.decide", "hr.schedule.edit", "hr.shift_cover.confirm",
                  "hr.overtime.approve", "hr.payroll.run"});
}

// A new organisation forgets the section and lets the next reload recall the remembered one. A
// narrower change of scope keeps the section the user is on.
void ApprovalsPageModel::scope_changed(bool organisation) {
  if (organisation) {
    section_ = "all";
    restored_ = false;
  }
}

// Starts from empty sources, so a source whose right was lost leaves no items behind. picked_ and
// done_ are kept: an item decided here stays hidden while the reads come back.
void ApprovalsPageModel::reload() {
  src_ = PendingSources{};
  errors_.clear();
  loading_.clear();
  fetching_.clear();
  if (container() == nullptr) return;
  // The section is recalled once per organisation. Without the flag, each later reload would put
  // the remembered section over the current one.
  if (!restored_) {
    restored_ = true;
    const DashMemo memo = container()->read(dashListMemoryProvider)->recall(kMemoryKey);
    const auto s = memo.string("section").value_or("all");
    // A remembered value is checked before use, because shown() compares sections by text: an
    // unknown one such as "archive" would match no item and leave the page empty, so it becomes
    // "all".
    section_ = s == "requests" || s == "money" || s == "shifts" ? s : "all";
  }
  follow(currentSessionUserIdProvider, std::string(), [this](const std::optional<std::string>& id) {
    user_id_ = id;
    build_after_reads(&ApprovalsPageModel::rebuild);
  });
  // Each source is read only with its right; a failure is the source's own.
  auto source = [this](const std::string& label, auto& slot, auto& provider, const auto& key) {
    // Set before the first answer, so the page counts as loading from the start and not as an
    // empty queue. The label is the key of all the per-source maps and also a text key, which
    // loadErrors translates for its title.
    loading_[label] = true;
    again_[label] = read_again(provider, key);
    using V = typename std::decay_t<decltype(provider)>::Value;
    // The slot is captured by reference. That holds because each one is a member of this model,
    // and reload clears src_ by assigning into it, so its address does not change.
    follow(provider, key, [this, label, &slot](const V& v) {
      // A source that fails to refresh while its items are shown says so once.
      show_refresh_failure(this, container(), watches_[label], v.error, v.has_value(), v.retrying);
      // Written only when there is a value, so a refresh without one leaves the earlier items
      // standing.
      if (v.has_value()) slot = *v.value;
      fetching_[label] = v.loading;
      // Loading means nothing to show and no final failure. No value with an error still being
      // retried gives true; the same error with no retry left gives false and goes into errors_
      // below; a value with an error gives false, as its items stay on the page.
      loading_[label] = !v.has_value() && !(v.has_error() && !v.retrying);
      // The label's old entry goes first, so a source is listed at most once and disappears from
      // the errors as soon as it has a value or is being retried.
      errors_.erase(std::remove_if(errors_.begin(), errors_.end(), [&](const auto& e) { return e.first == label; }), errors_.end());
      if (v.has_error() && !v.has_value() && !v.retrying) errors_.push_back({label, v.error});
      if (v.has_value() && !seen_at_ms_ && container() != nullptr) seen_at_ms_ = container()->clock().now_ms();
      build_after_reads(&ApprovalsPageModel::rebuild);
    });
  };
  // Whose items are the user's own comes from the employees, read with their
  // right; until they are known (or when they fail, said as any source's
  // failure) the items of every person stand.
  if (can("hr.staff.read") && canSeeAny())
    source("staff.employees", employees_, employeesListProvider, EmployeesKey{org(), std::nullopt, std::nullopt});
  if (can_any({"hr.leave.edit", "hr.attendance.edit"})) source("staff.requests", src_.requests, approvalsRequestsProvider, std::string());
  if (can("hr.advances.decide")) source("kelmo.salaryAdvances", src_.advances, approvalsAdvancesProvider, std::string());
  if (can("hr.schedule.edit")) {
    source("kelmo.swap", src_.swaps, approvalsSwapsProvider, std::string());
    source("kelmo.openShiftClaim", src_.claims, approvalsClaimsProvider, ApprovalsKey{today_iso()});
  }
  // Covers and overtime go through the same family with different keys, so each has its own read,
  // its own loading mark and its own failure.
  if (can("hr.shift_cover.confirm")) source("kelmo.cover", src_.covers, approvalsAttendanceProvider, ApprovalsKey{"cover"});
  if (can("hr.overtime.approve")) source("kelmo.overtime", src_.overtime, approvalsAttendanceProvider, ApprovalsKey{"overtime"});
  if (can("hr.payroll.run")) source("kelmo.payLines", src_.pay_lines, approvalsPayLinesProvider, std::string());
  // Asked for here as well, so that a user whose rights open no source still gets an empty queue
  // built and announced.
  build_after_reads(&ApprovalsPageModel::rebuild);
}

// Replaces all_ as a whole, so pointers into the old list end here. If the permissions cannot be
// read, payroll counts as not held everywhere, the narrower of the two answers.
void ApprovalsPageModel::rebuild() {
  bool everywhere = false;
  if (container() != nullptr) {
    try {
      everywhere = container()->read(authzProvider).can_everywhere("hr.payroll.run");
    } catch (const std::exception&) {
    }
  }
  // The user's own items are known once the employees list and the signed-in user are.
  all_ = build_pending(src_, my_ids(), everywhere, words());
  emit_once_read(&ApprovalsPageModel::queueChanged);
}

// Takes out the items decided on this page. all_ may still hold them until a fresh read, and
// without this a decided row would stay in view meanwhile.
std::vector<Pending> ApprovalsPageModel::visible() const {
  std::vector<Pending> out;
  for (const auto& p : all_)
    if (!done_.count(p.key)) out.push_back(p);
  return out;
}

std::vector<Pending> ApprovalsPageModel::shown() const {
  std::vector<Pending> out;
  for (const auto& p : visible())
    if (section_ == "all" || p.section == section_) out.push_back(p);
  return out;
}

// The pointer leads into all_ and lasts until the next rebuild, so use it at once and copy what
// must outlive a wait. It searches all sections, and finds decided items that visible() hides.
const Pending* ApprovalsPageModel::find(const std::string& key) const {
  for (const auto& p : all_)
    if (p.key == key) return &p;
  return nullptr;
}

void ApprovalsPageModel::setSection(const QString& s) {
  const std::string v = s.toStdString();
  // An unknown section or the current one is dropped before anything is remembered or announced.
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
  const auto vis = visible();
  for (const auto& [value, key] : std::vector<std::pair<std::string, std::string>>{
           {"all", "kelmo.all"}, {"requests", "staff.requests"}, {"money", "kelmo.money"}, {"shifts", "kelmo.shifts"}}) {
    // Named again for the lambda: clang 14 cannot capture a structured binding.
    const auto& section = value;
    // Counts over visible(), not shown(), so the tabs keep their numbers whichever one is open.
    // Three requests and one swap give 4 for all, 3 for requests, 0 for money and 1 for shifts.
    const auto n = std::count_if(vis.begin(), vis.end(), [&](const Pending& p) { return section == "all" || p.section == section; });
    out.append(QVariantMap{{"value", q(value)}, {"label", q(text(key) + " (" + std::to_string(n) + ")")}});
  }
  return out;
}

QVariantList ApprovalsPageModel::items() const {
  QVariantList out;
  // Read once for the whole list: rows offer selection when at least two shown items can be
  // approved in a batch. With just one, no row does.
  const bool batch = showBatch();
  // A line whose parts are all isolated (a request's window and reason, an
  // advance's figures) has no direction of its own and would read left to
  // right, from the wrong edge, in Arabic: the mark gives it the page's.
  const std::string mark = lang() == "ar" ? "\u200F" : "";
  for (const auto& p : shown()) {
    QVariantList badges;
    for (const auto& b : p.badges)
      badges.append(QVariantMap{{"kind", q(b.kind)}, {"text", q(b.text)}, {"tone", q(b.tone)}, {"fullLine", b.full_line}});
    // The same test stands in eligible, pickedCount, pickAll, bulkSummary and approvePicked. If
    // one of them differed, the count, the summary and what is sent would no longer agree.
    const bool pickable = p.batchable && !p.reject_only;
    // Which item a row's controls act on, as a reader hears it: one person's
    // items of one kind differ by their detail (the day, the hours, the sum).
    const QString spoken = qtext(p.detail.empty() ? "kelmoOps.itemSpoken" : "kelmoOps.itemSpokenWith",
                                 args({{"name", p.who}, {"kind", p.kind_label}, {"detail", p.detail}}));
    out.append(QVariantMap{{"key", q(p.key)},
                           {"id", q(p.id)},
                           {"type", q(p.type)},
                           {"icon", q(p.icon)},
                           {"who", q(mark + p.who)},
                           {"kindLabel", q(p.kind_label)},
                           {"badges", badges},
                           {"detail", q(p.detail.empty() ? p.detail : mark + p.detail)},
                           {"means", q(p.reject_only ? "" : p.means)},
                           {"mode", q(p.mode)},
                           {"rejectOnly", p.reject_only},
                           {"needsReason", p.needs_reason},
                           {"takesNote", p.takes_note},
                           {"selectable", batch},
                           {"pickable", batch && pickable},
                           {"picked", picked_.count(p.key) > 0},
                           {"spoken", spoken},
                           {"pickLabel", qtext("kelmoOps.selectItem", args({{"what", spoken.toStdString()}}))}});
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

// One source without an answer is enough, so this can be true while the items of other sources are
// already listed.
bool ApprovalsPageModel::loading() const {
  return std::any_of(loading_.begin(), loading_.end(), [](const auto& kv) { return kv.second; });
}

// Unlike loading(), this is also true while a source that already has items is being read again.
bool ApprovalsPageModel::fetching() const {
  return std::any_of(fetching_.begin(), fetching_.end(), [](const auto& kv) { return kv.second; });
}

int ApprovalsPageModel::eligible() const {
  const auto s = shown();
  return static_cast<int>(std::count_if(s.begin(), s.end(), [](const Pending& p) { return p.batchable && !p.reject_only; }));
}

// Counts picks among the shown items only. Two picks made under requests stay in picked_ when the
// user moves to money, but count as 0 there and are not approved from there.
int ApprovalsPageModel::pickedCount() const {
  const auto s = shown();
  return static_cast<int>(
      std::count_if(s.begin(), s.end(), [&](const Pending& p) { return p.batchable && !p.reject_only && picked_.count(p.key); }));
}

// The key is stored without a check; the counts and the batch leave out keys that are not shown or
// cannot be batched.
void ApprovalsPageModel::pick(const QString& key, bool on) {
  if (on) picked_.insert(key.toStdString());
  else picked_.erase(key.toStdString());
  emit queueChanged();
}

// Clears first, so picks made in other sections go too, then takes the shown items that can be
// batched.
void ApprovalsPageModel::pickAll(bool on) {
  picked_.clear();
  if (on)
    for (const auto& p : shown())
      if (p.batchable && !p.reject_only) picked_.insert(p.key);
  emit queueChanged();
}

// Starts the call that fits the item's type and reduces the different replies to Done, so that run
// and the batch can treat them alike. Calling it already sends the decision, so any checks must
// come before.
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
    // The decision may come back with warnings about hour limits, one notice for each. They are
    // told only while the page is alive; the approval counts as done either way.
    return staff.decide_claim(api::DecideRoster{true}, p.id).then([this, g = guard()](const api::ClaimDecision& c) {
      if (g.alive())
        for (const auto& w : c.warnings) {
          notify(NoticeKind::Warning, qtext("kelmo.limitWarning", args({{"limit", code_text("kelmo.warn_", w.kind)},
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

// The note goes out with requests, advances and pay lines only. For swaps, claims, covers and
// overtime it is dropped. It is trimmed first, so a note of blanks counts as none.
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
  // Overtime is what remains after the tests above. A new type needs its own branch before this
  // line, or its rejection would be sent as an overtime decision.
  return staff.decide_overtime(api::Decide{false}, p.id).then(done);
}

// Takes a call that is already under way and follows it to its end. busy_ holds the item's key
// meanwhile, which makes approve, reject and approvePicked refuse to start another decision.
void ApprovalsPageModel::run(const std::string& key, Future<Done> call, bool rejecting) {
  busy_ = key;
  emit queueChanged();
  write<Done>(
      worded(std::move(call), team_words(container())), {kStaffPath},
      [this, key, rejecting](const Done&) {
        // Done and picks are updated before the signal, so the row is already gone when the page
        // reads the queue again. The dialog's answer comes last, once busy_ is clear.
        done_.insert(key);
        picked_.erase(key);
        busy_.clear();
        emit queueChanged();
        if (rejecting) emit rejectAnswered(q(key), true);
      },
      WriteNotice{"staff.decisionSaved"},
      [this, key, rejecting](std::exception_ptr) {
        // The key is not added to done_ and its pick is kept, so the item stays in the queue and
        // can be decided again.
        busy_.clear();
        // A stale row (already decided elsewhere) goes once the reads come back.
        if (container() != nullptr) container()->notifier(staffRevisionsProvider).invalidate_staff();
        emit queueChanged();
        if (rejecting) emit rejectAnswered(q(key), false);
      });
}

void ApprovalsPageModel::approve(const QString& key) {
  if (!busy_.empty() || container() == nullptr) return;
  const Pending* p = find(key.toStdString());
  // An advance goes through its review and a request with pay through the dialog, so neither is
  // sent from here. A mission does pass, its check being the page's.
  if (p == nullptr || p->reject_only || p->mode == "review" || p->mode == "withPay") return;
  run(p->key, approve_call(*p));
}

void ApprovalsPageModel::reject(const QString& key, const QString& note) {
  const Pending* p = container() == nullptr ? nullptr : find(key.toStdString());
  // Nothing is sent: the dialog that asked stays open as it is.
  if (!busy_.empty() || p == nullptr || (p->needs_reason && trim(note.toStdString()).empty())) {
    emit rejectAnswered(key, false);
    return;
  }
  run(p->key, reject_call(*p, note.toStdString()), true);
}

// Names the shown picks by the same test as approvePicked, so the text matches what would be sent.
// Two picks give "who · kind", the separator, "who · kind", then a full stop and the hint.
QString ApprovalsPageModel::bulkSummary() const {
  // Each name and kind isolated, the sentence led by the language's mark: a
  // Latin name first no longer laid an Arabic sentence out left to right.
  std::string out;
  for (const auto& p : shown())
    if (p.batchable && !p.reject_only && picked_.count(p.key))
      out += (out.empty() ? "" : text("common.listSeparator")) + isolate(p.who) + " · " + isolate(p.kind_label);
  return q((rightToLeft() ? "\u200F" : "\u200E") + out + ". " + text("kelmoOps.bulkHint"));
}

void ApprovalsPageModel::approvePicked() {
  if (!busy_.empty() || container() == nullptr) return;
  // Whole copies, not pointers: the batch runs over several answers, and a rebuild in between
  // would replace all_.
  std::vector<Pending> items;
  for (const auto& p : shown())
    if (p.batchable && !p.reject_only && picked_.count(p.key)) items.push_back(p);
  if (items.empty()) return;
  // A word in place of an item's key. Being non-empty, it blocks single decisions until the batch
  // ends.
  busy_ = "bulk";
  emit queueChanged();
  // Shared by the steps and the completions, so the results last as long as a call is under way,
  // even without the page.
  struct Batch {
    std::vector<Pending> items;
    size_t next = 0;
    std::vector<std::string> decided, failures;
  };
  auto batch = std::make_shared<Batch>();
  batch->items = std::move(items);
  // Taken before the first call, because a failure may have to be worded after the page is gone.
  auto words = team_words(container());
  // Every staff read fetches again once the batch ends, even when the page is gone by then.
  auto finish = write_done({kStaffPath}, WriteNotice::none());
  // One after the other, never two at once; a failure does not stop the rest.
  auto step = std::make_shared<std::function<void()>>();
  // The step refers to itself weakly. A strong pointer held inside its own function would keep the
  // step and the batch in memory for good.
  std::weak_ptr<std::function<void()>> self = step;
  *step = [this, g = guard(), batch, words, finish, self]() {
    if (batch->next >= batch->items.size()) {
      // Runs before the check on the page, so the staff reads are told of the decisions even if
      // nobody is there to see the result.
      finish(nullptr);
      if (!g.alive()) return;
      busy_.clear();
      // Drops all picks: those that failed, which must be picked again, and those made in other
      // sections.
      picked_.clear();
      for (const auto& k : batch->decided) done_.insert(k);
      if (!batch->decided.empty())
        notify_success("kelmoOps.bulkDone", args({{"count", static_cast<int64_t>(batch->decided.size())}}));
      if (!batch->failures.empty()) {
        // The title carries the first failure and the number of them all. With three failures it
        // names the first with a count of 3, and the details hold the other two on a line each.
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
    // When the page goes away mid-batch, the items not yet sent are left undecided. Those already
    // sent stand, so the reads are still told.
    if (!g.alive()) {
      finish(nullptr);
      return;
    }
    // The index moves on before the call starts, so the next step takes the next item however soon
    // the answer comes.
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

// An unknown key, or an item that is not a staff request, gives an empty map.
QVariantMap ApprovalsPageModel::requestOf(const QString& key) const {
  const Pending* p = find(key.toStdString());
  if (p == nullptr || !p->request) return {};
  return json_entry(*p->request);
}

// Writes out only the days that came with the request itself. No list and an empty list both give
// an empty text.
QString ApprovalsPageModel::workedDays(const QString& key) const {
  const Pending* p = find(key.toStdString());
  if (p == nullptr || !p->request || !p->request->worked_dates) return {};
  const PendingWords w = words();
  std::string out;
  for (const auto& d : *p->request->worked_dates) out += (out.empty() ? "" : text("common.listSeparator")) + w.date(d);
  return q(out);
}

void ApprovalsPageModel::retry(const QString& /*label*/) {
  // Every source that failed is read again, not only listened to again.
  std::vector<std::function<void()>> again;
  for (const auto& [label, error] : errors_) {
    if (auto a = again_.find(label); a != again_.end()) again.push_back(a->second);
  }
  for (auto& a : again) a();
  refresh_reads();
}

// Asks for all staff reads again, not just the failed ones as retry does.
void ApprovalsPageModel::refetch() {
  if (container() != nullptr) container()->notifier(staffRevisionsProvider).refetch({kStaffPath});
}

// The time of the first value, noted in reload, is what decides whether coming back to the page
// reads again.
void ApprovalsPageModel::resumed() {
  if (due_on_return(container(), seen_at_ms_)) refresh_reads();
}

}  // namespace palvo::app::team
