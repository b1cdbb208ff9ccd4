#include "payroll_page_model.h"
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

using payroll::PayPhase;
using payroll::SlipRow;

namespace {

std::string payroll_trimmed(const QString& s) { return s.trimmed().toStdString(); }

// A failed payroll write carries the payroll's own text for it, so the
// write's error toast (shown even after its dialog closed) reads that text.
[[noreturn]] void throw_worded(const std::exception_ptr& error, const TeamWords& words, payroll::ReasonFor reason_for,
                               bool month_form) {
  int status = 0;
  std::optional<std::string> code;
  std::optional<Json> details;
  try {
    std::rethrow_exception(error);
  } catch (const ApiException& e) {
    status = e.status();
    code = e.code();
    details = e.details();
  } catch (...) {
  }
  throw WordedFailure(status, code, payroll::pay_error_text(error, *words.words, words.format ? &*words.format : nullptr, reason_for, month_form), details);
}

constexpr const char* kPayrollMemoryKey = "team.payroll";
const char* const kTabs[] = {"payslips", "lines", "advances", "expenses", "history"};

}  // namespace

FutureFamily<PayrollKey, api::CurrentPayroll> payrollCurrentProvider(
    "payrollCurrentProvider", [](Ref& ref, const PayrollKey& /*key*/) {
      web_cache(ref);
      ref.watch(realtimeEpochProvider, std::string("/staff/payroll/current"));
      return ref.read(apiProvider)->staff().current();
    });

FutureFamily<PayrollKey, payroll::OlderSlips> payrollOlderSlipsProvider(
    "payrollOlderSlipsProvider", [](Ref& ref, const PayrollKey& k) -> Future<payroll::OlderSlips> {
      web_cache(ref);
      const std::string& key = k.item;
      const bool draft = key.rfind("draft:", 0) == 0;
      const std::string id = key.substr(key.find(':') + 1);
      ref.watch(realtimeEpochProvider,
                "/staff/payroll/periods/" + id + (draft ? std::string("/preview") : std::string("/payslips")));
      auto api = ref.read(apiProvider);
      if (draft)
        return api->staff().preview_period(id).then(
            [](const std::vector<api::ComputedPayslip>& v) { return payroll::OlderSlips(v); });
      return api->staff().list_payslips(id).then([](const std::vector<api::Payslip>& v) { return payroll::OlderSlips(v); });
    });

FutureFamily<PayrollKey, std::vector<api::SalaryAdvance>> payrollAdvancesProvider(
    "payrollAdvancesProvider", [](Ref& ref, const PayrollKey& /*key*/) {
      web_cache(ref);
      ref.watch(realtimeEpochProvider, std::string("/staff/payroll/advances"));
      return ref.read(apiProvider)->staff().list_advances();
    });

FutureFamily<PayrollKey, std::vector<api::ExpenseAdvance>> payrollExpensesProvider(
    "payrollExpensesProvider", [](Ref& ref, const PayrollKey& key) {
      web_cache(ref);
      ref.watch(realtimeEpochProvider, std::string("/staff/expense-advances"));
      return ref.read(apiProvider)->staff().list_expense_advances(
          key.item.empty() ? std::nullopt : std::optional<std::string>(key.item));
    });

FutureFamily<PayrollKey, std::vector<api::Adjustment>> payrollAdjustmentsProvider(
    "payrollAdjustmentsProvider", [](Ref& ref, const PayrollKey& /*key*/) {
      web_cache(ref);
      ref.watch(realtimeEpochProvider, std::string("/staff/adjustments"));
      return ref.read(apiProvider)->staff().list_adjustments();
    });

PayrollPageModel::PayrollPageModel(QObject* parent)
    : ScreenModel(parent),
      slips_({"id", "name", "base", "salaryMissing", "ot", "bonuses", "deductions", "advance", "net", "carries",
              "paid", "paidMethod", "canMarkPaid"},
             "id") {
  use_failure_words_of(team_failure_words);
  connect(this, &ScreenModel::permissionsChanged, this, [this] {
    // Payroll is read only with payroll access: the reads start once it is known.
    if (can_any({"hr.payroll.read", "hr.payroll.run"}) != readable_) refresh_reads();
    else rebuild();
  });
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
      if (s == Qt::ApplicationActive) resumed();
    });
  }
}

void PayrollPageModel::resumed() {
  if (container() == nullptr || !last_loaded_ms_) return;
  const int64_t now = container()->clock().now_ms();
  if (now - *last_loaded_ms_ < kResumeMs) return;
  last_loaded_ms_ = now;
  refetch();
}

void PayrollPageModel::reload() {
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
  if (container() != nullptr && tab_ == "payslips" && !month_) {
    // The tab and month come back from the page's memory.
    const DashMemo memo = container()->read(dashListMemoryProvider)->recall(kPayrollMemoryKey);
    const auto t = memo.string("tab");
    if (t && std::find(std::begin(kTabs), std::end(kTabs), *t) != std::end(kTabs)) tab_ = *t;
    const auto m = memo.string("month");
    if (m && !m->empty()) month_ = m;
  }
  readable_ = can_any({"hr.payroll.read", "hr.payroll.run"});
  // Bonuses and deductions may be read by those who record them, without payroll access.
  if (!org().empty() && (readable_ || canRecord()))
    follow(payrollAdjustmentsProvider, PayrollKey{org(), ""}, [this](const AsyncValue<std::vector<api::Adjustment>>& v) {
    set_fetching(3, v.loading);
    if (v.has_value()) {
      // A refresh that failed keeps the list shown and says so.
      show_refresh_failure(this, container(), watches_[3], v.error, true, v.retrying);
      adjustments_ = *v.value;
      lines_error_.clear();
    } else if (v.has_error() && !v.retrying) {
      lines_error_ = q(team_error_text(v.error, container()));
    } else {
      lines_error_.clear();
    }
    emit_once_read(&PayrollPageModel::linesChanged);
  });
  if (org().empty() || !readable_) {
    rebuild();
    emit_once_read(&PayrollPageModel::linesChanged);
    return;
  }
  // The pay lists carry the organisation's logo: its brand is read ahead.
  prefetch(*container(), publicBrandProvider, org());
  watch(payrollCurrentProvider, PayrollKey{org(), ""}, [this](const AsyncValue<api::CurrentPayroll>& v) {
    set_fetching(0, v.loading);
    show_refresh_failure(this, container(), watches_[0], v.error, v.has_value(), v.retrying);
    if (v.has_value() && !last_loaded_ms_ && container() != nullptr) last_loaded_ms_ = container()->clock().now_ms();
    if (v.has_value()) current_ = *v.value;
    list_error_ = v.has_error() && !v.has_value() && !v.retrying ? q(team_error_text(v.error, container()))
                                                                 : QString();
    rebuild();
  });
  follow(staffActiveEmployeesProvider, std::string(), [this](const AsyncValue<std::vector<api::Employee>>& v) {
    set_fetching(1, v.loading);
    show_refresh_failure(this, container(), watches_[1], v.error, v.has_value(), v.retrying);
    if (!v.has_value()) return;
    people_.clear();
    for (const auto& e : *v.value) people_[e.id] = e;
    rebuild();
  });
  follow(branchesProvider, std::string(), [this](const AsyncValue<std::optional<std::vector<BranchRecord>>>& v) {
    if (v.has_value() && *v.value) branches_ = **v.value;
    emit_once_read(&PayrollPageModel::listsChanged);
  });
  follow(payrollAdvancesProvider, PayrollKey{org(), ""}, [this](const AsyncValue<std::vector<api::SalaryAdvance>>& v) {
    set_fetching(4, v.loading);
    show_refresh_failure(this, container(), watches_[4], v.error, v.has_value(), v.retrying);
    if (v.has_value()) advances_ = *v.value;
    advances_error_ = v.has_error() && !v.has_value() && !v.retrying
                          ? q(team_error_text(v.error, container()))
                          : QString();
    emit_once_read(&PayrollPageModel::listsChanged);
  });
  follow(payrollExpensesProvider, PayrollKey{org(), branch()},
         [this](const AsyncValue<std::vector<api::ExpenseAdvance>>& v) {
           set_fetching(5, v.loading);
           show_refresh_failure(this, container(), watches_[5], v.error, v.has_value(), v.retrying);
           if (v.has_value()) expenses_ = *v.value;
           expenses_error_ = v.has_error() && !v.has_value() && !v.retrying
                                 ? q(team_error_text(v.error, container()))
                                 : QString();
           emit_once_read(&PayrollPageModel::listsChanged);
         });
}

