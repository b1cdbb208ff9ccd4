#include "team_reads.h"

#include "palvo/app/services/api_provider.h"
#include "palvo/app/services/providers.h"
#include "palvo/app/services/query_cache.h"
#include "palvo/app/services/realtime.h"
#include "palvo/json.h"

namespace palvo::app::team {

std::string EmployeesKey::key_text() const {
  json::Value v = json::Value::object();
  v.add("department_id", department_id ? json::Value(*department_id) : json::Value());
  v.add("org_id", org_id);
  v.add("status", status ? json::Value(*status) : json::Value());
  return json::write(v);
}

FutureFamily<EmployeesKey, std::vector<api::Employee>> employeesListProvider(
    "employeesListProvider", [](Ref& ref, const EmployeesKey& k) {
      web_cache(ref);
      ref.watch(realtimeEpochProvider, std::string(kEmployeesPath));
      return ref.read(apiProvider)->staff().list_employees(k.department_id, k.status);
    });

FutureFamily<OrgKey, std::vector<api::Department>> staffDepartmentsProvider(
    "staffDepartmentsProvider", [](Ref& ref, const OrgKey& /*org*/) {
      web_cache(ref);
      ref.watch(realtimeEpochProvider, std::string(kDepartmentsPath));
      return ref.read(apiProvider)->staff().list_departments();
    });

void warm_employees(Container& container, const std::string& org_id) {
  if (org_id.empty()) return;
  prefetch(container, employeesListProvider, EmployeesKey{.org_id = org_id, .department_id = {}, .status = {}});
  prefetch(container, staffDepartmentsProvider, OrgKey{org_id});
}

}  // namespace palvo::app::team
