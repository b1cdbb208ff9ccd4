#pragma once
// The payroll month as the page shows it: which month, in which phase, its
// payslip rows (unpaid first), totals and warnings; the pay lines of one
// payslip; the calendar helpers of payroll; exact reading of typed money; and
// the pay lists of an approved month. Pure functions over the service's records.

#include "palvo/api/staff_api.h"

#include <QVariant>

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace palvo::app {
class Words;
}

namespace palvo::app::team::payroll {

enum class PayPhase { open, approved, paid };
PayPhase phase_of(const std::optional<std::string>& status);
const char* phase_name(PayPhase p);
bool is_unsettled_status(const std::string& status);

// One payslip of the shown month: computed (a draft's preview) or frozen.
struct SlipRow {
  std::string employee_id;
  std::string name;
  std::optional<std::string> paid_method;
  std::optional<int64_t> base_piastres;
  int64_t overtime_piastres = 0, overtime_minutes = 0, bonuses_piastres = 0, deductions_piastres = 0,
          advance_piastres = 0, net_piastres = 0, carry_out_piastres = 0;
  bool salary_missing = false;
  Json breakdown;

  bool paid() const { return paid_method.has_value(); }
  // "none" marks a payslip with nothing to pay: paid, but not by hand.
  bool paid_by_hand() const { return paid_method && *paid_method != "none"; }

