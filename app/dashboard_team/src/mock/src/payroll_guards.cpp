/*
 * Readers turn loose JSON into whole piastres, reals and trimmed texts, giving 0 or no value for
 * unusable input so that handlers can test one result. Dates stay as "YYYY-MM-DD" texts, which
 * compare in calendar order, and pass through day numbers only for arithmetic. The guards answer
 * through the request's fail functions, and handlers run them before they change a row. closed_at
 * works out the state of a day's month from payroll_periods, and assert_open turns it into a
 * refusal.
 */
#include "payroll_guards.h"
#include "palvo/numbers.h"

#include "palvo/capabilities.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace palvo::app::mock::payroll {

int64_t whole(const Json* v) {
  if (v == nullptr || !v->is_number()) return 0;
  // Integers are taken directly because a double holds them exactly only up to 2^53; only
  // fractions and other forms go through the rounding below.
  if (auto i = v->as_i64()) return *i;
  const auto d = v->as_double();
  if (!d || !std::isfinite(*d)) return 0;
  // The limit lies just under 2^63, about 9.223e18, so the conversion to int64_t cannot go out of
  // range.
  if (std::fabs(*d) >= 9.2e18) return 0;
  return palvo::numbers::whole_number<int64_t>(*d);  // halves away from zero
}

int64_t whole_of(const Json& row, std::string_view key) { return whole(member(row, key)); }

std::optional<double> real_of(const Json* v) {
  if (v == nullptr || !v->is_number()) return std::nullopt;
  return v->as_double();
}

namespace {
// Counts years from March, which puts the leap day at the end, in eras of 400 years or 146,097
// days. 1970-01-01 becomes year 1969: era 4, year 369 of it, day 306, so 584,388 + 135,080 -
// 719,468 = 0.
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
// One character that is not a digit makes the whole field 0, and a text that is too short ends the
// reading early; neither throws.
int parse_int(const std::string& s, size_t at, size_t n) {
  int v = 0;
  for (size_t i = at; i < at + n && i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return 0;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}
}  // namespace

int64_t day_number(const std::string& date) {
  return days_from_civil(parse_int(date, 0, 4), static_cast<unsigned>(parse_int(date, 5, 2)),
                         static_cast<unsigned>(parse_int(date, 8, 2)));
}

// The inverse of days_from_civil. January and February belong to the March-based year before, so
// the calendar year is raised by one for them when printing.
std::string date_of_day(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(y + (m <= 2)), m, d);
  return buf;
}

// Going through the day number handles month ends and leap years: 2024-02-28 gives 2024-02-29, and
// 2024-12-31 gives 2025-01-01.
std::string next_day(const std::string& date) { return date_of_day(day_number(date) + 1); }

std::optional<std::string> trimmed(const Json* v) {
  if (v == nullptr || !v->is_string()) return std::nullopt;
  const std::string& s = v->text();
  const auto a = s.find_first_not_of(" \t\r\n\f\v");
  if (a == std::string::npos) return std::nullopt;
  return s.substr(a, s.find_last_not_of(" \t\r\n\f\v") - a + 1);
}

std::optional<std::string> cleaned(const Json* v) {
  const auto t = trimmed(v);
  if (!t) return std::nullopt;
  // Tested by code point, not by UTF-16 unit, so that letters outside the basic plane are
  // recognised too.
  const auto points = QString::fromUtf8(t->data(), static_cast<qsizetype>(t->size())).toUcs4();
  const bool meaningful = std::any_of(points.begin(), points.end(), [](uint u) { return QChar::isLetterOrNumber(static_cast<char32_t>(u)); });
  return meaningful ? t : std::nullopt;
}

// Both ends are inclusive. A missing date is never inside, and an empty end excludes every
// non-empty date.
bool in_window(const std::optional<std::string>& date, const std::string& start, const std::string& end) {
  return date && !(*date < start) && !(*date > end);
}

bool everywhere_with(const MockRequest& r, const char* capability) {
  return persona_can(r.persona, capability) && !persona_branch_ids(r.persona);
}
bool everywhere(const MockRequest& r) { return everywhere_with(r, cap::hr_payroll_run); }

void require_everywhere(const MockRequest& r, const char* capability) {
  if (!everywhere_with(r, capability)) r.fail(MockResponse::denied(capability));
}

std::string org_of(const MockRequest& r) {
  auto org = r.org_id();
  if (!org) r.bad_request("Pick an organization first");
  return *org;
}

std::optional<std::string> given_q(const MockRequest& r, const std::string& name) {
  auto v = r.q(name);
  if (v && v->empty()) return std::nullopt;
  return v;
}

std::optional<bool> closed_at(MockDb& db, const std::string& org, const std::string& date) {
  std::optional<bool> result;
  for (const Row& p : db.table("payroll_periods").view()) {
    if (text_of(p, "org_id") != org) continue;
    const std::string status = text_of(p, "status").value_or("");
    if (status != "generated" && status != "paid" && status != "closed") continue;
    if (!in_window(date, text_of(p, "start_date").value_or(""), text_of(p, "end_date").value_or(""))) continue;
    const bool paid = status != "generated";
    // If several periods hold the day, one that is paid or closed makes the result true, whatever
    // the order of the rows.
    result = (result && *result) || paid;
  }
  return result;
}

void assert_open(const MockRequest& r, const std::string& org, const std::string& date, const std::string& what) {
  const auto closed = closed_at(*r.db, org, date);
  // Any value refuses, false included; the value only selects the message and the "paid" variable.
  if (!closed) return;
  Json vars = Json::object();
  vars.add("date", date);
  vars.add("paid", *closed);
  const std::string message =
      *closed ? "That month is paid — " + what + " dated " + date + " can't change it. Add it to the next open month instead."
              : "That month's payroll is approved — " + what + " dated " + date +
                    " can't change it. Reopen it first, or add it to the next open month.";
  r.fail(MockResponse::error(409, message, coded_extras("PERIOD_CLOSED", vars)));
}

// Another organization's employee gets the same 404 as an unknown one. The 403 is kept for an
// employee of the caller's organization whom the persona may not see.
Row& subject(const MockRequest& r, const std::optional<std::string>& employee_id, const char* capability) {
  Row* row = team_employee_row(*r.db, employee_id);
  if (row == nullptr || text_of(*row, "org_id") != r.org_id()) {
    r.fail(MockResponse::error(404, "Employee not found", coded_extras("EMPLOYEE_NOT_FOUND")));
  }
  if (!team_sees_employee(r, *r.db, employee_id)) r.fail(MockResponse::denied(capability));
  return *row;
}

bool is_self(const MockRequest& r, const Row& employee) {
  const auto user = text_of(employee, "user_id");
  // An employee without a user account is nobody's self.
  return user && *user == persona_user_id(r.persona);
}

void already_decided(const MockRequest& r, const std::string& status) {
  Json vars = Json::object();
  vars.add("status", status);
  r.fail(MockResponse::error(409, "This was already decided (" + status + ").",
                             coded_extras("ALREADY_DECIDED", vars)));
}

ErrorExtras coded_extras(const char* code, std::optional<Json> vars) {
  ErrorExtras extras;
  extras.code = code;
  extras.vars = std::move(vars);
  return extras;
}

Json wire(const Json& row) {
  if (!row.is_object()) return row;
  Json out = Json::object();
  // Keys such as "_applied" are bookkeeping that generate and set_status need in the table but
  // that does not belong in an answer.
  for (const auto& [k, v] : row.members())
    if (k.empty() || k[0] != '_') out.add(k, v);
  return out;
}

}  // namespace palvo::app::mock::payroll
