// The salary advances tab: the list, recording an advance and reviewing one.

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

// Supplies the salary advances tab with its rows and turns its two dialogs into writes. Both
// dialog methods check permission, then pass the typed figures through advance_figures, which adds
// to a shared map of problems keyed by field; a request is built only when that map stays empty.
// The returned map therefore carries refusals, while an empty one means the write was started or
// one was already running. Success is announced later through written(), and failures are reworded
// by pay_worded. The rows and the review lookup both read advances_, and an unset advances_ gives
// an empty list here but a not-found refusal in a review.
QVariantList PayrollPageModel::advances() const {
  QVariantList out;
  if (!advances_) return out;
  for (const auto& a : *advances_) {
    std::string meta = text("kelmo.advanceMeta", Json::object().add("amount", money(a.amount_piastres)).add("count", a.installments));
    if (a.reason && !a.reason->empty()) meta += " · " + *a.reason;
    // Remaining money is filled in only for approved advances, and the cap figures depend on a cap
    // being present. The raw piastres go out as a double because QVariant hands numbers to the
    // interface that way; whole values stay exact up to 2^53.
    out.append(QVariantMap{{"id", q(a.id)},
                           {"title", q(a.employee_name.value_or("—"))},
                           {"meta", q(meta)},
                           {"status", q(a.status)},
                           {"statusLabel", q(code_text("kelmo.advance_", a.status))},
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

// Checks both fields before returning, so a dialog with a bad amount and a bad installment count
// shows both messages at once. Callers must test problems before dereferencing either result,
// since a failed figure comes back empty.
std::pair<payroll::TypedMoney, std::optional<int64_t>> PayrollPageModel::advance_figures(const QVariant& amount,
                                                                                         const QVariant& installments,
                                                                                         QVariantMap& problems) const {
  auto typed = payroll::dialog_money(amount);
  if (!typed.piastres) problems["amount"] = qtext(typed.error);
  const auto count = payroll::whole_installments(installments);
  if (!count) problems["installments"] = qtext("kelmo.installmentsHint");
  return {std::move(typed), count};
}

// Refuses without permission before looking at any field, then gathers the person, amount and
// installment problems together. The saving check comes after validation, so a second press with a
// bad field still gets its messages.
QVariantMap PayrollPageModel::recordAdvance(const QString& employeeId, const QVariant& amount,
                                            const QVariant& installments, const QString& reason) {
  if (!canDecide()) return {{"form", qtext("errors.unauthorized")}};
  QVariantMap problems;
  if (employeeId.isEmpty()) problems["person"] = qtext("staff.pickEmployee");
  const auto [typed, count] = advance_figures(amount, installments, problems);
  if (!problems.isEmpty()) return problems;
  api::RecordAdvance body;
  body.employee_id = employeeId.toStdString();
  // Both optionals hold a value here, because advance_figures records a problem for each missing
  // one and the return above stops on it.
  body.amount_piastres = *typed.piastres;
  body.installments = *count;
  // A reason of only spaces trims to nothing and is listed in explicit_nulls instead of being sent
  // as blank text.
  const std::string why = payroll_trimmed(reason);
  if (!why.empty()) body.reason = why;
  else body.explicit_nulls.insert("reason");
  // One save of a dialog at a time: a second press (or Enter) while the first is on its way sends nothing.
  if (saving("advance")) return {};
  // A refusal reads as the money dialogs word it (an advance over the cap names who may approve it).
  auto words = team_words(container());
  // The key "advance" must match the one tested by saving() above, or a repeated press would not
  // be noticed. The callback captures body and words by value, so it does not depend on this
  // method's locals still existing.
  write<api::SalaryAdvance>(track<api::SalaryAdvance>("advance", [body, words](api::DashboardApi& a) {
                              return pay_worded(a.staff().record_advance(body), words, payroll::ReasonFor::none, false);
                            }),
                            {"/staff"},
                            [this](const api::SalaryAdvance&) { emit written(); },
                            WriteNotice{"kelmo.advanceRecorded", Json::object()});
  return {};
}

// Approves one advance from the loaded list, optionally with a different amount. The row is looked
// up before the figures are checked because the requested amount is needed for the comparison
// further down.
QVariantMap PayrollPageModel::reviewAdvance(const QString& id, const QVariant& amount, const QVariant& installments,
                                            const QString& note) {
  if (!canDecide()) return {{"form", qtext("errors.unauthorized")}};
  if (!advances_) return {{"form", qtext("errors.notFound")}};
  const auto it = std::find_if(advances_->begin(), advances_->end(),
                               [&](const api::SalaryAdvance& a) { return a.id == id.toStdString(); });
  if (it == advances_->end()) return {{"form", qtext("errors.notFound")}};
  QVariantMap problems;
  const auto [typed, count] = advance_figures(amount, installments, problems);
  if (!problems.isEmpty()) return problems;
  api::ReviewAdvance body;
  // For a request of 500000 piastres, a typed 500000 leaves the amount unset and names it in
  // explicit_nulls, while a typed 400000 is sent as the new amount.
  body.approve = true;
  // The requested amount stands unless another one was typed.
  if (*typed.piastres != it->amount_piastres) body.amount_piastres = *typed.piastres;
  else body.explicit_nulls.insert("amount_piastres");
  // Unlike the amount, the installment count is sent even when it was not changed.
  body.installments = *count;
  const std::string why = payroll_trimmed(note);
  if (!why.empty()) body.note = why;
  else body.explicit_nulls.insert("note");
  // One save of a dialog at a time: a second press (or Enter) while the first is on its way sends nothing.
  if (saving("review")) return {};
  // Copies the id out of the row, so the callback holds its own string and not an iterator into
  // advances_, which a reload could invalidate.
  const std::string advance = it->id;
  auto words = team_words(container());
  write<api::SalaryAdvance>(
      track<api::SalaryAdvance>("review", [=](api::DashboardApi& a) {
        return pay_worded(a.staff().review_advance(body, advance), words, payroll::ReasonFor::none, false);
      }),
      {"/staff"}, [this](const api::SalaryAdvance&) { emit written(); }, WriteNotice{"staff.decisionSaved", Json::object()});
  return {};
}

// Invalidates the cached read so that it can be fetched again. The second part of the key is
// empty, so this entry is not tied to a branch, unlike the one in retryExpenses.
void PayrollPageModel::retryAdvances() {
  if (container() == nullptr || org().empty()) return;
  container()->invalidate(payrollAdvancesProvider, PayrollKey{org(), ""}.key_text());
}

}  // namespace palvo::app::team