  static SlipRow computed(const api::ComputedPayslip& p, const std::optional<std::string>& people_name);
  static SlipRow frozen(const api::Payslip& p, const std::optional<std::string>& people_name);
};

struct Unsettled {
  std::string period_id, starts_on, ends_on, status;
  int64_t net_total_piastres = 0, people = 0;
  std::optional<int64_t> paid_count;
};

struct Totals {
  int64_t advances = 0, deductions = 0, net = 0, paid = 0, people = 0;
};

// An older month's payslips: frozen, or computed while it is a draft.
using OlderSlips = std::variant<std::vector<api::Payslip>, std::vector<api::ComputedPayslip>>;

struct PayrollShown {
  std::optional<api::CurrentPayroll> current;
  std::vector<Unsettled> unsettled;
  std::optional<api::PayrollPeriod> older;
  std::optional<api::PayrollPeriod> period;
  PayPhase phase = PayPhase::open;
  std::vector<SlipRow> rows;
  Totals totals;
  std::vector<SlipRow> missing;
  int64_t missing_count = 0;
  int64_t paid_by_hand_count = 0;
};

std::vector<Unsettled> unsettled_of(const std::optional<api::CurrentPayroll>& current);
// The older period a remembered month id names (history first, then the
// unsettled months); none for the current month or a month that is gone.
std::optional<api::PayrollPeriod> older_period(const std::optional<api::CurrentPayroll>& current,
                                               const std::optional<std::string>& month,
                                               const std::vector<Unsettled>& unsettled, const std::string& month_label);
// `people`: active employees by id; `older_slips`: the older month's read when one is shown.
// `label_of` names a month from its first and last day (the two dates joined
// by an arrow when not given).
PayrollShown payroll_shown(const std::optional<api::CurrentPayroll>& current, const std::optional<std::string>& month,
                           const std::optional<OlderSlips>& older_slips,
                           const std::map<std::string, api::Employee>& people,
                           const std::function<std::string(const std::string&, const std::string&)>& label_of = {});
std::vector<SlipRow> unpaid_first(std::vector<SlipRow> rows);

// Calendar helpers on "YYYY-MM-DD" (or "YYYY-MM") texts.
std::string month_end(const std::string& date);
std::string first_open_month(const std::optional<api::PayrollPeriod>& period, const std::string& today);
// "YYYY-MM" (a "YYYY-MM-DD" date's day is ignored) moved by `n` months, the
// year carried and written with four digits; empty when `month` is not a month.
std::string add_months(const std::string& month, int n);
// Exactly four digits, "-" and two digits (01 to 12).
bool is_month_text(const std::string& text);
int64_t days_still_to_come(const std::string& end, const std::string& today);
bool is_whole_month(const std::string& start, const std::string& end);

// Steps of the month: "done", "current" or "waiting" for each of the three.
std::vector<std::string> step_states(PayPhase phase);
std::string next_step_key(PayPhase phase, int64_t missing, int64_t paid, int64_t people);

// One line of a payslip.
struct PayLine {
  std::string key;
  std::optional<std::string> label_key;
  std::string text;
  Json vars = Json::object();
  int64_t piastres = 0;
  bool from_rule = false;
  std::optional<std::string> remove_kind, remove_id, waive_id, unwaive_id;
  bool waived = false;
  std::optional<std::string> waive_reason, override_reason;
};
// `money` writes a piastre amount for the capped line's text.
std::vector<PayLine> payslip_lines(const SlipRow& row, const std::function<std::string(int64_t)>& money);
// The translation key of a rule-made deduction's reason code, or none.
std::optional<std::string> reason_key(const std::string& code);

// Pounds typed by the user read exactly into piastres: Latin or Arabic-Indic
// digits, "," between thousands, "." or "٫" before at most two decimals.
// `error` is the text key of the refusal (empty, unreadable, too many
// decimals, not above zero, above the most a payroll amount may be).
struct TypedMoney {
  std::optional<int64_t> piastres;
  std::string error;
};
inline constexpr int64_t kMaxPayrollPiastres = 100'000'000'00;  // 100 million pounds
TypedMoney read_money(const std::string& typed, bool allow_zero = false);
// A money field's report (whole piastres, or none or not a number while it
// holds nothing readable): 0 and up (1 and up without `allow_zero`) is an
// amount; anything else is refused as missing, and more than a payroll amount
// may be as too large.
TypedMoney piastres_figure(const QVariant& reported, bool allow_zero = true);
// A dialog's amount as it arrives: typed text read exactly, or the money
// field's whole piastres.
TypedMoney dialog_money(const QVariant& amount, bool allow_zero = false);
// A figure in pounds as a number (a pay line's, from its money field): whole
// piastres, halves away from zero; none, not a number, below one piastre or
// below zero is refused as missing, more than a payroll amount may be as too
// large.
TypedMoney pounds_figure(const QVariant& pounds);
// A share of the base salary as a number: above 0 and at most 100, else none.
std::optional<double> percent_figure(const QVariant& share);

// The pay lists of an approved month: who is paid how much, by each way of
// paying. People no longer among the active employees are paid in cash; a pay
// method the lists do not know goes on the "other" list, so nobody is left off.
// A person already paid stays on his usual method's list (after the unpaid
// ones), with how he was paid.
struct PayListRow {
  std::string name;
  std::string account;
  std::string method;
  int64_t net_piastres = 0;
  std::optional<std::string> paid_method;  // how the payslip was paid; none while unpaid
};
struct PayLists {
  std::vector<PayListRow> bank, wallet, cash, other;
  bool empty() const { return bank.empty() && wallet.empty() && cash.empty() && other.empty(); }
};
PayLists pay_lists(const std::vector<SlipRow>& rows, const std::map<std::string, api::Employee>& people);

// Piastres as the pounds a user would type: "1500" or "1500.50".
std::string pounds_text(int64_t piastres);
// A number of monthly installments: a whole number from 1 to 24, else none.
std::optional<int64_t> whole_installments(const QVariant& value);

// A share of the base salary typed by the user, read as its number box reads
// it (the kit's reader): above 0 and at most 100; none when refused.
std::optional<double> read_percent(const std::string& typed);

// What a refusal may ask for, naming the specific text of its code.
enum class ReasonFor { none, payLine, correctAdvance, decline, stopLine, punchFor };
// The text of a failed payroll write: a specific text for a missing reason
// (by what it was for), a closed month (when the form has a month field) and
// an advance over the cap the owner must approve; else the staff error text.
std::string pay_error_text(const std::exception_ptr& error, const Words& words, const DashFormat* format,
                           ReasonFor reason_for, bool month_form);

// A percentage as text without its sign: "10" for 10.0, "12.5" for 12.5.
std::string percent_text(double value);

// One bonus or deduction of the month as the pay lines tab shows it. Keys
// are text keys with their values; the page translates them.
struct TextPart {
  std::string key;  // empty: `plain` is shown as it is
  Json vars = Json::object();
  std::string plain;
};
struct PayLineRow {
  std::string key;  // "payline-<kind>-<id>"
  std::string id, kind, title, status;
  std::vector<TextPart> badges;
  TextPart reason;
  std::string effective_date;
  std::optional<std::string> rejected_note;
  std::optional<std::string> percent;  // "12.5" when a share of the base salary
  int64_t signed_piastres = 0;         // negative for a deduction
  bool can_approve = false;            // approve and reject
  bool can_stop = false;
};
// `today` is the business date as ISO text; `may_run` approves and rejects,
// `may_record` adds and stops.
PayLineRow pay_line_row(const api::Adjustment& a, const std::string& today, bool may_run, bool may_record);
// The tone of a pay line's status: "warning", "success", "danger" or "neutral".
const char* pay_line_tone(const std::string& status);

// A file name made safe: no folders, no leading dots, no control characters,
// at most 80 characters; `fallback` when nothing is left.
std::string safe_file_name(const std::string& name, const std::string& fallback);

}  // namespace palvo::app::team::payroll
