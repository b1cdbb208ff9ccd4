// Users of an organisation, their PINs and branches, and a person's access:
// what each capability resolves to, why, and the overrides and role
// assignments that change it.
#include "palvo/api/authz_api.h"
#include "palvo/text.h"
#include "palvo/api/users_api.h"
#include "palvo/app/admin/admin_mocks.h"
#include "palvo/app/admin/capability_catalog.h"
#include "palvo/app/mock/seed_ids.h"

#include <algorithm>
#include <set>

namespace palvo::app::mock {

namespace {
using admin::CapabilityMeta;

// Ranks are compared to decide who may manage whom. Teller, waiter, kitchen and unknown roles
// share the lowest rank, so none of them is above another.
int rank_of(std::string_view role) {
  if (role == "super_admin") return 4;
  if (role == "org_admin") return 3;
  if (role == "branch_manager") return 2;
  return 1;
}

bool is_owner_role(std::string_view role) { return role == "org_admin" || role == "super_admin"; }
// These roles need a PIN at creation, while the others need a password and an email; their names
// must also be unique within the organisation.
bool is_pin_role(std::string_view role) { return role == "teller" || role == "waiter" || role == "kitchen"; }
bool is_true(const Row& row, const char* key) {
  const Json* v = member(row, key);
  return v && v->is_bool() && v->as_bool();
}
// Takes the result of find() directly: a null pointer and a soft-deleted row both count as not
// there.
bool live(const Row* row) { return row && is_none(member(*row, "deleted_at")); }
std::string role_of(const Row& row) { return text_of(row, "role").value_or(""); }
bool manager_persona(Persona p) { return persona_role(p) == "branch_manager"; }
// Two personas count as owners; both may manage other owners, which rank alone would refuse.
bool owner_persona(Persona p) { return p == Persona::owner || p == Persona::kelmoOnly; }
const std::string& me(const MockRequest& r) { return persona_user_id(r.persona); }
std::string users_org_of_row(const Row& row) { return text_of(row, "org_id").value_or(SeedIds::cafe_org()); }

// A deleted user is answered as not found before the organisation is compared. The reference is to
// the stored row, so an update through the table can change what it shows.
Row& user_in(const MockRequest& r, const std::string& id) {
  Row* row = r.db->table("users").find(id);
  if (!live(row)) r.not_found("User not found");
  r.require_same_org(text_of(*row, "org_id"));
  return *row;
}

// Reads user_branches, which decides whom a manager may see and manage. The branch_ids of a role
// assignment are a separate list and decide where that role's grants apply.
std::vector<std::string> branches_of_user(MockDb& db, const std::string& user) {
  std::vector<std::string> out;
  for (const Row& row : db.table("user_branches").view()) {
    if (text_of(row, "user_id") == user) out.push_back(text_of(row, "branch_id").value_or(""));
  }
  return out;
}

// False when either person has no branch, so a manager without branches shares one with nobody.
bool share_a_branch(MockDb& db, const std::string& a, const std::string& b) {
  const auto mine = branches_of_user(db, b);
  for (const auto& x : branches_of_user(db, a)) {
    if (std::find(mine.begin(), mine.end(), x) != mine.end()) return true;
  }
  return false;
}

// The caller's rank must be strictly higher: a branch manager (2) may manage a teller (1) but not
// another branch manager. Owners are the exception and may manage org_admin users, their equals.
void require_dominance(const MockRequest& r, const Row& user) {
  if (r.persona == Persona::platform) return;
  if (role_of(user) == "org_admin" && owner_persona(r.persona)) return;
  if (rank_of(role_of(user)) < rank_of(persona_role(r.persona))) return;
  r.fail(MockResponse::forbidden("You cannot manage a user with this role"));
}

// Decides about a role to be given, where require_dominance() decides about a person who has one.
// Owners may give any role except super_admin, which is left to the platform; others may give just
// roles ranked below their own.
void require_can_create(const MockRequest& r, const std::string& role) {
  if (r.persona == Persona::platform) return;
  if (role != "super_admin" && (owner_persona(r.persona) || rank_of(role) < rank_of(persona_role(r.persona)))) return;
  r.fail(MockResponse::forbidden("You cannot manage a user with this role"));
}

// PINs are unique within one organisation, and those of deleted users do not count. A user_pins
// row has the user's own id, which is how the holder is found. except is the user being edited, so
// that keeping one's PIN is no clash; for a new user it is empty.
bool pin_taken(MockDb& db, const std::string& org, const std::string& pin, const std::string& except) {
  auto& users = db.table("users");
  for (const Row& row : db.table("user_pins").view()) {
    const auto id = text_of(row, "id").value_or("");
    if (text_of(row, "pin") != pin || id == except) continue;
    const Row* user = users.find(id);
    if (live(user) && text_of(*user, "org_id") == org) return true;
  }
  return false;
}

void check_new_pin(const MockRequest& r, const std::string& pin) {
  if (!palvo::text::matches_shape(pin, "999999")) r.bad_request("A new PIN must be 6 digits");
}

// Form used to compare emails and names: "  Till ONE " becomes "till one". The cast matters
// because tolower is undefined for a negative char, which bytes of non-ASCII text can be.
std::string folded(std::string s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  s = a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Looks across all organisations, unlike pin_taken(), which stays within one. Deleted users do not
// block an address.
bool email_taken(MockDb& db, const std::string& email, const std::string& except) {
  const std::string wanted = folded(email);
  for (const Row& row : db.table("users").view()) {
    if (!live(&row) || text_of(row, "id") == except) continue;
    if (const auto e = text_of(row, "email"); e && folded(*e) == wanted) return true;
  }
  return false;
}

// Callers use this for its checks: the branch must exist and belong to an organisation the caller
// may act in.
const Row& branch_for(const MockRequest& r, const std::string& id) {
  const Row& row = r.db->table("branches").get(id, std::string("Branch not found"));
  r.require_same_org(text_of(row, "org_id"));
  return row;
}

// Tells whether the organisation would still have an active owner if target stopped being one.
// Inactive and deleted owners do not count.
bool other_active_owner(MockDb& db, const Row& target) {
  for (const Row& row : db.table("users").view()) {
    if (!live(&row) || text_of(row, "id") == text_of(target, "id")) continue;
    if (text_of(row, "org_id") == text_of(target, "org_id") && role_of(row) == "org_admin" && is_true(row, "is_active")) {
      return true;
    }
  }
  return false;
}

// ---- The access model ------------------------------------------------------------------------

struct Resolved {
  // Everything here points into the database tables, so a Resolved should be used up within one
  // request and not kept across a write to those tables.
  std::vector<const Row*> assignments;
  // Keyed by role id and filled with the whole roles table; the assignments pick out the ones that
  // concern this person.
  std::map<std::string, const Row*> roles;
  std::vector<const Row*> overrides;

  // Sees stored grants alone. Core capabilities need no stored grant, so callers test
  // is_core_for() as well. An assignment whose role no longer exists grants nothing.
  bool role_grants(const Row& assignment, const std::string& key) const {
    const auto it = roles.find(text_of(assignment, "role_id").value_or(""));
    if (it == roles.end()) return false;
    const Json* grants = member(*it->second, "grants");
    if (!grants || !grants->is_array()) return false;
    for (const Json& g : grants->items()) {
      if (text_of(g, "capability") == key) return true;
    }
    return false;
  }
  // With no branch asked about, each assignment counts, even one limited to a single branch. With
  // a branch, the assignment must be for all branches or list that one.
  bool covers(const Row& a, const std::optional<std::string>& branch) const {
    if (!branch) return true;
    if (is_true(a, "all_branches")) return true;
    const Json* ids = member(a, "branch_ids");
    if (!ids || !ids->is_array()) return false;
    for (const Json& id : ids->items()) {
      if (id.is_string() && id.text() == *branch) return true;
    }
    return false;
  }
  // The override for the exact branch wins over the general one, which has no branch_id. With
  // allow in general and deny at one branch, the answer is deny there and allow elsewhere. When no
  // branch is asked about, just the general override is considered.
  const Row* override_at(const std::string& key, const std::optional<std::string>& branch) const {
    auto find = [&](const std::optional<std::string>& b) -> const Row* {
      for (const Row* o : overrides) {
        if (text_of(*o, "capability") != key) continue;
        if (text_of(*o, "branch_id") == b) return o;
      }
      return nullptr;
    };
    if (const Row* o = find(branch)) return o;
    return find(std::nullopt);
  }
  std::string role_name(const Row& a, const char* key) const {
    const auto it = roles.find(text_of(a, "role_id").value_or(""));
    return it == roles.end() ? std::string() : text_of(*it->second, key).value_or("");
  }
};

// Gathers one person's assignments and overrides in table order. That order carries through to the
// lists in access_of() and explain().
Resolved resolve(MockDb& db, const std::string& user) {
  Resolved out;
  for (const Row& a : db.table("role_assignments").view()) {
    if (text_of(a, "user_id") == user) out.assignments.push_back(&a);
  }
  for (const Row& role : db.table("roles").view()) out.roles[text_of(role, "id").value_or("")] = &role;
  for (const Row& o : db.table("user_overrides").view()) {
    if (text_of(o, "user_id") == user) out.overrides.push_back(&o);
  }
  return out;
}

// The first rule that applies decides, so the order is the policy. An inactive user holds nothing,
// not even as an owner. Owner and core capabilities come next, ahead of overrides, so a deny
// cannot take them away. An override then beats the roles in both directions, and the roles are
// asked last, where one covering assignment with the grant is enough.
bool effective(const Resolved& res, const Row& user, const CapabilityMeta& meta,
               const std::optional<std::string>& branch) {
  if (!is_true(user, "is_active")) return false;
  if (is_owner_role(role_of(user))) return true;
  if (admin::is_core_for(meta, role_of(user))) return true;
  // Returns for deny as well as allow: with a role that grants the capability and a deny override,
  // the person does not have it.
  if (const Row* o = res.override_at(meta.key, branch)) return text_of(*o, "effect") == "allow";
  for (const Row* a : res.assignments) {
    if (res.covers(*a, branch) && res.role_grants(*a, meta.key)) return true;
  }
  return false;
}

// Returns the first reason that applies, or nothing when access can be edited. Self comes before
// the platform exemption, so platform staff cannot edit their own access either. A manager looking
// at an owner gets "owner" and not "not_above", though both would fit.
std::optional<std::string> locked_reason(const MockRequest& r, const std::string& id, const Row& user) {
  if (id == me(r)) return "self";
  if (r.persona == Persona::platform) return std::nullopt;
  if (role_of(user) == "org_admin" && !owner_persona(r.persona)) return "owner";
  if (!owner_persona(r.persona) && rank_of(role_of(user)) >= rank_of(persona_role(r.persona))) return "not_above";
  if (!persona_can(r.persona, "staff.permissions.edit")) return "missing_authority";
  return std::nullopt;
}

// Turns three of the lock reasons into refusals. missing_authority is not one of them: the two
// routes that call this check their own capability with require_cap() first.
void may_touch(const MockRequest& r, const std::string& id, const Row& user) {
  const auto reason = locked_reason(r, id, user);
  if (reason == "self") r.fail(MockResponse::forbidden("You cannot change your own access"));
  if (reason == "owner") r.fail(MockResponse::forbidden("Only an owner can change an owner's access"));
  if (reason == "not_above") r.fail(MockResponse::forbidden("You can only change people whose role is below yours"));
}

// Keeps the limits that the capability accepts, in a fixed order. Null values are dropped like
// missing ones, so an object with nothing usable gives an empty object and not null.
Json users_restrict_limits(const Json& limits, const CapabilityMeta& meta) {
  Json out = Json::object();
  for (const char* name : {"max_age_minutes", "max_amount", "max_percent", "max_value", "own"}) {
    const Json* v = limits.find(name);
    if (!v || v->is_null()) continue;
    if (std::find(meta.limit_kinds.begin(), meta.limit_kinds.end(), name) == meta.limit_kinds.end()) continue;
    out.add(name, *v);
  }
  return out;
}

// Builds the whole access page for one person as seen by the caller: resolve() supplies the rows,
// effective() the outcome for each capability, and locked_reason() whether the caller may change
// any of it. The branch narrows the roles and the override that count.
Json access_of(MockDb& db, const MockRequest& r, const std::string& id, const std::optional<std::string>& branch) {
  const Row& user = db.table("users").get(id, std::string("User not found"));
  const bool owner = is_owner_role(role_of(user));
  const Resolved res = resolve(db, id);
  const auto lock = locked_reason(r, id, user);
  Json caps = Json::array();
  for (const auto& meta : admin::capability_catalog()) {
    if (meta.legacy()) continue;
    Json from = Json::array();
    // Names the roles that grant this at the chosen branch. They are listed even when an override
    // or an inactive account means the person does not have the capability.
    for (const Row* a : res.assignments) {
      if (res.covers(*a, branch) && res.role_grants(*a, meta.key)) from.push(res.role_name(*a, "name_en"));
    }
    Json overrides = Json::array();
    // Lists the overrides for this capability at all branches, while applicable below is the
    // single one that counts for the branch asked about.
    for (const Row* o : res.overrides) {
      if (text_of(*o, "capability") != meta.key) continue;
      Json ov = Json::object();
      if (const auto b = text_of(*o, "branch_id")) ov.add("branch_id", *b);
      ov.add("effect", text_of(*o, "effect").value_or(""));
      if (const Json* l = member(*o, "limits"); l && l->is_object()) ov.add("limits", *l);
      overrides.push(std::move(ov));
    }
    const bool core = admin::is_core_for(meta, role_of(user));
    const Row* applicable = res.override_at(meta.key, branch);
    std::string source;
    // Follows the precedence of effective(), but leaves out the active check: an inactive teller
    // whose role grants something shows source "role" with effective false.
    if (owner) source = "owner";
    else if (core) source = "core";
    else if (!applicable) source = from.items().empty() ? "none" : "role";
    else source = text_of(*applicable, "effect").value_or("");
    const bool eff = effective(res, user, meta, branch);
    bool editable = false;
    // A lock on the person, a core capability, or an owner-level capability of an owner rules out
    // editing, whatever the caller holds.
    if (!lock && !core && !(owner && meta.owner_level)) {
      editable = r.persona == Persona::platform || persona_can(r.persona, meta.key) || eff;
    }
    Json c = Json::object();
    c.add("capability", meta.key);
    c.add("editable", editable);
    c.add("effective", eff);
    c.add("from_roles", std::move(from));
    // Limits are reported from the deciding override, and just when the capability is held. Limits
    // stored on a role's grant do not appear here.
    if (eff && applicable) {
      if (const Json* l = member(*applicable, "limits"); l && l->is_object()) c.add("limits", *l);
    }
    c.add("overrides", std::move(overrides));
    c.add("source", source);
    caps.push(std::move(c));
  }
  Json assignments = Json::array();
  for (const Row* a : res.assignments) {
    Json v = Json::object();
    v.add("all_branches", is_true(*a, "all_branches"));
    const Json* ids = member(*a, "branch_ids");
    v.add("branch_ids", ids && ids->is_array() ? *ids : Json::array());
    v.add("id", text_of(*a, "id").value_or(""));
    v.add("kind", text_of(*a, "kind").value_or(""));
    v.add("role_id", text_of(*a, "role_id").value_or(""));
    v.add("role_name_ar", res.role_name(*a, "name_ar"));
    v.add("role_name_en", res.role_name(*a, "name_en"));
    assignments.push(std::move(v));
  }
  Json out = Json::object();
  out.add("assignments", std::move(assignments));
  if (branch) out.add("branch_id", *branch);
  out.add("can_edit", !lock);
  out.add("capabilities", std::move(caps));
  out.add("is_owner", owner);
  if (lock) out.add("locked_reason", *lock);
  out.add("name", text_of(user, "name").value_or(""));
  out.add("user_id", id);
  return out;
}

// Reports the same outcome as access_of(), for one capability, as a list of steps. The order is
// fixed: account state, owner, assignments, overrides, then the closing remarks. For an inactive
// owner the list starts with inactive and owner and ends with not_held.
Json explain(MockDb& db, const Row& user, const CapabilityMeta& meta, const std::optional<std::string>& branch) {
  const std::string id = text_of(user, "id").value_or("");
  const bool owner = is_owner_role(role_of(user));
  const bool active = is_true(user, "is_active");
  const Resolved res = resolve(db, id);
  const Row* applicable = res.override_at(meta.key, branch);
  const bool eff = effective(res, user, meta, branch);
  bool ask = false;
  // Asking a manager matters when the person lacks the capability, so the policy is not looked up
  // otherwise and ask_manager stays false.
  if (!eff) {
    for (const Row& p : db.table("authz_policy").view()) {
      if (users_org_of_row(p) == text_of(user, "org_id") && text_of(p, "capability") == meta.key) {
        ask = is_true(p, "ask_manager");
        break;
      }
    }
  }
  Json steps = Json::array();
  auto step = [&](const char* kind) {
    Json s = Json::object();
    s.add("kind", kind);
    steps.push(std::move(s));
  };
  if (!active) step("inactive");
  if (owner) step("owner");
  // Assignments that do not cover the branch are listed too, with applies_here false, so a reader
  // can see that a role grants the capability but somewhere else.
  for (const Row* a : res.assignments) {
    const std::string kind = text_of(*a, "kind").value_or("");
    const bool core = admin::is_core_for(meta, kind);
    Json s = Json::object();
    s.add("applies_here", res.covers(*a, branch));
    s.add("grants", res.role_grants(*a, meta.key) || core);
    s.add("kind", core ? "core" : "assignment");
    s.add("role_name", res.role_name(*a, "name_en"));
    s.add("role_name_ar", res.role_name(*a, "name_ar"));
    steps.push(std::move(s));
  }
  // Overrides for other branches appear here as well; the branch_id tells them apart, and a step
  // without one is the general override.
  for (const Row* o : res.overrides) {
    if (text_of(*o, "capability") != meta.key) continue;
    Json s = Json::object();
    if (const auto b = text_of(*o, "branch_id")) s.add("branch_id", *b);
    s.add("kind", text_of(*o, "effect") == "allow" ? "override_allow" : "override_deny");
    steps.push(std::move(s));
  }
  if (owner && meta.owner_level) step("protected");
  // Needs a deciding override with limits on a capability that is held; a denied one gets no limit
  // step.
  if (eff && applicable && !is_none(member(*applicable, "limits"))) step("limit");
  if (ask) step("ask_manager");
  if (!eff) step("not_held");
  Json out = Json::object();
  out.add("ask_manager", ask);
  out.add("capability", meta.key);
  out.add("effective", eff);
  out.add("label_ar", meta.label_ar);
  out.add("label_en", meta.label_en);
  out.add("steps", std::move(steps));
  return out;
}

// For the access routes: an organisation must be chosen, by platform staff too, and a user of
// another one is answered as not found. user_in() leaves the organisation check to
// require_same_org() instead.
Row& target_in(const MockRequest& r, const std::string& id) {
  const auto org = r.org_id();
  if (!org || org->empty()) r.fail(MockResponse::forbidden("No organization selected"));
  Row* row = r.db->table("users").find(id);
  if (!live(row) || text_of(*row, "org_id") != *org) r.not_found("User not found");
  return *row;
}

// Called after target_in(), which has already made sure that an organisation is chosen.
void branch_in_org(const MockRequest& r, const std::string& id) {
  const Row* row = r.db->table("branches").find(id);
  if (!row || text_of(*row, "org_id") != r.org_id()) r.bad_request("Unknown branch");
}
}  // namespace

void register_users_mocks(MockServer& server, MockDb& db) {
  load_admin_seed(db);

  server.on("GET", "/users", [](MockRequest& r) {
    r.require_cap("staff.users.read");
    std::optional<std::string> org;
    // Platform staff choose the organisation by query and see all of them when they leave it out.
    // Others get their own, whatever the query says.
    if (r.persona == Persona::platform) {
      org = r.q("org_id");
    } else {
      org = persona_org_id(r.persona);
      if (!org) r.fail(MockResponse::forbidden("No org assigned"));
    }
    QueryOptions options;
    if (org) options.filters.emplace_back("org_id", *org);
    Json list = Json::array();
    for (Row* row : r.db->table("users").query(options, std::string("name"))) {
      if (!live(row)) continue;
      const auto id = text_of(*row, "id").value_or("");
      // A branch manager sees themselves and the people they share a branch with.
      if (manager_persona(r.persona) && id != me(r) && !share_a_branch(*r.db, id, me(r))) continue;
      list.push(*row);
    }
    return MockResponse::ok(list);
  });

  // All checks come before new_id(), so a refused request leaves no user, PIN or assignment
  // behind. The writes then go to four tables: users, user_pins, user_branches and
  // role_assignments.
  server.on("POST", "/users", [](MockRequest& r) {
    r.require_cap("staff.users.create");
    const auto body = r.body_as(api::CreateUserRequest::from_json);
    const std::string role(body.role.wire());
    r.require_same_org(body.org_id);
    require_can_create(r, role);
    const std::vector<std::string> branches = body.branch_ids.value_or(std::vector<std::string>{});
    // A manager may place people just in branches they have themselves. The next loop applies to
    // everyone and checks that each branch exists and belongs to the new user's organisation.
    if (manager_persona(r.persona)) {
      const auto mine = branches_of_user(*r.db, me(r));
      for (const auto& b : branches) {
        if (std::find(mine.begin(), mine.end(), b) == mine.end()) {
          r.fail(MockResponse::forbidden("You cannot assign a user to branch " + b + " because it is not assigned to you"));
        }
      }
    }
    for (const auto& b : branches) {
      const Row* row = r.db->table("branches").find(b);
      if (!row || text_of(*row, "org_id") != body.org_id) r.bad_request("Every branch must belong to the user's organization");
    }
    // PIN roles must bring a PIN. For the others it is optional but held to the same shape and
    // uniqueness, and a password and an email are required; the password is tested for presence
    // and goes into none of the rows built below.
    if (is_pin_role(role)) {
      if (!body.pin) r.bad_request("Tellers, waiters and kitchen users require a PIN");
      check_new_pin(r, *body.pin);
      if (pin_taken(*r.db, body.org_id, *body.pin, "")) r.conflict("Someone in this organization already uses that PIN");
    } else {
      if (body.pin) {
        check_new_pin(r, *body.pin);
        if (pin_taken(*r.db, body.org_id, *body.pin, "")) r.conflict("Someone in this organization already uses that PIN");
      }
      if (!body.password) r.bad_request("Admins and managers require a password");
      if (!body.email) r.bad_request("Admins and managers require an email");
    }
    if (body.email && email_taken(*r.db, *body.email, "")) r.conflict("Email already in use");
    // Names are compared folded, so "Mona" and " mona " clash. This covers live tellers, waiters
    // and kitchen users together; other roles may share a name.
    if (is_pin_role(role)) {
      for (const Row& row : r.db->table("users").view()) {
        if (live(&row) && text_of(row, "org_id") == body.org_id && is_pin_role(role_of(row)) &&
            folded(text_of(row, "name").value_or("")) == folded(body.name)) {
          r.conflict("A teller, waiter or kitchen user with this name already exists in this organization");
        }
      }
    }
    const std::string id = r.db->new_id("users");
    Json user = Json::object();
    // Stored folded, the same form email_taken() compares.
    if (body.email) user.add("email", folded(*body.email));
    user.add("id", id);
    user.add("is_active", true);
    user.add("name", body.name);
    user.add("org_id", body.org_id);
    if (body.phone) user.add("phone", *body.phone);
    user.add("role", role);
    r.db->table("users").insert(user, false);
    // The PIN goes into its own table under the user's id, so it is not part of the user row that
    // the user routes send back.
    if (body.pin) {
      Json pin = Json::object();
      pin.add("id", id);
      pin.add("pin", *body.pin);
      r.db->table("user_pins").put(pin);
    }
    Json ids = Json::array();
    for (const auto& b : branches) {
      Json ub = Json::object();
      // The id is derived from the user and the branch, and the DELETE route for a branch computes
      // it again to find this row.
      ub.add("id", AdminSeed::assignment_id(id, b));
      ub.add("user_id", id);
      ub.add("branch_id", b);
      r.db->table("user_branches").put(ub);
      ids.push(b);
    }
    Json a = Json::object();
    a.add("user_id", id);
    a.add("role_id", AdminSeed::role_id(role));
    a.add("kind", role);
    // An owner, or a person created without branches, gets the role everywhere. A teller created
    // with two branches gets false here and those two in branch_ids.
    a.add("all_branches", role == "org_admin" || branches.empty());
    a.add("branch_ids", std::move(ids));
    r.db->table("role_assignments").insert(a, false);
    Json out = Json::object();
    out.add("user", user);
    return MockResponse::created(out);
  });

  server.on("GET", "/users/pin-suggestion", [](MockRequest& r) {
    r.require_cap("staff.users.create");
    const auto org = r.org_id();
    if (!org) r.bad_request("Choose an organization first");
    // Walks through the six-digit numbers until one is free. The step shares no factor with
    // 1000000, so a million rounds reach each number once. From 715086 it goes to 819815, 924544
    // and then 1029273, which wraps to 29273.
    int64_t n = 715086;
    std::string candidate;
    for (int i = 0; i < 1000000; ++i) {
      candidate = std::to_string(n);
      // Numbers below 100000 get leading zeros: 29273 becomes "029273". n stays below 1000000, so
      // the count of zeros cannot go below none.
      candidate.insert(0, 6 - candidate.size(), '0');
      if (!pin_taken(*r.db, *org, candidate, "")) break;
      n = (n + 104729) % 1000000;
    }
    Json out = Json::object();
    out.add("pin", candidate);
    return MockResponse::ok(out);
  });

  server.on("GET", "/users/{id}", [](MockRequest& r) {
    r.require_cap("staff.users.read");
    return MockResponse::ok(user_in(r, r.param("id")));
  });

  server.on("PATCH", "/users/{id}", [](MockRequest& r) {
    r.require_cap("staff.users.edit");
    const std::string id = r.param("id");
    Row& target = user_in(r, id);
    const auto body = r.body_as(api::UpdateUserRequest::from_json);
    const std::optional<std::string> role = body.role ? std::optional<std::string>(body.role->wire()) : std::nullopt;
    // Rank and shared-branch rules are for editing others; on oneself the rank test would fail,
    // since nobody ranks above themselves.
    if (id != me(r)) {
      require_dominance(r, target);
      if (role) require_can_create(r, *role);
      if (manager_persona(r.persona) && !share_a_branch(*r.db, id, me(r))) {
        r.fail(MockResponse::forbidden("You do not have access to this user"));
      }
    } else if ((role && *role != role_of(target)) || body.is_active == false) {
      // Sending one's current role unchanged is accepted, so a form that posts all its fields
      // still works on oneself.
      r.fail(MockResponse::forbidden("You cannot change your own role or deactivate yourself"));
    }
    // Demoting or deactivating an active owner needs another active owner to remain. Edits that
    // change neither, such as a new phone number, pass even for the last one.
    if (role_of(target) == "org_admin" && is_true(target, "is_active") &&
        ((role && *role != "org_admin") || body.is_active == false) && !other_active_owner(*r.db, target)) {
      r.conflict("This is the organization's last active owner. Add another owner first.");
    }
    const std::string org = text_of(target, "org_id").value_or("");
    if (body.pin) {
      check_new_pin(r, *body.pin);
      // Passing the user's own id lets them send the PIN they already have.
      if (pin_taken(*r.db, org, *body.pin, id)) r.conflict("Someone in this organization already uses that PIN");
    }
    if (body.email && email_taken(*r.db, *body.email, id)) r.conflict("Email already in use");
    // Fields that were not sent stay out of the patch, so leaving one out is different from
    // sending it empty.
    Json patch = Json::object();
    if (body.name) patch.add("name", *body.name);
    if (body.email) patch.add("email", folded(*body.email));
    if (body.phone) patch.add("phone", *body.phone);
    if (role) patch.add("role", *role);
    if (body.is_active) patch.add("is_active", *body.is_active);
    // Copied before the update, because target refers to the row being updated and could show the
    // new role afterwards.
    const std::string was = role_of(target);
    Row& row = r.db->table("users").update(id, patch);
    // The role goes with the person's assignment under the old one, so the
    // roles page counts them, and their grants come from, the role they now hold.
    if (role && *role != was) {
      for (Row& a : r.db->table("role_assignments").rows()) {
        // Moves just the assignments of the old role's kind. A teller who also has an assignment
        // of kind waiter keeps that one when their role changes.
        if (text_of(a, "user_id") != id || text_of(a, "kind") != was) continue;
        set_member(a, "role_id", AdminSeed::role_id(*role));
        set_member(a, "kind", *role);
        // A new owner is no longer limited to the branches of the old role. For other roles the
        // assignment's branch settings stay as they were.
        if (*role == "org_admin") set_member(a, "all_branches", true);
      }
    }
    if (body.pin) {
      Json pin = Json::object();
      pin.add("id", id);
      pin.add("pin", *body.pin);
      r.db->table("user_pins").put(pin);
    }
    return MockResponse::ok(row);
  });

  server.on("DELETE", "/users/{id}", [](MockRequest& r) {
    r.require_cap("staff.users.delete");
    const std::string id = r.param("id");
    Row& target = user_in(r, id);
    if (id == me(r)) r.fail(MockResponse::error(403, "Forbidden: You cannot delete yourself", ErrorExtras::coded("USER_DELETE_SELF")));
    require_dominance(r, target);
    if (manager_persona(r.persona) && !share_a_branch(*r.db, id, me(r))) {
      r.fail(MockResponse::forbidden("You can only delete users assigned to your branches"));
    }
    // The row stays, marked deleted and inactive, and live() hides it from the other user lookups.
    // The PIN row and the role assignments are removed outright.
    Json patch = Json::object();
    patch.add("deleted_at", r.db->now_iso());
    patch.add("is_active", false);
    r.db->table("users").update(id, patch);
    r.db->table("user_pins").remove(id);
    r.db->table("role_assignments").remove_where([&](const Row& a) { return text_of(a, "user_id") == id; });
    return MockResponse::empty();
  });

  server.on("GET", "/users/{id}/branches", [](MockRequest& r) {
    r.require_cap("staff.users.read");
    const std::string id = r.param("id");
    // The row is fetched just to compare organisations. An id without a user skips that
    // comparison, and the reply is then built from whatever user_branches holds for it.
    if (const Row* row = r.db->table("users").find(id)) r.require_same_org(text_of(*row, "org_id"));
    if (manager_persona(r.persona) && id != me(r) && !share_a_branch(*r.db, id, me(r))) {
      r.fail(MockResponse::forbidden("You do not have access to this user"));
    }
    Json list = Json::array();
    for (const auto& b : branches_of_user(*r.db, id)) {
      const Row* branch = r.db->table("branches").find(b);
      // A link to a branch that no longer exists is skipped, since there is no name to show for
      // it.
      if (!branch) continue;
      Json ub = Json::object();
      ub.add("branch_id", b);
      ub.add("branch_name", text_of(*branch, "name").value_or(""));
      list.push(std::move(ub));
    }
    return MockResponse::ok(list);
  });

  server.on("POST", "/users/{id}/branches", [](MockRequest& r) {
    r.require_cap("staff.permissions.edit");
    const std::string id = r.param("id");
    Row& target = user_in(r, id);
    const auto body = r.body_as(api::AssignBranchRequest::from_json);
    // Called for its checks; the returned row is not needed.
    branch_for(r, body.branch_id);
    // People pass the rank rule for their own branches, but a manager must still have the branch,
    // as tested next.
    if (id != me(r)) require_dominance(r, target);
    if (manager_persona(r.persona)) {
      const auto mine = branches_of_user(*r.db, me(r));
      if (std::find(mine.begin(), mine.end(), body.branch_id) == mine.end()) {
        r.fail(MockResponse::forbidden("You cannot assign a user to a branch you are not assigned to"));
      }
    }
    Json ub = Json::object();
    // The same pair of user and branch gives the same id, here and in the DELETE route below.
    ub.add("id", AdminSeed::assignment_id(id, body.branch_id));
    ub.add("user_id", id);
    ub.add("branch_id", body.branch_id);
    r.db->table("user_branches").put(ub);
    return MockResponse::empty();
  });

  server.on("DELETE", "/users/{id}/branches/{branchId}", [](MockRequest& r) {
    r.require_cap("staff.permissions.edit");
    const std::string id = r.param("id");
    const std::string branch = r.param("branchId");
    Row& target = user_in(r, id);
    if (id != me(r)) require_dominance(r, target);
    branch_for(r, branch);
    if (manager_persona(r.persona)) {
      const auto mine = branches_of_user(*r.db, me(r));
      // The branch to remove must be one of the manager's own, the same rule as for adding one.
      if (std::find(mine.begin(), mine.end(), branch) == mine.end()) {
        r.fail(MockResponse::forbidden("You cannot unassign a user from a branch you are not assigned to"));
      }
    }
    r.db->table("user_branches").remove(AdminSeed::assignment_id(id, branch));
    return MockResponse::empty();
  });

  // The roles a person can be given: the organisation's own, for the
  // platform's staff too (the one they chose), as every write of a role
  // checks: another business's roles were offered them and refused.
  server.on("GET", "/authz/roles", [](MockRequest& r) {
    r.require_any_cap({"staff.permissions.read", "staff.roles.manage"});
    const auto org = r.org_id();
    // Counted now: people are added, moved to another role and deleted on
    // other routes, and the list says how many hold each role today.
    tidy_roles(*r.db);
    Json list = Json::array();
    for (const Row& row : r.db->table("roles").view()) {
      // With no organisation chosen, no role matches and the list is empty.
      if (org && users_org_of_row(row) == *org) list.push(row);
    }
    return MockResponse::ok(list);
  });

  server.on("GET", "/authz/users/{id}", [](MockRequest& r) {
    const std::string id = r.param("id");
    // People may read their own access without a permission; reading someone else's takes one of
    // the two.
    if (id != me(r)) r.require_any_cap({"staff.permissions.read", "staff.permissions.edit"});
    target_in(r, id);
    const auto branch = r.q("branch_id");
    // An empty branch_id, as a cleared filter would send, counts as no branch.
    return MockResponse::ok(access_of(*r.db, r, id, branch && !branch->empty() ? branch : std::nullopt));
  });

  // Sets, replaces or clears one override. The checks run before the old one is removed, so a
  // refused request leaves it in place. The reply is the person's access at the branch that was
  // changed.
  server.on("PUT", "/authz/users/{id}/overrides", [](MockRequest& r) {
    r.require_cap("staff.permissions.edit");
    const auto body = r.body_as(api::SetOverrideRequest::from_json);
    const CapabilityMeta* meta = admin::capability_meta(body.capability);
    if (!meta) r.bad_request("Unknown capability " + body.capability);
    if (meta->legacy()) r.bad_request(body.capability + " is kept for older tablets and cannot be changed");
    const std::string id = r.param("id");
    const Row& target = target_in(r, id);
    if (body.branch_id) branch_in_org(r, *body.branch_id);
    may_touch(r, id, target);
    if (body.effect != "inherit" && body.effect != "allow" && body.effect != "deny") {
      r.bad_request("effect must be inherit, allow or deny");
    }
    // Allow and deny both require the caller to hold the capability; inherit, which just clears an
    // override, does not.
    if (body.effect != "inherit" && r.persona != Persona::platform && !persona_can(r.persona, body.capability)) {
      r.fail(MockResponse::forbidden("You can only grant what you hold yourself (" + body.capability + ")"));
    }
    // effective() decides core capabilities before it reaches overrides, so one stored here would
    // have no effect.
    if (admin::is_core_for(*meta, role_of(target))) {
      r.fail(MockResponse::forbidden(body.capability + " is always on for this role and can't be removed"));
    }
    // The old override for the same person, capability and branch goes first, so at most one
    // remains, and for inherit this is the whole change. The branch must match exactly: a change
    // for one branch leaves the general override alone, and the other way round.
    r.db->table("user_overrides").remove_where([&](const Row& o) {
      return text_of(o, "user_id") == id && text_of(o, "capability") == body.capability &&
             text_of(o, "branch_id") == body.branch_id;
    });
    if (body.effect != "inherit") {
      Json o = Json::object();
      o.add("user_id", id);
      o.add("capability", body.capability);
      o.add("effect", body.effect);
      // Null marks the general override, the one override_at() falls back to.
      o.add("branch_id", body.branch_id ? Json(*body.branch_id) : Json());
      o.add("limits", body.limits ? users_restrict_limits(body.limits->to_json(), *meta) : Json());
      std::string reason = body.reason ? body.reason->substr(0) : std::string();
      const size_t a = reason.find_first_not_of(" \t\r\n");
      reason = a == std::string::npos ? std::string() : reason.substr(a, reason.find_last_not_of(" \t\r\n") - a + 1);
      // A reason made of blanks is stored as empty text, while one that was not sent is stored as
      // null.
      o.add("reason", body.reason ? Json(reason) : Json());
      r.db->table("user_overrides").insert(o, false);
    }
    return MockResponse::ok(access_of(*r.db, r, id, body.branch_id));
  });

  // Replaces a person's assignments as a whole. New rows are collected while each entry is
  // checked, and the old ones are removed after the loop, so an error in the second entry leaves
  // the first unapplied too.
  server.on("PUT", "/authz/users/{id}/assignments", [](MockRequest& r) {
    r.require_cap("staff.users.edit");
    const std::string id = r.param("id");
    const Row& target = target_in(r, id);
    const auto body = r.body_as(api::SetAssignmentsRequest::from_json);
    if (body.assignments.empty()) r.bad_request("A person needs at least one role");
    // target_in() has already refused a request without an organisation, so there is a value to
    // read.
    const std::string org = *r.org_id();
    std::vector<Json> rows;
    bool keeps_owner = false;
    for (const auto& in : body.assignments) {
      const Row* role = r.db->table("roles").find(in.role_id);
      if (!role || users_org_of_row(*role) != org) r.bad_request("Unknown role");
      const std::string kind = text_of(*role, "kind").value_or("");
      // The kind of the role being given counts, so a custom role ranks with its kind: a branch
      // manager can hand out one of kind teller but not one of kind branch_manager.
      if (!owner_persona(r.persona) && r.persona != Persona::platform && rank_of(kind) >= rank_of(persona_role(r.persona))) {
        r.fail(MockResponse::forbidden("You can only change people whose role is below yours"));
      }
      may_touch(r, id, target);
      const auto branches = in.branch_ids.value_or(std::vector<std::string>{});
      // An assignment with neither all branches nor a list would cover no branch.
      if (!in.all_branches && branches.empty()) r.bad_request("Choose the branches, or all branches");
      Json ids = Json::array();
      for (const auto& b : branches) {
        const Row* branch = r.db->table("branches").find(b);
        if (!branch || text_of(*branch, "org_id") != org) r.bad_request("Unknown branch");
        ids.push(b);
      }
      Json a = Json::object();
      a.add("user_id", id);
      a.add("role_id", in.role_id);
      a.add("kind", kind);
      a.add("all_branches", in.all_branches);
      // With all branches chosen, the listed ones are still checked above but not stored, so the
      // two settings cannot disagree.
      a.add("branch_ids", in.all_branches ? Json::array() : ids);
      rows.push_back(std::move(a));
      keeps_owner = keeps_owner || kind == "org_admin";
    }
    // An owner may lose the owner assignment just when another active owner exists. One entry of
    // kind org_admin in the new list is enough to pass.
    if (role_of(target) == "org_admin" && !keeps_owner && !other_active_owner(*r.db, target)) {
      r.conflict("This is the organization's last active owner. Add another owner first.");
    }
    auto& table = r.db->table("role_assignments");
    table.remove_where([&](const Row& a) { return text_of(a, "user_id") == id; });
    for (const auto& a : rows) table.insert(a, false);
    // No branch is passed, so the reply counts each new assignment wherever it applies.
    return MockResponse::ok(access_of(*r.db, r, id, std::nullopt));
  });

  server.on("GET", "/authz/explain", [](MockRequest& r) {
    const auto user = r.q("user_id");
    const auto capability = r.q("capability");
    // Either missing parameter ends here, and the message names user_id in both cases.
    if (!user || !capability) r.bad_request("Query deserialize error: missing field `user_id`");
    // Asking about oneself needs no permission.
    if (*user != me(r)) r.require_cap("staff.permissions.read");
    const Row& target = target_in(r, *user);
    const CapabilityMeta* meta = admin::capability_meta(*capability);
    if (!meta) r.bad_request("Unknown capability");
    const auto branch = r.q("branch_id");
    return MockResponse::ok(explain(*r.db, target, *meta, branch && !branch->empty() ? branch : std::nullopt));
  });
}

}  // namespace palvo::app::mock
