// The payroll page: its reads and tabs, the month's steps, figures and people, and the month's
// approval and reopening.

#include "payroll_page_model.h"
#include "payroll_helpers.h"
#include "shared/team_strings.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/export/export_builder.h"
#include "palvo/app/export/gateways.h"
#include "palvo/app/i18n/locale.h"
#include "palvo/app/listmem/list_memory.h"
#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/brand.h"
#include "palvo/app/services/prefetch.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/app/services/setup.h"
#include "palvo/app/team/team_text.h"
#include "../shared/team_calls.h"
#include "../shared/team_reads.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/scope.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace palvo::app::team {

namespace {

// Follows the payroll reads, keeps the last answer of each in a field, and derives from them the
// month the page shows, its payslip rows and its texts. reload() clears the answers and subscribes
// again; the callbacks for the current month, the people and an older month's payslips store their
// value and lead to rebuild(), which computes shown_ afresh and fills slips_. The getters for
// steps, figures, warnings and titles read shown_, so they are right only after a rebuild. An
// older month's payslips are followed from rebuild() itself, because which read is needed follows
// from the month shown. Approving and reopening do not touch shown_: they send a write that names
// "/staff", the same path refetch() invalidates.
constexpr const char* kPayrollMemoryKey = "team.payroll";
// The closed set of tab names: setTab() ignores a name outside it, and reload() drops a remembered
// one that is not here.
const char* const kTabs[] = {"payslips", "lines", "advances", "expenses", "history"};

}  // namespace

// The role names given to slips_ must match the keys of the maps rebuild() makes, and "id", the
// employee's id, tells one row from another.
PayrollPageModel::PayrollPageModel(QObject* parent)
    : ScreenModel(parent),
      slips_({"id", "name", "base", "salaryMissing", "ot", "bonuses", "deductions", "advance", "net", "carries",
              "paid", "paidMethod", "canMarkPaid"},
             "id") {
  attach_as_made();
  use_failure_words_of(team_failure_words);
  connect(this, &ScreenModel::permissionsChanged, this, [this] {
    // Payroll is read only with payroll access, the people and the pay lines
    // also with the right to record pay lines: the reads start once it is known.
    if (can_any({"hr.payroll.read", "hr.payroll.run"}) != readable_ || canRecord() != recording_) refresh_reads();
    else rebuild();
  });
  // The cast gives null when the program runs on a plain QCoreApplication, which has no
  // application state to follow; the resume refresh is then simply not connected.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
      if (s == Qt::ApplicationActive) resumed();
    });
  }
}

// Does nothing until the month was read once. With a stamp of 100000, coming back at 129999 is
// 29999 ms later and is ignored, while 130000 reaches kResumeMs and fetches again.
void PayrollPageModel::resumed() {
  if (container() == nullptr || !last_loaded_ms_) return;
  const int64_t now = container()->clock().now_ms();
  if (now - *last_loaded_ms_ < kResumeMs) return;
  // Stamped before the answer arrives, so switching away and back during the refetch does not
  // start another one.
  last_loaded_ms_ = now;
  refetch();
}

