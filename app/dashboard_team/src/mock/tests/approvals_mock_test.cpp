// The demo approvals through MockServer: requests as the caller sees them and
// their decisions (never one's own), swaps, open-shift claims, covers and
// overtime, each decided once.
#include "palvo/app/mock/seed_ids.h"
#include "palvo/app/team/team_mocks.h"

#include "team_demo_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace palvo::app::mock {
namespace approvals_demo_test {

using testing::Reply;

// Sends decisions through the mock server and then reads the stored rows, so a test sees both the
// reply and what was written. Staff requests are decided with a status word, built by decision,
// while swaps, open shifts, covers and overtime take the yes or no that approve builds. Most steps
// start from items the seed already holds and find them by status or by id. Order within a test
// matters, because an item decided by one call is what the next call is refused on.
class ApprovalsDemo : public testing::TeamDemoTest {
 protected:
  // is_paid is left out entirely unless a value is given, which lets a test send an approval that
  // makes no choice about pay.
  static Json decision(const char* status, std::optional<bool> paid = std::nullopt) {
    Json b = Json::object();
    b.add("status", status);
    if (paid) b.add("is_paid", *paid);
    return b;
  }
  static Json approve(bool yes) {
    Json b = Json::object();
    b.add("approve", yes);
    return b;
  }
  // Returns the first match, or null when there is none. The pointer leads into the reply's own
  // body, so the reply has to stay alive while it is used.
  const Json* pending_request(const Reply& list, const char* kind) {
    for (const Json& r : list.body.items())
      if (text_of(r, "kind") == kind && text_of(r, "status") == "pending") return &r;
    return nullptr;
  }
};

// Takes one pending leave request through its whole life: decidable by the owner, then refused as
// the owner's own, then decided once the link is removed.
TEST_F(ApprovalsDemo, ARequestIsNeverDecidedByItsOwnPerson) {
  const Reply list = call("GET", "/staff/requests", std::nullopt, {{"status", "pending"}});
  ASSERT_EQ(list.status, 200);
  const Json* leave = pending_request(list, "leave");
  ASSERT_TRUE(leave);
  const std::string id = text_of(*leave, "id").value();
  const std::string employee = text_of(*leave, "employee_id").value();
  // This is the starting point for the comparison: the same caller may decide the request before
  // the employee is linked to them.
  EXPECT_TRUE(member(*leave, "can_decide")->as_bool());
  EXPECT_FALSE(member(*leave, "is_own")->as_bool());
  // The same request once its person is the signed-in owner: listed as their own, not decidable.
  set_member(*db->table("employees").find(employee), "user_id", persona_user_id(Persona::owner));
  const Reply mine = call("GET", "/staff/requests", std::nullopt, {{"status", "pending"}});
  for (const Json& r : mine.body.items()) {
    if (text_of(r, "id") != id) continue;
    EXPECT_TRUE(member(r, "is_own")->as_bool());
    EXPECT_FALSE(member(r, "can_decide")->as_bool());
  }
  // The body is a complete approval with pay chosen, so the ownership of the request is what gets
  // it refused.
  const Reply own = call("PATCH", "/staff/requests/" + id + "/decision", decision("approved", true));
  EXPECT_EQ(own.status, 403);
  EXPECT_EQ(own.code(), "OWN_REQUEST");
  EXPECT_EQ(text_of(*db->table("staff_requests").find(id), "status"), "pending");
  // The link is taken away again; otherwise the decisions below would meet the own-request
  // refusal.
  set_member(*db->table("employees").find(employee), "user_id", Json());

  struct Case {
    Json body;
    int status;
    std::string code;
  };
  // The rows run in order against one request. The first two are refused and leave it pending, the
  // third approves it without pay, and the last two find it already decided.
  const std::vector<Case> cases = {
      {decision("maybe"), 400, "STATUS_UNKNOWN"},
      {decision("approved"), 400, "LEAVE_PAY_REQUIRED"},
      {decision("approved", false), 200, ""},
      {decision("approved", true), 409, "REQUEST_ALREADY_DECIDED"},
      {decision("rejected"), 409, "REQUEST_ALREADY_DECIDED"},
  };
  for (const auto& c : cases) {
    const Reply r = call("PATCH", "/staff/requests/" + id + "/decision", c.body);
    EXPECT_EQ(r.status, c.status) << r.error();
    EXPECT_EQ(r.code(), c.code);
  }
  const Row* stored = db->table("staff_requests").find(id);
  EXPECT_EQ(text_of(*stored, "status"), "approved");
  // The later attempt to approve with pay was refused, so the first choice of unpaid still stands.
  EXPECT_FALSE(member(*stored, "is_paid")->as_bool());
  EXPECT_EQ(call("PATCH", "/staff/requests/nope/decision", decision("rejected")).code(), "REQUEST_NOT_FOUND");
}

// Tries each of the four statuses against each of the three decisions, with three different notes
// for cancelling an approved request.
TEST_F(ApprovalsDemo, EachDecisionMovesARequestOnlyWhereItsStatusAllows) {
  const Reply list = call("GET", "/staff/requests", std::nullopt, {{"status", "pending"}});
  const Json* leave = pending_request(list, "leave");
  ASSERT_TRUE(leave);
  const std::string id = text_of(*leave, "id").value();
  // Pay is chosen in every body, so an approval cannot fail for lack of it and the status move is
  // what is tested.
  auto with_note = [](const char* status, const char* note) {
    Json b = decision(status, true);
    b.add("note", note);
    return b;
  };
  struct Case {
    const char* from;
    const char* to;
    const char* note;
    int status;
    std::string code, error;
  };
  const std::vector<Case> cases = {
      {"pending", "approved", "ok", 200, "", ""},
      {"pending", "rejected", "ok", 200, "", ""},
      {"pending", "cancelled", "ok", 200, "", ""},
      {"approved", "approved", "ok", 409, "REQUEST_ALREADY_DECIDED", "This request is already approved"},
      {"approved", "rejected", "ok", 409, "REQUEST_ALREADY_DECIDED",
       "An approved request cannot be rejected — cancel it instead"},
      {"approved", "cancelled", "Plans changed", 200, "", ""},
      {"approved", "cancelled", "٣", 200, "", ""},  // an Arabic-Indic three
      // Dashes and an ellipsis hold no letter or digit: no reason was given.
      {"approved", "cancelled", "— …", 400, "CANCEL_REASON_REQUIRED", "Say why this approved request is cancelled"},
      {"rejected", "approved", "ok", 409, "REQUEST_ALREADY_DECIDED", "This request was already rejected and cannot be changed"},
      {"rejected", "rejected", "ok", 409, "REQUEST_ALREADY_DECIDED", "This request is already rejected"},
      {"rejected", "cancelled", "ok", 409, "REQUEST_ALREADY_DECIDED", "This request was already rejected and cannot be changed"},
      {"cancelled", "approved", "ok", 409, "REQUEST_ALREADY_DECIDED", "This request was already cancelled and cannot be changed"},
      {"cancelled", "rejected", "ok", 409, "REQUEST_ALREADY_DECIDED", "This request was already cancelled and cannot be changed"},
      {"cancelled", "cancelled", "ok", 409, "REQUEST_ALREADY_DECIDED", "This request is already cancelled"},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.from) + " -> " + c.to + " (" + c.note + ")";
    // The starting status is written straight into the row, so a case does not depend on how the
    // one before it ended.
    set_member(*db->table("staff_requests").find(id), "status", Json(c.from));
    const Reply r = call("PATCH", "/staff/requests/" + id + "/decision", with_note(c.to, c.note));
    EXPECT_EQ(r.status, c.status) << what << ": " << r.error();
    EXPECT_EQ(r.code(), c.code) << what;
    if (!c.error.empty()) {
      EXPECT_EQ(r.error(), c.error) << what;
      // The refusal also carries the current status in vars. When vars is missing, an empty Json
      // is read instead, so the check fails cleanly rather than following a null pointer.
      EXPECT_EQ(text_of(member(r.body, "vars") ? *member(r.body, "vars") : Json(), "status"), c.from) << what;
    }
    // An accepted decision must reach the stored row, and a refused one must leave the starting
    // status there.
    EXPECT_EQ(text_of(*db->table("staff_requests").find(id), "status"), c.status == 200 ? c.to : c.from) << what;
  }
}

