// The expenses tab: the list, logging an expense and correcting one.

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

// Supplies the expenses tab with its rows, logs new expenses and corrects whom an expense is
// tagged to. Logging and correcting follow the same path: permission, field problems gathered in
// one map, a check for a save already running, then a tracked write whose success emits written().
// Logging asks canLog(), while correcting needs the payroll right everywhere, the same right that
// decides canCorrect in the rows. Corrections look the expense up in expenses_, so they are
// refused until that list has loaded.
QVariantList PayrollPageModel::expenses() const {
  QVariantList out;
  if (!expenses_) return out;
  for (const auto& e : *expenses_) {
    std::vector<std::string> parts{e.purpose, date_text(e.given_on)};
    parts.push_back(code_text("kelmo.via_", e.via));
    if (e.handed_by_name) parts.push_back(*e.handed_by_name);
    std::string meta;
    // The separator depends on whether anything has been written yet, not on the position of the
    // part. Parts of "", "3 May" and "Bank" give "3 May · Bank", with no stray dot in front.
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

// Gathers all field problems before returning, so the dialog can mark them together. An empty map
// means the expense was sent or an earlier save is still under way, not that it has been stored.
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
  // The length test runs before month_end, so that call only sees ten characters starting with a
  // valid month. Comparing year-first text also orders the dates: "2024-02-30" is refused because
  // the month ends at "2024-02-29", which sorts before it.
  if (!payroll::is_month_text(day.substr(0, 7)) || day.size() != 10 || payroll::month_end(day) < day)
    problems["givenOn"] = qtext("kelmo.dateRequired");
  if (branchId.isEmpty()) problems["branch"] = qtext("kelmo.pickBranch");
  const std::string how = via.toStdString();
  // Only "safe" and "bank" can be logged here; "till", which expenses() treats as correctable, is
  // refused. The message goes under "form" and not under a field of its own.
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
  auto words = team_words(container());
  write<api::ExpenseAdvance>(track<api::ExpenseAdvance>("expense", [body, words](api::DashboardApi& a) {
                               return pay_worded(a.staff().log_expense_advance(body), words, payroll::ReasonFor::none, false);
                             }),
                             {"/staff"},
                             [this](const api::ExpenseAdvance&) { emit written(); },
                             WriteNotice{"kelmo.expenseLogged", Json::object()});
  return {};
}

// Either clears the tag or moves it to another employee. Only the exact mode "clear" clears; any
// other text is handled as a reassignment.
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
  // Clearing ignores employeeId. When reassigning an expense tagged to "e1", both an empty id and
  // "e1" are refused, while "e2" passes.
  if (!clear && (to.empty() || to == it->employee_id)) problems["person"] = qtext("kelmo.pickSomeoneElse");
  const std::string why = payroll_trimmed(reason);
  if (why.empty()) problems["reason"] = qtext("kelmo.reasonRequired");
  if (!problems.isEmpty()) return problems;
  // One save of a dialog at a time: a second press (or Enter) while the first is on its way sends nothing.
  if (saving("correctTag")) return {};
  // The callbacks outlive this call, so they take a copy of the id and do not reach back into
  // expenses_.
  const std::string advance = it->id;
  auto words = team_words(container());
  // Both branches track under "correctTag", so the single saving check above covers them and a
  // clear cannot overlap a reassignment. They also share the correctAdvance wording for failures,
  // but differ in result type and success notice.
  if (clear) {
    write<Done>(track<Done>("correctTag", [=](api::DashboardApi& a) {
                  return pay_worded(a.staff().clear_expense_advance(advance, why), words, payroll::ReasonFor::correctAdvance, false);
                }),
                {"/staff"}, [this](const Done&) { emit written(); }, WriteNotice{"kelmo.tagCleared", Json::object()});
  } else {
    api::ReassignExpenseAdvance body;
    body.employee_id = to;
    body.reason = why;
    write<api::ExpenseAdvance>(
        track<api::ExpenseAdvance>("correctTag", [=](api::DashboardApi& a) {
          return pay_worded(a.staff().reassign_expense_advance(body, advance), words, payroll::ReasonFor::correctAdvance,
                            false);
        }),
        {"/staff"}, [this](const api::ExpenseAdvance&) { emit written(); }, WriteNotice{"kelmo.tagReassigned", Json::object()});
  }
  return {};
}

// The key includes the current branch, so only that branch's cached list is invalidated. Without
// an organisation there is no meaningful key, and nothing happens.
void PayrollPageModel::retryExpenses() {
  if (container() == nullptr || org().empty()) return;
  container()->invalidate(payrollExpensesProvider, PayrollKey{org(), branch()}.key_text());
}

}  // namespace palvo::app::team