void PayrollPageModel::reload() {
  // Cleared in one go and announced once, since set_fetching() would compare and signal for each
  // read on its own.
  fetching_.fill(false);
  emit_once_read(&PayrollPageModel::fetchingChanged);
  current_.reset();
  older_slips_.reset();
  people_.clear();
  list_error_.clear();
  adjustments_.reset();
  lines_error_.clear();
  advances_error_.clear();
  expenses_error_.clear();
  // Recalled only while the tab and month still have their starting values, so a later reload does
  // not replace what the user has chosen since.
  if (container() != nullptr && tab_ == "payslips" && !month_) {
    // The tab and month come back from the page's memory.
    const DashMemo memo = container()->read(dashListMemoryProvider)->recall(kPayrollMemoryKey);
    // A missing or unknown tab leaves "payslips" in place.
    const auto t = memo.string("tab");
    if (t && std::find(std::begin(kTabs), std::end(kTabs), *t) != std::end(kTabs)) tab_ = *t;
    // remember() writes "" for the current month, so an empty text must leave month_ without a
    // value rather than name a month with an empty id.
    const auto m = memo.string("month");
    if (m && !m->empty()) month_ = m;
  }
  // These two keep the rights the reads below were made with; the permissionsChanged handler
  // compares against them to choose between reading again and only rebuilding.
  readable_ = can_any({"hr.payroll.read", "hr.payroll.run"});
  recording_ = canRecord();
  // Bonuses and deductions may be read by those who record them, without payroll access.
  if (!org().empty() && (readable_ || canRecord()))
    follow(payrollAdjustmentsProvider, PayrollKey{org(), ""}, [this](const AsyncValue<std::vector<api::Adjustment>>& v) {
    // The number is the read's place in both fetching_ and watches_, so the two arrays must keep
    // the same order.
    set_fetching(3, v.loading);
    if (v.has_value()) {
      // A refresh that failed keeps the list shown and says so.
      show_refresh_failure(this, container(), watches_[3], v.error, true, v.retrying);
      adjustments_ = *v.value;
      lines_error_.clear();
    } else if (v.has_error() && !v.retrying) {
      // Reached only with no list to show and no retry pending; linesLoading() turns false because
      // this text is set.
      lines_error_ = q(team_error_text(v.error, container()));
    } else {
      // Still loading or about to retry: with the error empty and no list yet, linesLoading()
      // stays true and no failure is shown too early.
      lines_error_.clear();
    }
    emit_once_read(&PayrollPageModel::linesChanged);
  });
  // The people: the month's names, and whom a bonus or a deduction is
  // added to, also by one who records them without payroll access (the
  // team board's button), as the attendance dialog lists them.
  const auto follow_people = [this] {
    // Kept as a lambda because two paths need it: the one for recorders without payroll access,
    // which returns early, and the full one further down.
    follow(staffActiveEmployeesProvider, std::string(), [this](const AsyncValue<std::vector<api::Employee>>& v) {
      set_fetching(1, v.loading);
      show_refresh_failure(this, container(), watches_[1], v.error, v.has_value(), v.retrying);
      // A failed or unfinished read leaves the last known people in place, so names do not vanish
      // from the rows.
      if (!v.has_value()) return;
      // Emptied before filling, so someone no longer in the active list does not linger in the
      // map.
      people_.clear();
      for (const auto& e : *v.value) people_[e.id] = e;
      build_after_reads(&PayrollPageModel::rebuild);
    });
  };
  // Without payroll access the reads of the month, advances and expenses are not started. The
  // rebuild is asked for here because no answer for the month will come to cause it.
  if (org().empty() || !readable_) {
    if (!org().empty() && canRecord()) follow_people();
    build_after_reads(&PayrollPageModel::rebuild);
    emit_once_read(&PayrollPageModel::linesChanged);
    return;
  }
  // The pay lists carry the organisation's logo: its brand is read ahead.
  prefetch(*container(), publicBrandProvider, org());
  watch(payrollCurrentProvider, PayrollKey{org(), ""}, [this](const AsyncValue<api::CurrentPayroll>& v) {
    set_fetching(0, v.loading);
    show_refresh_failure(this, container(), watches_[0], v.error, v.has_value(), v.retrying);
    // Set here by the first answer only; afterwards resumed() moves the stamp forward.
    if (v.has_value() && !last_loaded_ms_ && container() != nullptr) last_loaded_ms_ = container()->clock().now_ms();
    // A refresh that fails without a value leaves current_ as it was, and the page goes on showing
    // that month.
    if (v.has_value()) current_ = *v.value;
    // Filled only when there is no value at all and no retry pending. firstLoad() counts on this:
    // no month and no error means still waiting.
    list_error_ = v.has_error() && !v.has_value() && !v.retrying ? q(team_error_text(v.error, container()))
                                                                 : QString();
    build_after_reads(&PayrollPageModel::rebuild);
  });
  follow_people();
  follow(branchesProvider, std::string(), [this](const AsyncValue<std::optional<std::vector<BranchRecord>>>& v) {
    if (v.has_value() && *v.value) branches_ = **v.value;
    emit_once_read(&PayrollPageModel::listsChanged);
  });
  // The advances and expenses tabs: each its list, its loading and its own failure.
  auto tab_list = [this](size_t read, auto& list, QString& error) {
    // `list` and `error` refer to members of this model, not to locals of reload(), so the
    // returned callback may keep them by reference after reload() has ended.
    return [this, read, &list, &error](const auto& v) {
      set_fetching(read, v.loading);
      show_refresh_failure(this, container(), watches_[read], v.error, v.has_value(), v.retrying);
      if (v.has_value()) list = *v.value;
      error = v.has_error() && !v.has_value() && !v.retrying ? q(team_error_text(v.error, container())) : QString();
      emit_once_read(&PayrollPageModel::listsChanged);
    };
  };
  follow(payrollAdvancesProvider, PayrollKey{org(), ""}, tab_list(4, advances_, advances_error_));
  // Keyed by the chosen branch, unlike the other lists, which are read for the whole organisation.
  follow(payrollExpensesProvider, PayrollKey{org(), branch()}, tab_list(5, expenses_, expenses_error_));
}

