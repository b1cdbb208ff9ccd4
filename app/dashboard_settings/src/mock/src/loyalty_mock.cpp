// The loyalty programme of the demo: one settings row per organisation and
// optional rows of branches that run a programme of their own; built-in
// defaults when neither exists.
#include "palvo/api/loyalty_demo.h"
#include "palvo/app/settings/setup_mocks.h"

namespace palvo::app::mock {

namespace {

bool same_scope(const Row& row, const std::string& org, const std::optional<std::string>& branch) {
  if (text_of(row, "org_id") != org) return false;
  const auto b = text_of(row, "branch_id");
  return branch ? b == branch : !b.has_value();
}

api::LoyaltySettings defaults_for(const std::string& org) {
  return {.allow_negative_balance = false,
          .balance_cap_enabled = false,
          .birthday_enabled = false,
          .default_reward_cost = 100,
          .earn_include_tax = false,
          .earn_on_discounted = true,
          .earn_piastres_per_point = 1000,
          .enabled = false,
          .geofenced_branches = 0,
          .mode = "points",
          .org_id = org,
          .program_name = "Rewards",
          .require_otp = true,
          .reward_any_item = false,
          .stamp_per_line_item = true,
          .winback_enabled = false};
}

// The programme in force: the branch's own, else the organisation's, else the defaults.
api::LoyaltySettings in_force(MockDb& db, const std::string& org, const std::optional<std::string>& branch) {
  auto& table = db.table("loyalty_settings");
  if (branch) {
    if (const Row* row = table.first_where([&](const Row& r) { return same_scope(r, org, branch); })) {
      return api::LoyaltySettings::from_json(*row);
    }
  }
  if (const Row* row = table.first_where([&](const Row& r) { return same_scope(r, org, std::nullopt); })) {
    return api::LoyaltySettings::from_json(*row);
  }
  return defaults_for(org);
}

}  // namespace

void register_loyalty_settings_mocks(MockServer& server, MockDb&) {
  namespace demo = api::loyalty_demo;
  demo::get_loyalty_settings(server, [](MockRequest& r, const demo::GetLoyaltySettingsQuery& q) {
    r.require_any_cap({"loyalty.read", "loyalty.use"});
    if (q.branch_id) r.require_branch(*q.branch_id);
    return demo::Answer<api::LoyaltySettings>(in_force(*r.db, r.org_id().value_or(""), q.branch_id));
  });
  demo::put_loyalty_settings(server, [](MockRequest& r, const api::LoyaltySettings& body) {
    r.require_cap("loyalty.use");
    const std::string org = r.org_id().value_or("");
    if (body.branch_id) r.require_branch(*body.branch_id);
    auto trimmed = body.program_name;
    while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back()))) trimmed.pop_back();
    if (trimmed.empty()) throw MockHttpError(MockResponse::bad_request("The programme needs a name"));
    if (body.mode != "points" && body.mode != "visits") {
      throw MockHttpError(MockResponse::bad_request("The programme counts points or visits"));
    }
    if (body.earn_piastres_per_point <= 0 || body.default_reward_cost <= 0) {
      throw MockHttpError(MockResponse::bad_request("Rates and costs have to be above zero"));
    }
    api::LoyaltySettings stored = body;
    stored.org_id = org;
    stored.explicit_nulls.clear();
    Row row = stored.to_json();
    set_member(row, "id", body.branch_id.value_or(org));
    auto& table = r.db->table("loyalty_settings");
    table.remove_where([&](const Row& existing) { return same_scope(existing, org, body.branch_id); });
    table.put(row);
    return demo::Answer<api::LoyaltySettings>(in_force(*r.db, org, body.branch_id));
  });
  demo::delete_loyalty_settings(server, [](MockRequest& r, const demo::DeleteLoyaltySettingsQuery& q) {
    r.require_cap("loyalty.use");
    if (!q.branch_id) throw MockHttpError(MockResponse::bad_request("branch_id is required"));
    r.require_branch(*q.branch_id);
    const std::string org = r.org_id().value_or("");
    r.db->table("loyalty_settings").remove_where([&](const Row& row) { return same_scope(row, org, q.branch_id); });
  });
}

}  // namespace palvo::app::mock
