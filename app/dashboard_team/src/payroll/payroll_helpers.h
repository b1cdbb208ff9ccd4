#pragma once
// The small helpers the payroll page's writes share (the pay lines, the
// advances, the expenses and the slip corrections), kept once here so that
// the area's sources can be compiled together.

#include "payroll_logic.h"
#include "payroll_page_model.h"
#include "palvo/api/api_model.h"
#include "palvo/app/team/team_text.h"
#include "../shared/team_calls.h"

#include <QString>
#include <QVariantMap>

#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace palvo::app::team {

using payroll::PayPhase;
using payroll::SlipRow;

inline std::string payroll_trimmed(const QString& s) { return s.trimmed().toStdString(); }

// A failed payroll write carries the payroll's own text for it, so the
// write's error toast (shown even after its dialog closed) reads that text.
[[noreturn]] inline void throw_worded(const std::exception_ptr& error, const TeamWords& words, payroll::ReasonFor reason_for,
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

// A payroll call whose failure reads in the payroll's own words (throw_worded).
template <typename T>
Future<T> pay_worded(Future<T> call, const TeamWords& words, payroll::ReasonFor reason_for, bool month_form) {
  return call.recover(
      [words, reason_for, month_form](std::exception_ptr error) -> T { throw_worded(error, words, reason_for, month_form); });
}

template <typename T>
QVariantMap PayrollPageModel::send_with_reason(bool allowed, const QString& reason,
                                               std::optional<payroll::ReasonFor> worded_as,
                                               std::function<Future<T>(api::DashboardApi&, const std::string&)> send,
                                               const char* notice) {
  if (!allowed) return {{"form", qtext("errors.unauthorized")}};
  const std::string why = payroll_trimmed(reason);
  if (why.empty()) return {{"reason", qtext("kelmo.reasonRequired")}};
  // One save of a dialog at a time: a second press (or Enter) while the first is on its way sends nothing.
  if (saving("lineReason")) return {};
  std::optional<TeamWords> words;
  if (worded_as) words = team_words(container());
  write<T>(track<T>("lineReason",
                    [=](api::DashboardApi& a) {
                      return words ? pay_worded(send(a, why), *words, *worded_as, false) : send(a, why);
                    }),
           {"/staff"}, [this](const T&) { emit written(); }, WriteNotice{notice, Json::object()});
  return {};
}

}  // namespace palvo::app::team
