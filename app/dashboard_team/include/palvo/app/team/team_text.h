#pragma once
// What every team screen shares of texts and numbers: the one line a failed
// staff-service call shows, amounts typed in pounds read into piastres, the
// editable text of an amount, the shown form of a phone, durations, and day
// arithmetic on "YYYY-MM-DD" texts (on calendar dates, so no zone moves a day).

#include "palvo/api/api_model.h"
#include "palvo/api/staff_api.h"
#include "palvo/app/format/dash_format.h"
#include "palvo/app/services/words.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::team {

// A failure that already carries the team's text for it (a call made with
// that text, so that a toast shown after its screen closed reads it): its
// message is shown as it is.
class WordedFailure : public ApiException {
 public:
  using ApiException::ApiException;
};

// The label of a field name, or none when the caller has none for it.
using FieldLabel = std::function<std::optional<std::string>(const std::string&)>;

// The one text of a failed staff-service call: the translated text of the
// service's code (with its variables made readable), else a text by status,
// else the service's own words without their kind prefix. The dates and times
// the service names are shown in `format` (the business zone's; as the
// service wrote them when there is none or they do not read as dates).
std::string attendance_error_text(const std::exception_ptr& error, const Words& words, const DashFormat* format,
                                  const FieldLabel& field_label = {});

// The text of a failed read or decision of the approvals queue and the
// requests inbox: the queue's own wording of an advance over its cap that only
// the owner may approve, of cancelling an approved request without a reason
// and of an open shift already filled or cancelled, where the tables have it;
// else the shared staff text above.
std::string approvals_error_text(const std::exception_ptr& error, const Words& words, const DashFormat* format);

// Arabic-Indic and Eastern Arabic-Indic digits as ASCII digits.
std::string latin_digits(const std::string& text);
// Pounds typed in a field of pay (a salary, a rate of it, a deduction), as
// the team reads pounds (kit::read_pounds: commas dropped, a sign, a fraction
// and an exponent read, above 0; a third decimal rounds, halves away from
// zero), as whole piastres; none for an unreadable, empty, zero or negative
// amount, and for one beyond the largest a money field takes, so that no sum
// of pay leaves its range.
std::optional<int64_t> pay_piastres(const std::string& text);
// A number as ECMAScript prints it (1500.0 -> "1500", 0.05 -> "0.05").
std::string js_number(double value);
// Piastres as the pounds an editable field shows ("1234.56", "1500").
std::string egp_text(int64_t piastres);
// A stored phone as the program shows every phone ("+20 100 123 4567"), or, with
// no canonical form, as stored with exactly one leading "+".
std::string phone_cell(const std::string& phone);

// Signed minutes as hours and minutes ("2h 30m"; Arabic units, wrapped in isolation marks).
std::string fmt_hours(const std::string& language, int64_t minutes);
// Signed minutes as the place writes a time that went by ("45m", "2h 05m",
// "1d 02h"; U+2212 before a negative one); fmt_hours without a format.
std::string fmt_minutes(const DashFormat* format, const std::string& language, int64_t minutes);

// Day arithmetic on date texts; weekdays 0 = Sunday .. 6 = Saturday.
std::string add_days(const std::string& date, int64_t days);
int weekday_of(const std::string& date);
// The seven dates from `start`.
std::vector<std::string> week_days(const std::string& start);
// The Saturday on or before a date (the native rule); none for a malformed date.
std::optional<std::string> week_start_of(const std::string& date);
// Whole weeks from the week of `today` to `week_start` (this week 0, next week 1).
int64_t weeks_from_now(const std::string& week_start, const std::string& today);
// The weekdays as runs from Saturday ("Sat, Sun – Wed"); `names` are the short
// names from Sunday (0) to Saturday (6).
std::string summarize_days(const std::vector<int>& days, const std::string& language,
                           const std::vector<std::string>& names, const std::string& every_day,
                           const std::string& no_days);
// Minutes (rounded, never below 0) as "2 h 30 min" (Arabic units in Arabic).
std::string format_span(double minutes, const std::string& language);
// The colleague covering an employee's shift that day, "—" without a name; none when nobody does.
std::optional<std::string> covered_by(const std::vector<api::AttendanceRecord>& records, const std::string& employee_id,
                                      const std::string& date,
                                      const std::optional<std::optional<std::string>>& work_shift_id = std::nullopt);

}  // namespace palvo::app::team