bool PayrollPageModel::fetching() const {
  // The month's own reads, and the read of the tab that is open.
  if (fetching_[0] || fetching_[1] || fetching_[2]) return true;
  if (tab_ == "lines") return fetching_[3];
  if (tab_ == "advances") return fetching_[4];
  if (tab_ == "expenses") return fetching_[5];
  return tab_ == "history" && history_period_ && fetching_[6];
}

void PayrollPageModel::set_fetching(size_t read, bool loading) {
  if (fetching_[read] == loading) return;
  const bool before = fetching();
  fetching_[read] = loading;
  if (fetching() != before) emit fetchingChanged();
}

void PayrollPageModel::rebuild() {
  shown_ = payroll::payroll_shown(current_, month_, older_slips_, people_, [this](const std::string& a, const std::string& b) {
    return month_label(a, b);
  });
  if (!shown_.older) set_fetching(2, false);
  // An older month is read on its own; the read follows the month shown.
  if (shown_.older) {
    const std::string key = (shown_.older->status == "draft" ? "draft:" : "frozen:") + shown_.older->id;
    if (key != older_key_ && container() != nullptr) {
      older_key_ = key;
      older_slips_.reset();
      follow(payrollOlderSlipsProvider, PayrollKey{org(), key}, [this, key](const AsyncValue<payroll::OlderSlips>& v) {
        if (key != older_key_) return;
        set_fetching(2, v.loading);
        show_refresh_failure(this, container(), watches_[2], v.error, v.has_value(), v.retrying);
        if (!v.has_value()) return;
        older_slips_ = *v.value;
        rebuild();
      });
      shown_ = payroll::payroll_shown(current_, month_, older_slips_, people_, [this](const std::string& a, const std::string& b) {
    return month_label(a, b);
  });
    }
  }
  std::vector<QVariantMap> rows;
  const bool approved = shown_.phase == PayPhase::approved;
  for (const auto& r : shown_.rows) {
    const auto lines = payroll::payslip_lines(r, [this](int64_t p) { return money(p); });
    std::string paid;
    if (r.paid_method) {
      const std::string key = "kelmo.pay_" + *r.paid_method;
      const std::string t = text(key);
      paid = t == key ? *r.paid_method : t;
    } else if (!(approved && canRun())) {
      paid = shown_.phase == PayPhase::open ? text("kelmo.estimate") : "—";
    }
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
  emit shownChanged();
}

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
  emit fetchingChanged();
}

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
  if (!older_key_.empty()) container()->invalidate(payrollOlderSlipsProvider, PayrollKey{org(), older_key_}.key_text());
  else container()->invalidate(payrollCurrentProvider, PayrollKey{org(), ""}.key_text());
}

void PayrollPageModel::go(const QString& path) {
  if (container()) container()->notifier(routerLocationProvider).go(path.toStdString());
}

void PayrollPageModel::refetch() { invalidate({"/staff"}); }

std::string PayrollPageModel::money(int64_t piastres) const {
  try {
    if (container() != nullptr) return container()->read(formatProvider).fmt_money(static_cast<double>(piastres));
  } catch (const std::exception&) {
  }
  const std::string sign = piastres < 0 ? "\u2212" : "";
  return sign + text("kelmo.egp", Json::object().add("amount", egp_text(piastres < 0 ? -piastres : piastres)));
}

std::string PayrollPageModel::date_text(const std::string& date) const {
  try {
    if (container() != nullptr) return container()->read(formatProvider).fmt_date(date);
  } catch (const std::exception&) {
  }
  return date;
}

std::string PayrollPageModel::today() const { return business_today(container()); }