bool PayrollPageModel::fetching() const {
  // The month's own reads, and the read of the tab that is open.
  if (fetching_[0] || fetching_[1] || fetching_[2]) return true;
  if (tab_ == "lines") return fetching_[3];
  if (tab_ == "advances") return fetching_[4];
  if (tab_ == "expenses") return fetching_[5];
  // The history sheet's read counts only while a month is open in that sheet.
  return tab_ == "history" && history_period_ && fetching_[6];
}

// Signals only when the combined answer of fetching() changes. With "lines" open and nothing else
// loading, a start of the advances read (4) is noted but leaves fetching() false, so nothing is
// emitted.
void PayrollPageModel::set_fetching(size_t read, bool loading) {
  if (fetching_[read] == loading) return;
  const bool before = fetching();
  fetching_[read] = loading;
  if (fetching() != before) emit fetchingChanged();
}

// Runs after each relevant answer and may run many times for one month, so it must start the older
// month's read only when the key changes.
void PayrollPageModel::rebuild() {
  shown_ = payroll::payroll_shown(current_, month_, older_slips_, people_, [this](const std::string& a, const std::string& b) {
    return month_label(a, b);
  });
  // A callback of a month the user has left returns at its key check without touching this flag,
  // so it is cleared here; otherwise fetching() could stay true with nothing awaited.
  if (!shown_.older) set_fetching(2, false);
  // An older month is read on its own; the read follows the month shown.
  if (shown_.older) {
    // The status is part of the key: when a draft with id 7 is approved, "draft:7" becomes
    // "frozen:7", and the frozen payslips are read in place of the preview.
    const std::string key = (shown_.older->status == "draft" ? "draft:" : "frozen:") + shown_.older->id;
    if (key != older_key_ && container() != nullptr) {
      // Set before follow(), because the callback compares against it and calls rebuild(), which
      // would otherwise see a new key and subscribe again.
      older_key_ = key;
      older_slips_.reset();
      follow(payrollOlderSlipsProvider, PayrollKey{org(), key}, [this, key](const AsyncValue<payroll::OlderSlips>& v) {
        // An answer for a month that is no longer the one shown is dropped, so it cannot fill
        // another month's rows.
        if (key != older_key_) return;
        set_fetching(2, v.loading);
        show_refresh_failure(this, container(), watches_[2], v.error, v.has_value(), v.retrying);
        if (!v.has_value()) return;
        older_slips_ = *v.value;
        rebuild();
      });
      // Computed again because the first result was built before older_slips_ was emptied and may
      // hold the payslips of the month shown before.
      shown_ = payroll::payroll_shown(current_, month_, older_slips_, people_, [this](const std::string& a, const std::string& b) {
    return month_label(a, b);
  });
    }
  }
  std::vector<QVariantMap> rows;
  const bool approved = shown_.phase == PayPhase::approved;
  for (const auto& r : shown_.rows) {
    // The first line returned is taken as the base salary below; it is read only when the salary
    // is set.
    const auto lines = payroll::payslip_lines(r, [this](int64_t p) { return money(p); });
    std::string paid;
    // A paid payslip names its method. An unpaid one stays blank where canMarkPaid is true, reads
    // as an estimate while the month is open, and is a dash for a viewer who may not run payroll.
    if (r.paid_method) {
      paid = code_text("kelmo.pay_", *r.paid_method);
    } else if (!(approved && canRun())) {
      paid = shown_.phase == PayPhase::open ? text("kelmo.estimate") : "—";
    }
    // Deductions and advances are negated for display: 5000 piastres of deductions goes out as
    // money(-5000). The carried amount gets a text only above zero.
    rows.push_back(QVariantMap{
        {"id", q(r.employee_id)},
        {"name", q(r.name)},
        {"base", q(r.salary_missing ? text("kelmo.notSet") : money(lines.front().piastres))},
        {"salaryMissing", r.salary_missing},
        {"ot", q(money(r.overtime_piastres))},
        {"bonuses", q(money(r.bonuses_piastres))},
        {"deductions", q(money(-r.deductions_piastres))},
        {"advance", q(money(-r.advance_piastres))},
        {"net", q(money(r.net_piastres))},
        {"carries", r.carry_out_piastres > 0
                        ? q(text("kelmo.carries", Json::object().add("amount", money(r.carry_out_piastres))))
                        : QString()},
        {"paid", q(paid)},
        {"paidMethod", q(r.paid_method.value_or(""))},
        {"canMarkPaid", !r.paid() && approved && canRun()},
    });
  }
  slips_.setRows(std::move(rows));
  // Emitted after the rows are set, so whoever reacts to it finds slips_ and shown_ in step.
  emit shownChanged();
}

