#pragma once
// The staff reads that several screens share, and the setup checklist built
// on them: branches pinned on the map, someone employed, a work shift in use,
// attendance rules saved. The checklist is only computed for a user who may
// edit the attendance rules while an organisation is known.

#include "palvo/api/staff_api.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/state/container.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace palvo::app {

// The employees whose employment status is "active".
extern FutureProvider<std::vector<palvo::api::Employee>> staffActiveEmployeesProvider;
// The dashboard users that can be linked to a new employee.
extern FutureProvider<std::vector<palvo::api::LinkableUser>> staffLinkableUsersProvider;
// The business-wide attendance settings.
extern FutureProvider<palvo::api::AttendanceSettings> staffAttendanceSettingsProvider;
extern FutureProvider<std::vector<palvo::api::WorkShift>> staffWorkShiftsProvider;

enum class SetupStep { branches, employees, shifts, rules };
inline constexpr SetupStep kSetupSteps[] = {SetupStep::branches, SetupStep::employees, SetupStep::shifts,
                                            SetupStep::rules};
const char* setup_step_name(SetupStep step);

// What the checklist is computed from; a part is none until its read has a value.
struct SetupData {
  std::optional<std::vector<BranchRecord>> branches;
  std::optional<std::vector<std::string>> statuses;  // employment statuses of the active employees
  std::optional<std::vector<bool>> shifts_active;    // the work shifts' active flags
  bool ready = false;                                // the rules read has a value
  // The time the rules were last saved: none while not read; a read that
  // found them never saved holds an empty inner value.
  std::optional<std::optional<palvo::api::DateTime>> rules_saved_at;
  // The failure of the first read (in the order above) that failed without a
  // value and is not retrying by itself.
  std::exception_ptr error;
};

struct SetupProgress {
  bool ready = false;
  std::vector<std::pair<SetupStep, bool>> done;  // every step, in step order
  int count = 0;
  bool all_done = false;

  // Every step not done, nothing ready.
  static SetupProgress empty();
  bool is_done(SetupStep step) const;
  friend bool operator==(const SetupProgress&, const SetupProgress&) = default;
};

// A branch is pinned when it has a position and a geo radius above 0 metres.
bool branch_pinned(const BranchRecord& branch);
SetupProgress setup_progress(const SetupData& data);

// The user may edit the attendance rules and an organisation is known.
extern Provider<bool> setupEnabledProvider;
extern Provider<SetupData> setupDataProvider;
extern Provider<SetupProgress> setupProgressProvider;

// The permissions with the setup progress, as the navigation reads them.
struct AuthzState {
  Authz authz;
  SetupProgress setup;
  bool can(const std::string& key) const { return authz.can(key); }
};
// Also recomputed when the onboarding redirect changes.
extern Provider<AuthzState> authzStateProvider;

}  // namespace palvo::app
