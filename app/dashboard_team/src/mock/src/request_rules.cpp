/*
 * Tells who may decide a request, from the caller's persona and the employee's row, and whether a
 * payroll month already holds the request's days. The three checks on people return plain answers;
 * require_open turns the three-way result of span_closed into a refusal.
 */
#include "request_rules.h"
#include "payroll_guards.h"

#include "palvo/capabilities.h"

namespace palvo::app::mock::requests {

bool is_own(const MockRequest& r, const Row* employee) {
  return employee != nullptr && text_of(*employee, "user_id") == persona_user_id(r.persona);
}

bool is_decider(const Row* employee) {
  if (employee == nullptr) return false;
  const auto user = text_of(*employee, "user_id");
  if (!user) return false;
  // A user with a persona is judged by its capability alone; the role counts for users without
  // one.
  if (const auto p = persona_by_user_id(*user)) return persona_can(*p, cap::hr_leave_edit);
  const auto role = text_of(*employee, "role");
  return role == "org_admin" || role == "branch_manager";
}

bool outranks(const MockRequest& r, const Row* employee) {
  const bool top = r.persona == Persona::owner || r.persona == Persona::kelmoOnly || r.persona == Persona::platform;
  return top && (employee == nullptr || text_of(*employee, "role") != "org_admin");
}

std::optional<bool> span_closed(MockDb& db, const std::string& org, const std::string& first, const std::string& last) {
  std::optional<bool> out;
  for (const Row& p : db.table("payroll_periods").view()) {
    if (text_of(p, "org_id") != org) continue;
    const std::string status = text_of(p, "status").value_or("");
    if (status != "generated" && status != "paid" && status != "closed") continue;
    // Date text in yyyy-mm-dd sorts as dates do, so a period is skipped when it starts after the
    // last day or ends before the first; sharing one day is enough to match.
    if (text_of(p, "start_date").value_or("") > last || text_of(p, "end_date").value_or("") < first) continue;
    // One paid or closed period keeps the answer true, whatever order the periods come in.
    out = (out && *out) || status != "generated";
  }
  return out;
}

void require_open(const MockRequest& r, const std::string& first, const std::string& last, const std::string& subject) {
  const auto closed = span_closed(*r.db, r.org_id().value_or(""), first, last);
  if (!closed) return;
  Json vars = Json::object();
  vars.add("date", first);
  vars.add("paid", *closed);
  r.fail(MockResponse::error(
      409,
      *closed ? "That month is paid — " + subject + " dated " + first + " can't change it. Add it to the next open month instead."
              : "That month's payroll is approved — " + subject + " dated " + first +
                    " can't change it. Reopen it first, or add it to the next open month.",
      payroll::coded_extras("PERIOD_CLOSED", vars)));
}

}  // namespace palvo::app::mock::requests
