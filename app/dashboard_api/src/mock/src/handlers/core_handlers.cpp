/*
 * Answers the mock server's routes for the signed-in persona, its permissions, organisations,
 * branches and live stream, and builds the login reply. Handlers start from the request's persona
 * and narrow the stored rows to what it may see. The login reply and /auth/me share persona_org,
 * tax_policy and persona_user, so both describe the same user and tax rules. register_core_mocks
 * sets up the organisation and branch tables before it adds the routes that read them.
 */
#include "palvo/app/mock/handlers/core_handlers.h"

#include "palvo/app/mock/seed.h"
#include "palvo/app/mock/seed_ids.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace palvo::app::mock {

namespace {
// The staff row of a persona's seed user (none for the platform persona).
const SeedPerson* persona_person(Persona p) {
  for (const auto& person : seed_people()) {
    if (SeedIds::user(person.key) == persona_user_id(p)) return &person;
  }
  return nullptr;
}

// Takes a value from the organisation only when it has the right JSON type. Otherwise it falls
// back to no service charge, the charge untaxed, prices with tax included and a rate of 0.14.
Json tax_policy(const Json& org) {
  Json t = Json::object();
  const Json* sc = member(org, "service_charge_rate");
  t.add("service_charge_rate", sc && sc->is_number() ? *sc : Json(0.0));
  const Json* sct = member(org, "service_charge_taxable");
  t.add("service_charge_taxable", sct && sct->is_bool() ? *sct : Json(false));
  const Json* ti = member(org, "tax_inclusive");
  t.add("tax_inclusive", ti && ti->is_bool() ? *ti : Json(true));
  const Json* tr = member(org, "tax_rate");
  t.add("tax_rate", tr && tr->is_number() ? *tr : Json(0.14));
  return t;
}

// The stored row comes before the seed's, so an edited organisation shows at once. A persona
// without an organisation gets the cafe's.
Json persona_org(MockDb& db, Persona p) {
  const auto org = persona_org_id(p).value_or(SeedIds::cafe_org());
  if (const Row* row = db.table("orgs").find(org)) return *row;
  return db.seed().org();
}

// A persona without an organisation holds an empty optional, which equals no id, so it sees none
// unless it is the platform.
bool visible_org(Persona p, const std::string& org_id) {
  return p == Persona::platform || persona_org_id(p) == org_id;
}
}  // namespace

// Can be called again without harm to the data: a default organisation or a table already there is
// left alone.
void load_core_tables(MockDb& db) {
  // The table fillers run later, after this call has ended, so they capture a pointer to the
  // database's own seed and not a local.
  const MockSeed* seed = &db.seed();
  if (db.default_org_id.empty()) db.default_org_id = SeedIds::cafe_org();
  if (!db.has_table("orgs")) {
    db.lazy_table("orgs", [seed] { return std::vector<Row>{seed->org(), seed->bakehouse_org()}; });
  }
  if (!db.has_table("branches")) {
    db.lazy_table("branches", [seed] { return seed->all_branches(); });
  }
}

// Without a seeded address, one is made from the persona's name in lower case. The cast to
// unsigned char is needed because tolower is undefined for negative values.
std::string persona_email(Persona p) {
  if (const SeedPerson* person = persona_person(p); person && person->email) return person->email;
  std::string name = persona_name(p);
  for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name + "@demo.example";
}

// Only the text asked for is put in lower case, so a seeded address has to be written in lower
// case to be found. The first persona that matches wins.
std::optional<Persona> persona_by_email(std::string_view email) {
  std::string wanted(email);
  for (auto& c : wanted) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (Persona p : kAllPersonas) {
    if (persona_email(p) == wanted) return p;
  }
  return std::nullopt;
}

// branch_id appears only for a persona pinned to branches and is the first of them. org_id and
// phone are left out, not sent as null, where the persona has none.
Json persona_user(const MockDb&, Persona p) {
  const SeedPerson* person = persona_person(p);
  Json u = Json::object();
  if (const auto pinned = persona_branch_ids(p); pinned && !pinned->empty()) u.add("branch_id", pinned->front());
  u.add("email", persona_email(p));
  u.add("id", persona_user_id(p));
  u.add("is_active", true);
  u.add("name", person ? person->name : "Palvo Support");
  if (const auto org = persona_org_id(p)) u.add("org_id", *org);
  if (person) u.add("phone", person->phone);
  u.add("role", persona_role(p));
  return u;
}

Json login_response(const MockDb& db, Persona p, const std::string& token) {
  // Looking up a table needs a non-const database; no row is changed here.
  auto& mdb = const_cast<MockDb&>(db);
  const Json org = persona_org(mdb, p);
  Json r = Json::object();
  r.add("currency_code", text_of(org, "currency_code").value_or("EGP"));
  r.add("open_till", Json());
  r.add("require_table_for_orders", false);
  r.add("tax_policy", tax_policy(org));
  r.add("tax_rate", tax_policy(org).find("tax_rate") ? *tax_policy(org).find("tax_rate") : Json(0.14));
  r.add("token", token);
  r.add("user", persona_user(db, p));
  return r;
}

// A branch named in the query is checked before its channel is given out. An empty branch_id
// counts as none, and the request then needs an organisation in scope.
std::string realtime_channel_for(const MockRequest& request) {
  const auto branch = request.q("branch_id");
  if (branch && !branch->empty()) {
    request.require_branch(*branch);
    return MockServer::realtime_channel(*branch);
  }
  if (!request.org_id()) request.fail(MockResponse::forbidden("No organization in scope"));
  return MockServer::realtime_channel(std::nullopt);
}

