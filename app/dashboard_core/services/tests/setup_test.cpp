/*
 * Checks the setup progress, which marks four steps (branches, employees, shifts, rules) as done
 * or not from four service reads. One table test feeds setup_progress directly with hand-made
 * data. The others go through the providers: stored permissions decide whether the reads are made,
 * their answers gather in setupDataProvider, and setupProgressProvider derives the steps from
 * that. Answers must be scripted before the clock runs, and a subscription is held while the reads
 * and retries take place.
 */
#include "palvo/app/services/setup.h"
#include "harness.h"

#include "palvo/testing/app/service_records.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace palvo::app {
namespace {

using palvo::api::AttendanceSettings;
using palvo::api::Employee;
using palvo::api::WorkShift;
using testing::Harness;
using testing::user;

// Ids are numbered from e1 so that the records stay distinct; the statuses are what the tests
// vary.
std::string employees_json(std::vector<std::string> statuses) {
  Json list = Json::array();
  int n = 0;
  for (auto& s : statuses) list.push(Employee{.employment_status = s, .id = "e" + std::to_string(++n)}.to_json());
  return palvo::json::write(list);
}
// The records share one id, since what matters here is whether a shift is active.
std::string shifts_json(std::vector<bool> active) {
  Json list = Json::array();
  for (bool a : active) list.push(WorkShift{.id = "s", .is_active = a}.to_json());
  return palvo::json::write(list);
}
// With saved false the settings record still exists but has no rules_saved_at, which is how rules
// that were read but never saved look. The tests use only the presence of the time, not its value.
std::string settings_json(bool saved) {
  AttendanceSettings s{.id = "as1", .org_id = "org-1"};
  if (saved) s.rules_saved_at = palvo::api::DateTime(std::chrono::seconds(1'700'000'000));
  return palvo::json::write(s.to_json());
}
BranchRecord pinned(std::string id, std::optional<double> radius = 150.0) {
  BranchRecord b;
  b.id = std::move(id);
  b.latitude = 30.0;
  b.longitude = 31.2;
  b.geo_radius_meters = radius;
  return b;
}

TEST(Setup, ProgressCountsTheStepsAndIsReadyOnlyWhenEverythingIsKnown) {
  using Saved = std::optional<std::optional<palvo::api::DateTime>>;
  // The outer optional tells whether the settings were read, the inner one whether the rules were
  // ever saved. Both are set here.
  const Saved saved = std::optional<palvo::api::DateTime>(palvo::api::DateTime{});
  // The source is itself an inner optional, so the outer one is set and only the inner is empty:
  // read, but never saved. An empty outer one would mean not read, and then ready would be false.
  const Saved never = std::optional<palvo::api::DateTime>();
  // done and ready are independent. Lists that are known but empty give ready with no step done,
  // and an unknown shift list gives three steps done without ready. One active employee or shift
  // is enough for its step, but each branch needs a radius above zero, and having no branches does
  // not count as done.
  struct Case {
    const char* name;
    SetupData data;
    std::vector<bool> done;  // branches, employees, shifts, rules
    bool ready;
  } cases[] = {
      {"nothing read", {}, {false, false, false, false}, false},
      {"everything done",
       {{{pinned("b1"), pinned("b2")}}, {{"suspended", "active"}}, {{false, true}}, true, saved, nullptr},
       {true, true, true, true},
       true},
      {"a branch without a radius",
       {{{pinned("b1"), pinned("b2", std::nullopt)}}, {{}}, {{}}, true, never, nullptr},
       {false, false, false, false},
       true},
      {"a zero radius", {{{pinned("b1", 0.0)}}, {{}}, {{}}, true, never, nullptr}, {false, false, false, false}, true},
      {"no branches at all", {{{}}, {{"active"}}, {{true}}, true, never, nullptr}, {false, true, true, false}, true},
      {"rules read, shifts not yet",
       {{{pinned("b1")}}, {{"active"}}, std::nullopt, true, saved, nullptr},
       {true, true, false, true},
       false},
      {"everything but the rules",
       {{{pinned("b1")}}, {{"active"}}, {{true}}, false, std::nullopt, nullptr},
       {true, true, true, false},
       false},
  };
  for (const auto& c : cases) {
    const auto p = setup_progress(c.data);
    ASSERT_EQ(p.done.size(), 4u) << c.name;
    std::vector<bool> done;
    for (size_t i = 0; i < 4; ++i) {
      // Checks the order too, since the comparison of done with c.done goes by position.
      EXPECT_EQ(p.done[i].first, kSetupSteps[i]) << c.name;
      done.push_back(p.done[i].second);
    }
    EXPECT_EQ(done, c.done) << c.name;
    // Counted from the expected flags and not from p, so a wrong count cannot confirm itself.
    EXPECT_EQ(p.count, std::count(c.done.begin(), c.done.end(), true)) << c.name;
    EXPECT_EQ(p.all_done, p.count == 4) << c.name;
    EXPECT_EQ(p.ready, c.ready) << c.name;
  }
  EXPECT_EQ(SetupProgress::empty(), setup_progress(SetupData{}));
}

// A harness for a branch manager whose permissions come from the preferences. The argument is the
// text of a JSON array and is placed into the stored record as it is, so it must be valid JSON.
struct SetupWorld : Harness {
  explicit SetupWorld(const char* capabilities) : Harness(user("u1", "branch_manager")) {
    prefs->values["palvo.authz.u1"] = std::string(R"({"capabilities":)") + capabilities + "}";
    // The stored permissions stay in force: the service never answers.
    core->routes.emplace("/authz/me", [](const ApiRequest&) { return Promise<ApiResponse>().future(); });
  }
  // Counts the requests sent so far for exactly this path, which is how the tests see whether a
  // read was skipped or repeated.
  size_t asked(const std::string& path) {
    return static_cast<size_t>(
        std::count_if(core->sent.begin(), core->sent.end(), [&](const ApiRequest& r) { return r.path == path; }));
  }
};

// The branch has a position and a radius and there is an active employee, so two steps are done.
// The only shift is inactive and the rules were never saved, so the other two are not, yet all is
// known and the progress is ready.
TEST(Setup, TheFourReadsMakeTheProgressForAUserWhoMayEditTheRules) {
  SetupWorld w(R"(["hr.rules.edit"])");
  w.core->answer_on("/branches", 200, testing::full_record<api::Branch>(R"([{"id":"b1","is_active":true,"latitude":30.1,
                                         "longitude":31.2,"geo_radius_meters":100}])"));
  w.core->answer_on("/staff/employees", 200, employees_json({"active"}));
  w.core->answer_on("/staff/work-shifts", 200, shifts_json({false}));
  w.core->answer_on("/staff/attendance/settings", 200, settings_json(false));
  auto sub = w.c.listen(setupProgressProvider, [](const SetupProgress&) {});
  w.clock.run_pending();

  const auto employees = std::find_if(w.core->sent.begin(), w.core->sent.end(),
                                      [](const ApiRequest& r) { return r.path == "/staff/employees"; });
  ASSERT_NE(employees, w.core->sent.end());
  ASSERT_TRUE(employees->query.find("employment_status"));
  // The service is asked for active employees only.
  EXPECT_EQ(*employees->query.find("employment_status"), std::vector<std::string>{"active"});
  const auto p = w.c.read(setupProgressProvider);
  EXPECT_TRUE(p.ready);
  EXPECT_TRUE(p.is_done(SetupStep::branches));
  EXPECT_TRUE(p.is_done(SetupStep::employees));
  EXPECT_FALSE(p.is_done(SetupStep::shifts));
  EXPECT_FALSE(p.is_done(SetupStep::rules));
  EXPECT_EQ(p.count, 2);
  const auto data = w.c.read(setupDataProvider);
  // The outer optional is asserted first because the next line dereferences it.
  ASSERT_TRUE(data.rules_saved_at);
  EXPECT_FALSE(*data.rules_saved_at);  // read, never saved
  EXPECT_FALSE(data.error);

  // Saving the rules elsewhere invalidates the settings path: the step turns done.
  w.core->answer_on("/staff/attendance/settings", 200, settings_json(true));
  // The new answer is scripted before this call, so the repeated read that follows in
  // run_pending() finds the saved rules.
  w.c.read(realtimeBusProvider)->invalidate({"/staff/attendance/settings"});
  w.clock.run_pending();
  EXPECT_TRUE(w.c.read(setupProgressProvider).is_done(SetupStep::rules));
  sub.cancel();
}

// Another staff permission is not enough: without hr.rules.edit the data never becomes ready and
// the progress stays equal to the empty one.
TEST(Setup, WithoutTheRulesCapabilityNothingIsReadAndTheProgressIsEmpty) {
  SetupWorld w(R"(["hr.staff.read"])");
  auto sub = w.c.listen(setupProgressProvider, [](const SetupProgress&) {});
  w.clock.run_pending();
  EXPECT_EQ(w.c.read(setupProgressProvider), SetupProgress::empty());
  EXPECT_FALSE(w.c.read(authzStateProvider).can("hr.rules.edit"));
  EXPECT_TRUE(w.c.read(authzStateProvider).can("hr.staff.read"));
  EXPECT_FALSE(w.c.read(setupDataProvider).ready);
  // The branch list is left out of this check because the scope reads it for itself.
  for (const char* path : {"/staff/employees", "/staff/work-shifts", "/staff/attendance/settings"}) {
    EXPECT_EQ(w.asked(path), 0u) << path;
  }
  sub.cancel();
}

TEST(Setup, TheFirstFailedReadIsTheDataErrorAndAServerFailureIsRetriedOnce) {
  SetupWorld w(R"(["hr.rules.edit"])");
  w.core->answer_on("/branches", 200, "[]");
  w.core->refuse_on("/staff/employees", ApiException(403, std::nullopt, "not yours"));
  // One refusal is scripted for each expected attempt: the first read and its single retry.
  w.core->refuse_on("/staff/work-shifts", ApiException(500, std::nullopt, "down"));
  w.core->refuse_on("/staff/work-shifts", ApiException(500, std::nullopt, "still down"));
  w.core->answer_on("/staff/attendance/settings", 200, settings_json(true));
  auto sub = w.c.listen(setupDataProvider, [](const SetupData&) {});
  w.clock.run_pending();
  // as_api_exception gives null when there is no ApiException, so a missing error shows up as
  // "none" in a failed check instead of a crash.
  const auto message = [](const std::exception_ptr& e) {
    const auto* api = as_api_exception(e);
    return api ? api->message() : std::string("none");
  };
  // At this point the shift read is still waiting for its retry, and the refused employee read
  // supplies the error.
  EXPECT_EQ(message(w.c.read(setupDataProvider).error), "not yours");
  // The data is ready once the reads may be made, even with a failed one among them; the progress
  // is ready only when the values themselves are known.
  EXPECT_TRUE(w.c.read(setupDataProvider).ready);
  EXPECT_FALSE(w.c.read(setupProgressProvider).ready);  // statuses and shifts unknown
  w.clock.advance(1000);
  w.clock.run_pending();
  EXPECT_EQ(w.asked("/staff/employees"), 1u);    // a refusal is not retried
  EXPECT_EQ(w.asked("/staff/work-shifts"), 2u);  // a server failure once, after 1 s
  // Well past the one-second wait, the count must still be 2: a second failure ends the retries.
  w.clock.advance(5000);
  w.clock.run_pending();
  EXPECT_EQ(w.asked("/staff/work-shifts"), 2u);
  sub.cancel();
}

TEST(Setup, AReadWaitingForItsRetryIsNotAFailureYet) {
  SetupWorld w(R"(["hr.rules.edit"])");
  w.core->answer_on("/branches", 200, "[]");
  w.core->answer_on("/staff/employees", 200, employees_json({"active"}));
  w.core->refuse_on("/staff/work-shifts", ApiException(500, std::nullopt, "down"));
  w.core->refuse_on("/staff/work-shifts", ApiException(500, std::nullopt, "still down"));
  w.core->answer_on("/staff/attendance/settings", 200, settings_json(false));
  auto sub = w.c.listen(setupDataProvider, [](const SetupData&) {});
  w.clock.run_pending();
  // The first failure is retried by itself after a second: the wizard waits, it shows no failure.
  EXPECT_EQ(w.asked("/staff/work-shifts"), 1u);
  // Showing an error now would be too early, since the retry may still succeed.
  EXPECT_FALSE(w.c.read(setupDataProvider).error);
  w.clock.advance(1000);
  w.clock.run_pending();
  EXPECT_EQ(w.asked("/staff/work-shifts"), 2u);
  const auto* failure = as_api_exception(w.c.read(setupDataProvider).error);
  ASSERT_NE(failure, nullptr);
  // The two refusals have different texts so that this shows the retry's failure being reported,
  // not the first one.
  EXPECT_EQ(failure->message(), "still down");
  sub.cancel();
}

}  // namespace
}  // namespace palvo::app
