// The payroll history: the past months, and a settled month in a read-only sheet of its payslips.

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

// Rebuilt from shown_.current on each call, in the order the history arrives; before any payroll
// has loaded the list is empty.
QVariantList PayrollPageModel::history() const {
  QVariantList out;
  if (!shown_.current) return out;
  for (const auto& p : shown_.current->history) {
    // Separate from the phase below: a "generated" month has the approved phase and is still
    // unsettled, so its subtitle gains the "not fully paid" words.
    const bool unsettled = payroll::is_unsettled_status(p.status);
    std::string sub = date_text(p.start_date) + " → " + date_text(p.end_date);
    if (unsettled) sub += " · " + text("kelmo.notFullyPaid");
    const PayPhase ph = payroll::phase_of(p.status);
    out.append(QVariantMap{{"id", q(p.id)},
                           // A whole month by its name in the user's language (the period's own
                           // name is the service's, in one language).
                           {"title", q(month_label(p.start_date, p.end_date))},
                           {"subtitle", q(sub)},
                           {"net", q(money(p.total_net_piastres))},
                           {"phase", q(payroll::phase_name(ph))},
                           {"phaseLabel", qtext(std::string("kelmo.phase_") + payroll::phase_name(ph))},
                           {"unsettled", unsettled}});
  }
  return out;
}

// An id that is not in the loaded history leaves the sheet as it was. The period is copied, so the
// sheet keeps its month when shown_ is later replaced.
void PayrollPageModel::openHistory(const QString& id) {
  if (!shown_.current || container() == nullptr) return;
  const auto& list = shown_.current->history;
  const auto it = std::find_if(list.begin(), list.end(), [&](const api::PayrollPeriod& p) { return p.id == id.toStdString(); });
  if (it == list.end()) return;
  history_period_ = *it;
  // The previous month's slips and error go before the new read starts, or they would stand under
  // the new month's title.
  history_slips_.reset();
  history_error_.clear();
  // retryHistory builds this same "frozen:" key; if the two differed, a retry would invalidate an
  // entry the sheet does not follow.
  const std::string key = "frozen:" + it->id;
  follow(payrollOlderSlipsProvider, PayrollKey{org(), key}, [this, key](const AsyncValue<payroll::OlderSlips>& v) {
    // An answer that comes after the sheet was closed or moved to another month is dropped here.
    if (!history_period_ || "frozen:" + history_period_->id != key) return;
    set_fetching(6, v.loading);
    show_refresh_failure(this, container(), watches_[2], v.error, v.has_value(), v.retrying);
    // A value wins over an error: when a refresh fails with slips already held, the rows stay and
    // show_refresh_failure has been handed the error. The sheet's own error needs no value and no
    // retry under way.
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

// The fetching flag is lowered here because, once history_period_ is reset, the callback in
// openHistory returns before it reaches set_fetching.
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

// An empty map means that no month is open.
QVariantMap PayrollPageModel::historySheet() const {
  if (!history_period_) return {};
  const std::string& status = history_period_->status;
  const bool frozen = status == "generated" || status == "paid" || status == "closed";
  QVariantList rows;
  // Slips that have not arrived give no rows; "loading" and "error" below tell that apart from a
  // month without payslips.
  for (const auto& p : history_slips_.value_or(std::vector<api::Payslip>{})) {
    std::string name = p.employee_name.value_or("");
    if (name.empty()) {
      // The name on the payslip comes first, then the one in people_, then a dash.
      const auto who = people_.find(p.employee_id);
      name = who != people_.end() ? who->second.name : "—";
    }
    std::string paid;
    if (p.paid_method && !p.paid_method->empty()) {
      paid = code_text("kelmo.pay_", *p.paid_method);
    } else {
      paid = text("kelmo.unpaid");
    }
    rows.append(QVariantMap{{"id", q(p.employee_id)}, {"title", q(name)}, {"subtitle", q(paid)}, {"net", q(money(p.net_piastres))}});
  }
  // Loading is derived: no slips yet and no error text. An empty list that has arrived counts as
  // loaded.
  return QVariantMap{{"id", q(history_period_->id)},
                     {"title", q(month_label(history_period_->start_date, history_period_->end_date))},
                     {"subtitle", qtext(frozen ? "kelmo.frozenHint" : "kelmo.neverApproved")},
                     {"loading", !history_slips_ && history_error_.isEmpty()},
                     {"error", history_error_},
                     {"rows", rows}};
}

}  // namespace palvo::app::team
