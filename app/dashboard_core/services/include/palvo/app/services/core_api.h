#pragma once
// The few service reads the shared services make themselves (who is signed
// in, the organisation's branches, the organisations, one organisation, the
// user's permissions), through the generated clients of a facade of its own,
// and turned into the small records the services keep.

#include "palvo/api/auth_api.h"
#include "palvo/api/authz_api.h"
#include "palvo/api/branches_api.h"
#include "palvo/api/dashboard_api.h"
#include "palvo/api/orgs_api.h"
#include "palvo/app/services/permissions.h"
#include "palvo/app/services/scope.h"
#include "palvo/app/services/session.h"
#include "palvo/app/state/container.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace palvo::app {

BranchRecord branch_record_of(const palvo::api::Branch& branch);
OrgRecord org_record_of(const palvo::api::Org& org);
MyAuthz my_authz_of(const palvo::api::MyAuthz& record);
// The session as the service describes it; only the user and the currency are kept.
SessionInfo session_info_of(const palvo::api::MeResponse& me);

class CoreApi {
 public:
  explicit CoreApi(std::shared_ptr<ApiTransport> transport)
      : api_(std::make_shared<palvo::api::DashboardApi>(std::move(transport))) {}

  // GET "/auth/me".
  Future<SessionInfo> me() const;
  // The organisation's branches and warehouses.
  Future<std::vector<BranchRecord>> list_branches(const std::string& org_id) const;
  Future<std::vector<OrgRecord>> list_orgs() const;
  Future<OrgRecord> get_org(const std::string& org_id) const;
  // GET "/authz/me", at one branch when given.
  Future<MyAuthz> get_my_authz(const std::optional<std::string>& branch_id = std::nullopt) const;

 private:
  std::shared_ptr<palvo::api::DashboardApi> api_;
};

// A CoreApi over transportProvider's transport (the transport chain).
extern Provider<std::shared_ptr<CoreApi>> coreApiProvider;

}  // namespace palvo::app
