#pragma once
// Who decides a staff request in the demo service, shared by the request
// lists, their decisions and the filing of a request: the caller's own
// request, an employee who decides requests, and a caller above such a one.

#include "palvo/app/team/team_mocks.h"

namespace palvo::app::mock::requests {

// The employee behind the request is the caller.
bool is_own(const MockRequest& r, const Row* employee);
// The employee decides requests: by their persona's right, else by their role.
bool is_decider(const Row* employee);
// The caller stands above the employee: the owner, the team-only or the platform persona, over anyone
// but an organisation admin.
bool outranks(const MockRequest& r, const Row* employee);

}  // namespace palvo::app::mock::requests
