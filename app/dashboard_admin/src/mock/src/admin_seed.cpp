/*
 * Seeds the rows behind the administration demo and then hands the same database to its groups of
 * route handlers. The core tables are loaded on every call, while the rest is written only as long
 * as no "roles" table exists. Ids are computed from fixed text keys, so rows in different tables
 * can name one another without a lookup. The first sixteen seeded people form the demo's main
 * organisation, and their branches, role assignments and PINs are built by walking that same
 * range. Two further organisations are added one row at a time, skipping ids that are already
 * there.
 */
#include "palvo/app/admin/admin_mocks.h"
#include "palvo/app/admin/branch_plan_store.h"
#include "palvo/app/admin/capability_catalog.h"
#include "palvo/app/mock/handlers/core_handlers.h"
#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_data.h"
#include "palvo/app/mock/seed_ids.h"

#include <map>

namespace palvo::app::mock {

namespace AdminSeed {
std::string role_id(std::string_view kind) { return SeedIds::role(kind); }
std::string senior_cashier() { return mock_uuid("role:main:senior-cashier"); }
std::string second_org() { return mock_uuid("org:second"); }
std::string third_org() { return mock_uuid("org:third"); }
std::string second_owner() { return SeedIds::user("second-owner"); }
std::string third_owner() { return SeedIds::user("third-owner"); }
std::string garden_city() { return mock_uuid("branch:second-garden-city"); }
std::string smouha() { return mock_uuid("branch:third-smouha"); }
// This is the id of a "user_branches" row, one per person and branch. The rows of
// "role_assignments" are separate and take their ids from "assignment:" plus the person's key.
std::string assignment_id(std::string_view user_id, std::string_view branch_id) {
  return SeedIds::user_branch(user_id, branch_id);
}
}  // namespace AdminSeed

namespace {
// The kind does three jobs when the roles are seeded: it is the role's key and its kind, and it
// picks the template its grants come from.
struct BuiltIn {
  const char* kind;
  const char* name_en;
  const char* name_ar;
};
constexpr BuiltIn kBuiltIns[] = {
    {"org_admin", "Owner", "المالك"},
    {"branch_manager", "Branch manager", "مدير الفرع"},
    {"teller", "Cashier", "كاشير"},
    {"waiter", "Waiter", "نادل"},
    {"kitchen", "Kitchen", "المطبخ"},
};

// A grant without limits still carries an empty object, so readers find the "limits" key in every
// case. The source is "custom" for built-in roles as well.
Json grant(std::string_view key, Json limits = Json::object()) {
  Json g = Json::object();
  g.add("capability", std::string(key));
  g.add("limits", std::move(limits));
  g.add("source", "custom");
  return g;
}

// Every row made here belongs to the first organisation and starts with zero members; tidy_roles
// does the counting from the assignments.
Json role_row(const std::string& id, const std::string& key, const std::string& kind, const std::string& en,
              const std::string& ar, bool system, bool editable, Json grants) {
  Json r = Json::object();
  r.add("id", id);
  r.add("org_id", SeedIds::cafe_org());
  r.add("key", key);
  r.add("kind", kind);
  r.add("name_en", en);
  r.add("name_ar", ar);
  r.add("is_system", system);
  r.add("editable", editable);
  r.add("members", 0);
  r.add("grants", std::move(grants));
  return r;
}

// The people of the first organisation and the branches each works at: the
// home branch, and a second one for a manager and a teller who cover another shop.
std::map<std::string, std::vector<std::string>> branches_of_people() {
  // A person without a home branch and without a second one has no entry, so callers look up with
  // find and must handle a miss.
  std::map<std::string, std::vector<std::string>> out;
  const auto& people = seed_people();
  // Sixteen is the boundary between the two seeded organisations. The same number decides org_id
  // in load_admin_seed and bounds its loops over assignments and PINs, so all of them have to
  // change together.
  for (size_t i = 0; i < 16 && i < people.size(); ++i) {
    const auto& p = people[i];
    if (!p.branch) continue;
    out[SeedIds::user(p.key)].push_back(MockSeed::branch_id_of(p.branch));
  }
  // Appended after the loop so that the home branch stays first in the list and the shop being
  // covered comes second.
  out[SeedIds::user("new-cairo-manager")].push_back(MockSeed::branch_id_of("maadi"));
  out[SeedIds::user("new-cairo-teller-2")].push_back(MockSeed::branch_id_of("heliopolis"));
  return out;
}

// Two more organisations for the platform's lists: a bistro in Cairo that is
// trading and a café in Alexandria that has stopped, each with its branch and owner.
void seed_other_orgs(MockDb& db) {
  Json bistro = Json::object();
  bistro.add("id", AdminSeed::second_org());
  bistro.add("name", "Nile Terrace Bistro");
  bistro.add("slug", "nile-terrace-bistro");
  bistro.add("currency_code", "EGP");
  bistro.add("tax_rate", 0.14);
  bistro.add("tax_inclusive", false);
  bistro.add("service_charge_rate", 0.12);
  bistro.add("service_charge_taxable", true);
  bistro.add("require_table_for_orders", true);
  bistro.add("receipt_footer", "Shukran — we hope to see you again soon.");
  Json links = Json::object();
  links.add("instagram", "https://instagram.com/nileterracebistro");
  bistro.add("social_links", std::move(links));
  bistro.add("timezone", "Africa/Cairo");
  bistro.add("is_active", true);
  Json cafe = Json::object();
  cafe.add("id", AdminSeed::third_org());
  cafe.add("name", "Corniche Corner Café");
  cafe.add("slug", "corniche-corner-cafe");
  cafe.add("currency_code", "EGP");
  cafe.add("tax_rate", 0.14);
  cafe.add("tax_inclusive", true);
  cafe.add("service_charge_rate", 0);
  cafe.add("service_charge_taxable", true);
  cafe.add("require_table_for_orders", false);
  cafe.add("social_links", Json::object());
  cafe.add("timezone", "Africa/Cairo");
  cafe.add("is_active", false);
  auto& orgs = db.table("orgs");
  for (Json* o : {&bistro, &cafe}) {
    // Checking the id first makes this add only what is missing, so an organisation row that is
    // already in the table keeps its values.
    if (!orgs.find(text_of(*o, "id").value_or(""))) orgs.insert(*o, false);
  }

  auto branch = [](const std::string& id, const std::string& org, const char* name, const char* code,
                   const char* address, const char* phone, int bill_hours, std::optional<int64_t> float_piastres,
                   bool active, Instant created, Instant updated) {
    Json b = Json::object();
    b.add("id", id);
    b.add("org_id", org);
    b.add("kind", "branch");
    b.add("name", name);
    b.add("code", code);
    b.add("address", address);
    b.add("phone", phone);
    b.add("old_bill_hours", bill_hours);
    // Without a standard float the key is left out, not written as null. Amounts are in piastres:
    // 150000 for Garden City is 1,500.00 pounds.
    if (float_piastres) b.add("standard_float", *float_piastres);
    b.add("timezone", "Africa/Cairo");
    b.add("is_active", active);
    b.add("created_at", iso(created));
    b.add("updated_at", iso(updated));
    return b;
  };
  auto& branches = db.table("branches");
  for (const Json& b :
       {branch(AdminSeed::garden_city(), AdminSeed::second_org(), "Garden City", "GC", "12 Ahmed Pasha St, Garden City, Cairo",
               "+20227941230", 4, 150000, true, utc(2026, 8, 1, 9), utc(2026, 8, 1, 9)),
        branch(AdminSeed::smouha(), AdminSeed::third_org(), "Smouha", "SM", "31 Victor Emmanuel Sq, Smouha, Alexandria",
               "+2034251870", 3, std::nullopt, false, utc(2026, 3, 1, 9), utc(2026, 7, 15, 9))}) {
    if (!branches.find(text_of(b, "id").value_or(""))) branches.insert(b, false);
  }

  auto owner = [](const std::string& id, const std::string& org, const char* name, const char* email,
                  const char* phone, bool active) {
    Json u = Json::object();
    u.add("email", email);
    u.add("id", id);
    u.add("is_active", active);
    u.add("name", name);
    u.add("org_id", org);
    u.add("phone", phone);
    u.add("role", "org_admin");
    return u;
  };
  auto& users = db.table("users");
  for (const Json& u : {owner(AdminSeed::second_owner(), AdminSeed::second_org(), "Karim Fawzy", "karim@nileterrace.example",
                              "+201224681357", true),
                        owner(AdminSeed::third_owner(), AdminSeed::third_org(), "Dalia Hegazy", "dalia@cornichecorner.example",
                              "+201213572468", false)}) {
    if (!users.find(text_of(u, "id").value_or(""))) users.insert(u, false);
  }
}
}  // namespace

// Starts from the teller template and changes two things. The refund limit is attached to the
// template's own refunds.create grant, where 100000 piastres means 1,000.00. The void grant is
// appended only when the template did not bring one, so the capability cannot be listed twice.
Json AdminSeed::senior_cashier_row() {
  Json grants = Json::array();
  bool has_void = false;
  for (const auto* meta : admin::role_template("teller")) {
    Json limits = Json::object();
    if (std::string_view(meta->key) == "refunds.create") limits.add("max_amount", 100000);
    if (std::string_view(meta->key) == "orders.void") has_void = true;
    grants.push(grant(meta->key, std::move(limits)));
  }
  if (!has_void) grants.push(grant("orders.void"));
  return role_row(AdminSeed::senior_cashier(), "senior_cashier_5c1e7a", "teller", "Senior cashier", "كاشير أول", false,
                  true, std::move(grants));
}

void load_admin_seed(MockDb& db) {
  load_core_tables(db);
  if (db.has_table("roles")) return;
  const auto& people = seed_people();

  // Another area of the demo may have made the users already. Then its rows stay as they are and
  // only the two owners from seed_other_orgs are added.
  if (!db.has_table("users")) {
    std::vector<Row> users;
    for (size_t i = 0; i < people.size(); ++i) {
      const auto& p = people[i];
      const std::string role = p.role;
      if (role == "manual" || role == "app") continue;
      Json u = Json::object();
      if (p.branch) u.add("branch_id", MockSeed::branch_id_of(p.branch));
      if (p.email) u.add("email", p.email);
      u.add("id", SeedIds::user(p.key));
      u.add("is_active", true);
      u.add("name", p.name);
      // The index counts seeded people, not the users written so far, so the entries skipped above
      // do not shift anyone into the wrong organisation.
      u.add("org_id", i < 16 ? SeedIds::cafe_org() : SeedIds::bakehouse_org());
      u.add("phone", p.phone);
      u.add("role", role);
      users.push_back(std::move(u));
    }
    db.table("users").insert_all(users);
  }
  // Has to follow the block above. It inserts two owners into "users", and with that table present
  // the has_table test would skip the staff.
  seed_other_orgs(db);

  std::vector<Row> roles;
  for (const auto& b : kBuiltIns) {
    Json grants = Json::array();
    // The owner role is stored with no grants and cannot be edited; the other built-in roles get
    // their template's grants and can be.
    const bool owner = std::string_view(b.kind) == "org_admin";
    if (!owner) {
      for (const auto* meta : admin::role_template(b.kind)) grants.push(grant(meta->key));
    }
    roles.push_back(role_row(AdminSeed::role_id(b.kind), b.kind, b.kind, b.name_en, b.name_ar, true, !owner,
                             std::move(grants)));
  }
  roles.push_back(AdminSeed::senior_cashier_row());
  for (auto& r : roles) db.table("roles").insert(r, false);

  const auto branches = branches_of_people();
  std::vector<Row> user_branches;
  std::vector<Row> assignments;
  for (size_t i = 0; i < 16 && i < people.size(); ++i) {
    const auto& p = people[i];
    const std::string user = SeedIds::user(p.key);
    const auto it = branches.find(user);
    Json ids = Json::array();
    if (it != branches.end()) {
      for (const auto& b : it->second) {
        Json ub = Json::object();
        ub.add("id", AdminSeed::assignment_id(user, b));
        ub.add("user_id", user);
        ub.add("branch_id", b);
        user_branches.push_back(std::move(ub));
        ids.push(b);
      }
    }
    // An owner's assignment says all_branches and leaves branch_ids empty. Anyone else gets the
    // explicit list, which may be empty too. The "user_branches" rows above are written in both
    // cases.
    const bool all = std::string_view(p.role) == "org_admin";
    Json a = Json::object();
    a.add("id", mock_uuid("assignment:" + std::string(p.key)));
    a.add("user_id", user);
    a.add("role_id", AdminSeed::role_id(p.role));
    a.add("kind", p.role);
    a.add("all_branches", all);
    a.add("branch_ids", all ? Json::array() : ids);
    assignments.push_back(std::move(a));
  }
  db.table("user_branches").insert_all(user_branches);

  std::vector<Row> pins;
  for (size_t i = 0; i < 16 && i < people.size(); ++i) {
    if (!people[i].pin) continue;
    Json pin = Json::object();
    // The PIN row reuses the user's id, so a PIN is found by user id and a person has one at most.
    pin.add("id", SeedIds::user(people[i].key));
    pin.add("pin", people[i].pin);
    pins.push_back(std::move(pin));
  }
  db.table("user_pins").insert_all(pins);

  // One override of each effect. The first allows refunds up to 50000 piastres (500.00) and names
  // no branch; the second denies voids at Zamalek alone and has neither limits nor a reason.
  std::vector<Row> overrides;
  {
    Json limits = Json::object();
    limits.add("max_amount", 50000);
    Json o = Json::object();
    o.add("id", mock_uuid("override:new-cairo-teller-2:refunds.create"));
    o.add("user_id", SeedIds::user("new-cairo-teller-2"));
    o.add("capability", "refunds.create");
    o.add("effect", "allow");
    o.add("branch_id", Json());
    o.add("limits", std::move(limits));
    o.add("reason", "Covers the evening refunds at New Cairo");
    overrides.push_back(std::move(o));
  }
  {
    Json o = Json::object();
    o.add("id", mock_uuid("override:zamalek-teller-2:orders.void"));
    o.add("user_id", SeedIds::user("zamalek-teller-2"));
    o.add("capability", "orders.void");
    o.add("effect", "deny");
    o.add("branch_id", MockSeed::branch_id_of("zamalek"));
    o.add("limits", Json());
    o.add("reason", Json());
    overrides.push_back(std::move(o));
  }
  db.table("user_overrides").insert_all(overrides);
  db.table("role_assignments").insert_all(assignments);

  std::vector<Row> policy;
  for (const auto* meta : admin::approval_capabilities()) {
    const std::string_view key = meta->key;
    Json p = Json::object();
    // Every capability that can need approval gets a row, so the policy is complete from the
    // start. Three of them begin with ask_manager true and the others with false.
    p.add("ask_manager", key == "orders.void" || key == "refunds.create" || key == "orders.discount.manual_percent");
    p.add("capability", std::string(key));
    p.add("org_id", SeedIds::cafe_org());
    policy.push_back(std::move(p));
  }
  db.table("authz_policy").insert_all(policy);
}

// The seed comes first because handlers are registered against filled tables. Devices must come
// before the branch plan: the plan adds its own activation-code route only when none is
// registered, so the devices' route wins in this order.
void register_admin_mocks(MockServer& server, MockDb& db) {
  load_admin_seed(db);
  register_orgs_mocks(server, db);
  register_users_mocks(server, db);
  register_branches_mocks(server, db);
  register_onboarding_mocks(server, db);
  register_devices_mocks(server, db);
  register_roles_mocks(server, db);
  register_review_mocks(server, db);
  register_branch_plan_mocks(server, db);
}

}  // namespace palvo::app::mock