// Saves tab and month together, so callers must have changed both fields before calling it.
void PayrollPageModel::remember() const {
  if (container() == nullptr) return;
  MemoValues values;
  values["tab"] = tab_;
  values["month"] = month_.value_or("");
  container()->read(dashListMemoryProvider)->remember(kPayrollMemoryKey, values);
}

void PayrollPageModel::setTab(const QString& tab) {
  const std::string t = tab.toStdString();
  if (t == tab_ || std::find(std::begin(kTabs), std::end(kTabs), t) == std::end(kTabs)) return;
  tab_ = t;
  remember();
  emit viewChanged();
  // fetching() depends on the open tab, so its answer can change here without any read starting or
  // ending.
  emit fetchingChanged();
}

// An empty id means the current month. Forgetting the older key and payslips makes rebuild()
// follow the read anew, even when the same month is opened twice.
void PayrollPageModel::openMonth(const QString& id) {
  month_ = id.isEmpty() ? std::nullopt : std::optional<std::string>(id.toStdString());
  tab_ = "payslips";
  older_key_.clear();
  older_slips_.reset();
  remember();
  emit viewChanged();
  rebuild();
}

void PayrollPageModel::retry() {
  if (container() == nullptr || org().empty()) return;
  // older_key_ tells which read the page stands on: with an older month open its payslips are read
  // again, else the current month. The key text must equal the one followed, or nothing shown
  // would refresh.
  if (!older_key_.empty()) container()->invalidate(payrollOlderSlipsProvider, PayrollKey{org(), older_key_}.key_text());
  else container()->invalidate(payrollCurrentProvider, PayrollKey{org(), ""}.key_text());
}

void PayrollPageModel::go(const QString& path) {
  if (container()) container()->notifier(routerLocationProvider).go(path.toStdString());
}

