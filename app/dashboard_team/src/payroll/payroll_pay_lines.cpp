// The pay lines tab: the bonuses and deductions, adding one, and approving, declining or stopping
// one.

#include "payroll_page_model.h"
#include "payroll_helpers.h"
#include "shared/team_strings.h"

#include "palvo/app/display/display_providers.h"
#include "palvo/app/format/dash_format.h"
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

// Turns the loaded adjustments into rows for display and sends the writes that add, approve,
// decline or stop a pay line. Each row gets its wording, its figure and the two flags for
// approving and stopping, worked out from the status and the viewer's rights. Adding checks the
// form and returns the problems keyed by field. Approving goes straight to a write, while
// declining and stopping share a helper that also takes the typed reason. When no adjustments are
// loaded, the list is empty, just as it is for a loaded list with no lines.
QVariantList PayrollPageModel::payLines() const {
  QVariantList out;
  if (!adjustments_) return out;
  const std::string day = today();
  const auto part = [this](const payroll::TextPart& p) {
    if (p.key.empty()) return p.plain;
    const std::string t = text(p.key, p.vars);
    // A key that comes back unchanged counts as having no wording, so the plain text is shown
    // instead of the raw key.
    return t == p.key ? p.plain : t;
  };
  for (const auto& a : *adjustments_) {
    payroll::PayLineRow r = payroll::pay_line_row(a, day, canRun(), canRecord());
    QStringList badges;
    for (auto b : r.badges) {
      // This badge's date is put into words here, on the loop's own copy of the badge, replacing
      // whatever vars it came with.
      if (b.key == "kelmo.monthlyUntil") b.vars = Json::object().add("date", date_text(a.ends_on.value_or("")));
      badges.append(q(part(b)));
    }
    std::vector<std::string> meta;
    if (const std::string why = part(r.reason); !why.empty()) meta.push_back(why);
    if (!r.effective_date.empty()) meta.push_back(date_text(r.effective_date));
    if (r.rejected_note) meta.push_back(text("kelmo.rejectedWhy", Json::object().add("reason", *r.rejected_note)));
    std::string joined;
    // The separator goes in only once something precedes it: "Overtime" and "1 May" give "Overtime
    // · 1 May", and a single entry stands alone.
    for (const auto& m : meta) joined += (joined.empty() ? "" : " · ") + m;
    const std::string status_key = "kelmo.adj_" + r.status;
    const std::string status = text(status_key);
    // A percentage wins over an amount: a percent of "10" shows as "10%", and the signed piastres
    // are used only when there is none.
    const std::string figure = r.percent ? *r.percent + "%" : money(r.signed_piastres);
    // The line as a reader is handed it: every word it shows.
    std::vector<std::string> spoken{r.title};
    for (const QString& b : badges) spoken.push_back(b.toStdString());
    spoken.insert(spoken.end(), {joined, figure, status == status_key ? r.status : status});
    // The kind and id go out together because approveLine, rejectLine and stopLine need both to
    // address a line.
    out.append(QVariantMap{{"key", q(r.key)},
                           {"id", q(r.id)},
                           {"kind", q(r.kind)},
                           {"title", q(r.title)},
                           {"badges", badges},
                           {"meta", q(joined)},
                           {"figure", q(figure)},
                           {"spoken", q(spoken_line(spoken, rightToLeft()))},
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
  // Drops this organisation's cached entry only; adjustments_ is not touched here.
  container()->invalidate(payrollAdjustmentsProvider, PayrollKey{org(), ""}.key_text());
}

std::string PayrollPageModel::open_month() const {
  // With no current period loaded, the month is worked out from today alone.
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
  // If the session's user cannot be read, self stays unset and the loop below leaves everyone in.
  try {
    if (container() != nullptr) self = container()->read(currentSessionUserIdProvider);
  } catch (const std::exception&) {
  }
  QVariantList out;
  for (const QVariant& v : people()) {
    const auto it = people_.find(v.toMap().value("value").toString().toStdString());
    // Someone with no entry in people_ cannot be matched to the user, so they stay in the list.
    if (self && it != people_.end() && it->second.user_id == self) continue;
    out.append(v);
  }
  return out;
}

QVariantMap PayrollPageModel::addPayLine(const QVariantMap& form) {
  const std::string k = form.value("kind").toString().toStdString();
  // Only a bonus can be a share of the salary. A deduction sent with mode "percent" and amount 10
  // is still read as 10 pounds.
  const bool percent = k == "bonus" && form.value("mode").toString() == "percent";
  QVariantMap problems;
  // The kind is settled before the rights, because the check below treats whatever is not a bonus
  // as a deduction. Both checks return at once, while the field problems further down are gathered
  // and returned together.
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
  // One figure serves both modes: pounds, or a share of the base salary. The
  // dialog's fields give it as a number (the money field's piastres over
  // 100); typed text is read exactly.
  const QVariant figure = form.value("amount");
  const bool text_figure = figure.typeId() == QMetaType::QString;
  if (percent) {
    const auto share = text_figure ? payroll::read_percent(figure.toString().toStdString()) : payroll::percent_figure(figure);
    if (share) body.percent_of_base = *share;
    else problems["amount"] = qtext("kelmo.amountRequired");
    // The figure not in use is named as an explicit null, so the body carries either a percentage
    // or an amount, never both.
    body.explicit_nulls.insert("amount_piastres");
  } else {
    const auto typed = text_figure ? payroll::read_money(figure.toString().toStdString()) : payroll::pounds_figure(figure);
    if (typed.piastres) body.amount_piastres = *typed.piastres;
    else problems["amount"] = qtext(typed.error);
    body.explicit_nulls.insert("percent_of_base");
  }
  // Trimming comes first so that a reason made only of spaces counts as missing.
  body.reason = payroll_trimmed(form.value("reason").toString());
  if (body.reason.empty()) problems["reason"] = qtext("kelmo.reasonRequired");
  const std::string month = form.value("month").toString().toStdString();
  if (!payroll::is_month_text(month)) problems["month"] = qtext("kelmo.monthRequired");
  if (!problems.isEmpty()) return problems;
  // One save at a time: a second press while the first is on its way sends nothing.
  if (saving("payLine")) return {};
  body.kind = k;
  body.recurring = form.value("recurring").toBool();
  // The form gives a month but the body takes a date, so the line starts on the first: "2025-03"
  // becomes "2025-03-01".
  body.effective_date = month + "-01";
  auto words = team_words(container());
  // The name "payLine" must stay the same as the one given to saving() above, or the guard against
  // a second save stops working. The call captures copies of body and words, not the page.
  write<api::Adjustment>(track<api::Adjustment>("payLine", [body, words](api::DashboardApi& a) {
                           return pay_worded(a.staff().create_adjustment(body), words, payroll::ReasonFor::payLine, true);
                         }),
                         {"/staff"},
                         [this](const api::Adjustment& added) {
                           // A line can come back still awaiting approval, so the notice depends
                           // on the returned status, and the write's own notice is turned off.
                           notify(added.status == "pending" ? NoticeKind::Info : NoticeKind::Success,
                                  qtext(added.status == "pending" ? "kelmo.payLinePending" : "kelmo.payLineAdded"));
                           emit written();
                         },
                         WriteNotice::none());
  // Empty means that the form passed its checks, not that the line is stored; the outcome comes
  // through the callback above.
  return {};
}

void PayrollPageModel::approveLine(const QString& kind, const QString& id) {
  // Without the right this returns silently, with no notice.
  if (!canRun()) return;
  api::DecidePay body;
  body.approve = true;
  // Copied into strings of their own, so the request does not depend on the caller's QString
  // references when it runs.
  const std::string k = kind.toStdString(), i = id.toStdString();
  write<api::Adjustment>([=](api::DashboardApi& a) { return a.staff().decide_adjustment(body, k, i); }, {"/staff"}, {},
                         WriteNotice{"staff.decisionSaved", Json::object()});
}

QVariantMap PayrollPageModel::rejectLine(const QString& kind, const QString& id, const QString& reason) {
  const std::string k = kind.toStdString(), i = id.toStdString();
  // Declining uses the same service call as approving, with approve set to false and a reason
  // added.
  return send_with_reason<api::Adjustment>(
      canRun(), reason, payroll::ReasonFor::decline,
      [k, i](api::DashboardApi& a, const std::string& why) {
        api::DecidePay body;
        body.approve = false;
        // The reason sent is the one the helper hands back, not the text as typed.
        body.reason = why;
        return a.staff().decide_adjustment(body, k, i);
      },
      "staff.decisionSaved");
}

QVariantMap PayrollPageModel::stopLine(const QString& kind, const QString& id, const QString& reason) {
  const std::string k = kind.toStdString(), i = id.toStdString();
  // Stopping hangs on canRecord(), whereas approving and declining hang on canRun().
  return send_with_reason<api::Adjustment>(
      canRecord(), reason, payroll::ReasonFor::stopLine,
      [k, i](api::DashboardApi& a, const std::string& why) {
        api::StopAdjustment body;
        body.reason = why;
        return a.staff().stop_adjustment(body, k, i);
      },
      "kelmo.stoppedToast");
}

}  // namespace palvo::app::team