// Decides one item of each kind and then tries again, expecting the second attempt to be refused.
TEST_F(ApprovalsDemo, SwapsClaimsCoversAndOvertimeAreDecidedOnce) {
  const Reply swaps = call("GET", "/staff/swaps");
  ASSERT_EQ(swaps.status, 200);
  std::string pending_swap, waiting_swap;
  for (const Json& s : swaps.body.items()) {
    if (text_of(s, "status") == "pending") pending_swap = text_of(s, "id").value();
    if (text_of(s, "status") == "awaiting_peer") waiting_swap = text_of(s, "id").value();
  }
  ASSERT_FALSE(pending_swap.empty());
  EXPECT_EQ(call("PATCH", "/staff/swaps/" + pending_swap + "/decision", approve(true)).status, 204);
  // The second answer is the opposite of the first, and the message still reports the first one.
  const Reply again = call("PATCH", "/staff/swaps/" + pending_swap + "/decision", approve(false));
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.error(), "This was already decided (approved).");
  // A swap still waiting for the colleague's answer is not yet open to a manager's decision.
  EXPECT_EQ(call("PATCH", "/staff/swaps/" + waiting_swap + "/decision", approve(true)).code(), "NO_SWAP_WAITING");

  const std::string claimed = TeamSeedIds::open_shift("zamalek-morning");
  const Reply declined = call("PATCH", "/staff/open-shifts/" + claimed + "/decision", approve(false));
  ASSERT_EQ(declined.status, 200) << declined.error();
  // The reply reports the claim as rejected while the stored shift goes back to "open", so the two
  // statuses differ on purpose.
  EXPECT_EQ(text_of(declined.body, "status"), "rejected");
  EXPECT_EQ(text_of(*db->table("open_shifts").find(claimed), "status"), "open");
  // With the claim turned down, even an approval has nothing left to act on.
  EXPECT_EQ(call("PATCH", "/staff/open-shifts/" + claimed + "/decision", approve(true)).error(),
            "This was already decided (declined).");

  std::string cover_id, overtime_id;
  for (const Row& a : db->table("attendance_records").view()) {
    if (text_of(a, "org_id") != SeedIds::cafe_org()) continue;
    if (text_of(a, "cover_status") == "pending") cover_id = text_of(a, "id").value();
    // Dates are ISO text, so comparing them as strings orders them by day. A row without a date
    // compares below any text and is not picked. Starting at October keeps this record apart from
    // the September one used further down.
    if (text_of(a, "overtime_status") == "pending" && text_of(a, "business_date") >= std::string("2026-10-01"))
      overtime_id = text_of(a, "id").value();
  }
  ASSERT_FALSE(cover_id.empty());
  ASSERT_FALSE(overtime_id.empty());
  const Reply cover = call("PATCH", "/staff/attendance/" + cover_id + "/cover", approve(true));
  ASSERT_EQ(cover.status, 200) << cover.error();
  EXPECT_EQ(text_of(cover.body, "cover_status"), "confirmed");
  // Sending the same answer twice is refused too: repeating a confirmation does not count as a
  // success.
  EXPECT_EQ(call("PATCH", "/staff/attendance/" + cover_id + "/cover", approve(true)).code(), "NO_COVER_WAITING");
  const Reply ot = call("PATCH", "/staff/attendance/" + overtime_id + "/overtime", approve(false));
  ASSERT_EQ(ot.status, 200) << ot.error();
  EXPECT_EQ(text_of(ot.body, "overtime_status"), "rejected");
  EXPECT_EQ(call("PATCH", "/staff/attendance/" + overtime_id + "/overtime", approve(true)).code(), "ALREADY_DECIDED");
  // Approving overtime in a paid month is refused; rejecting is not checked against the month.
  for (const Row& a : db->table("attendance_records").view()) {
    if (text_of(a, "org_id") != SeedIds::cafe_org()) continue;
    // Matches 1 to 29 September. A row with no date would pass the first comparison, and the
    // second one keeps it out.
    if (text_of(a, "business_date") < std::string("2026-09-30") && text_of(a, "business_date") >= std::string("2026-09-01")) {
      Json patch = Json::object();
      // The record is put back to pending so that there is overtime to decide, whatever the seed
      // gave it.
      patch.add("overtime_status", "pending");
      const std::string id = text_of(a, "id").value();
      db->table("attendance_records").update(id, patch);
      const Reply closed = call("PATCH", "/staff/attendance/" + id + "/overtime", approve(true));
      EXPECT_EQ(closed.code(), "PERIOD_CLOSED");
      // The refused approval left the overtime pending, which is why this rejection can still
      // succeed.
      EXPECT_EQ(call("PATCH", "/staff/attendance/" + id + "/overtime", approve(false)).status, 200);
      break;
    }
  }
}