void PayrollPageModel::refetch() { invalidate({"/staff"}); }

// Uses the user's format when it can be read; without a container, or when that throws, it falls
// back to a plain pounds text.
std::string PayrollPageModel::money(int64_t piastres) const {
  try {
    if (container() != nullptr) return container()->read(formatProvider).fmt_money(static_cast<double>(piastres));
  } catch (const std::exception&) {
  }
  // The sign is written apart and the amount made positive first: -1550 becomes "−" followed by
  // the text for 1550.
  const std::string sign = piastres < 0 ? "\u2212" : "";
  return sign + text("kelmo.egp", Json::object().add("amount", egp_text(piastres < 0 ? -piastres : piastres)));
}

std::string PayrollPageModel::signed_money(int64_t piastres) const {
  try {
    if (container() != nullptr) return container()->read(formatProvider).fmt_money_signed(static_cast<double>(piastres));
  } catch (const std::exception&) {
  }
  // money() already writes the minus, so only a plus is added here, and zero gets no sign.
  return (piastres > 0 ? "+" : "") + money(piastres);
}

std::string PayrollPageModel::date_text(const std::string& date) const { return date_text_in(container(), date); }

std::string PayrollPageModel::today() const { return business_today(container()); }

std::string PayrollPageModel::month_label(const std::string& start, const std::string& end) const {
  // Only a period that is exactly a calendar month gets a month's name; any other, or a failing
  // format, is written as its two dates.
  if (payroll::is_whole_month(start, end)) {
    try {
      // Noon UTC rather than midnight: a zone a few hours behind UTC would turn midnight on the
      // 1st into the last day of the month before.
      if (container() != nullptr)
        return container()->read(formatProvider).fmt_period(start + "T12:00:00Z", PeriodGranularity::Monthly);
    } catch (const std::exception&) {
    }
  }
  return date_text(start) + " → " + date_text(end);
}

QString PayrollPageModel::subtitle() const {
  if (!shown_.period) return qtext("kelmo.payrollSubtitle");
  return qtext("kelmo.periodLine", Json::object()
                                       .add("from", date_text(shown_.period->start_date))
                                       .add("to", date_text(shown_.period->end_date)));
}

QString PayrollPageModel::everyBranchNote() const {
  if (branch().empty()) return {};
  std::string name;
  for (const auto& b : branches_)
    if (b.id == branch()) name = b.name;
  // The general wording covers a chosen branch whose name is not known, for instance before the
  // branches have been read.
  return name.empty() ? qtext("kelmo.payrollEveryBranch")
                      : qtext("kelmo.payrollEveryBranchNamed", Json::object().add("branch", name));
}

QString PayrollPageModel::olderTitle() const {
  if (!shown_.older) return {};
  return qtext("kelmo.viewingOlder",
               Json::object().add("month", month_label(shown_.older->start_date, shown_.older->end_date)));
}

QVariantList PayrollPageModel::unsettled() const {
  QVariantList out;
  for (const auto& u : shown_.unsettled) {
    // The month already open on the page is not also offered as a notice.
    if (shown_.older && shown_.older->id == u.period_id) continue;
    std::string status;
    // A draft has no payments to report. An approved month without a paid count says so in its own
    // text, rather than passing a missing count off as 0.
    if (u.status == "draft") status = text("kelmo.unsettledDraft");
    else if (!u.paid_count) status = text("kelmo.unsettledApprovedNoCount");
    else status = text("kelmo.unsettledApproved", Json::object().add("paid", *u.paid_count).add("people", u.people));
    out.append(QVariantMap{{"id", q(u.period_id)},
                           {"title", qtext("kelmo.unsettledTitle",
                                           Json::object().add("month", month_label(u.starts_on, u.ends_on)))},
                           {"body", q(status + " · " + money(u.net_total_piastres))}});
  }
  return out;
}

