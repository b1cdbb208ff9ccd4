#pragma once
// The team reads every staff screen shares: the employees of a department
// and status, the departments. Each is keyed by the organisation it reads for
// and reads again when its staff path is declared stale after a write.

#include "palvo/api/staff_api.h"
#include "palvo/app/state/container.h"

#include <optional>
#include <string>
#include <vector>

namespace palvo::app::team {

// The paths a team write declares stale: every read under them reads again.
inline constexpr const char* kStaffPath = "/staff";
inline constexpr const char* kEmployeesPath = "/staff/employees";
inline constexpr const char* kDepartmentsPath = "/staff/departments";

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
