/*
 * Each test accepts a null employee: is_own and is_decider then answer no, while outranks answers
 * yes for the three top personas.
 */
#include "request_deciders.h"

#include "palvo/capabilities.h"

namespace palvo::app::mock::requests {

bool is_own(const MockRequest& r, const Row* employee) {
  return employee != nullptr && text_of(*employee, "user_id") == persona_user_id(r.persona);
}

bool is_decider(const Row* employee) {
  if (employee == nullptr) return false;
  const auto user = text_of(*employee, "user_id");
  if (!user) return false;
  // A user id that belongs to a persona is settled here, so the role column counts only for users
  // without one.
  if (const auto p = persona_by_user_id(*user)) return persona_can(*p, cap::hr_leave_edit);
  const auto role = text_of(*employee, "role");
  return role == "org_admin" || role == "branch_manager";
}

bool outranks(const MockRequest& r, const Row* employee) {
  const bool top = r.persona == Persona::owner || r.persona == Persona::kelmoOnly || r.persona == Persona::platform;
  return top && (employee == nullptr || text_of(*employee, "role") != "org_admin");
}

}  // namespace palvo::app::mock::requests