QVariantList PayrollPageModel::steps() const {
  static const char* const kTitles[] = {"kelmoOps.stepEstimate", "kelmoOps.stepApproved", "kelmoOps.stepPaid"};
  const auto states = payroll::step_states(shown_.phase);
  QVariantList out;
  for (int i = 0; i < 3; ++i) {
    std::string caption;
    if (i == 0) caption = text("kelmoOps.stepEstimateSub");
    else if (i == 1) caption = text("kelmoOps.stepApprovedSub");
    else if (shown_.phase == PayPhase::open) caption = text("kelmoOps.stepPaidSub");
    else caption = text("kelmoOps.paidOf", Json::object().add("paid", shown_.totals.paid).add("people", shown_.totals.people));
    out.append(QVariantMap{{"number", i + 1}, {"title", qtext(kTitles[i])}, {"caption", q(caption)},
                           {"state", q(states[static_cast<size_t>(i)])}});
  }
  return out;
}

QString PayrollPageModel::nextStep() const {
  // Missing salaries steer the next step only while the month is open; in later phases 0 is
  // passed, so they cannot change the advice.
  const int64_t missing = shown_.phase == PayPhase::open ? shown_.missing_count : 0;
  return q(text("kelmoOps.nextLabel") + " " +
           text(payroll::next_step_key(shown_.phase, missing, shown_.totals.paid, shown_.totals.people)));
}

QVariantMap PayrollPageModel::figures() const {
  // A month whose read failed with nothing read before has no figures (its cards say so): no 0 of nothing.
  if (readFailed()) return {{"net", ""}, {"people", ""}, {"paidCaption", ""}, {"deductions", ""}, {"advances", ""}};
  const auto& t = shown_.totals;
  // Has the same five keys as the failed answer above, so the page finds each of them in either
  // case.
  return QVariantMap{
      {"net", q(money(t.net))},
      {"people", QString::number(t.people)},
      {"paidCaption", shown_.phase == PayPhase::open
                          ? QString()
                          : qtext("kelmo.paidCount", Json::object().add("paid", t.paid).add("people", t.people))},
      {"deductions", q(money(t.deductions))},
      {"advances", q(money(t.advances))},
  };
}

QString PayrollPageModel::missingTitle() const {
  return qtext("kelmo.salaryMissingTitle", Json::object().add("count", shown_.missing_count));
}

QString PayrollPageModel::missingBody() const {
  std::string names;
  // The separator goes before each name but the first. With names A and B the result is A,
  // separator, B, then ". " and the hint; with no names, the hint alone.
  for (const auto& r : shown_.missing) names += (names.empty() ? "" : text("common.listSeparator")) + r.name;
  const std::string hint = text("kelmo.salaryMissingHint");
  return q(names.empty() ? hint : names + ". " + hint);
}

// The keys must be the ones reload() follows, or the early read would not serve the tab.
// "payslips" and "history" have nothing to warm here.
void PayrollPageModel::warmTab(const QString& tab) {
  if (container() == nullptr || org().empty() || !can_any({"hr.payroll.read", "hr.payroll.run"})) return;
  if (tab == "lines") prefetch(*container(), payrollAdjustmentsProvider, PayrollKey{org(), ""});
  else if (tab == "advances") prefetch(*container(), payrollAdvancesProvider, PayrollKey{org(), ""});
  else if (tab == "expenses") prefetch(*container(), payrollExpensesProvider, PayrollKey{org(), branch()});
}

void PayrollPageModel::warmEmployees() {
  if (container() != nullptr && !org().empty()) warm_employees(*container(), org());
}

// Has to arrive at the same key as rebuild() for the month. The unsettled months are searched
// first, and the first match ends the search; an unknown id starts nothing.
void PayrollPageModel::warmMonth(const QString& id) {
  if (container() == nullptr || org().empty() || !shown_.current) return;
  const std::string want = id.toStdString();
  auto warm = [&](const std::string& status) {
    // An unsettled draft is previewed; anything else is read as frozen.
    const std::string key = (status == "draft" ? "draft:" : "frozen:") + want;
    prefetch(*container(), payrollOlderSlipsProvider, PayrollKey{org(), key});
  };
  for (const auto& u : shown_.unsettled)
    if (u.period_id == want) return warm(u.status);
  // A settled status is passed on as "paid", which gives a "frozen:" key; only "draft" leads to a
  // preview.
  for (const auto& p : shown_.current->history)
    if (p.id == want) return warm(payroll::is_unsettled_status(p.status) ? p.status : "paid");
}

