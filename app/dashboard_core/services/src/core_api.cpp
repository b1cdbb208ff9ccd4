/*
 * Narrows the API client's records to the smaller ones the app works with. Each CoreApi call
 * starts a request on the client and converts the answer in then, so a failed request reaches the
 * caller with its own error.
 */
#include "palvo/app/services/core_api.h"

#include "palvo/app/services/providers.h"

namespace palvo::app {

BranchRecord branch_record_of(const palvo::api::Branch& b) {
  BranchRecord r;
  r.id = b.id;
  r.name = b.name;
  r.is_active = b.is_active;
  r.kind = b.kind.wire();
  // An empty timezone stays unset, so readers have one case to test instead of two.
  if (!b.timezone.empty()) r.timezone = b.timezone;
  r.latitude = b.latitude;
  r.longitude = b.longitude;
  // No radius stays unset rather than turning into 0; a set 150 becomes 150.0.
  if (b.geo_radius_meters) r.geo_radius_meters = static_cast<double>(*b.geo_radius_meters);
  return r;
}

OrgRecord org_record_of(const palvo::api::Org& o) {
  OrgRecord r;
  r.id = o.id;
  r.name = o.name;
  if (!o.timezone.empty()) r.timezone = o.timezone;
  r.is_active = o.is_active;
  r.slug = o.slug;
  return r;
}

MyAuthz my_authz_of(const palvo::api::MyAuthz& record) {
  // The two types meet only in JSON: a field arrives here only if to_json writes it under the name
  // from_json reads.
  return MyAuthz::from_json(record.to_json());
}

SessionInfo session_info_of(const palvo::api::MeResponse& me) {
  // from_json takes a pointer, so the JSON must be a named local that outlives the call.
  const Json json = me.to_json();
  return SessionInfo::from_json(&json);
}

Future<SessionInfo> CoreApi::me() const {
  return api_->auth().me().then([](const palvo::api::MeResponse& me) { return session_info_of(me); });
}

Future<std::vector<BranchRecord>> CoreApi::list_branches(const std::string& org_id) const {
  return api_->branches().list_branches(org_id).then([](const std::vector<palvo::api::Branch>& list) {
    std::vector<BranchRecord> out;
    out.reserve(list.size());
    for (const auto& b : list) out.push_back(branch_record_of(b));
    return out;
  });
}

Future<std::vector<OrgRecord>> CoreApi::list_orgs() const {
  return api_->orgs().list_orgs().then([](const std::vector<palvo::api::Org>& list) {
    std::vector<OrgRecord> out;
    out.reserve(list.size());
    for (const auto& o : list) out.push_back(org_record_of(o));
    return out;
  });
}

Future<OrgRecord> CoreApi::get_org(const std::string& org_id) const {
  return api_->orgs().get_org(org_id).then([](const palvo::api::Org& o) { return org_record_of(o); });
}

Future<MyAuthz> CoreApi::get_my_authz(const std::optional<std::string>& branch_id) const {
  return api_->authz().get_my_authz(branch_id).then([](const palvo::api::MyAuthz& r) { return my_authz_of(r); });
}

Provider<std::shared_ptr<CoreApi>> coreApiProvider("coreApiProvider", [](Ref& ref) {
  return std::make_shared<CoreApi>(ref.watch(transportProvider));
});

}  // namespace palvo::app