void register_core_mocks(MockServer& server, MockDb& db) {
  load_core_tables(db);

  server.on("GET", "/auth/me", [](MockRequest& r) {
    const Json org = persona_org(*r.db, r.persona);
    Json me = Json::object();
    me.add("currency_code", text_of(org, "currency_code").value_or("EGP"));
    me.add("require_table_for_orders", false);
    me.add("tax_policy", tax_policy(org));
    me.add("tax_rate", *tax_policy(org).find("tax_rate"));
    me.add("user", persona_user(*r.db, r.persona));
    return MockResponse::ok(me);
  });

  server.on("GET", "/auth/permissions", [](MockRequest& r) {
    std::set<std::pair<std::string, std::string>> seen;
    Json list = Json::array();
    for (const auto& cap : mock_capabilities()) {
      if (!persona_can(r.persona, cap.key) || !cap.legacy_resource || !cap.legacy_action) continue;
      if (std::string_view(cap.legacy_action).empty()) continue;
      // Several capabilities can map to the same resource and action; the set lets the pair into
      // the list once. Capabilities without such a pair were skipped above.
      if (!seen.insert({cap.legacy_resource, cap.legacy_action}).second) continue;
      Json e = Json::object();
      e.add("action", cap.legacy_action);
      e.add("granted", true);
      e.add("resource", cap.legacy_resource);
      list.push(std::move(e));
    }
    Json out = Json::object();
    out.add("permissions", std::move(list));
    return MockResponse::ok(out);
  });

  server.on("GET", "/authz/me", [](MockRequest& r) {
    const auto branch = r.q("branch_id");
    if (branch && !branch->empty()) r.require_branch(*branch);
    // The branch in the query is checked and echoed back, but it doesn't narrow this list: it is
    // the persona's whole set.
    const auto& keys = persona_capability_list(r.persona);
    Json caps = Json::array();
    for (const auto& k : keys) caps.push(k);
    Json a = Json::object();
    a.add("ask_manager", Json::array());
    a.add("branch_id", branch && !branch->empty() ? Json(*branch) : Json());
    a.add("capabilities", caps);
    a.add("epoch", 1);
    // Keys held in every branch: all of them for a persona not pinned to
    // branches, none for one who is. Sent in both cases: a record without the
    // list reads as holding every key everywhere, which the routes that want
    // a key over every branch (the payroll, the rules, the departments)
    // refuse to a pinned persona.
    a.add("everywhere", persona_branch_ids(r.persona) ? Json::array() : caps);
    a.add("limits", Json::object());
    a.add("owner", persona_role(r.persona) == "org_admin");
    a.add("platform", r.persona == Persona::platform);
    Json kinds = Json::array();
    for (const auto& k : persona_role_kinds(r.persona)) kinds.push(k);
    a.add("role_kinds", std::move(kinds));
    a.add("spec_version", 1);
    a.add("user_id", persona_user_id(r.persona));
    return MockResponse::ok(a);
  });

  server.on("GET", "/orgs", [](MockRequest& r) {
    Json list = Json::array();
    for (Row* row : r.db->table("orgs").query({}, std::string("name"))) {
      if (visible_org(r.persona, text_of(*row, "id").value_or(""))) list.push(*row);
    }
    return MockResponse::ok(list);
  });

  server.on("GET", "/orgs/{id}", [](MockRequest& r) {
    const std::string& id = r.param("id");
    // The lookup comes before the organisation check, so an unknown id is answered as not found,
    // and a known one of another organisation is left to require_same_org.
    Row& org = r.db->table("orgs").get(id, std::string("Organization not found"));
    r.require_same_org(id);
    return MockResponse::ok(org);
  });

  server.on("GET", "/branches", [](MockRequest& r) {
    // The platform may pick an organisation by query; without one the filter below is off and
    // branches of every organisation are listed. Other personas are held to their own.
    std::optional<std::string> org = r.persona == Persona::platform ? r.q("org_id") : r.org_id();
    if (r.persona != Persona::platform) {
      // Another organisation's id in the query is not this persona's to list.
      if (auto asked = r.q("org_id"); asked && !asked->empty() && asked != org) r.require_same_org(*asked);
    }
    Json list = Json::array();
    for (const Row& row : r.db->table("branches").rows()) {
      // A branch marked as deleted keeps its row in the table but is not listed.
      if (!is_none(member(row, "deleted_at"))) continue;
      const auto branch_org = text_of(row, "org_id");
      if (org && branch_org != org) continue;
      const auto id = text_of(row, "id").value_or("");
      if (!persona_sees_branch(r.persona, id)) continue;
      list.push(row);
    }
    return MockResponse::ok(list);
  });

  server.on_stream("GET", "/realtime/stream", [&server](MockRequest& r) {
    const std::string channel = realtime_channel_for(r);
    StreamController<std::string> out;
    // The subscriber holds its own copy of the controller, as the handler's local is gone by the
    // time messages arrive. Cancelling the stream drops the subscription; without that the server
    // would go on feeding a stream nobody reads. The server is captured by reference and must
    // outlive its streams.
    const uint64_t token = server.subscribe(channel, [out](const std::string& text) { out.add(text); });
    out.set_on_cancel([&server, token] { server.unsubscribe(token); });
    return out.stream();
  });
}

}  // namespace palvo::app::mock