std::string PayrollPageModel::month_label(const std::string& start, const std::string& end) const {
  if (payroll::is_whole_month(start, end)) {
    try {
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

QString PayrollPageModel::olderTitle() const {
  if (!shown_.older) return {};
  return qtext("kelmo.viewingOlder",
               Json::object().add("month", month_label(shown_.older->start_date, shown_.older->end_date)));
}

QVariantList PayrollPageModel::unsettled() const {
  QVariantList out;
  for (const auto& u : shown_.unsettled) {
    if (shown_.older && shown_.older->id == u.period_id) continue;
    std::string status;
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
  const int64_t missing = shown_.phase == PayPhase::open ? shown_.missing_count : 0;
  return q(text("kelmoOps.nextLabel") + " " +
           text(payroll::next_step_key(shown_.phase, missing, shown_.totals.paid, shown_.totals.people)));
}

QVariantMap PayrollPageModel::figures() const {
  const auto& t = shown_.totals;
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
  for (const auto& r : shown_.missing) names += (names.empty() ? "" : text("common.listSeparator")) + r.name;
  const std::string hint = text("kelmo.salaryMissingHint");
  return q(names.empty() ? hint : names + ". " + hint);
}

QVariantList PayrollPageModel::history() const {
  QVariantList out;
  if (!shown_.current) return out;
  for (const auto& p : shown_.current->history) {
    const bool unsettled = payroll::is_unsettled_status(p.status);
    std::string sub = date_text(p.start_date) + " → " + date_text(p.end_date);
    if (unsettled) sub += " · " + text("kelmo.notFullyPaid");
    const PayPhase ph = payroll::phase_of(p.status);
    out.append(QVariantMap{{"id", q(p.id)},
                           {"title", q(p.name)},
                           {"subtitle", q(sub)},
                           {"net", q(money(p.total_net_piastres))},
                           {"phase", q(payroll::phase_name(ph))},
                           {"phaseLabel", qtext(std::string("kelmo.phase_") + payroll::phase_name(ph))},
                           {"unsettled", unsettled}});
  }
  return out;
}

void PayrollPageModel::warmTab(const QString& tab) {
  if (container() == nullptr || org().empty() || !can_any({"hr.payroll.read", "hr.payroll.run"})) return;
  if (tab == "lines") prefetch(*container(), payrollAdjustmentsProvider, PayrollKey{org(), ""});
  else if (tab == "advances") prefetch(*container(), payrollAdvancesProvider, PayrollKey{org(), ""});
  else if (tab == "expenses") prefetch(*container(), payrollExpensesProvider, PayrollKey{org(), branch()});
}

void PayrollPageModel::warmEmployees() {
  if (container() != nullptr && !org().empty()) warm_employees(*container(), org());
}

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
  for (const auto& p : shown_.current->history)
    if (p.id == want) return warm(payroll::is_unsettled_status(p.status) ? p.status : "paid");
}

void PayrollPageModel::openHistory(const QString& id) {
  if (!shown_.current || container() == nullptr) return;
  const auto& list = shown_.current->history;
  const auto it = std::find_if(list.begin(), list.end(), [&](const api::PayrollPeriod& p) { return p.id == id.toStdString(); });
  if (it == list.end()) return;
  history_period_ = *it;
  history_slips_.reset();
  history_error_.clear();
  const std::string key = "frozen:" + it->id;
  follow(payrollOlderSlipsProvider, PayrollKey{org(), key}, [this, key](const AsyncValue<payroll::OlderSlips>& v) {
    if (!history_period_ || "frozen:" + history_period_->id != key) return;
    set_fetching(6, v.loading);
    show_refresh_failure(this, container(), watches_[2], v.error, v.has_value(), v.retrying);
    if (v.has_value()) {
      if (const auto* frozen = std::get_if<std::vector<api::Payslip>>(&*v.value)) history_slips_ = *frozen;
      history_error_.clear();
    } else if (v.has_error() && !v.retrying) {
      history_error_ = q(team_error_text(v.error, container()));
    } else {
      history_error_.clear();
    }
    emit historyChanged();
  });
  emit historyChanged();
}

void PayrollPageModel::closeHistory() {
  set_fetching(6, false);
  history_period_.reset();
  history_slips_.reset();
  history_error_.clear();
  emit historyChanged();
}

void PayrollPageModel::retryHistory() {
  if (history_period_ && container() != nullptr)
    container()->invalidate(payrollOlderSlipsProvider, PayrollKey{org(), "frozen:" + history_period_->id}.key_text());
}

QVariantMap PayrollPageModel::historySheet() const {
  if (!history_period_) return {};
  const std::string& status = history_period_->status;
  const bool frozen = status == "generated" || status == "paid" || status == "closed";
  QVariantList rows;
  for (const auto& p : history_slips_.value_or(std::vector<api::Payslip>{})) {
    std::string name = p.employee_name.value_or("");
    if (name.empty()) {
      const auto who = people_.find(p.employee_id);
      name = who != people_.end() ? who->second.name : "—";
    }
    std::string paid;
    if (p.paid_method && !p.paid_method->empty()) {
      const std::string key = "kelmo.pay_" + *p.paid_method;
      const std::string t = text(key);
      paid = t == key ? *p.paid_method : t;
    } else {
      paid = text("kelmo.unpaid");
    }
    rows.append(QVariantMap{{"id", q(p.employee_id)}, {"title", q(name)}, {"subtitle", q(paid)}, {"net", q(money(p.net_piastres))}});
  }
  return QVariantMap{{"id", q(history_period_->id)},
                     {"title", q(history_period_->name)},
                     {"subtitle", qtext(frozen ? "kelmo.frozenHint" : "kelmo.neverApproved")},
                     {"loading", !history_slips_ && history_error_.isEmpty()},
                     {"error", history_error_},
                     {"rows", rows}};
}

QVariantList PayrollPageModel::advances() const {
  QVariantList out;
  if (!advances_) return out;
  for (const auto& a : *advances_) {
    std::string meta = text("kelmo.advanceMeta", Json::object().add("amount", money(a.amount_piastres)).add("count", a.installments));
    if (a.reason && !a.reason->empty()) meta += " · " + *a.reason;
    const std::string key = "kelmo.advance_" + a.status;
    const std::string status = text(key);
    out.append(QVariantMap{{"id", q(a.id)},
                           {"title", q(a.employee_name.value_or("—"))},
                           {"meta", q(meta)},
                           {"status", q(a.status)},
                           {"statusLabel", q(status == key ? a.status : status)},
                           {"remaining", a.status == "approved"
                                             ? qtext("kelmo.remaining", Json::object().add("amount", money(a.remaining_piastres)))
                                             : QString()},
                           // How the advance stands against its cap; the owner's wording for
                           // those who run payroll everywhere.
                           {"capShown", a.status == "pending" || a.status == "approved"},
                           {"withinCap", a.within_cap},
                           {"capLabel", qtext(a.within_cap ? "kelmo.withinCap"
                                              : can_everywhere(container(), "hr.payroll.run") ? "kelmo.overCap"
                                                                                               : "kelmo.overCapOwner")},
                           {"capFigures", a.cap_piastres ? qtext("kelmo.capFigures", Json::object()
                                                                                     .add("owed", money(a.outstanding_piastres))
                                                                                     .add("cap", money(*a.cap_piastres)))
                                                         : QString()},
                           {"canReview", canDecide() && a.status == "pending"},
                           {"amountText", q(payroll::pounds_text(a.amount_piastres))},
                           {"amountPiastres", static_cast<double>(a.amount_piastres)},
                           {"installments", static_cast<int>(a.installments)}});
  }
  return out;
}

QVariantList PayrollPageModel::expenses() const {
  QVariantList out;
  if (!expenses_) return out;
  for (const auto& e : *expenses_) {
    std::vector<std::string> parts{e.purpose, date_text(e.given_on)};
    const std::string key = "kelmo.via_" + e.via;
    const std::string via = text(key);
    parts.push_back(via == key ? e.via : via);
    if (e.handed_by_name) parts.push_back(*e.handed_by_name);
    std::string meta;
    for (const auto& p : parts)
      if (!p.empty()) meta += (meta.empty() ? "" : " · ") + p;
    out.append(QVariantMap{{"id", q(e.id)},
                           {"title", q(e.employee_name)},
                           {"employeeId", q(e.employee_id)},
                           {"meta", q(meta)},
                           {"amount", q(money(e.amount_piastres))},
                           // Money taken from the till may be tagged to the wrong person: the owner corrects it.
                           {"canCorrect", e.via == "till" && can_everywhere(container(), "hr.payroll.run")}});
  }
  return out;
}

QVariantList PayrollPageModel::people() const {
  QVariantList out;
  std::vector<const api::Employee*> list;
  for (const auto& [id, e] : people_) list.push_back(&e);
  std::sort(list.begin(), list.end(), [](const api::Employee* a, const api::Employee* b) { return a->name < b->name; });
  for (const auto* e : list) out.append(QVariantMap{{"value", q(e->id)}, {"label", q(e->name)}});
  return out;
}

QString PayrollPageModel::approveBody() const {
  const std::string today = PayrollPageModel::today();
  // Days of the month still to come are said first: they are what the
  // approver most needs to weigh before freezing the month.
  std::string body;
  const int64_t ahead = shown_.period && !today.empty() ? payroll::days_still_to_come(shown_.period->end_date, today) : 0;
  if (ahead > 0) body = text("kelmo.approveDaysAhead", Json::object().add("count", ahead)) + " ";
  body += text("kelmoOps.approveTotals",
               Json::object().add("people", shown_.totals.people).add("net", money(shown_.totals.net)));
  return q(body + " " + text("kelmo.approveHint"));
}

void PayrollPageModel::approve() {
  // Approving is held back while someone of the month has no salary.
  if (!showApprove() || shown_.missing_count > 0) return;
  const std::string id = shown_.period->id;
  write<std::vector<api::Payslip>>(
      [id](api::DashboardApi& a) { return a.staff().generate_period(id); }, {"/staff"}, {},
      WriteNotice{"kelmo.approved", Json::object()});
}

QVariantMap PayrollPageModel::reopen(const QString& reason) {
  if (!showReopen()) return {{"form", qtext("errors.unauthorized")}};
  const std::string why = payroll_trimmed(reason);
  if (why.empty()) return {{"reason", qtext("kelmo.reasonRequired")}};
  if (saving("reopen")) return {};
  api::PeriodStatusRequest body;
  body.status = "draft";
  body.reason = why;
  const std::string id = shown_.period->id;
  write<api::PayrollPeriod>(track<api::PayrollPeriod>("reopen", [id, body](api::DashboardApi& a) { return a.staff().set_period_status(body, id); }),
                            {"/staff"}, [this](const api::PayrollPeriod&) { emit written(); },
                            WriteNotice{"kelmo.reopened", Json::object()});
  return {};
}

QVariantMap PayrollPageModel::slip(const QString& employeeId) const {
  const std::string id = employeeId.toStdString();
  for (const auto& r : shown_.rows) {
    if (r.employee_id != id) continue;
    auto it = people_.find(id);
    std::string method = it == people_.end() ? "" : it->second.pay_method;
    if (method != "cash" && method != "bank" && method != "wallet") method = "cash";
    const bool first = shown_.paid_by_hand_count == 0;
    return QVariantMap{
        {"id", q(id)},
        {"periodId", q(shown_.period ? shown_.period->id : std::string())},
        {"name", q(r.name)},
        {"method", q(method)},
        {"title", qtext("kelmo.markPaidTitle", Json::object().add("name", r.name))},
        {"subtitle", q(text("kelmoOps.markPaidAmount", Json::object().add("amount", money(r.net_piastres)).add("name", r.name)) +
                       " " + text(first ? "kelmoOps.markPaidFirst" : "kelmo.markPaidHint"))},
        {"net", q(money(r.net_piastres))},
        // The sheet's subtitle: figures still moving, or frozen once approved.
        {"sheetHint", qtext(shown_.phase == PayPhase::open ? "kelmo.estimateHint" : "kelmo.frozenHint")},
        {"carryHint", r.carry_out_piastres > 0
                          ? qtext("kelmo.carryHint", Json::object().add("amount", money(r.carry_out_piastres)))
                          : QString()},
    };
  }
  return {};
}

void PayrollPageModel::markPaid(const QString& employeeId, const QString& method) {
  if (!shown_.period || !canRun() || shown_.phase != PayPhase::approved) return;
  const std::string m = method.toStdString();
  if (m != "cash" && m != "bank" && m != "wallet") return;
  api::MarkPaid body;
  body.method = m;
  const std::string period = shown_.period->id;
  const std::string employee = employeeId.toStdString();
  write<api::Payslip>([=](api::DashboardApi& a) { return a.staff().mark_paid(body, period, employee); }, {"/staff"},
                      [this](const api::Payslip&) { emit written(); }, WriteNotice{"kelmo.markedPaid", Json::object()});
}

QVariantList PayrollPageModel::slipLines(const QString& employeeId) const {
  QVariantList out;
  const std::string id = employeeId.toStdString();
  const auto row = std::find_if(shown_.rows.begin(), shown_.rows.end(), [&](const SlipRow& r) { return r.employee_id == id; });
  if (row == shown_.rows.end()) return out;
  const bool open = slipEditable();
  for (const auto& l : payroll::payslip_lines(*row, [this](int64_t p) { return money(p); })) {
    // A rule-made or manual deduction, or a restorable one, is the deduction
    // right's; a manual bonus is the bonus right's.
    const bool touch = l.remove_kind == std::optional<std::string>("deduction") || l.from_rule || l.unwaive_id
                           ? canCorrect()
                           : canAddBonus();
    std::string label = l.text;
    if (l.label_key) {
      const std::string t = text(*l.label_key, l.vars);
      if (t != *l.label_key) label = t;
    }
    std::string note;
    if (l.waived) note = l.waive_reason ? text("kelmo.lineWaivedWhy", Json::object().add("reason", *l.waive_reason))
                                        : text("kelmo.lineWaived");
    else if (l.override_reason) note = text("kelmo.lineOverriddenWhy", Json::object().add("reason", *l.override_reason));
    else if (l.from_rule) note = text("kelmo.ruleLine");
    else if (l.remove_id) note = text("kelmo.manualLine");
    out.append(QVariantMap{{"key", q(l.key)},
                           {"label", q(label)},
                           {"amount", q(l.piastres > 0 ? "+" + money(l.piastres) : money(l.piastres))},
                           {"negative", l.piastres < 0},
                           {"waived", l.waived},
                           {"note", q(note)},
                           {"canCorrect", open && canCorrect() && l.waive_id.has_value()},
                           {"canUnwaive", open && canCorrect() && l.unwaive_id.has_value()},
                           {"unwaiveId", q(l.unwaive_id.value_or(""))},
                           {"canRemove", open && touch && l.remove_id.has_value()},
                           {"removeKind", q(l.remove_kind.value_or(""))},
                           {"removeId", q(l.remove_id.value_or(""))},
                           {"deductionId", q(l.waive_id.value_or(""))},
                           // A deduction's amount as a positive figure, as the override field takes it.
                           {"amountText", q(payroll::pounds_text(l.piastres < 0 ? -l.piastres : l.piastres))},
                           {"piastres", static_cast<double>(l.piastres)}});
  }
  return out;
}

QVariantMap PayrollPageModel::overrideDeduction(const QString& id, const QVariant& amount, const QString& reason) {
  if (!canCorrect()) return {{"form", qtext("errors.unauthorized")}};
  const auto typed = payroll::dialog_money(amount, true);
  QVariantMap problems;
  if (!typed.piastres) problems["amount"] = qtext(typed.error);
  const std::string why = payroll_trimmed(reason);
  if (why.empty()) problems["reason"] = qtext("kelmo.reasonRequired");
  if (!problems.isEmpty()) return problems;
  api::OverrideDeductionRequest body;
  body.amount_piastres = *typed.piastres;
  body.reason = why;
  // One save of a dialog at a time: a second press (or Enter) while the first is on its way sends nothing.
  if (saving("correct")) return {};
  const std::string line = id.toStdString();
  write<api::PayrollAdjustment>(track<api::PayrollAdjustment>("correct", [=](api::DashboardApi& a) { return a.staff().override_deduction(body, line); }),
                                {"/staff"}, [this](const api::PayrollAdjustment&) { emit written(); },
                                WriteNotice{"kelmo.overridden", Json::object()});
  return {};
}

QVariantMap PayrollPageModel::waiveDeduction(const QString& id, const QString& reason) {
  if (!canCorrect()) return {{"form", qtext("errors.unauthorized")}};
  const std::string why = payroll_trimmed(reason);
  if (why.empty()) return {{"reason", qtext("kelmo.reasonRequired")}};
  api::WaiveDeductionRequest body;
  body.reason = why;
  // One save of a dialog at a time: a second press (or Enter) while the first is on its way sends nothing.
  if (saving("lineReason")) return {};
  const std::string line = id.toStdString();
  write<api::PayrollAdjustment>(track<api::PayrollAdjustment>("lineReason", [=](api::DashboardApi& a) { return a.staff().waive_deduction(body, line); }), {"/staff"},
                                [this](const api::PayrollAdjustment&) { emit written(); },
                                WriteNotice{"kelmo.waived", Json::object()});
  return {};
}

QVariantMap PayrollPageModel::unwaiveDeduction(const QString& id, const QString& reason) {
  if (!canCorrect()) return {{"form", qtext("errors.unauthorized")}};
  const std::string why = payroll_trimmed(reason);
  if (why.empty()) return {{"reason", qtext("kelmo.reasonRequired")}};
  api::WaiveDeductionRequest body;
  body.reason = why;
  // One save of a dialog at a time: a second press (or Enter) while the first is on its way sends nothing.
  if (saving("lineReason")) return {};
  const std::string line = id.toStdString();
  write<api::PayrollAdjustment>(track<api::PayrollAdjustment>("lineReason", [=](api::DashboardApi& a) { return a.staff().unwaive_deduction(body, line); }),
                                {"/staff"}, [this](const api::PayrollAdjustment&) { emit written(); },
                                WriteNotice{"kelmo.unwaived", Json::object()});
  return {};
}

void PayrollPageModel::deleteLine(const QString& kind, const QString& id) {
  const bool bonus = kind == "bonus";
  if (!slipEditable() || !(bonus ? canAddBonus() : canCorrect()) || id.isEmpty()) return;
  const std::string line = id.toStdString();
  write<Done>([=](api::DashboardApi& a) { return bonus ? a.staff().delete_bonus(line) : a.staff().delete_deduction(line); },
              {"/staff"}, {}, WriteNotice{"kelmo.lineDeleted", Json::object()});
}

QVariantMap PayrollPageModel::recordAdvance(const QString& employeeId, const QVariant& amount,
                                            const QVariant& installments, const QString& reason) {
  if (!canDecide()) return {{"form", qtext("errors.unauthorized")}};
  QVariantMap problems;
  if (employeeId.isEmpty()) problems["person"] = qtext("staff.pickEmployee");
  const auto typed = payroll::dialog_money(amount);
  if (!typed.piastres) problems["amount"] = qtext(typed.error);
  const auto count = payroll::whole_installments(installments);
  if (!count) problems["installments"] = qtext("kelmo.installmentsHint");
  if (!problems.isEmpty()) return problems;
  api::RecordAdvance body;
  body.employee_id = employeeId.toStdString();
  body.amount_piastres = *typed.piastres;
  body.installments = *count;
  const std::string why = payroll_trimmed(reason);
  if (!why.empty()) body.reason = why;
  else body.explicit_nulls.insert("reason");
  // One save of a dialog at a time: a second press (or Enter) while the first is on its way sends nothing.
  if (saving("advance")) return {};
  write<api::SalaryAdvance>(track<api::SalaryAdvance>("advance", [body](api::DashboardApi& a) { return a.staff().record_advance(body); }), {"/staff"},
                            [this](const api::SalaryAdvance&) { emit written(); },
                            WriteNotice{"kelmo.advanceRecorded", Json::object()});
  return {};
}

QVariantMap PayrollPageModel::reviewAdvance(const QString& id, const QVariant& amount, const QVariant& installments,
                                            const QString& note) {
  if (!canDecide()) return {{"form", qtext("errors.unauthorized")}};
  if (!advances_) return {{"form", qtext("errors.notFound")}};
  const auto it = std::find_if(advances_->begin(), advances_->end(),
                               [&](const api::SalaryAdvance& a) { return a.id == id.toStdString(); });
  if (it == advances_->end()) return {{"form", qtext("errors.notFound")}};
  QVariantMap problems;
  const auto typed = payroll::dialog_money(amount);
  if (!typed.piastres) problems["amount"] = qtext(typed.error);
  const auto count = payroll::whole_installments(installments);
  if (!count) problems["installments"] = qtext("kelmo.installmentsHint");
  if (!problems.isEmpty()) return problems;
  api::ReviewAdvance body;
  body.approve = true;
  // The requested amount stands unless another one was typed.
  if (*typed.piastres != it->amount_piastres) body.amount_piastres = *typed.piastres;
  else body.explicit_nulls.insert("amount_piastres");
  body.installments = *count;
  const std::string why = payroll_trimmed(note);
  if (!why.empty()) body.note = why;
  else body.explicit_nulls.insert("note");
  // One save of a dialog at a time: a second press (or Enter) while the first is on its way sends nothing.
  if (saving("review")) return {};
  const std::string advance = it->id;
  auto words = team_words(container());
  write<api::SalaryAdvance>(
      track<api::SalaryAdvance>("review", [=](api::DashboardApi& a) {
        return a.staff().review_advance(body, advance).recover([words](std::exception_ptr error) -> api::SalaryAdvance {
          throw_worded(error, words, payroll::ReasonFor::none, false);
        });
      }),
      {"/staff"}, [this](const api::SalaryAdvance&) { emit written(); }, WriteNotice{"staff.decisionSaved", Json::object()});
  return {};
}

QVariantMap PayrollPageModel::logExpense(const QString& employeeId, const QVariant& amount, const QString& purpose,
                                         const QString& via, const QString& givenOn, const QString& branchId) {
  if (!canLog()) return {{"form", qtext("errors.unauthorized")}};
  QVariantMap problems;
  if (employeeId.isEmpty()) problems["person"] = qtext("staff.pickEmployee");
  const auto typed = payroll::dialog_money(amount);
  if (!typed.piastres) problems["amount"] = qtext(typed.error);
  const std::string what = payroll_trimmed(purpose);
  if (what.empty()) problems["purpose"] = qtext("kelmo.purposeRequired");
  const std::string day = givenOn.toStdString();
  if (!payroll::is_month_text(day.substr(0, 7)) || day.size() != 10 || payroll::month_end(day) < day)
    problems["givenOn"] = qtext("kelmo.dateRequired");
  if (branchId.isEmpty()) problems["branch"] = qtext("kelmo.pickBranch");
  const std::string how = via.toStdString();
  if (how != "safe" && how != "bank") problems["form"] = qtext("kelmo.viaRequired");
  if (!problems.isEmpty()) return problems;
  api::NewExpenseAdvance body;
  body.employee_id = employeeId.toStdString();
  body.amount_piastres = *typed.piastres;
  body.purpose = what;
  body.via = how;
  body.given_on = day;
  body.branch_id = branchId.toStdString();
  // One save of a dialog at a time: a second press (or Enter) while the first is on its way sends nothing.
  if (saving("expense")) return {};
  write<api::ExpenseAdvance>(track<api::ExpenseAdvance>("expense", [body](api::DashboardApi& a) { return a.staff().log_expense_advance(body); }), {"/staff"},
                             [this](const api::ExpenseAdvance&) { emit written(); },
                             WriteNotice{"kelmo.expenseLogged", Json::object()});
  return {};
}

QVariantMap PayrollPageModel::correctExpense(const QString& id, const QString& mode, const QString& employeeId,
                                             const QString& reason) {
  if (!can_everywhere(container(), "hr.payroll.run")) return {{"form", qtext("errors.unauthorized")}};
  if (!expenses_) return {{"form", qtext("errors.notFound")}};
  const auto it = std::find_if(expenses_->begin(), expenses_->end(),
                               [&](const api::ExpenseAdvance& e) { return e.id == id.toStdString(); });
  if (it == expenses_->end()) return {{"form", qtext("errors.notFound")}};
  QVariantMap problems;
  const bool clear = mode == "clear";
  const std::string to = employeeId.toStdString();
  if (!clear && (to.empty() || to == it->employee_id)) problems["person"] = qtext("kelmo.pickSomeoneElse");
  const std::string why = payroll_trimmed(reason);
  if (why.empty()) problems["reason"] = qtext("kelmo.reasonRequired");
  if (!problems.isEmpty()) return problems;
  // One save of a dialog at a time: a second press (or Enter) while the first is on its way sends nothing.
  if (saving("correctTag")) return {};
  const std::string advance = it->id;
  auto words = team_words(container());
  if (clear) {
    write<Done>(track<Done>("correctTag", [=](api::DashboardApi& a) {
                  return a.staff().clear_expense_advance(advance, why).recover([words](std::exception_ptr e) -> Done {
                    throw_worded(e, words, payroll::ReasonFor::correctAdvance, false);
                  });
                }),
                {"/staff"}, [this](const Done&) { emit written(); }, WriteNotice{"kelmo.tagCleared", Json::object()});
  } else {
    api::ReassignExpenseAdvance body;
    body.employee_id = to;
    body.reason = why;
    write<api::ExpenseAdvance>(
        track<api::ExpenseAdvance>("correctTag", [=](api::DashboardApi& a) {
          return a.staff().reassign_expense_advance(body, advance).recover([words](std::exception_ptr e) -> api::ExpenseAdvance {
            throw_worded(e, words, payroll::ReasonFor::correctAdvance, false);
          });
        }),
        {"/staff"}, [this](const api::ExpenseAdvance&) { emit written(); }, WriteNotice{"kelmo.tagReassigned", Json::object()});
  }
  return {};
}

QVariantList PayrollPageModel::branches() const {
  QVariantList out;
  for (const auto& b : branches_)
    if (b.is_active && b.kind != "warehouse") out.append(QVariantMap{{"value", q(b.id)}, {"label", q(b.name)}});
  return out;
}

std::optional<payroll::PayslipDoc> PayrollPageModel::payslip_doc(const std::string& employee_id) const {
  const auto row = std::find_if(shown_.rows.begin(), shown_.rows.end(),
                                [&](const SlipRow& r) { return r.employee_id == employee_id; });
  if (row == shown_.rows.end()) return std::nullopt;
  payroll::PayslipDoc doc;
  if (container() != nullptr) {
    try {
      const auto& org = container()->read(currentOrgProvider);
      if (org.has_value() && *org.value) doc.org = (*org.value)->name;
    } catch (const std::exception&) {
    }
  }
  doc.title = text("kelmo.payslip");
  // A month not approved yet prints as what it is: an estimate that follows attendance.
  if (shown_.phase == payroll::PayPhase::open) doc.title += " · " + text("kelmo.estimate");
  doc.employee_label = text("kelmo.employee");
  doc.employee = row->name;
  doc.period_label = text("kelmo.period");
  if (shown_.period) doc.period = date_text(shown_.period->start_date) + " – " + date_text(shown_.period->end_date);
  for (const auto& l : payroll::payslip_lines(*row, [this](int64_t p) { return money(p); })) {
    std::string label = l.text;
    if (l.label_key) {
      const std::string t = text(*l.label_key, l.vars);
      if (t != *l.label_key) label = t;
    }
    payroll::PayslipDocLine line;
    line.label = label;
    line.amount = l.piastres > 0 ? "+" + money(l.piastres) : money(l.piastres);
    line.waived = l.waived;
    if (l.waived)
      line.note = l.waive_reason ? text("kelmo.lineWaivedWhy", Json::object().add("reason", *l.waive_reason))
                                 : text("kelmo.lineWaived");
    doc.lines.push_back(std::move(line));
  }
  doc.net_label = text("kelmo.net");
  doc.net = money(row->net_piastres);
  if (row->carry_out_piastres >= 1) {
    doc.carry_label = text("kelmo.lineCarryOut");
    doc.carry = money(-row->carry_out_piastres);
  }
  doc.rtl = lang() == "ar";
  return doc;
}

void PayrollPageModel::savePayslip(const QString& employeeId) {
  if (container() == nullptr) return;
  const auto doc = payslip_doc(employeeId.toStdString());
  if (!doc) return;
  QString why;
  const QByteArray bytes = payroll::payslip_pdf(*doc, &why);
  if (bytes.isEmpty()) {
    notify(NoticeKind::Error, qtext("kelmo.payslipPdfFailed"));
    return;
  }
  std::shared_ptr<FileGateway> files;
  try {
    files = container()->read(fileGatewayProvider);
  } catch (...) {
    notify_error(std::current_exception());
    return;
  }
  const std::string name = payroll::payslip_file_name(
      doc->employee, shown_.period ? std::optional<std::string>(shown_.period->start_date) : std::nullopt);
  files->save_bytes(bytes, name, "application/pdf")
      .on_complete([this, g = guard()](const Future<std::optional<std::string>>& saved) {
        if (g.alive() && saved.has_error()) notify_error(saved.error());
      });
}

void PayrollPageModel::exportCsv() {
  if (!shown_.period || container() == nullptr) return;
  const std::string id = shown_.period->id;
  const std::string name = payroll::safe_file_name("payroll-" + shown_.period->start_date + ".csv", "payroll.csv");
  std::shared_ptr<FileGateway> files;
  try {
    files = container()->read(fileGatewayProvider);
  } catch (...) {
    notify_error(std::current_exception());
    return;
  }
  api().staff().export_period_csv(id).on_complete([this, g = guard(), files, name](const Future<std::string>& f) {
    if (!g.alive()) return;
    if (f.has_error()) {
      notify(NoticeKind::Error, q(team_error_text(f.error(), container())));
      return;
    }
    save_text(*files, f.get(), name).on_complete([this, g](const Future<std::optional<std::string>>& saved) {
      if (g.alive() && saved.has_error()) notify_error(saved.error());
    });
  });
}

ExcelConfig PayrollPageModel::lists_config() const {
  const payroll::PayLists lists = payroll::pay_lists(shown_.rows, people_);
  const std::string subtitle =
      shown_.period ? date_text(shown_.period->start_date) + " → " + date_text(shown_.period->end_date) : "";
  ExcelConfig config;
  config.file_base_name = "Palvo-Payroll-Transfers";
  struct Sheet {
    const char* name;
    const char* title;
    const char* account;
    const std::vector<payroll::PayListRow>* rows;
  };
  const Sheet sheets[] = {{"kelmo.pay_bank", "kelmo.bankList", "kelmo.iban", &lists.bank},
                          {"kelmo.pay_wallet", "kelmo.walletList", "kelmo.walletNumber", &lists.wallet},
                          {"kelmo.pay_cash", "kelmo.cashList", nullptr, &lists.cash},
                          {"kelmo.payOther", "kelmo.otherList", "kelmo.payMethod", &lists.other}};
  for (const auto& s : sheets) {
    // The "other" list only when someone is on it.
    if (s.rows == &lists.other && lists.other.empty()) continue;
    std::vector<ExcelColumn<payroll::PayListRow>> cols;
    cols.push_back({text("staff.name"), [](const payroll::PayListRow& r) { return LooseValue(r.name); },
                    ExcelColumnType::Text, 26, false});
    if (s.rows == &lists.other) {
      cols.push_back({text(s.account), [this](const payroll::PayListRow& r) {
                        const std::string key = "kelmo.pay_" + r.method;
                        const std::string t = r.method.empty() ? "" : text(key);
                        return LooseValue(t == key ? r.method : t);
                      },
                      ExcelColumnType::Text, 30, false});
    } else if (s.account) {
      cols.push_back({text(s.account), [](const payroll::PayListRow& r) { return LooseValue(r.account); },
                      ExcelColumnType::Text, 30, false});
    }
    cols.push_back({text("kelmo.net"), [](const payroll::PayListRow& r) { return LooseValue(static_cast<double>(r.net_piastres)); },
                    ExcelColumnType::Money, 16, true});
    config.sheets.push_back(ExcelSheet::of(text(s.name), text(s.title), cols, *s.rows, {}, true, subtitle));
  }
  config.subtitle = subtitle;
  // The organisation's own logo heads the sheets when its brand is already read.
  if (container() != nullptr && !org().empty()) {
    const auto& brand = container()->read(publicBrandProvider, org());
    if (brand.value && *brand.value) config.logo_url = export_logo_url(std::optional<Json>((*brand.value)->to_json()));
  }
  return config;
}

void PayrollPageModel::exportLists() {
  if (exporting_ || !shown_.period || container() == nullptr) return;
  const ExcelConfig config = lists_config();
  const bool nothing = std::all_of(config.sheets.begin(), config.sheets.end(),
                                   [](const ExcelSheet& s) { return s.row_count() == 0; });
  if (nothing) {
    notify(NoticeKind::Error, qtext("excel.nothingToExport"));
    return;
  }
  std::shared_ptr<DashExporter> exporter;
  std::optional<Translator> t;
  try {
    exporter = container()->read(exporterProvider);
    t = container()->read(tProvider);
  } catch (...) {
    notify_error(std::current_exception());
    return;
  }
  exporting_ = true;
  emit exportingChanged();
  notify(NoticeKind::Info, qtext("excel.generating"));
  exporter->export_to_excel(config).on_complete([this, g = guard(), t](const Future<ExportOutcome>& done) {
    if (!g.alive()) return;
    if (done.has_error()) {
      notify_error(done.error());
    } else if (const auto message = done.get().message(*t)) {
      notify(done.get().kind == ExportOutcome::Kind::Failed ? NoticeKind::Error : NoticeKind::Success, q(*message));
    }
    exporting_ = false;
    emit exportingChanged();
  });
}

QVariantList PayrollPageModel::payLines() const {
  QVariantList out;
  if (!adjustments_) return out;
  const std::string day = today();
  const auto part = [this](const payroll::TextPart& p) {
    if (p.key.empty()) return p.plain;
    const std::string t = text(p.key, p.vars);
    return t == p.key ? p.plain : t;
  };
  for (const auto& a : *adjustments_) {
    payroll::PayLineRow r = payroll::pay_line_row(a, day, canRun(), canRecord());
    QStringList badges;
    for (auto b : r.badges) {
      if (b.key == "kelmo.monthlyUntil") b.vars = Json::object().add("date", date_text(a.ends_on.value_or("")));
      badges.append(q(part(b)));
    }
    std::vector<std::string> meta;
    if (const std::string why = part(r.reason); !why.empty()) meta.push_back(why);
    if (!r.effective_date.empty()) meta.push_back(date_text(r.effective_date));
    if (r.rejected_note) meta.push_back(text("kelmo.rejectedWhy", Json::object().add("reason", *r.rejected_note)));
    std::string joined;
    for (const auto& m : meta) joined += (joined.empty() ? "" : " · ") + m;
    const std::string status_key = "kelmo.adj_" + r.status;
    const std::string status = text(status_key);
    out.append(QVariantMap{{"key", q(r.key)},
                           {"id", q(r.id)},
                           {"kind", q(r.kind)},
                           {"title", q(r.title)},
                           {"badges", badges},
                           {"meta", q(joined)},
                           {"figure", r.percent ? q(*r.percent + "%") : q(money(r.signed_piastres))},
                           {"status", q(r.status)},
                           {"statusLabel", q(status == status_key ? r.status : status)},
                           {"tone", QString::fromLatin1(payroll::pay_line_tone(r.status))},
                           {"canApprove", r.can_approve},
                           {"canStop", r.can_stop},
                           {"name", q(a.reason)}});
  }
  return out;
}

void PayrollPageModel::retryLines() {
  if (container() == nullptr || org().empty()) return;
  container()->invalidate(payrollAdjustmentsProvider, PayrollKey{org(), ""}.key_text());
}

void PayrollPageModel::retryAdvances() {
  if (container() == nullptr || org().empty()) return;
  container()->invalidate(payrollAdvancesProvider, PayrollKey{org(), ""}.key_text());
}

void PayrollPageModel::retryExpenses() {
  if (container() == nullptr || org().empty()) return;
  container()->invalidate(payrollExpensesProvider, PayrollKey{org(), branch()}.key_text());
}

std::string PayrollPageModel::open_month() const {
  return payroll::first_open_month(current_ ? std::optional<api::PayrollPeriod>(current_->period) : std::nullopt,
                                   today());
}

QString PayrollPageModel::payLineMonth() const { return q(open_month()); }

QString PayrollPageModel::addMonths(const QString& month, int n) const {
  return q(payroll::add_months(month.toStdString(), n));
}

QVariantList PayrollPageModel::payLinePeople() const {
  // Nobody adds a bonus or a deduction to their own pay.
  std::optional<std::string> self;
  try {
    if (container() != nullptr) self = container()->read(currentSessionUserIdProvider);
  } catch (const std::exception&) {
  }
  QVariantList out;
  for (const QVariant& v : people()) {
    const auto it = people_.find(v.toMap().value("value").toString().toStdString());
    if (self && it != people_.end() && it->second.user_id == self) continue;
    out.append(v);
  }
  return out;
}

QVariantMap PayrollPageModel::addPayLine(const QVariantMap& form) {
  const std::string k = form.value("kind").toString().toStdString();
  const bool percent = k == "bonus" && form.value("mode").toString() == "percent";
  QVariantMap problems;
  if (k != "bonus" && k != "deduction") {
    problems["form"] = qtext("errors.unknown");
    return problems;
  }
  if (!can(k == "bonus" ? "hr.adjustments.create" : "hr.deductions.create")) {
    problems["form"] = qtext("errors.unauthorized");
    return problems;
  }
  api::NewAdjustment body;
  body.employee_id = form.value("employeeId").toString().toStdString();
  if (body.employee_id.empty()) problems["person"] = qtext("staff.pickEmployee");
  // One typed figure serves both modes: pounds, or a share of the base salary.
  const std::string figure = form.value("amount").toString().toStdString();
  if (percent) {
    const auto share = payroll::read_percent(figure);
    if (share) body.percent_of_base = *share;
    else problems["amount"] = qtext("kelmo.amountRequired");
    body.explicit_nulls.insert("amount_piastres");
  } else {
    const auto typed = payroll::read_money(figure);
    if (typed.piastres) body.amount_piastres = *typed.piastres;
    else problems["amount"] = qtext(typed.error);
    body.explicit_nulls.insert("percent_of_base");
  }
  body.reason = payroll_trimmed(form.value("reason").toString());
  if (body.reason.empty()) problems["reason"] = qtext("kelmo.reasonRequired");
  const std::string month = form.value("month").toString().toStdString();
  if (!payroll::is_month_text(month)) problems["month"] = qtext("kelmo.monthRequired");
  if (!problems.isEmpty()) return problems;
  // One save at a time: a second press while the first is on its way sends nothing.
  if (saving("payLine")) return {};
  body.kind = k;
  body.recurring = form.value("recurring").toBool();
  body.effective_date = month + "-01";
  auto words = team_words(container());
  write<api::Adjustment>(track<api::Adjustment>("payLine", [body, words](api::DashboardApi& a) {
                           return a.staff().create_adjustment(body).recover([words](std::exception_ptr error) -> api::Adjustment {
                             throw_worded(error, words, payroll::ReasonFor::payLine, true);
                           });
                         }),
                         {"/staff"},
                         [this](const api::Adjustment& added) {
                           notify(added.status == "pending" ? NoticeKind::Info : NoticeKind::Success,
                                  qtext(added.status == "pending" ? "kelmo.payLinePending" : "kelmo.payLineAdded"));
                           emit written();
                         },
                         WriteNotice::none());
  return {};
}

void PayrollPageModel::approveLine(const QString& kind, const QString& id) {
  if (!canRun()) return;
  api::DecidePay body;
  body.approve = true;
  const std::string k = kind.toStdString(), i = id.toStdString();
  write<api::Adjustment>([=](api::DashboardApi& a) { return a.staff().decide_adjustment(body, k, i); }, {"/staff"}, {},
                         WriteNotice{"staff.decisionSaved", Json::object()});
}

QVariantMap PayrollPageModel::rejectLine(const QString& kind, const QString& id, const QString& reason) {
  if (!canRun()) return {{"form", qtext("errors.unauthorized")}};
  const std::string why = payroll_trimmed(reason);
  if (why.empty()) return {{"reason", qtext("kelmo.reasonRequired")}};
  api::DecidePay body;
  body.approve = false;
  body.reason = why;
  // One save of a dialog at a time: a second press (or Enter) while the first is on its way sends nothing.
  if (saving("lineReason")) return {};
  const std::string k = kind.toStdString(), i = id.toStdString();
  auto words = team_words(container());
  write<api::Adjustment>(
      track<api::Adjustment>("lineReason", [=](api::DashboardApi& a) {
        return a.staff().decide_adjustment(body, k, i).recover([words](std::exception_ptr error) -> api::Adjustment {
          throw_worded(error, words, payroll::ReasonFor::decline, false);
        });
      }),
      {"/staff"}, [this](const api::Adjustment&) { emit written(); }, WriteNotice{"staff.decisionSaved", Json::object()});
  return {};
}

QVariantMap PayrollPageModel::stopLine(const QString& kind, const QString& id, const QString& reason) {
  if (!canRecord()) return {{"form", qtext("errors.unauthorized")}};
  const std::string why = payroll_trimmed(reason);
  if (why.empty()) return {{"reason", qtext("kelmo.reasonRequired")}};
  api::StopAdjustment body;
  body.reason = why;
  // One save of a dialog at a time: a second press (or Enter) while the first is on its way sends nothing.
  if (saving("lineReason")) return {};
  const std::string k = kind.toStdString(), i = id.toStdString();
  auto words = team_words(container());
  write<api::Adjustment>(
      track<api::Adjustment>("lineReason", [=](api::DashboardApi& a) {
        return a.staff().stop_adjustment(body, k, i).recover([words](std::exception_ptr error) -> api::Adjustment {
          throw_worded(error, words, payroll::ReasonFor::stopLine, false);
        });
      }),
      {"/staff"},
                         [this](const api::Adjustment&) { emit written(); },
                         WriteNotice{"kelmo.stoppedToast", Json::object()});
  return {};
}

}  // namespace palvo::app::team
