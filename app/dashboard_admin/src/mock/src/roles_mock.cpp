// Roles of an organisation with their capability grants, and the policy of
// which capabilities may ask a manager on the spot.
#include "palvo/api/authz_api.h"
#include "palvo/app/admin/admin_mocks.h"
#include "palvo/app/admin/capability_catalog.h"
#include "palvo/app/mock/seed_ids.h"

#include <algorithm>
#include <map>
#include <set>

namespace palvo::app::mock {

namespace {
using admin::CapabilityMeta;

// A row without an org_id belongs to the cafe organisation, and the lookups below depend on that
// default.
std::string org_of_row(const Row& row) { return text_of(row, "org_id").value_or(SeedIds::cafe_org()); }

// An empty organisation id is treated like a missing one. fail() must not return, because the
// value is read right after it.
std::string org_of(const MockRequest& r) {
  const auto org = r.org_id();
  if (!org || org->empty()) r.fail(MockResponse::forbidden("No organization selected"));
  return *org;
}

// A role of another organisation gets the same answer as one that does not exist. The reference
// names a slot in the table, and tidy() sorts those slots, so callers copy the id out before they
// call answer().
Row& role_in(const MockRequest& r, const std::string& org, const std::string& id) {
  Row* row = r.db->table("roles").find(id);
  if (!row || org_of_row(*row) != org) r.not_found("Role not found");
  return *row;
}

// Gate for writes that name a capability: the key must be in the catalogue and must not be a
// legacy one. The entry returned also carries the limit kinds and the approval setting that the
// callers go on to check.
const CapabilityMeta& cap_of(const MockRequest& r, const std::string& key) {
  const CapabilityMeta* meta = admin::capability_meta(key);
  if (!meta) r.bad_request("Unknown capability " + key);
  if (meta->legacy()) r.bad_request(key + " is kept for older tablets and cannot be changed");
  return *meta;
}

// Nobody hands out a capability they cannot use themselves.
void held(const MockRequest& r, const std::vector<std::string>& keys) {
  // The platform persona is exempt; for the others the first key they lack ends the request and is
  // named in the message.
  if (r.persona == Persona::platform) return;
  for (const auto& key : keys) {
    if (!persona_can(r.persona, key)) {
      r.fail(MockResponse::forbidden("You can only grant what you hold yourself (" + key + ")"));
    }
  }
}

// Sort position of a role's kind. An unknown or missing kind gets -1 and so comes before org_admin
// within its group.
int rank(const Row& row) {
  static const std::map<std::string, int> ranks = {
      {"org_admin", 0}, {"branch_manager", 1}, {"teller", 2}, {"waiter", 3}, {"kitchen", 4}};
  const auto it = ranks.find(text_of(row, "kind").value_or(""));
  return it == ranks.end() ? -1 : it->second;
}

// Members counted from the assignments of people who still exist, then the
// table ordered: built-in roles first, then by kind, then by English name.
void tidy(MockDb& db) {
  auto& roles = db.table("roles");
  // Without an assignments table the stored member counts are left as they are, and just the
  // ordering below runs.
  if (db.has_table("role_assignments")) {
    // A set per role, so a person with two assignments to the same role counts once.
    std::map<std::string, std::set<std::string>> holders;
    auto& users = db.table("users");
    for (const Row& a : db.table("role_assignments").view()) {
      const auto user_id = text_of(a, "user_id").value_or("");
      const Row* user = users.find(user_id);
      if (!user || !is_none(member(*user, "deleted_at"))) continue;
      holders[text_of(a, "role_id").value_or("")].insert(user_id);
    }
    // Roles without holders are written as 0 too, which clears a count left from before the last
    // person moved away.
    for (Row& row : roles.rows()) {
      const auto it = holders.find(text_of(row, "id").value_or(""));
      set_member(row, "members", static_cast<int64_t>(it == holders.end() ? 0 : it->second.size()));
    }
  }
  auto& rows = roles.rows();
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    // A missing or non-boolean is_system counts as false, so such a role sorts with the custom
    // ones.
    const bool sa = member(a, "is_system") && member(a, "is_system")->is_bool() && member(a, "is_system")->as_bool();
    const bool sb = member(b, "is_system") && member(b, "is_system")->is_bool() && member(b, "is_system")->as_bool();
    if (sa != sb) return sa;
    if (rank(a) != rank(b)) return rank(a) < rank(b);
    return text_of(a, "name_en").value_or("") < text_of(b, "name_en").value_or("");
  });
  // Sorting moved the rows to new positions, so lookups by id need a rebuilt index.
  roles.reindex();
}