QVariantList PayrollPageModel::people() const {
  QVariantList out;
  std::vector<const api::Employee*> list;
  for (const auto& [id, e] : people_) list.push_back(&e);
  // people_ is ordered by id, so the options are sorted by name here. The pointers refer into the
  // map and are used only within this call.
  std::sort(list.begin(), list.end(), [](const api::Employee* a, const api::Employee* b) { return a->name < b->name; });
  for (const auto* e : list) out.append(QVariantMap{{"value", q(e->id)}, {"label", q(e->name)}});
  return out;
}

QString PayrollPageModel::approveBody() const {
  // The class name is needed: the new variable hides the method, so a bare today() would try to
  // call the string.
  const std::string today = PayrollPageModel::today();
  // Days of the month still to come are said first: they are what the
  // approver most needs to weigh before freezing the month.
  std::string body;
  // Counts as 0 when there is no period or the business date is unknown, and the warning is then
  // left out.
  const int64_t ahead = shown_.period && !today.empty() ? payroll::days_still_to_come(shown_.period->end_date, today) : 0;
  if (ahead > 0) body = text("kelmo.approveDaysAhead", Json::object().add("count", ahead)) + " ";
  body += text("kelmoOps.approveTotals",
               Json::object().add("people", shown_.totals.people).add("net", money(shown_.totals.net)));
  return q(body + " " + text("kelmo.approveHint"));
}

void PayrollPageModel::approve() {
  // Approving is held back while someone of the month has no salary.
  if (!showApprove() || shown_.missing_count > 0) return;
  // showApprove() has checked that a period exists. The id is copied because a rebuild may replace
  // shown_ while the request is on its way.
  const std::string id = shown_.period->id;
  write<std::vector<api::Payslip>>(
      [id](api::DashboardApi& a) { return a.staff().generate_period(id); }, {"/staff"}, {},
      WriteNotice{"kelmo.approved", Json::object()});
}

QVariantMap PayrollPageModel::reopen(const QString& reason) {
  // Checked again at the moment of sending, since the month may have changed while the dialog was
  // open, for example by a payslip being marked paid by hand.
  if (!showReopen()) return {{"form", qtext("errors.unauthorized")}};
  const std::string why = payroll_trimmed(reason);
  if (why.empty()) return {{"reason", qtext("kelmo.reasonRequired")}};
  // A second press while the first is under way sends nothing and reports no problem; the empty
  // answer looks the same as one that was sent.
  if (saving("reopen")) return {};
  api::PeriodStatusRequest body;
  body.status = "draft";
  body.reason = why;
  const std::string id = shown_.period->id;
  // track() holds "reopen" in saving_ until the call succeeds or fails, so a failed attempt can be
  // repeated. written() is emitted only on success, which keeps the dialog open after a failure.
  write<api::PayrollPeriod>(track<api::PayrollPeriod>("reopen", [id, body](api::DashboardApi& a) { return a.staff().set_period_status(body, id); }),
                            {"/staff"}, [this](const api::PayrollPeriod&) { emit written(); },
                            WriteNotice{"kelmo.reopened", Json::object()});
  return {};
}

QVariantList PayrollPageModel::branches() const {
  QVariantList out;
  // Filters the choices only; everyBranchNote() searches the full list, so it can still name an
  // inactive branch or a warehouse.
  for (const auto& b : branches_)
    if (b.is_active && b.kind != "warehouse") out.append(QVariantMap{{"value", q(b.id)}, {"label", q(b.name)}});
  return out;
}

}  // namespace palvo::app::team
