#include "palvo/records/operations.h"

namespace palvo::records {
namespace {

void query_time(std::string& target, std::string_view name, const std::optional<Timestamp>& t) {
  if (t) append_query(target, name, query_datetime(*t));
}
void query_int(std::string& target, std::string_view name, const std::optional<int64_t>& n) {
  if (n) append_query(target, name, std::to_string(*n));
}
void query_text(std::string& target, std::string_view name, const std::optional<std::string>& s) {
  if (s) append_query(target, name, *s);
}
void query_flag(std::string& target, std::string_view name, const std::optional<bool>& b) {
  if (b) append_query(target, name, *b ? "true" : "false");
}

}  // namespace

namespace auth_api {
OperationRequest get_my_permissions() { return {"/auth/permissions", {}, "models::AuthPermissionsResponse"}; }
}  // namespace auth_api

namespace authz_api {
OperationRequest get_my_authz(std::optional<std::string_view> branch_id) {
  OperationRequest r{"/authz/me", {}, "models::MyAuthz"};
  if (branch_id) append_query(r.target, "branch_id", *branch_id);
  return r;
}
}  // namespace authz_api

namespace reports_api {
OperationRequest branch_sales_timeseries(const BranchSalesTimeseriesParams& p) {
  OperationRequest r{"/reports/branches/" + urlencode(p.branch_id) + "/sales/timeseries", {},
                     "Vec&lt;models::TimeseriesPoint&gt;"};
  query_time(r.target, "from", p.from);
  query_time(r.target, "to", p.to);
  query_text(r.target, "granularity", p.granularity);
  return r;
}

OperationRequest branch_sales(const BranchSalesParams& p) {
  OperationRequest r{"/reports/branches/" + urlencode(p.branch_id) + "/sales", {}, "models::BranchSalesReport"};
  query_time(r.target, "from", p.from);
  query_time(r.target, "to", p.to);
  query_int(r.target, "limit", p.limit);
  query_text(r.target, "exclude_items", p.exclude_items);
  return r;
}

OperationRequest org_branch_comparison(const OrgBranchComparisonParams& p) {
  OperationRequest r{"/reports/orgs/" + urlencode(p.org_id) + "/comparison", {}, "models::OrgComparisonReport"};
  query_time(r.target, "from", p.from);
  query_time(r.target, "to", p.to);
  query_int(r.target, "limit", p.limit);
  return r;
}
}  // namespace reports_api

namespace branches_api {
OperationRequest list_branches(const ListBranchesParams& p) {
  OperationRequest r{"/branches", {}, "Vec&lt;models::Branch&gt;"};
  query_text(r.target, "org_id", p.org_id);
  if (p.kind) append_query(r.target, "kind", text_of(*p.kind));
  query_flag(r.target, "include_warehouses", p.include_warehouses);
  return r;
}
}  // namespace branches_api

namespace tills_api {
OperationRequest list_tills(const ListTillsParams& p) {
  OperationRequest r{"/tills/branches/" + urlencode(p.branch_id), {}, "models::PaginatedTills"};
  query_text(r.target, "status", p.status);
  query_text(r.target, "teller_id", p.teller_id);
  query_text(r.target, "device_id", p.device_id);
  query_flag(r.target, "flagged", p.flagged);
  query_time(r.target, "from", p.from);
  query_time(r.target, "to", p.to);
  query_int(r.target, "page", p.page);
  query_int(r.target, "per_page", p.per_page);
  return r;
}

OperationRequest get_till_report(std::string_view till_id, std::optional<std::string_view> approval) {
  OperationRequest r{"/tills/" + urlencode(till_id) + "/report", {}, "models::TillReportResponse"};
  if (approval) r.headers.emplace_back("X-Palvo-Approval", std::string(*approval));
  return r;
}
}  // namespace tills_api

}  // namespace palvo::records