// Common ending of the role writes. It tidies first, so the count and order are current, and then
// fetches the row again by id, since its position may have changed. The pass through RoleView
// gives the reply the shape of the API type.
MockResponse answer(MockDb& db, const std::string& id, int status = 200) {
  tidy(db);
  const Row& row = db.table("roles").get(id);
  return MockResponse::json(status, api::RoleView::from_json(row).to_json());
}

Json roles_grant(const std::string& key, Json limits) {
  Json g = Json::object();
  g.add("capability", key);
  g.add("limits", std::move(limits));
  g.add("source", "custom");
  return g;
}

// The sent limits the capability accepts, in the service's order; the others are dropped.
Json restrict_limits(const std::optional<api::LimitsView>& limits, const CapabilityMeta& meta) {
  Json out = Json::object();
  if (!limits) return out;
  const Json sent = limits->to_json();
  // The list of names sets the output order, whatever order was sent. With max_percent 10 and
  // max_amount 50 sent for a capability whose limit_kinds holds just max_percent, the result is
  // max_percent 10 alone. A null limit counts as not sent.
  for (const char* name : {"max_age_minutes", "max_amount", "max_percent", "max_value", "own"}) {
    const Json* v = sent.find(name);
    if (!v || v->is_null()) continue;
    if (std::find(meta.limit_kinds.begin(), meta.limit_kinds.end(), name) == meta.limit_kinds.end()) continue;
    out.add(name, *v);
  }
  return out;
}

bool roles_flag(const Row& row, const char* key) {
  const Json* v = member(row, key);
  return v && v->is_bool() && v->as_bool();
}

// Driven by the catalogue and not by the stored rows, so each capability open to approval is
// listed even if nobody has set it; it then reads ask_manager false.
Json policy_of(MockDb& db, const std::string& org) {
  Json list = Json::array();
  auto& table = db.table("authz_policy");
  for (const auto& meta : admin::capability_catalog()) {
    if (!meta.approval) continue;
    bool ask = false;
    for (const Row& row : table.view()) {
      if (org_of_row(row) == org && text_of(row, "capability") == meta.key && roles_flag(row, "ask_manager")) ask = true;
    }
    Json e = Json::object();
    e.add("ask_manager", ask);
    e.add("capability", meta.key);
    list.push(std::move(e));
  }
  return list;
}

// Makes a readable key and adds the first six characters of the id, so that two roles with the
// same name normally differ. "Head Barista" with an id starting 3f9a1c gives head_barista_3f9a1c.
// A name without ASCII letters or digits shrinks to nothing and gives _3f9a1c.
std::string role_key(const std::string& name_en, const std::string& id) {
  std::string key;
  for (char c : name_en) {
    const auto u = static_cast<unsigned char>(c);
    const char lower = static_cast<char>(u >= 'A' && u <= 'Z' ? u + 32 : u);
    // A byte that starts a multi-byte character stands for one UTF-16 unit (or two beyond the BMP).
    if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9')) key.push_back(lower);
    else if ((u & 0xC0) != 0x80) key.append((u & 0xF8) == 0xF0 ? "__" : "_");
  }
  // Cut before the underscores are trimmed, so one left at the end by the cut goes too. The id
  // suffix comes on top of the 40.
  if (key.size() > 40) key.resize(40);
  const size_t first = key.find_first_not_of('_');
  key = first == std::string::npos ? std::string() : key.substr(first, key.find_last_not_of('_') - first + 1);
  return key + "_" + id.substr(0, 6);
}

