#pragma once
// The small helpers the payroll page's writes share (the pay lines, the
// advances, the expenses and the slip corrections), kept once here so that
// the area's sources can be compiled together.

#include "payroll_logic.h"
#include "palvo/api/api_model.h"
#include "palvo/app/team/team_text.h"
#include "../shared/team_calls.h"

#include <QString>

#include <exception>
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

}  // namespace palvo::app::team
