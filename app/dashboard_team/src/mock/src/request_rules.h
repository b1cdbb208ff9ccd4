#pragma once
// What the demo service's request lists, their decisions and the filing of a
// request share: who decides a request (the caller's own request, an employee
// who decides requests, a caller above such a one) and the payroll months a
// request's days lie in.

#include "palvo/app/team/team_mocks.h"

#include <optional>
#include <string>

namespace palvo::app::mock::requests {

// The employee behind the request is the caller.
bool is_own(const MockRequest& r, const Row* employee);
// The employee decides requests: by their persona's right, else by their role.
bool is_decider(const Row* employee);
// The caller stands above the employee: the owner, the team-only or the platform persona, over anyone
// but an organisation admin.
bool outranks(const MockRequest& r, const Row* employee);

// An approved or paid payroll month over [first, last]: none when open, else whether paid.
std::optional<bool> span_closed(MockDb& db, const std::string& org, const std::string& first, const std::string& last);
// Refuses (409 "PERIOD_CLOSED") a change to `subject` whose days lie in an approved or paid month.
void require_open(const MockRequest& r, const std::string& first, const std::string& last, const std::string& subject);

}  // namespace palvo::app::mock::requests
