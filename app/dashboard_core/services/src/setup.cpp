/*
 * Works out how much of an organisation's setup is complete from what the service currently holds,
 * rather than from a stored progress flag. Three staff queries and the branch list feed
 * setupDataProvider, which flattens them into a SetupData; setup_progress then turns that into
 * per-step answers with no further reads. Everything hangs on setupEnabledProvider: while it is
 * false neither the queries nor the calculation are reached. authzStateProvider joins the result
 * to the person's permissions.
 */
#include "palvo/app/services/setup.h"

#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"

#include <algorithm>

namespace palvo::app {

namespace {
using palvo::api::AttendanceSettings;
using palvo::api::Employee;
using palvo::api::LinkableUser;
using palvo::api::WorkShift;

// A staff query: fresh for the query cache's window, refetched when its path is invalidated.
template <typename T>
FutureProvider<T> staff_query(const char* name, const char* path,
                              std::function<Future<T>(palvo::api::StaffApi&)> read) {
  // Only the pointer to the path is captured, so the text must outlive the provider; the callers
  // here pass string literals. The path is the key for invalidation, while the request itself is
  // made by the read function, so the two have to be kept in step by hand.
  return FutureProvider<T>(name, [path, read](Ref& ref) -> Future<T> {
    web_cache(ref);
    ref.watch(realtimeEpochProvider, path);
    auto api = ref.read(apiProvider);
    return read(api->staff());
  });
}

// The failure of a first load: an error, no value, and no retry of its own
// under way (while one is, the read is still loading, not failed).
template <typename T>
std::exception_ptr failure_without_value(const AsyncValue<T>& v) {
  return v.has_error() && !v.has_value() && !v.retrying ? v.error : nullptr;
}
}  // namespace

FutureProvider<std::vector<Employee>> staffActiveEmployeesProvider = staff_query<std::vector<Employee>>(
    "staffActiveEmployeesProvider", "/staff/employees",
    [](palvo::api::StaffApi& s) { return s.list_employees(std::nullopt, std::string("active")); });

FutureProvider<std::vector<LinkableUser>> staffLinkableUsersProvider =
    staff_query<std::vector<LinkableUser>>("staffLinkableUsersProvider", "/staff/employees/linkable",
                                           [](palvo::api::StaffApi& s) { return s.linkable_users(); });

FutureProvider<AttendanceSettings> staffAttendanceSettingsProvider =
    staff_query<AttendanceSettings>("staffAttendanceSettingsProvider", "/staff/attendance/settings",
                                    [](palvo::api::StaffApi& s) { return s.get_attendance_settings(); });

FutureProvider<std::vector<WorkShift>> staffWorkShiftsProvider = staff_query<std::vector<WorkShift>>(
    "staffWorkShiftsProvider", "/staff/work-shifts", [](palvo::api::StaffApi& s) { return s.list_work_shifts(); });

const char* setup_step_name(SetupStep step) {
  switch (step) {
    case SetupStep::branches:
      return "branches";
    case SetupStep::employees:
      return "employees";
    case SetupStep::shifts:
      return "shifts";
    case SetupStep::rules:
      return "rules";
  }
  // Reached only by a value outside the enumerators; having no default case lets the compiler warn
  // when a new step is not handled.
  return "";
}

SetupProgress SetupProgress::empty() {
  SetupProgress p;
  for (SetupStep s : kSetupSteps) p.done.emplace_back(s, false);
  return p;
}

// A step that is not listed counts as not done, so a SetupProgress with an empty list answers
// false throughout.
bool SetupProgress::is_done(SetupStep step) const {
  for (const auto& [s, d] : done) {
    if (s == step) return d;
  }
  return false;
}

// Coordinates of 0 count as set, since only their presence is tested, but a missing or zero radius
// does not.
bool branch_pinned(const BranchRecord& b) {
  return b.latitude.has_value() && b.longitude.has_value() && b.geo_radius_meters.value_or(0) > 0;
}

// With one pinned branch, one active employee, a single inactive shift and saved rules, count is
// 3, all_done is false and ready is true. Data that has not arrived makes its step false, so ready
// must be consulted to tell "not done" from "not known yet".
SetupProgress setup_progress(const SetupData& data) {
  SetupProgress p;
  // The empty check matters because all_of is true for an empty list. One unpinned branch among
  // several leaves the step undone.
  const bool branches = data.branches && !data.branches->empty() &&
                        std::all_of(data.branches->begin(), data.branches->end(), branch_pinned);
  const bool employees = data.statuses && std::any_of(data.statuses->begin(), data.statuses->end(),
                                                      [](const std::string& s) { return s == "active"; });
  const bool shifts = data.shifts_active &&
                      std::any_of(data.shifts_active->begin(), data.shifts_active->end(), [](bool a) { return a; });
  // Two layers of optional: the outer one says the settings have arrived, the inner one whether
  // the rules have a saved time.
  const bool rules = data.rules_saved_at && data.rules_saved_at->has_value();
  p.done = {{SetupStep::branches, branches},
            {SetupStep::employees, employees},
            {SetupStep::shifts, shifts},
            {SetupStep::rules, rules}};
  for (const auto& [step, done] : p.done) p.count += done ? 1 : 0;
  // The 4 has to match the number of steps listed above.
  p.all_done = p.count == 4;
  p.ready = data.ready && data.branches && data.statuses && data.shifts_active;
  return p;
}

Provider<bool> setupEnabledProvider("setupEnabledProvider", [](Ref& ref) {
  const bool can_edit_rules = ref.watch(authzProvider).can("hr.rules.edit");
  return can_edit_rules && ref.watch(orgIdProvider).has_value();
});

Provider<SetupData> setupDataProvider(
    "setupDataProvider",
    [](Ref& ref) {
      SetupData data;
      // Returning before the watches below means no staff query is started for someone who can't
      // do the setup.
      if (!ref.watch(setupEnabledProvider)) return data;
      const auto branches = ref.watch(branchesProvider);
      const auto employees = ref.watch(staffActiveEmployeesProvider);
      const auto shifts = ref.watch(staffWorkShiftsProvider);
      const auto settings = ref.watch(staffAttendanceSettingsProvider);

      if (branches.value && *branches.value) data.branches = **branches.value;
      if (employees.value) {
        std::vector<std::string> statuses;
        for (const auto& e : *employees.value) statuses.push_back(e.employment_status);
        data.statuses = std::move(statuses);
      }
      if (shifts.value) {
        std::vector<bool> active;
        for (const auto& s : *shifts.value) active.push_back(s.is_active);
        data.shifts_active = std::move(active);
      }
      if (settings.value) data.rules_saved_at = settings.value->rules_saved_at;
      data.ready = data.rules_saved_at.has_value();
      // The first failure in this order wins: if employees and shifts both fail, the employees'
      // error is reported. Parts that did load stay filled in beside the error.
      for (auto e : {failure_without_value(branches), failure_without_value(employees), failure_without_value(shifts),
                     failure_without_value(settings)}) {
        if (e) {
          data.error = e;
          break;
        }
      }
      return data;
    },
    /*auto_dispose=*/true);

Provider<SetupProgress> setupProgressProvider(
    "setupProgressProvider",
    [](Ref& ref) {
      if (!ref.watch(setupEnabledProvider)) return SetupProgress::empty();
      return setup_progress(ref.watch(setupDataProvider));
    },
    /*auto_dispose=*/true);

Provider<AuthzState> authzStateProvider("authzStateProvider", [](Ref& ref) {
  // The value is unused; watching it makes this state be worked out again when it changes.
  ref.watch(sendsToOnboardingProvider);
  return AuthzState{ref.watch(authzProvider), ref.watch(setupProgressProvider)};
});

}  // namespace palvo::app
