#pragma once
// One person's payslip as a printable A4 document: the organisation, the
// person, the period, every pay line with its signed amount, the net and what
// carries to next month. Written with the project's own fonts embedded, right
// to left in Arabic; a payslip longer than a page continues on the next one.

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace palvo::app::team::payroll {

struct PayslipDocLine {
  std::string label;
  std::string amount;
  bool waived = false;
  std::optional<std::string> note;
};

struct PayslipDoc {
  std::string org, title, employee_label, employee, period_label, period;
  std::vector<PayslipDocLine> lines;
  std::string net_label, net;
  std::optional<std::string> carry_label, carry;
  bool rtl = false;
};

// The PDF bytes; empty with `error` set when the fonts cannot be loaded or the
// document cannot be written.
QByteArray payslip_pdf(const PayslipDoc& doc, QString* error = nullptr);

// "payslip-<start date>-<name>.pdf" in lower case; folders, control
// characters and other unsafe characters never reach the name, which is capped.
std::string payslip_file_name(const std::string& employee, const std::optional<std::string>& period_start);

}  // namespace palvo::app::team::payroll
