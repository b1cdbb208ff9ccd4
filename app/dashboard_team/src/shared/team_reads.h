#pragma once
// The team reads every staff screen shares: the employees of a department
// and status, the departments. Each is keyed by the organisation it reads for
// and reads again when its staff path is declared stale after a write.

#include "palvo/api/staff_api.h"
#include "palvo/app/state/container.h"

#include <QObject>

#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app::team {

// The paths a team write declares stale: every read under them reads again.
inline constexpr const char* kStaffPath = "/staff";
inline constexpr const char* kEmployeesPath = "/staff/employees";
inline constexpr const char* kDepartmentsPath = "/staff/departments";

// How often each staff path was declared stale. Prefixes cover every path
// that starts with them as plain text (written by the invalidate calls); keys
// cover the path itself and the paths below it (written by a refetch). The
// maps only grow, so a path's revision only rises.
struct StaffRevisions {
  std::map<std::string, int64_t> prefixes;
  std::map<std::string, int64_t> keys;
  int64_t revision_of(const std::string& path) const;
  friend bool operator==(const StaffRevisions&, const StaffRevisions&) = default;
};

// True when `path` is one of `keys` or lies below one of them ("/a" covers "/a/b", not "/ab").
bool key_under(const std::string& path, const std::vector<std::string>& keys);

// Declares staff paths stale: every read watching a covered path reads again,
// and the realtime bus is told, so the shared reads keyed on the same path follow.
// What others tell the bus (a write's invalidation, a live event) counts as a prefix.
class StaffRevisionsNotifier final : public Notifier<StaffRevisions> {
 public:
  StaffRevisions build(Ref& ref) override;
  // Each path as an exact key; with no paths, "/staff".
  void refetch(const std::vector<std::string>& paths = {});
  void invalidate_prefix(const std::string& prefix);
  void invalidate_staff() { invalidate_prefix(kStaffPath); }
  void invalidate_employees() { invalidate_prefix(kEmployeesPath); }
  void invalidate_attendance() { invalidate_prefix("/staff/attendance"); }
  void invalidate_departments() { invalidate_prefix(kDepartmentsPath); }

 private:
  void bump(const std::string& path, bool exact);
  bool telling_bus_ = false;
};

// Lives as long as the container (kept when no screen listens).
extern NotifierProvider<StaffRevisionsNotifier> staffRevisionsProvider;
// The revision of one path (the family key): changes only when a declaration covers it.
extern Provider<int64_t> staffPathRevisionProvider;

// Called in a read's body: the read runs again whenever its path's revision rises.
int64_t watch_staff_path(Ref& ref, const std::string& path);

// A background read of data already on screen failed: whether to tell the
// user. Only a new failure (not the same one reported again) of a read that
// still shows a value and is not about to retry counts.
class RefreshFailureWatch {
 public:
  bool is_new_failure(const std::exception_ptr& error, bool has_value, bool retrying);

 private:
  std::exception_ptr last_;
};

// The program is active again: true when the page's last load (`loaded_at_ms`)
// is 30 s old or more, and the wait then counts from now; false before the
// first load and without a container.
bool due_on_return(Container* container, std::optional<int64_t>& loaded_at_ms);

// The toast kinds: "kelmo-refresh-429" for a service answering 429, else "kelmo-refresh-failed".
std::string refresh_failure_kind(const std::exception_ptr& error);
// Tells the user, through the screen's notice sink, that a read of what a
// page already shows failed anew (once per error). A toast of the same kind
// shown less than 4 s ago (still on screen) is taken back first, so a newer
// failure replaces it instead of stacking under it or being lost.
void show_refresh_failure(const QObject* screen, Container* container, RefreshFailureWatch& watch,
                          const std::exception_ptr& error, bool has_value, bool retrying);

// Whether a read's failure stands on the page in place of what it shows: a
// failed read shows its error and its retry, a reload's too (rows kept on
// screen would read as current), but not one that found the service gone
// while the read still holds what it read: the offline banner says the page
// stands on what it had. A read of people's own data, never saved on the
// machine, has nothing else to show: the page showed "Couldn't load this"
// under a banner that said the data on show was saved.
bool failure_shown(bool has_value, bool has_error, bool retrying, const std::exception_ptr& error);

struct EmployeesKey {
  std::string org_id;
  std::optional<std::string> department_id;
  std::optional<std::string> status;
  std::string key_text() const;
  friend bool operator==(const EmployeesKey&, const EmployeesKey&) = default;
};

struct OrgKey {
  std::string org_id;
  std::string key_text() const { return org_id; }
  friend bool operator==(const OrgKey&, const OrgKey&) = default;
};

extern FutureFamily<EmployeesKey, std::vector<api::Employee>> employeesListProvider;
extern FutureFamily<OrgKey, std::vector<api::Department>> staffDepartmentsProvider;

// Warms the list the employees page opens on and the departments.
void warm_employees(Container& container, const std::string& org_id);

}  // namespace palvo::app::team
