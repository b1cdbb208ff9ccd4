#pragma once
// The administration demo: the seed of roles, role assignments, user-branch
// rows and the ask-a-manager policy, and the handlers of roles, the policy and
// branches. One caller at a time, like the rest of the demo backend.

#include "palvo/app/mock/mock_server.h"

#include <optional>
#include <string>
#include <string_view>

namespace palvo::app::mock {

namespace AdminSeed {
// The first organisation's built-in role of a kind ("teller").
std::string role_id(std::string_view kind);
// The seeded custom role, a teller role named "Senior cashier".
std::string senior_cashier();
// Its row as seeded: the teller's grants, refunds up to 1,000.00 and voids.
Json senior_cashier_row();
// Two organisations beside the demo's own: a trading bistro and a café that
// stopped, with a branch and an owner each.
std::string second_org();
std::string third_org();
std::string second_owner();
std::string third_owner();
std::string garden_city();
std::string smouha();
std::string assignment_id(std::string_view user_id, std::string_view branch_id);
// A seeded device: its branch key and short code ("T2-b" for a second "T2").
std::string device_id(std::string_view branch_key, std::string_view device_code);
}  // namespace AdminSeed

// Fills the administration tables once ("roles" present: nothing happens).
void load_admin_seed(MockDb& db);
void register_roles_mocks(MockServer& server, MockDb& db);
// Recounts every role's members from the live people's assignments and orders
// the roles (built-in first, then by kind and English name).
void tidy_roles(MockDb& db);
void register_branches_mocks(MockServer& server, MockDb& db);
// Users, their PINs and branches, and a person's access (roles listed here too).
void register_users_mocks(MockServer& server, MockDb& db);
// Organisations: list, templates, provisioning, changes and retirement.
void register_orgs_mocks(MockServer& server, MockDb& db);
// The first problem of a proposed short name (slug), or none.
std::optional<std::string> slug_problem(const std::string& slug);
// Devices, their activation codes and the client versions seen.
void register_devices_mocks(MockServer& server, MockDb& db);
// POST "/devices/activation-codes": a fresh one-time code for a branch, or for
// a device slot of its saved plan. Shared by the devices and the plan routes.
MockResponse issue_activation_code(MockRequest& r);
// Flagged offline actions and their review.
void register_review_mocks(MockServer& server, MockDb& db);
// An organisation's first-run checklist and its completion.
Json onboarding_status(MockDb& db, const std::string& org_id);
// The options of the add-on groups (groups with an add-on type) as add-on rows, every organisation's.
Json addon_item_rows(MockDb& db);
// The identity step of an organisation still onboarding: its own administrator
// (with "org.settings.edit") may set its name and currency. True when the
// patch is such a change and passed its checks; false leaves the usual rule.
bool onboarding_identity_patch(const MockRequest& request, const std::string& org_id);
void register_onboarding_mocks(MockServer& server, MockDb& db);
// The onboarding's own menu dialogs: the menu item, size, size recipe, group,
// option, category, payment method and ingredient routes they use, each
// installed only when no route of the same method and path is registered yet.
void register_editor_fallbacks(MockServer& server, MockDb& db);
// The whole administration demo, seed first.
void register_admin_mocks(MockServer& server, MockDb& db);

}  // namespace palvo::app::mock
