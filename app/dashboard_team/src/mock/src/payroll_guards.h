#pragma once
// Small readers and guards the payroll handlers of the demo share: whole
// piastres from JSON numbers, calendar days as "YYYY-MM-DD" texts, the owner
// test, the closed-month refusal and the subject of a money record.

#include "palvo/app/team/team_mocks.h"

#include <optional>
#include <string>

namespace palvo::app::mock::payroll {

// A JSON number rounded half away from zero; 0 for anything else.
int64_t whole(const Json* v);
int64_t whole_of(const Json& row, std::string_view key);
// The number as a real; none for anything else.
std::optional<double> real_of(const Json* v);

// Days since 1970-01-01 of the "YYYY-MM-DD" in the first ten characters.
int64_t day_number(const std::string& date);
std::string date_of_day(int64_t day);
std::string next_day(const std::string& date);

// A text without its surrounding blanks; none for a non-text or a blank one.
std::optional<std::string> trimmed(const Json* v);
// Trimmed, and kept only when it holds a letter or a digit of any script:
// a note of dashes or ellipses says nothing.
std::optional<std::string> cleaned(const Json* v);

bool in_window(const std::optional<std::string>& date, const std::string& start, const std::string& end);
// Holds the capability and is pinned to no branch.
bool everywhere_with(const MockRequest& r, const char* capability);
bool everywhere(const MockRequest& r);
void require_everywhere(const MockRequest& r, const char* capability);
std::string org_of(const MockRequest& r);
// A query parameter sent empty ("?from=") counts as not sent: the money
// routes and the team reports read it as absent rather than as a value.
std::optional<std::string> given_q(const MockRequest& r, const std::string& name);
// None when no approved, paid or closed month holds the day; else whether it is paid.
std::optional<bool> closed_at(MockDb& db, const std::string& org, const std::string& date);
void assert_open(const MockRequest& r, const std::string& org, const std::string& date, const std::string& what);
Row& subject(const MockRequest& r, const std::optional<std::string>& employee_id, const char* capability);
bool is_self(const MockRequest& r, const Row& employee);
[[noreturn]] void already_decided(const MockRequest& r, const std::string& status);
// The extras of a coded refusal.
ErrorExtras coded_extras(const char* code, std::optional<Json> vars = std::nullopt);
// A copy without the keys that begin with "_".
Json wire(const Json& row);

}  // namespace palvo::app::mock::payroll