// Text made of whitespace alone becomes empty, which is what lets require_names() refuse it.
std::string trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// A role without one of its names, naming the member that is empty, so that
// the dialog marks its field. (How long a name may be is the demo's text
// limit of the route, counted in characters as the dialog counts them.)
void require_names(const MockRequest& r, const std::string& en, const std::string& ar) {
  // When both names are empty, the English one is reported.
  if (!en.empty() && !ar.empty()) return;
  ErrorExtras extras;
  extras.vars = Json::object().add("field", en.empty() ? "name_en" : "name_ar");
  r.fail(MockResponse::error(400, "Bad request: A role needs an English and an Arabic name", extras));
}
}  // namespace

// Lets the role list in the users routes refresh counts and order before it answers.
void tidy_roles(MockDb& db) { tidy(db); }

void register_roles_mocks(MockServer& server, MockDb& db) {
  load_admin_seed(db);
  // A roles table made before the seed ran still gets the seeded custom role.
  if (!db.table("roles").find(AdminSeed::senior_cashier())) db.table("roles").insert(AdminSeed::senior_cashier_row(), false);
  tidy(db);

  server.on("POST", "/authz/roles", [](MockRequest& r) {
    const std::string org = org_of(r);
    r.require_cap("staff.roles.manage");
    const auto body = r.body_as(api::CreateRoleRequest::from_json);
    // org_admin is not among the kinds, so this route cannot make another owner role.
    static const std::set<std::string> kinds = {"branch_manager", "teller", "waiter", "kitchen"};
    if (!kinds.count(body.kind)) r.bad_request("kind must be branch_manager, teller, waiter or kitchen");
    const std::string en = trimmed(body.name_en);
    const std::string ar = trimmed(body.name_ar);
    require_names(r, en, ar);
    std::vector<std::string> caps;
    if (body.copy_from) {
      const Row& source = role_in(r, org, *body.copy_from);
      // Copies which capabilities the source grants but not their limits: each grant of the new
      // role starts with an empty limits object. Legacy capabilities are left behind, while a key
      // the catalogue does not know is kept.
      if (const Json* grants = member(source, "grants"); grants && grants->is_array()) {
        for (const Json& g : grants->items()) {
          const auto key = text_of(g, "capability").value_or("");
          const auto* meta = admin::capability_meta(key);
          if (meta && meta->legacy()) continue;
          caps.push_back(key);
        }
      }
    } else {
      for (const auto* meta : admin::role_template(body.kind)) caps.emplace_back(meta->key);
    }
    // Runs on the complete list before an id is taken or a row written, so a refusal leaves the
    // table unchanged.
    held(r, caps);
    const std::string id = r.db->new_id("roles");
    Json grants = Json::array();
    for (const auto& key : caps) grants.push(roles_grant(key, Json::object()));
    Json row = Json::object();
    row.add("id", id);
    row.add("org_id", org);
    row.add("key", role_key(en, id));
    row.add("kind", body.kind);
    row.add("name_en", en);
    row.add("name_ar", ar);
    row.add("is_system", false);
    row.add("editable", true);
    row.add("members", 0);
    row.add("grants", std::move(grants));
    r.db->table("roles").insert(row, false);
    return answer(*r.db, id, 201);
  });

  server.on("PATCH", "/authz/roles/{id}", [](MockRequest& r) {
    const std::string org = org_of(r);
    r.require_cap("staff.roles.manage");
    Row& row = role_in(r, org, r.param("id"));
    const auto body = r.body_as(api::RenameRoleRequest::from_json);
    // A name left out keeps its stored value and a sent one is trimmed, so require_names() judges
    // the pair as it will be saved. The patch holds just the names; the role's key is not derived
    // again from the new English name.
    const std::string en = body.name_en ? trimmed(*body.name_en) : text_of(row, "name_en").value_or("");
    const std::string ar = body.name_ar ? trimmed(*body.name_ar) : text_of(row, "name_ar").value_or("");
    require_names(r, en, ar);
    const std::string id = text_of(row, "id").value_or("");
    Json patch = Json::object();
    patch.add("name_en", en);
    patch.add("name_ar", ar);
    r.db->table("roles").update(id, patch);
    return answer(*r.db, id);
  });

  server.on("PUT", "/authz/roles/{id}/grants", [](MockRequest& r) {
    const std::string org = org_of(r);
    r.require_cap("staff.roles.manage");
    const auto body = r.body_as(api::SetGrantRequest::from_json);
    const CapabilityMeta& meta = cap_of(r, body.capability);
    Row& row = role_in(r, org, r.param("id"));
    if (!roles_flag(row, "editable")) r.conflict("The owner role holds everything and cannot be edited");
    const std::string kind = text_of(row, "kind").value_or("");
    const bool core = admin::is_core_for(meta, kind);
    std::vector<std::string> granted;
    // Collects the grants without the one being changed. Granting adds a fresh entry to this list,
    // so setting new limits replaces the old entry and does not produce a second one for the same
    // capability.
    Json remaining = Json::array();
    if (const Json* grants = member(row, "grants"); grants && grants->is_array()) {
      for (const Json& g : grants->items()) {
        const auto key = text_of(g, "capability").value_or("");
        granted.push_back(key);
        if (key != body.capability) remaining.push(g);
      }
    }
    const auto holds = admin::role_holds(granted, kind);
    if (!body.granted && core) r.fail(MockResponse::forbidden(body.capability + " is always on for this role and can't be removed"));
    // The caller must hold the capability when this adds it to the role. If the role has it
    // already, by grant or through its kind, the request just changes limits and this check is
    // skipped.
    if (body.granted && std::find(holds.begin(), holds.end(), body.capability) == holds.end()) held(r, {body.capability});
    const std::string id = text_of(row, "id").value_or("");
    if (!body.granted) {
      Json patch = Json::object();
      patch.add("grants", std::move(remaining));
      r.db->table("roles").update(id, patch);
    } else {
      Json limits = restrict_limits(body.limits, meta);
      // A core capability is on without a stored grant, so one is written for it only when it
      // carries an accepted limit.
      if (!core || !limits.members().empty()) {
        remaining.push(roles_grant(body.capability, std::move(limits)));
        Json patch = Json::object();
        patch.add("grants", std::move(remaining));
        r.db->table("roles").update(id, patch);
      }
    }
    return answer(*r.db, id);
  });

  server.on("DELETE", "/authz/roles/{id}", [](MockRequest& r) {
    const std::string org = org_of(r);
    r.require_cap("staff.roles.manage");
    // Has to run before role_in(): it refreshes the member count tested below, and it sorts the
    // table, which would leave an earlier reference on a different role.
    tidy(*r.db);
    Row& row = role_in(r, org, r.param("id"));
    if (roles_flag(row, "is_system")) r.conflict("Built-in roles cannot be deleted");
    if (int_of(row, "members") > 0) r.conflict("People still hold this role. Move them to another role first.");
    r.db->table("roles").remove(text_of(row, "id").value_or(""));
    return MockResponse::empty();
  });

  server.on("GET", "/authz/policy", [](MockRequest& r) {
    const std::string org = org_of(r);
    return MockResponse::ok(policy_of(*r.db, org));
  });

  server.on("PUT", "/authz/policy", [](MockRequest& r) {
    const std::string org = org_of(r);
    r.require_cap("staff.roles.manage");
    const auto body = r.body_as(api::PolicyEntry::from_json);
    const CapabilityMeta& meta = cap_of(r, body.capability);
    if (!meta.approval) r.bad_request(body.capability + " cannot be approved by a manager");
    auto& table = r.db->table("authz_policy");
    // Matching on organisation and capability keeps one row for each pair: a second change updates
    // the row the first one inserted.
    Row* found = table.first_where([&](const Row& row) {
      return org_of_row(row) == org && text_of(row, "capability") == body.capability;
    });
    if (found) {
      Json patch = Json::object();
      patch.add("ask_manager", body.ask_manager);
      table.update(text_of(*found, "id").value_or(""), patch);
    } else {
      Json row = Json::object();
      row.add("org_id", org);
      row.add("capability", body.capability);
      row.add("ask_manager", body.ask_manager);
      table.insert(row, false);
    }
    return MockResponse::ok(policy_of(*r.db, org));
  });
}

}  // namespace palvo::app::mock
