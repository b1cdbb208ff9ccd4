/*
 * Checks a request form and turns it into the body that is sent. The two steps are separate:
 * building the body repeats none of the checks, so callers look for problems first. Both ask the
 * form which dates and times its kind uses, so answers left over from another kind are neither
 * checked nor sent.
 */
#include "requests_data.h"

#include <QString>

namespace palvo::app::team {

namespace requests_form_detail {

int64_t utf16_length(const std::string& s) { return QString::fromStdString(s).size(); }

std::string request_trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// "09:30" becomes "09:30:00"; text of any other length, such as "09:30:15", passes unchanged.
std::string with_seconds(const std::string& t) { return t.size() == 5 ? t + ":00" : t; }

}  // namespace requests_form_detail

std::map<std::string, std::string> new_request_problems(const NewRequestForm& form, const RequestTextOf& text) {
  using namespace requests_form_detail;
  std::map<std::string, std::string> out;
  // The title is asked only of a mission, so only a mission's title can hold the form back.
  if (form.kind == "mission") {
    if (utf16_length(form.title) > 200) out["title"] = text("staff.titleTooLong");
    else if (request_trim(form.title).empty() && request_trim(form.reason).empty()) out["title"] = text("staff.missionNeedsText");
  }
  if (utf16_length(form.reason) > 500) out["reason"] = text("staff.reasonTooLong");
  // Compares as text, which matches calendar order for zero-padded year-month-day dates. Equal
  // dates pass as a single day, and an empty end passes because the body falls back to the start.
  if (form.is_span() && !form.to_date.empty() && form.to_date < form.from_date) out["end_date"] = text("staff.endBeforeStart");
  if (form.needs_from() && form.from_time.empty()) out["from_time"] = text("staff.timeNeeded");
  if (form.needs_to() && form.to_time.empty()) out["to_time"] = text("staff.timeNeeded");
  return out;
}

api::CreateStaffRequest new_request_body(const NewRequestForm& form) {
  using namespace requests_form_detail;
  api::CreateStaffRequest b;
  b.employee_id = form.employee;
  b.kind = form.kind;
  b.on_date = form.from_date;
  if (form.is_span()) b.end_date = form.to_date.empty() ? form.from_date : form.to_date;
  if (form.needs_from()) b.from_time = with_seconds(form.from_time);
  if (form.needs_to()) b.to_time = with_seconds(form.to_time);
  if (form.kind == "leave") {
    b.is_half_day = form.half_day;
    if (form.half_day) b.leave_half = form.half;
    // With no pay answer is_paid stays unset, which differs from unpaid.
    if (!form.pay.empty()) b.is_paid = form.pay == "paid";
  }
  const std::string title = request_trim(form.title);
  if (form.kind == "mission" && !title.empty()) b.title = title;
  const std::string reason = request_trim(form.reason);
  if (!reason.empty()) b.reason = reason;
  b.explicit_nulls = {"end_date", "from_time", "to_time", "title", "reason"};
  return b;
}

// A picked end survives while it isn't before the start: with the 12th picked, a start on the 10th
// keeps the 12th, but a start on the 15th returns the 15th.
std::string follow_from(const std::string& from, const std::string& to, bool to_touched) {
  if (to_touched && !to.empty() && !(to < from)) return to;
  return from;
}

}  // namespace palvo::app::team
