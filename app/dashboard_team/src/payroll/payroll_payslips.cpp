// The payslips: one person's slip and its lines, marking it paid, and saving it as a document.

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

QVariantMap PayrollPageModel::markPaid(const QString& periodId, const QString& employeeId, const QString& method) {
  // The payslip of the month the dialog was opened for, whichever month the
  // page shows by now. That month shown back as an estimate was reopened since
  // the dialog opened: it is paid once approved again. What holds the payment
  // back is said in the dialog, whose choice stays as it was; a month paid
  // meanwhile is the service's to answer for the payslip.
  const std::string period = periodId.toStdString();
  if (period.empty()) return {{"form", qtext("errors.notFound")}};
  if (!canRun()) return {{"form", qtext("errors.unauthorized")}};
  if (shown_.period && shown_.period->id == period && shown_.phase == PayPhase::open)
    return {{"form", qtext("kelmo.markPaidNotApproved")}};
  const std::string m = method.toStdString();
  if (m != "cash" && m != "bank" && m != "wallet") return {{"form", qtext("errors.codes.PAY_METHOD_INVALID")}};
  api::MarkPaid body;
  body.method = m;
  const std::string employee = employeeId.toStdString();
  // A refusal for the month's state (reopened, or the payslip paid, in
  // another window) reads the month again, so that the page stops offering
  // what the month no longer allows.
  write<api::Payslip>([=](api::DashboardApi& a) { return a.staff().mark_paid(body, period, employee); }, {"/staff"},
                      [this](const api::Payslip&) { emit written(); }, WriteNotice{"kelmo.markedPaid", Json::object()},
                      [this](std::exception_ptr error) {
                        const ApiException* e = as_api_exception(error);
                        if (e != nullptr && e->status() == 409) refetch();
                      });
  return {};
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
                           {"amount", q(signed_money(l.piastres))},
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
    line.amount = signed_money(l.piastres);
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

}  // namespace palvo::app::team
