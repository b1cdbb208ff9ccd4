// The corrections on a slip: a deduction overridden, waived or waived no more, and a line deleted.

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

// A waiver's body: the same for a deduction waived and for a waiver taken back.
api::WaiveDeductionRequest waiver_with(const std::string& why) {
  api::WaiveDeductionRequest body;
  body.reason = why;
  return body;
}

}  // namespace

// The map returned holds messages by field: "form" for a missing permission, "amount" and "reason"
// for the inputs. A missing permission returns alone, while the two input problems are gathered so
// the dialog can show both at once.
QVariantMap PayrollPageModel::overrideDeduction(const QString& id, const QVariant& amount, const QString& reason) {
  if (!canCorrect()) return {{"form", qtext("errors.unauthorized")}};
  const auto typed = payroll::dialog_money(amount, true);
  QVariantMap problems;
  if (!typed.piastres) problems["amount"] = qtext(typed.error);
  const std::string why = payroll_trimmed(reason);
  if (why.empty()) problems["reason"] = qtext("kelmo.reasonRequired");
  if (!problems.isEmpty()) return problems;
  api::OverrideDeductionRequest body;
  // The dereference relies on the return above: an amount without piastres has already put an
  // entry in the map.
  body.amount_piastres = *typed.piastres;
  body.reason = why;
  // One save of a dialog at a time: a second press (or Enter) while the first is on its way sends nothing.
  if (saving("correct")) return {};
  // The id becomes a std::string first, and the lambda copies it and the body, so the request
  // holds no reference to this call's arguments.
  const std::string line = id.toStdString();
  // written() is emitted from the callback that receives the adjustment. The empty map returned
  // below therefore means that no problem was found in the input, not that the save went through.
  write<api::PayrollAdjustment>(track<api::PayrollAdjustment>("correct", [=](api::DashboardApi& a) { return a.staff().override_deduction(body, line); }),
                                {"/staff"}, [this](const api::PayrollAdjustment&) { emit written(); },
                                WriteNotice{"kelmo.overridden", Json::object()});
  return {};
}

QVariantMap PayrollPageModel::waiveDeduction(const QString& id, const QString& reason) {
  const std::string line = id.toStdString();
  // The permission and the raw reason are handed to the helper, and the body is built from the
  // `why` it passes back, not from the `reason` argument.
  return send_with_reason<api::PayrollAdjustment>(
      canCorrect(), reason, std::nullopt,
      [line](api::DashboardApi& a, const std::string& why) { return a.staff().waive_deduction(waiver_with(why), line); },
      "kelmo.waived");
}

QVariantMap PayrollPageModel::unwaiveDeduction(const QString& id, const QString& reason) {
  const std::string line = id.toStdString();
  return send_with_reason<api::PayrollAdjustment>(
      canCorrect(), reason, std::nullopt,
      [line](api::DashboardApi& a, const std::string& why) { return a.staff().unwaive_deduction(waiver_with(why), line); },
      "kelmo.unwaived");
}

// Only the exact kind "bonus" takes the bonus path; every other kind is deleted as a deduction and
// needs canCorrect(). A refusal is silent, since there is no return value to carry a message.
void PayrollPageModel::deleteLine(const QString& kind, const QString& id) {
  const bool bonus = kind == "bonus";
  if (!slipEditable() || !(bonus ? canAddBonus() : canCorrect()) || id.isEmpty()) return;
  const std::string line = id.toStdString();
  write<Done>([=](api::DashboardApi& a) { return bonus ? a.staff().delete_bonus(line) : a.staff().delete_deduction(line); },
              {"/staff"}, {}, WriteNotice{"kelmo.lineDeleted", Json::object()});
}

}  // namespace palvo::app::team