// A swap is approved only as it can be done: once its requester no longer
// stands on the shift given away, the approval is refused and nothing of it
// is written, the swap still waiting and the peer's day as it was.
TEST_F(ApprovalsDemo, ASwapNoLongerOnTheScheduleIsRefusedWhole) {
  // The swap's id is made from the two people's keys, requester first, so the order of the labels
  // matters.
  const std::string id = TeamSeedIds::swap(SeedIds::person_key("A8") + "-" + SeedIds::person_key("A9"));
  // The row is copied before anything changes, so the later checks use the people and dates the
  // swap started with.
  const Row swap = *db->table("swaps").find(id);
  Json off = Json::object();
  off.add("employee_id", text_of(swap, "requester_id").value_or(""));
  off.add("on_date", text_of(swap, "requester_date").value_or(""));
  // An empty shift list clears the requester's day, which takes away the shift they had offered.
  off.add("shifts", Json::array());
  ASSERT_EQ(call("PUT", "/staff/schedules/days", off).status, 200);
  const Reply refused = call("PATCH", "/staff/swaps/" + id + "/decision", approve(true));
  EXPECT_EQ(refused.status, 409) << refused.error();
  EXPECT_EQ(refused.code(), "NOT_ROSTERED");
  EXPECT_EQ(text_of(*db->table("swaps").find(id), "status"), "pending");
  // A day's roster is looked up by person and date joined with a bar. No row under the peer's key
  // means the refused approval wrote nothing for them.
  EXPECT_EQ(db->table("roster_day_sets").find(text_of(swap, "peer_id").value_or("") + "|" +
                                              text_of(swap, "peer_date").value_or("")),
            nullptr);
}

}  // namespace approvals_demo_test
}  // namespace palvo::app::mock
